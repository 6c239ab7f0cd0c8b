// SPDX-License-Identifier: MIT
// The code pages the tool reads and writes documents in: their numbers, the
// names documents declare them by, and the names iconv knows them by.
#pragma once

#include <cstddef>

struct stCodePage {
    int nNumber;                   // 932, 936, 949, 950, 65001
    const char* pszDeclared;       // the name written into an XML declaration
    const char* pszConversion;     // the name iconv converts it by
    const char* const* ppAliases;  // names an XML declaration may give it by, null-ended
};

// The code page of that number; null for one the tool does not know.
const stCodePage* FindCodePage(int nNumber);
// The code page a name stands for: its number ("932") or a name a declaration
// gives it by ("utf-8", "Shift_JIS", "cp936", ...), compared without regard to
// case; null for a name the tool does not know.
const stCodePage* FindCodePage(const char* pData, std::size_t nLength);
