#include "TerminalText.h"

#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// The encoding iconv knows each code page's documents by.
const char* DocumentEncoding(int nCodePage) {
    switch (nCodePage) {
        case 936:
            return "GBK";
        case 949:
            return "CP949";
        case 950:
            return "BIG5";
        case 65001:
            return "UTF-8";
        default:
            return "CP932";
    }
}

// The library's messages end their own words with this full stop; an end-tag
// name or an attribute label with its name may follow (Shift_JIS bytes).
const char kShiftJisFullStop[] = "\x81\x42";
// "属性=": the label before a quoted attribute name, also the library's own words.
const char kShiftJisAttrLabel[] = "\x91\xAE\x90\xAB=";

void AppendEscaped(std::string& strOut, const unsigned char* p, std::size_t nCount) {
    for (std::size_t i = 0; i < nCount; ++i) {
        switch (p[i]) {
            case '\n':
                strOut += "\\n";
                break;
            case '\r':
                strOut += "\\r";
                break;
            case '\t':
                strOut += "\\t";
                break;
            default: {
                char sz[8];
                std::snprintf(sz, sizeof(sz), "\\x%02X", p[i]);
                strOut += sz;
            }
        }
    }
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
}  // namespace

CTerminalText::CTerminalText(int nCodePage) : m_toDocument(kNoConversion), m_bMixedMessages(false) {
    const char* pszTerminal = nl_langinfo(CODESET);
    const char* pszDocument = DocumentEncoding(nCodePage);
    const bool bUtf8 = nCodePage == 65001;
    const ECharRule eDocumentRule =
        bUtf8 ? ECharRule::Utf8 : (nCodePage == 932 ? ECharRule::ShiftJis : ECharRule::DoubleByte);
    m_message = {iconv_open(pszTerminal, bUtf8 ? "UTF-8" : "CP932"),
                 bUtf8 ? ECharRule::Utf8 : ECharRule::ShiftJis};
    m_document = {iconv_open(pszTerminal, pszDocument), eDocumentRule};
    m_toDocument = iconv_open(pszDocument, pszTerminal);
    m_bMixedMessages = nCodePage == 936 || nCodePage == 949 || nCodePage == 950;
}

CTerminalText::~CTerminalText() {
    for (iconv_t cd : {m_message.cd, m_document.cd, m_toDocument}) {
        if (cd != kNoConversion) {
            iconv_close(cd);
        }
    }
}

std::size_t CTerminalText::CharLength(ECharRule eRule, const unsigned char* p, std::size_t nLeft) {
    const unsigned char c = p[0];
    std::size_t nLength = 1;
    switch (eRule) {
        case ECharRule::ShiftJis:
            nLength = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
            break;
        case ECharRule::DoubleByte:
            nLength = c >= 0x81 && c <= 0xFE ? 2 : 1;
            break;
        case ECharRule::Utf8:
            nLength = c >= 0xC2 && c <= 0xDF   ? 2
                      : c >= 0xE0 && c <= 0xEF ? 3
                      : c >= 0xF0 && c <= 0xF4 ? 4
                                               : 1;
            for (std::size_t i = 1; i < nLength && i < nLeft; ++i) {
                if ((p[i] & 0xC0) != 0x80) {
                    return 1;  // not a sequence: the lead byte stands alone
                }
            }
            break;
    }
    return nLength <= nLeft ? nLength : 1;
}

