// SPDX-License-Identifier: MIT
#include <windows.h>

#include "CodePageConverter.h"
#include "CodePages.h"
#include "WideText.h"

namespace {
struct stCodePagePair {
    UINT nFrom;
    UINT nTo;
};

// Conversions run piece by piece, each piece whole characters; a piece that
// does not convert is gone through again character by character.
const std::size_t kPieceBytes = 4096;

UINT SystemCodePage(int nCodePage) {
    if (nCodePage != CCodePageConverter::kTerminal) {
        return FindCodePage(nCodePage) != nullptr ? static_cast<UINT>(nCodePage) : 0;
    }
    const UINT nConsole = GetConsoleOutputCP();
    return nConsole != 0 ? nConsole : GetACP();
}

// The length of the character at p in the code page (1 for a byte that
// starts none, so that it is looked at alone).
std::size_t CharLength(UINT nCodePage, const unsigned char* p, std::size_t nLeft) {
    std::size_t nLength = 1;
    if (nCodePage == CP_UTF8) {
        const unsigned char c = p[0];
        nLength = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
    } else if (IsDBCSLeadByteEx(nCodePage, p[0])) {
        nLength = 2;
    }
    return nLength <= nLeft ? nLength : 1;
}

// Appends the converted piece: true; false, with nothing appended, when a
// character in it is invalid or has no form in the target.
bool AppendPiece(const stCodePagePair& pages, const char* p, std::size_t n, std::string& strOut) {
    std::wstring strWide;
    return ToWide(pages.nFrom, p, n, strWide) &&
           AppendFromWide(pages.nTo, strWide.data(), strWide.size(), strOut);
}
}  // namespace

CCodePageConverter::CCodePageConverter(int nFrom, int nTo) : m_pState(nullptr) {
    const UINT nSystemFrom = SystemCodePage(nFrom);
    const UINT nSystemTo = SystemCodePage(nTo);
    if (nSystemFrom != 0 && nSystemTo != 0 && IsValidCodePage(nSystemFrom) && IsValidCodePage(nSystemTo)) {
        m_pState = new stCodePagePair{nSystemFrom, nSystemTo};
    }
}

CCodePageConverter::~CCodePageConverter() {
    delete static_cast<stCodePagePair*>(m_pState);
}

std::size_t CCodePageConverter::Append(const char* p, std::size_t n, std::string& strOut) const {
    if (m_pState == nullptr) {
        return 0;
    }
    const stCodePagePair& pages = *static_cast<const stCodePagePair*>(m_pState);
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(p);
    std::size_t nDone = 0;
    while (nDone < n) {
        std::size_t nPiece = 0;
        while (nPiece < kPieceBytes && nDone + nPiece < n) {
            nPiece += CharLength(pages.nFrom, pBytes + nDone + nPiece, n - nDone - nPiece);
        }
        if (!AppendPiece(pages, p + nDone, nPiece, strOut)) {
            for (const std::size_t nEnd = nDone + nPiece; nDone < nEnd;) {
                const std::size_t nChar = CharLength(pages.nFrom, pBytes + nDone, n - nDone);
                if (!AppendPiece(pages, p + nDone, nChar, strOut)) {
                    return nDone;
                }
                nDone += nChar;
            }
            continue;
        }
        nDone += nPiece;
    }
    return n;
}
