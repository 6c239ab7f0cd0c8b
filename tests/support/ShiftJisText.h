// Expected message bytes, computed independently of the library: the system
// iconv converts the UTF-8 literal of a test into code page 932.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "OrvelCodePage.h"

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

// The bytes a library message has under the current code page: UTF-8 under
// 65001, Shift_JIS under every other.
inline std::string MessageBytes(const std::string& strUtf8) {
    return OrvelGetCodePage() == ORVEL_CP_UTF8 ? strUtf8 : ToShiftJis(strUtf8);
}
