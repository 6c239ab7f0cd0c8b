#include "TerminalText.h"

#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CodePages.h"

namespace {
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// The encoding iconv knows each code page's documents by.
const char* DocumentEncoding(int nCodePage) {
    const stCodePage* pCodePage = FindCodePage(nCodePage);
    return pCodePage != nullptr ? pCodePage->pszConversion : "CP932";
}

// The library's messages end their own words with a full stop; an end-tag
// name or an attribute label with its name may follow. In Shift_JIS and UTF-8.
const char kShiftJisFullStop[] = "\x81\x42";
const char kUtf8FullStop[] = "\xE3\x80\x82";
// "属性=": the label before a quoted attribute name, also the library's own words.
const char kShiftJisAttrLabel[] = "\x91\xAE\x90\xAB=";
const char kUtf8AttrLabel[] = "\xE5\xB1\x9E\xE6\x80\xA7=";

// Whether iconv converts a Japanese sample into the encoding.
bool ShowsJapaneseIn(const char* pszEncoding) {
    const iconv_t cd = iconv_open(pszEncoding, "UTF-8");
    if (cd == kNoConversion) {
        return false;
    }
    char szSample[] = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    char* pIn = szSample;
    std::size_t nInLeft = sizeof(szSample) - 1;
    char aOut[32];
    char* pOut = aOut;
    std::size_t nOutLeft = sizeof(aOut);
    const bool bConverted = iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return bConverted;
}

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

// Converts the input left into strOut, block by block: true when all of it
// converted; false at a byte that does not, with pIn and nInLeft on it.
bool ConvertUntilStopped(iconv_t cd, char*& pIn, std::size_t& nInLeft, std::string& strOut) {
    char aBuffer[1024];
    while (nInLeft > 0) {
        char* pOut = aBuffer;
        std::size_t nOutLeft = sizeof(aBuffer);
        const std::size_t nResult = iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft);
        strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
        if (nResult == static_cast<std::size_t>(-1) && errno != E2BIG) {
            return false;
        }
    }
    return true;
}

// Converts the whole text into strOut: true; false when a byte does not convert.
bool ConvertWhole(iconv_t cd, const char* pData, std::size_t nLength, std::string& strOut) {
    if (cd == kNoConversion) {
        return false;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* pIn = const_cast<char*>(pData);
    std::size_t nInLeft = nLength;
    return ConvertUntilStopped(cd, pIn, nInLeft, strOut);
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
}  // namespace

CTerminalText::CTerminalText(int nCodePage)
    : m_toDocument(kNoConversion), m_messageToUtf8(kNoConversion), m_bMixedMessages(false) {
    const char* pszTerminal = nl_langinfo(CODESET);
    const char* pszDocument = DocumentEncoding(nCodePage);
    const bool bUtf8 = nCodePage == 65001;
    const ECharRule eDocumentRule =
        bUtf8 ? ECharRule::Utf8 : (nCodePage == 932 ? ECharRule::ShiftJis : ECharRule::DoubleByte);
    m_message = {iconv_open(pszTerminal, bUtf8 ? "UTF-8" : "CP932"),
                 bUtf8 ? ECharRule::Utf8 : ECharRule::ShiftJis};
    m_document = {iconv_open(pszTerminal, pszDocument), eDocumentRule};
    m_toDocument = iconv_open(pszDocument, pszTerminal);
    m_messageToUtf8 = iconv_open("UTF-8", bUtf8 ? "UTF-8" : "CP932");
    m_bMixedMessages = nCodePage == 936 || nCodePage == 949 || nCodePage == 950;
    m_bShowsJapanese = ShowsJapaneseIn(pszTerminal);
}

CTerminalText::~CTerminalText() {
    for (iconv_t cd : {m_message.cd, m_document.cd, m_toDocument, m_messageToUtf8}) {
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
    while (!ConvertUntilStopped(source.cd, pIn, nInLeft, strOut)) {
        // Invalid here, or not in the terminal's character set: show the
        // character's bytes and go on after it.
        const unsigned char* pBad = reinterpret_cast<const unsigned char*>(pIn);
        const std::size_t n = CharLength(source.eRule, pBad, nInLeft);
        AppendEscaped(strOut, pBad, n);
        pIn += n;
        nInLeft -= n;
        iconv(source.cd, nullptr, nullptr, nullptr, nullptr);
    }
    char aBuffer[16];
    char* pOut = aBuffer;
    std::size_t nOutLeft = sizeof(aBuffer);
    iconv(source.cd, nullptr, nullptr, &pOut, &nOutLeft);  // the end of a stateful target encoding
    strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
}

void CTerminalText::Append(std::string& strOut, const stSource& source, const char* pData,
                           std::size_t nLength, const char* pszEscaped) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData);
    std::size_t nRunStart = 0;
    for (std::size_t i = 0; i < nLength;) {
        const bool bEscaped = p[i] != 0 && std::strchr(pszEscaped, p[i]) != nullptr;
        if (IsControl(p[i]) || bEscaped) {
            AppendRun(strOut, source, pData + nRunStart, i - nRunStart);
            if (p[i] == '\\' || p[i] == '"') {
                strOut += '\\';
                strOut += static_cast<char>(p[i]);
            } else {
                AppendEscaped(strOut, p + i, 1);
            }
            nRunStart = ++i;
        } else {
            i += CharLength(source.eRule, p + i, nLength - i);
        }
    }
    AppendRun(strOut, source, pData + nRunStart, nLength - nRunStart);
}

std::size_t CTerminalText::OwnWordsEnd(const char* pszMessage) const {
    const bool bUtf8 = m_message.eRule == ECharRule::Utf8;
    const char* pszFullStop = bUtf8 ? kUtf8FullStop : kShiftJisFullStop;
    const std::size_t nFullStop = std::strlen(pszFullStop);
    const std::size_t nLength = std::strlen(pszMessage);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszMessage);
    for (std::size_t i = 0; i < nLength; i += CharLength(m_message.eRule, p + i, nLength - i)) {
        if (std::strncmp(pszMessage + i, pszFullStop, nFullStop) == 0) {
            return i + nFullStop;
        }
    }
    return nLength;
}

std::size_t CTerminalText::AttrLabelAt(const char* p) const {
    const char* pszLabel = m_message.eRule == ECharRule::Utf8 ? kUtf8AttrLabel : kShiftJisAttrLabel;
    const std::size_t nLabel = std::strlen(pszLabel);
    return std::strncmp(p, pszLabel, nLabel) == 0 ? nLabel : 0;
}

std::string CTerminalText::OwnWordsUtf8(const char* pData, std::size_t nLength) const {
    std::string strOut;
    return ConvertWhole(m_messageToUtf8, pData, nLength, strOut) ? strOut : std::string();
}

std::string CTerminalText::Message(const char* pszMessage) const {
    std::string strOut;
    const std::size_t nLength = std::strlen(pszMessage);
    std::size_t nOwn = nLength;
    if (m_bMixedMessages) {
        nOwn = OwnWordsEnd(pszMessage);
        nOwn += AttrLabelAt(pszMessage + nOwn);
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

std::string CTerminalText::Outline(const char* pData, std::size_t nLength, EOutline eKind) const {
    std::string strOut;
    Append(strOut, m_document, pData, nLength, eKind == EOutline::Name ? "\\\" " : "\\\"");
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
    std::string strOut;
    return ConvertWhole(m_toDocument, pszArgument, std::strlen(pszArgument), strOut) ? strOut : pszArgument;
}
