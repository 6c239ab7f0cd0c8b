// SPDX-License-Identifier: MIT
// The bytes of each line end that WriteFile writes.
#pragma once

#include "OrvelTagTypes.h"

struct LineEnd {
    const char* pText;
    int nLength;
};

// "\r\n", "\n", "\r", or nothing for any other value.
inline LineEnd OrvelLineEnd(ORVEL_ENDOFLINE eEndOfLine) {
    switch (eEndOfLine) {
        case ORVEL_ENDOFLINE_CRLF:
            return {"\r\n", 2};
        case ORVEL_ENDOFLINE_LF:
            return {"\n", 1};
        case ORVEL_ENDOFLINE_CR:
            return {"\r", 1};
        default:
            return {"", 0};
    }
}