void CTerminalText::AppendRun(std::string& strOut, const stSource& source, const char* pData,
                              std::size_t nLength) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData);
    if (source.cd == kNoConversion) {
        // No conversion to the terminal: plain ASCII shows, the rest is escaped.
        for (std::size_t i = 0; i < nLength;) {
            const std::size_t n = CharLength(source.eRule, p + i, nLength - i);
            if (n == 1 && p[i] < 0x80) {
                strOut += static_cast<char>(p[i]);
            } else {
                AppendEscaped(strOut, p + i, n);
            }
            i += n;
        }
        return;
    }
    iconv(source.cd, nullptr, nullptr, nullptr, nullptr);
    char* pIn = const_cast<char*>(pData);
    std::size_t nInLeft = nLength;
    char aBuffer[1024];
    while (nInLeft > 0) {
        char* pOut = aBuffer;
        std::size_t nOutLeft = sizeof(aBuffer);
        const std::size_t nResult = iconv(source.cd, &pIn, &nInLeft, &pOut, &nOutLeft);
        strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
        if (nResult == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Invalid here, or not in the terminal's character set: show the
            // character's bytes and go on after it.
            const unsigned char* pBad = reinterpret_cast<const unsigned char*>(pIn);
            const std::size_t n = CharLength(source.eRule, pBad, nInLeft);
            AppendEscaped(strOut, pBad, n);
            pIn += n;
            nInLeft -= n;
            iconv(source.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* pOut = aBuffer;
    std::size_t nOutLeft = sizeof(aBuffer);
    iconv(source.cd, nullptr, nullptr, &pOut, &nOutLeft);  // the end of a stateful target encoding
    strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
}

void CTerminalText::Append(std::string& strOut, const stSource& source, const char* pData,
                           std::size_t nLength) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData);
    std::size_t nRunStart = 0;
    for (std::size_t i = 0; i < nLength;) {
        if (IsControl(p[i])) {
            AppendRun(strOut, source, pData + nRunStart, i - nRunStart);
            AppendEscaped(strOut, p + i, 1);
            nRunStart = ++i;
        } else {
            i += CharLength(source.eRule, p + i, nLength - i);
        }
    }
    AppendRun(strOut, source, pData + nRunStart, nLength - nRunStart);
}

std::string CTerminalText::Message(const char* pszMessage) const {
    std::string strOut;
    const std::size_t nLength = std::strlen(pszMessage);
    std::size_t nOwn = nLength;
    if (m_bMixedMessages) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pszMessage);
        for (std::size_t i = 0; i < nLength; i += CharLength(ECharRule::ShiftJis, p + i, nLength - i)) {
            if (std::strncmp(pszMessage + i, kShiftJisFullStop, 2) == 0) {
                nOwn = i + 2;
                break;
            }
        }
        const std::size_t nLabel = sizeof(kShiftJisAttrLabel) - 1;
        if (nOwn + nLabel <= nLength && std::memcmp(pszMessage + nOwn, kShiftJisAttrLabel, nLabel) == 0) {
            nOwn += nLabel;
        }
    }
    Append(strOut, m_message, pszMessage, nOwn);
    Append(strOut, m_document, pszMessage + nOwn, nLength - nOwn);
    return strOut;
}

std::string CTerminalText::Document(const char* pData, std::size_t nLength) const {
    std::string strOut;
    Append(strOut, m_document, pData, nLength);
    return strOut;
}

std::size_t CTerminalText::DocumentPrefix(const char* pData, std::size_t nLength, std::size_t nMax) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData);
    std::size_t i = 0;
    while (i < nLength) {
        const std::size_t n = CharLength(m_document.eRule, p + i, nLength - i);
        if (i + n > nMax) {
            break;
        }
        i += n;
    }
    return i;
}

std::string CTerminalText::ToDocument(const char* pszArgument) const {
    if (m_toDocument == kNoConversion) {
        return pszArgument;
    }
    iconv(m_toDocument, nullptr, nullptr, nullptr, nullptr);
    char* pIn = const_cast<char*>(pszArgument);
    std::size_t nInLeft = std::strlen(pszArgument);
    std::string strOut;
    char aBuffer[1024];
    while (nInLeft > 0) {
        char* pOut = aBuffer;
        std::size_t nOutLeft = sizeof(aBuffer);
        const std::size_t nResult = iconv(m_toDocument, &pIn, &nInLeft, &pOut, &nOutLeft);
        strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
        if (nResult == static_cast<std::size_t>(-1) && errno != E2BIG) {
            return pszArgument;
        }
    }
    return strOut;
}
