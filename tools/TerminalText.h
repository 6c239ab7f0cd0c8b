// SPDX-License-Identifier: MIT
// Shows the library's reports and the document's names and values in the
// terminal's own encoding. Text that cannot be shown there, and control bytes,
// come out escaped (\x82\xA0, \n), so the output never holds garbage.
#pragma once

#include <cstddef>
#include <string>

#include "CodePageConverter.h"

// A file name as the system gave it, for the terminal: its bytes as they
// are, but control characters escaped (\n, \x1B), also C1 controls in UTF-8
// (\xC2\x9B), so that a name cannot move the cursor or set the title.
std::string ShownFileName(const char* pszName);
inline std::string ShownFileName(const std::string& strName) {
    return ShownFileName(strName.c_str());
}

class CTerminalText {
public:
    // Takes the locale's codeset (setlocale must have run) and the code page
    // that is set for the process.
    explicit CTerminalText(int nCodePage);
    CTerminalText(const CTerminalText&) = delete;
    CTerminalText& operator=(const CTerminalText&) = delete;

    // A report's message: the library's own words are in the message encoding
    // (UTF-8 under 65001, else Shift_JIS); names it quotes after them are in
    // the document's encoding.
    std::string Message(const char* pszMessage) const;
    // Whether the library's Japanese messages are shown: the user's language
    // is Japanese and the terminal can show it (not under LANG=C, say).
    bool ShowsJapanese() const { return m_bShowsJapanese; }
    // Where a report's message splits: the library's own words end after
    // their full stop (or at the end); an attribute label ("属性=", also the
    // library's words) may follow them, then quoted document text.
    std::size_t OwnWordsEnd(const char* pszMessage) const;
    // The length of the attribute label at p, 0 when there is none.
    std::size_t AttrLabelAt(const char* p) const;
    // Document text (names, values, paths).
    std::string Document(const char* pData, std::size_t nLength) const;
    std::string Document(const std::string& str) const { return Document(str.data(), str.size()); }
    // Document text for an outline that reads back unambiguously: also a
    // backslash and a double quote escaped (\\, \"), in a name also a space (\x20).
    enum class EOutline { Quoted, Name };
    std::string Outline(const char* pData, std::size_t nLength, EOutline eKind) const;
    // Bytes of a document text that fit in nMax bytes without cutting a character.
    std::size_t DocumentPrefix(const char* pData, std::size_t nLength, std::size_t nMax) const;
    // A command-line argument in the document's encoding, or unchanged when it
    // cannot be converted.
    std::string ToDocument(const char* pszArgument) const;

private:
    // How a source encoding groups bytes into characters.
    enum class ECharRule { ShiftJis, DoubleByte, Utf8 };
    struct stSource {
        const CCodePageConverter& toTerminal;
        ECharRule eRule;
    };

    static std::size_t CharLength(ECharRule eRule, const unsigned char* p, std::size_t nLeft);
    // pszEscaped: the single-byte characters escaped besides the control characters.
    void Append(std::string& strOut, const stSource& source, const char* pData, std::size_t nLength,
                const char* pszEscaped = "") const;
    void AppendRun(std::string& strOut, const stSource& source, const char* pData, std::size_t nLength) const;

    CCodePageConverter m_messageToTerminal;
    CCodePageConverter m_documentToTerminal;
    CCodePageConverter m_terminalToDocument;
    stSource m_message;
    stSource m_document;
    bool m_bMixedMessages;  // messages and documents use different encodings
    bool m_bShowsJapanese;
};
