// SPDX-License-Identifier: MIT
// Types shared by the document, the tag handles and the factory.
#pragma once

#include "OrvelApi.h"

// The factory's class ids. A 32-bit type, so that every int a host passes is
// a value of it (the factory refuses all but these three).
enum CIDTAGDOCUMENT : int { CID_DOCUMENT = 1, CID_TAG = 2, CID_TAGDATA = 3 };

// The kind of a tag.
enum ORVEL_TAGMODE : int {
    ORVEL_TAGMODE_NONE = 0,     // no kind yet
    ORVEL_TAGMODE_NORMAL = 1,   // an element
    ORVEL_TAGMODE_CONTROL = 2,  // <? ... ?>
    ORVEL_TAGMODE_COMMENT = 3   // <!-- ... -->
};

// The space mode given to Initialize; recorded, never read back.
enum ORVEL_SPACEMODE : int { ORVEL_SPACEMODE_TRIM = 0 };

// The character code given to WriteFile; recorded, never read: bytes are
// written as the tree holds them.
enum ORVEL_CHARCODE : int {
    ORVEL_CHARCODE_SJIS = 0,
    ORVEL_CHARCODE_EUC = 1,
    ORVEL_CHARCODE_JIS = 2,
    ORVEL_CHARCODE_UTF8 = 3
};

// The line end of WriteFile; any other value writes no line end.
enum ORVEL_ENDOFLINE : int { ORVEL_ENDOFLINE_CRLF = 1, ORVEL_ENDOFLINE_LF = 2, ORVEL_ENDOFLINE_CR = 3 };

// Names one tag of a tree by its index in creation order; -1 names no tag.
class ORVEL_API COrvelTagPosition {
public:
    COrvelTagPosition(int nIndex = -1) : m_nIndex(nIndex) {}
    // Non-zero exactly for the invalid position -1.
    int IsInvalid() const { return m_nIndex == -1; }

    int m_nIndex;
};
