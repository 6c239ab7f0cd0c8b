// SPDX-License-Identifier: MIT
#include "TerminalText.h"

#include <cstdio>
#include <cstring>

#include "CodePages.h"
#include "MessageLanguage.h"

namespace {
// The code page of the library's own words: UTF-8 under 65001, else Shift_JIS.
int MessageCodePage(int nCodePage) {
    return nCodePage == 65001 ? 65001 : 932;
}

// A code page the tool does not know is shown as Shift_JIS.
int DocumentCodePage(int nCodePage) {
    return FindCodePage(nCodePage) != nullptr ? nCodePage : 932;
}

// The library's messages end their own words with a full stop; an end-tag
// name or an attribute label with its name may follow. In Shift_JIS and UTF-8.
const char kShiftJisFullStop[] = "\x81\x42";
const char kUtf8FullStop[] = "\xE3\x80\x82";
// "属性=": the label before a quoted attribute name, also the library's own words.
const char kShiftJisAttrLabel[] = "\x91\xAE\x90\xAB=";
const char kUtf8AttrLabel[] = "\xE5\xB1\x9E\xE6\x80\xA7=";

// Converts the whole text into strOut: true; false when a byte does not convert.
bool ConvertWhole(const CCodePageConverter& converter, const char* pData, std::size_t nLength,
                  std::string& strOut) {
    // Append returns how many bytes it converted, so a smaller count means it stopped early.
    // strOut may then hold a converted beginning, which callers must not use.
    return converter.IsOpen() && converter.Append(pData, nLength, strOut) == nLength;
}

// Whether a Japanese sample converts into the terminal's encoding.
bool TerminalShowsJapanese() {
    const char szSample[] = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    std::string strOut;
    return ConvertWhole(CCodePageConverter(65001, CCodePageConverter::kTerminal), szSample,
                        sizeof(szSample) - 1, strOut);
}

// Japanese messages where the user's language is Japanese (or, with no
// language set, where the terminal shows Japanese) and the terminal can show them.
bool MessagesInJapanese() {
    // A language that is not set passes the first test too, so the sample conversion decides alone
    // in that case.
    return ChosenMessageLanguage() != EMessageLanguage::English && TerminalShowsJapanese();
}

// Escapes each byte of a character by itself: the two bytes 0x82 0xA0 become \x82\xA0. That takes
// four characters and a terminating zero per byte, which sz holds.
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

std::string ShownFileName(const char* pszName) {
    std::string strOut;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszName);
    for (std::size_t i = 0; p[i] != 0; ++i) {
        // U+0080 to U+009F are 0xC2 followed by 0x80 to 0x9F in UTF-8. Reading p[i + 1] stays
        // inside the string, because p[i] is not its terminating zero.
        const bool bC1 = p[i] == 0xC2 && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F;
        if (IsControl(p[i]) || bC1) {
            AppendEscaped(strOut, p + i, bC1 ? 2 : 1);
            i += bC1 ? 1 : 0;
        } else {
            strOut += static_cast<char>(p[i]);
        }
    }
    return strOut;
}

// m_message and m_document refer to the converters in this same object, so the converters must be
// declared before them and the object must not be copied. Under 936, 949 and 950 the library's
// words are Shift_JIS while quoted names are in the document's code page, which makes a message
// mixed.
CTerminalText::CTerminalText(int nCodePage)
    : m_messageToTerminal(MessageCodePage(nCodePage), CCodePageConverter::kTerminal),
      m_documentToTerminal(DocumentCodePage(nCodePage), CCodePageConverter::kTerminal),
      m_terminalToDocument(CCodePageConverter::kTerminal, DocumentCodePage(nCodePage)),
      m_message{m_messageToTerminal, nCodePage == 65001 ? ECharRule::Utf8 : ECharRule::ShiftJis},
      m_document{m_documentToTerminal,
                 nCodePage == 65001 ? ECharRule::Utf8
                                    : (nCodePage == 932 ? ECharRule::ShiftJis : ECharRule::DoubleByte)},
      m_bMixedMessages(nCodePage == 936 || nCodePage == 949 || nCodePage == 950),
      m_bShowsJapanese(MessagesInJapanese()) {}

