// SPDX-License-Identifier: MIT
#include <windows.h>

#include "WideText.h"

bool ToWide(unsigned nCodePage, const char* p, std::size_t n, std::wstring& strWide) {
    strWide.clear();
    // The system function treats a length of 0 as an error, yet empty text is valid.
    if (n == 0) {
        return true;
    }
    const int nIn = static_cast<int>(n);
    // Without a buffer the call only returns the number of units needed; the flag makes an invalid
    // byte return 0 instead.
    const int nWide = MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, p, nIn, nullptr, 0);
    if (nWide <= 0) {
        return false;
    }
    strWide.resize(static_cast<std::size_t>(nWide));
    MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, p, nIn, &strWide[0], nWide);
    return true;
}

bool AppendFromWide(unsigned nCodePage, const wchar_t* p, std::size_t n, std::string& strOut) {
    if (n == 0) {
        return true;
    }
    // Into UTF-8 every character has a form (a lone surrogate is refused);
    // elsewhere a stand-in is refused.
    const bool bUtf8 = nCodePage == CP_UTF8;
    // For UTF-8 the system fails a call that passes a used-default pointer, hence the null below.
    // Elsewhere the flag turns look-alikes into the default character, which bDefaultUsed then
    // reveals.
    const DWORD nFlags = bUtf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL bDefaultUsed = FALSE;
    BOOL* pDefaultUsed = bUtf8 ? nullptr : &bDefaultUsed;
    const int nIn = static_cast<int>(n);
    const int nOut = WideCharToMultiByte(nCodePage, nFlags, p, nIn, nullptr, 0, nullptr, pDefaultUsed);
    // Tested before strOut grows, so a refusal leaves it untouched.
    if (nOut <= 0 || bDefaultUsed) {
        return false;
    }
    const std::size_t nOld = strOut.size();
    strOut.resize(nOld + static_cast<std::size_t>(nOut));
    WideCharToMultiByte(nCodePage, nFlags, p, nIn, &strOut[nOld], nOut, nullptr, nullptr);
    return true;
}
