// The one header a host includes: documents, tag handles, the factory, the
// base class with its error report, and the platform types they use.
#pragma once

#include "OrvelArray.h"
#include "OrvelCodePage.h"
#include "OrvelDocument1.h"
#include "OrvelExceptions.h"
#include "OrvelFactory.h"
#include "OrvelFile.h"
#include "OrvelReportWords.h"
#include "OrvelString.h"
#include "OrvelTag1.h"
#include "OrvelTagTypes.h"
#include "VornBase.h"