// Gives the bytes of the character at p, at least 1, so that loops stepping by it always advance.
// nLeft must be 1 or more, since p[0] is read at once. In the double-byte encodings only the lead
// byte is looked at, not the one after it.
std::size_t CTerminalText::CharLength(ECharRule eRule, const unsigned char* p, std::size_t nLeft) {
    const unsigned char c = p[0];
    std::size_t nLength = 1;
    switch (eRule) {
        case ECharRule::ShiftJis:
            // The gap from 0xA0 to 0xDF is left at one byte, because Shift_JIS has its half-width
            // katakana there.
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
    // A character cut off by the end of the text counts as one byte: a lead byte 0x82 with nLeft 1
    // would need 2, so 1 is returned and no caller reads past the end.
    return nLength <= nLeft ? nLength : 1;
}

void CTerminalText::AppendRun(std::string& strOut, const stSource& source, const char* pData,
                              std::size_t nLength) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData);
    if (!source.toTerminal.IsOpen()) {
        // No conversion to the terminal: plain ASCII shows, the rest is escaped.
        for (std::size_t i = 0; i < nLength;) {
            const std::size_t n = CharLength(source.eRule, p + i, nLength - i);
            // Both tests are needed: a stray lead byte also has length 1 but is not ASCII, and a
            // double-byte character can have an ASCII value as its second byte, as 0x83 0x5C does,
            // and must be escaped whole.
            if (n == 1 && p[i] < 0x80) {
                strOut += static_cast<char>(p[i]);
            } else {
                AppendEscaped(strOut, p + i, n);
            }
            i += n;
        }
        return;
    }
    for (std::size_t nDone = 0; nDone < nLength;) {
        // Append converts as far as it can and says how far it got. Whatever stopped it is escaped
        // as one character and the conversion resumes behind it; as n is at least 1, the loop ends
        // even when nothing converts.
        nDone += source.toTerminal.Append(pData + nDone, nLength - nDone, strOut);
        if (nDone < nLength) {
            // Invalid here, or not in the terminal's character set: show the
            // character's bytes and go on after it.
            const std::size_t n = CharLength(source.eRule, p + nDone, nLength - nDone);
            AppendEscaped(strOut, p + nDone, n);
            nDone += n;
        }
    }
}

// Cuts the text into runs at the bytes to escape and hands the runs between them to AppendRun. It
// steps by whole characters, so a second byte that looks like ASCII is not mistaken for one: in
// Shift_JIS 0x83 0x5C the 0x5C is not a backslash.
void CTerminalText::Append(std::string& strOut, const stSource& source, const char* pData,
                           std::size_t nLength, const char* pszEscaped) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData);
    std::size_t nRunStart = 0;
    for (std::size_t i = 0; i < nLength;) {
        // strchr also finds the terminating zero of pszEscaped, so a zero byte is excluded here;
        // IsControl catches it and it comes out as \x00.
        const bool bEscaped = p[i] != 0 && std::strchr(pszEscaped, p[i]) != nullptr;
        if (IsControl(p[i]) || bEscaped) {
            AppendRun(strOut, source, pData + nRunStart, i - nRunStart);
            // Reached for these two only when pszEscaped lists them. A listed space goes to the
            // other branch and becomes \x20.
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
    // Stepping by characters avoids a false match across two of them: in 0x83 0x81 0x42 the last
    // two bytes equal the Shift_JIS full stop, but 0x81 is the second byte of a character and is
    // skipped.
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
    // p may point at the message's terminating zero: strncmp stops there and the result is 0.
    return std::strncmp(p, pszLabel, nLabel) == 0 ? nLabel : 0;
}

std::string CTerminalText::Message(const char* pszMessage) const {
    std::string strOut;
    const std::size_t nLength = std::strlen(pszMessage);
    std::size_t nOwn = nLength;
    // With a full stop at byte 20 in Shift_JIS, OwnWordsEnd gives 22 and a 5-byte label moves the
    // split to 27; the rest is converted as document text. Without a full stop the split is at the
    // end and the second Append adds nothing.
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
        // With nMax 5 and three 2-byte characters, i stops at 4. The result is 0 when even the
        // first character is too long.
        if (i + n > nMax) {
            break;
        }
        i += n;
    }
    return i;
}

std::string CTerminalText::ToDocument(const char* pszArgument) const {
    std::string strOut;
    // On failure the argument itself is returned, not the part already converted into strOut.
    return ConvertWhole(m_terminalToDocument, pszArgument, std::strlen(pszArgument), strOut) ? strOut
                                                                                             : pszArgument;
}
