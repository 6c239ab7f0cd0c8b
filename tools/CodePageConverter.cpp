#include "CodePageConverter.h"

#include <iconv.h>

#include <cerrno>

#include "CodePages.h"

namespace {
iconv_t Descriptor(void* pState) {
    return static_cast<iconv_t>(pState);
}
}  // namespace

CCodePageConverter::CCodePageConverter(int nFrom, int nTo) : m_pState(nullptr) {
    const stCodePage* pFrom = FindCodePage(nFrom);
    const stCodePage* pTo = FindCodePage(nTo);
    if (pFrom != nullptr && pTo != nullptr) {
        const iconv_t cd = iconv_open(pTo->pszConversion, pFrom->pszConversion);
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            m_pState = cd;
        }
    }
}

CCodePageConverter::~CCodePageConverter() {
    if (m_pState != nullptr) {
        iconv_close(Descriptor(m_pState));
    }
}

long long CCodePageConverter::Convert(const char* p, std::size_t n, std::string& strOut) {
    const iconv_t cd = Descriptor(m_pState);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    strOut.clear();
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
                return -1;  // everything converted, the end state written
            }
            continue;
        }
        if (errno != E2BIG) {
            return pIn - p;  // EILSEQ: invalid or not in the target; EINVAL: cut off at the end
        }
    }
}
