// SPDX-License-Identifier: MIT
// The process-wide multi-byte code page: its lead-byte test and a
// case-insensitive comparison that never folds the second byte of a
// double-byte character. The library's messages are Shift_JIS under every code
// page but 65001, where they are UTF-8.
#pragma once

#include "OrvelApi.h"

enum : int {
    ORVEL_CP_SHIFT_JIS = 932,  // the default; lead bytes 0x81-0x9F and 0xE0-0xFC
    ORVEL_CP_GBK = 936,        // lead bytes 0x81-0xFE
    ORVEL_CP_KOREAN = 949,     // lead bytes 0x81-0xFE
    ORVEL_CP_BIG5 = 950,       // lead bytes 0x81-0xFE
    ORVEL_CP_UTF8 = 65001      // no byte is a lead byte
};

// Sets the code page for the whole process; 1 when nCodePage is one of the five
// above, else 0 with nothing changed. Set it while no document is working.
ORVEL_API int OrvelSetCodePage(int nCodePage);
// The current code page (932 until set).
ORVEL_API int OrvelGetCodePage();
// 1 when the byte starts a double-byte character in the current code page.
ORVEL_API int OrvelIsLeadByte(unsigned char ch);
// Compares two texts without regard to the case of single-byte letters; the two
// bytes of a double-byte character are compared exactly. 0 means equal.
ORVEL_API int OrvelCompareNoCase(const char* pszA, const char* pszB);

// Converts nLength bytes of Shift_JIS (code page 932) at pSjis into UTF-8 at
// pUtf8, which has room for 3 * nLength bytes; returns the bytes written (no
// zero is added). Every character of the library's own texts is converted,
// single-byte ones and half-width katakana too; any other (a name quoted from
// a document) becomes U+FFFD.
ORVEL_API unsigned long OrvelSjisToUtf8(const char* pSjis, unsigned long nLength, char* pUtf8);
