// SPDX-License-Identifier: MIT
// The factory: creates a document (CID_DOCUMENT), a tag handle (CID_TAG) or a
// tag store (CID_TAGDATA), each carrying the one reference that belongs to the
// caller. Returns 1 after storing the object through ppObject; 0 for any other
// class id, leaving *ppObject untouched. Raises the memory exception when the
// object cannot be allocated.
#pragma once

#include "OrvelTagTypes.h"
#include "VornBase.h"

ORVEL_API int OrvelCreateInstance(CIDTAGDOCUMENT eClassId, CVornBaseClass** ppObject);
