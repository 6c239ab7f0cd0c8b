// SPDX-License-Identifier: MIT
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>

#include "CodePageConverter.h"
#include "CodePages.h"

namespace {
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// The name iconv knows an encoding by; null for a code page the tool does not know.
const char* EncodingName(int nCodePage) {
    if (nCodePage == CCodePageConverter::kTerminal) {
        return nl_langinfo(CODESET);
    }
    const stCodePage* pCodePage = FindCodePage(nCodePage);
    return pCodePage != nullptr ? pCodePage->pszConversion : nullptr;
}

iconv_t Descriptor(void* pState) {
    return static_cast<iconv_t>(pState);
}
}  // namespace

CCodePageConverter::CCodePageConverter(int nFrom, int nTo) : m_pState(nullptr) {
    const char* pszFrom = EncodingName(nFrom);
    const char* pszTo = EncodingName(nTo);
    if (pszFrom != nullptr && pszTo != nullptr) {
        const iconv_t cd = iconv_open(pszTo, pszFrom);
        if (cd != kNoDescriptor) {
            m_pState = cd;
        }
    }
}

CCodePageConverter::~CCodePageConverter() {
    if (m_pState != nullptr) {
        iconv_close(Descriptor(m_pState));
    }
}

std::size_t CCodePageConverter::Append(const char* p, std::size_t n, std::string& strOut) const {
    if (m_pState == nullptr) {
        return 0;
    }
    const iconv_t cd = Descriptor(m_pState);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* pIn = const_cast<char*>(p);
    std::size_t nInLeft = n;
    char aBuffer[4096];
    for (;;) {
        char* pOut = aBuffer;
        std::size_t nOutLeft = sizeof(aBuffer);
        const std::size_t nResult = nInLeft > 0 ? iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft)
                                                : iconv(cd, nullptr, nullptr, &pOut, &nOutLeft);
        strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
        if (nResult != static_cast<std::size_t>(-1)) {
            if (nInLeft == 0 && pOut == aBuffer) {
                return n;  // everything converted, the end state written
            }
            continue;
        }
        if (errno != E2BIG) {
            // EILSEQ: invalid or not in the target; EINVAL: cut off at the end.
            // What came before ends in the initial state (a stateful target).
            pOut = aBuffer;
            nOutLeft = sizeof(aBuffer);
            iconv(cd, nullptr, nullptr, &pOut, &nOutLeft);
            strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
            return static_cast<std::size_t>(pIn - p);
        }
    }
}
