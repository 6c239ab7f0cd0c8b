// SPDX-License-Identifier: MIT
// The one header a host includes: documents, tag handles, the factory, the
// base class with its error report, the platform types they use, and the
// version.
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
#include "OrvelTagVersion.h"
#include "VornBase.h"
