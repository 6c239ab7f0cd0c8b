// SPDX-License-Identifier: MIT
// Inside the library: the texts of the platform layer's exceptions, in both
// languages, for the table of report words (frame/OrvelReportWords.cpp).
#pragma once

struct OrvelExceptionText {
    const char* pszJapanese;  // UTF-8, as GetErrorMessage gives it under code page 65001
    const char* pszEnglish;
};

// The memory exception's text at 0, the file exception's causes from 1 on; null past the last.
const OrvelExceptionText* OrvelExceptionTextAt(int nIndex);
