// SPDX-License-Identifier: MIT
// The factory that knows every class of the library, above the layers of
// those classes: the document and the tag handle call it through the exported
// declaration (include/OrvelFactory.h), and no layer below includes this file.
#include "OrvelFactory.h"

#include "OrvelDocument1.h"
#include "OrvelTag1.h"
#include "OrvelTagData1.h"

// Module entry: on this platform the library registers with no host class
// library, so loading and unloading need no hook. A registration would go in a
// function marked __attribute__((constructor)) / ((destructor)) in this file.

int OrvelCreateInstance(CIDTAGDOCUMENT eClassId, CVornBaseClass** ppObject) {
    switch (eClassId) {
        case CID_DOCUMENT:
            *ppObject = new COrvelDocument1();
            return 1;
        case CID_TAG:
            *ppObject = new COrvelTag1();
            return 1;
        case CID_TAGDATA:
            *ppObject = new COrvelTagData1();
            return 1;
        default:
            return 0;
    }
}
