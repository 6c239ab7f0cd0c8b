// A light scan of markup that the library has read whole, in the parser's
// own character walk (the lead bytes of the process code page): it finds what
// a write would not write (an element's text beside its child tags) or would
// change (references other than the five predefined entities, whose "&" is
// written as "&amp;"), and where. The tree keeps no positions; this scan of
// the input gives exact ones, also in double-byte text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Findings of one kind: how many, and the first one in the input.
struct stFinding {
    long long nCount = 0;
    std::size_t nOffset = 0;  // byte offset of the first
    std::size_t nText = 0;    // the first one's element name or reference, in the input
    std::size_t nTextLength = 0;

    void Add(std::size_t nAt, std::size_t nTextAt, std::size_t nLength);
    void Add(const stFinding& other);
};

class CMarkupScan {
public:
    // Tells where a text of the output cannot be converted: the offset of the
    // first character in it that fails, or -1.
    using CTextCheck = std::function<long long(const char* p, std::size_t n)>;

    // The input must stay as it is while the scan lives.
    CMarkupScan(const char* pData, std::size_t nLength);
    // Checks every text that the output will hold (names, attributes,
    // comments, element text) with check; the first failure is FailedText().
    void SetTextCheck(CTextCheck check) { m_check = std::move(check); }

    // Scans the whole input: true; false when it does not read as the parser
    // reads it (the findings up to there are kept).
    bool Run();

    const stFinding& LostText() const { return m_lostText; }
    const stFinding& ChangedReferences() const { return m_references; }
    const stFinding& FailedText() const { return m_failed; }
    // The lines that the file form writes for the markup scanned: one a tag,
    // and one more for the end tag of each element with children.
    long long Lines() const { return m_nLines; }
    // The name or reference that a finding quotes.
    std::string Text(const stFinding& finding) const {
        return std::string(m_p + finding.nText, finding.nTextLength);
    }

    // The 1-based line (line feeds counted) and byte column of an offset, as
    // the library gives them for markup errors.
    void Position(std::size_t nOffset, long long& nLine, long long& nColumn) const;

private:
    // An element whose content is being scanned.
    struct stOpen {
        std::size_t nName;  // its name, in the input
        std::size_t nNameLength;
        bool bHasChildren = false;
        bool bHasText = false;  // its own text holds more than white space
        std::size_t nText = 0;  // where that begins
        stFinding references;   // in its own text
        stFinding failed;       // in its own text
    };

    std::size_t Step(std::size_t i) const;
    std::size_t Find(std::size_t i, std::size_t nEnd, unsigned char nStop) const;
    bool Tag(std::size_t& i);
    bool OneTag(std::size_t& i);
    std::size_t Head(std::size_t nStart, std::size_t nEnd);
    bool EndTag(std::size_t& i);
    void Text(std::size_t nStart, std::size_t nEnd, bool bAmpersand, stOpen& open);
    void References(std::size_t nStart, std::size_t nEnd, stFinding& finding) const;
    void Check(std::size_t nStart, std::size_t nEnd, stFinding& finding) const;

    const char* m_p;
    std::size_t m_n;
    unsigned char m_aClass[256];  // what each byte is to the scan (the classes in MarkupScan.cpp)
    std::vector<stOpen> m_arrOpen;
    CTextCheck m_check;
    stFinding m_lostText;
    stFinding m_references;
    stFinding m_failed;
    long long m_nLines = 0;
};
