// SPDX-License-Identifier: MIT
// Expected message bytes, computed independently of the library: the system
// converts the UTF-8 literal of a test into code page 932 (iconv on POSIX
// systems, the code-page functions on Windows).
#pragma once

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <stdexcept>
#include <string>

#include "OrvelCodePage.h"

#if defined(_WIN32)
inline std::string ToShiftJis(const std::string& strUtf8) {
    const int nUtf8 = static_cast<int>(strUtf8.size());
    std::wstring strWide(strUtf8.size() + 1, L'\0');
    const int nWide =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strUtf8.data(), nUtf8, &strWide[0], nUtf8 + 1);
    if (nUtf8 > 0 && nWide <= 0) {
        throw std::runtime_error("text is not UTF-8");
    }
    std::string strOut(strUtf8.size() * 2 + 4, '\0');
    BOOL bLost = FALSE;
    const int nOut = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, strWide.data(), nWide, &strOut[0],
                                         static_cast<int>(strOut.size()), nullptr, &bLost);
    if (nWide > 0 && (nOut <= 0 || bLost)) {
        throw std::runtime_error("text has no CP932 form");
    }
    strOut.resize(static_cast<std::size_t>(nOut));
    return strOut;
}
#else
inline std::string ToShiftJis(const std::string& strUtf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv cannot convert UTF-8 to CP932");
    }
    std::string strOut(strUtf8.size() * 2 + 4, '\0');
    char* pIn = const_cast<char*>(strUtf8.data());
    size_t nIn = strUtf8.size();
    char* pOut = &strOut[0];
    size_t nOut = strOut.size();
    size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (nResult == static_cast<size_t>(-1)) {
        throw std::runtime_error("text has no CP932 form");
    }
    strOut.resize(strOut.size() - nOut);
    return strOut;
}
#endif

// The bytes a library message has under the current code page: UTF-8 under
// 65001, Shift_JIS under every other.
inline std::string MessageBytes(const std::string& strUtf8) {
    return OrvelGetCodePage() == ORVEL_CP_UTF8 ? strUtf8 : ToShiftJis(strUtf8);
}
