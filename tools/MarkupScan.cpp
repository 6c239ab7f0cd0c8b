#include "MarkupScan.h"

#include <OrvelTagDocument.h>

#include <cstring>

namespace {
// Byte classes: a lead byte of the code page, and the bytes the scan stops at.
enum : unsigned char {
    kLead = 1,
    kSpace = 2,
    kLess = 4,
    kGreater = 8,
    kAmpersand = 16,
    kQuote = 32,
    kEquals = 64,
};

const char* const kPredefinedEntities[] = {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"};

bool IsSpaceByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNameByte(char c, bool bFirst) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool bStart = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80;
    return bStart || (!bFirst && (IsDigit(c) || c == '.' || c == '-'));
}

// The length of the character or entity reference at p ("&#8211;", "&#x2013;",
// "&nbsp;"), or 0 when the "&" there starts none.
std::size_t ReferenceLength(const char* p, const char* pEnd) {
    const char* q = p + 1;
    if (q < pEnd && *q == '#') {
        ++q;
        const bool bHex = q < pEnd && (*q == 'x' || *q == 'X');
        if (bHex) {
            ++q;
        }
        const char* const pDigits = q;
        while (q < pEnd && (bHex ? IsHexDigit(*q) : IsDigit(*q))) {
            ++q;
        }
        return q > pDigits && q < pEnd && *q == ';' ? static_cast<std::size_t>(q + 1 - p) : 0;
    }
    const char* const pName = q;
    while (q < pEnd && IsNameByte(*q, q == pName)) {
        ++q;
    }
    return q > pName && q < pEnd && *q == ';' ? static_cast<std::size_t>(q + 1 - p) : 0;
}

bool IsPredefined(const char* p, std::size_t n) {
    for (const char* pszEntity : kPredefinedEntities) {
        if (std::strlen(pszEntity) == n && std::memcmp(p, pszEntity, n) == 0) {
            return true;
        }
    }
    return false;
}
}  // namespace

void stFinding::Add(std::size_t nAt, std::size_t nTextAt, std::size_t nLength) {
    if (nCount++ == 0 || nAt < nOffset) {
        nOffset = nAt;
        nText = nTextAt;
        nTextLength = nLength;
    }
}

void stFinding::Add(const stFinding& other) {
    if (other.nCount == 0) {
        return;
    }
    const long long nBefore = nCount;
    *this = nBefore == 0 || other.nOffset < nOffset ? other : *this;
    nCount = nBefore + other.nCount;
}

CMarkupScan::CMarkupScan(const char* pData, std::size_t nLength) : m_p(pData), m_n(nLength) {
    for (int c = 0; c < 256; ++c) {
        m_aClass[c] = OrvelIsLeadByte(static_cast<unsigned char>(c)) ? kLead : 0;
    }
    for (unsigned char c : {' ', '\t', '\r', '\n'}) {
        m_aClass[c] = kSpace;
    }
    m_aClass[static_cast<unsigned char>('<')] = kLess;
    m_aClass[static_cast<unsigned char>('>')] = kGreater;
    m_aClass[static_cast<unsigned char>('&')] = kAmpersand;
    m_aClass[static_cast<unsigned char>('"')] = kQuote;
    m_aClass[static_cast<unsigned char>('\'')] = kQuote;
    m_aClass[static_cast<unsigned char>('=')] = kEquals;
}

// The offset of the next character: a lead byte takes the byte after it,
// whatever it is. Past the end when the last byte is a lead byte.
std::size_t CMarkupScan::Step(std::size_t i) const {
    return (m_aClass[static_cast<unsigned char>(m_p[i])] & kLead) != 0 ? i + 2 : i + 1;
}

// The first character at or after i, before nEnd, whose byte class is in
// nStop; from nEnd on when there is none. Runs of other bytes are passed in
// bulk, a lead byte with the byte after it.
std::size_t CMarkupScan::Find(std::size_t i, std::size_t nEnd, unsigned char nStop) const {
    const unsigned char nClasses = nStop | kLead;
    for (;;) {
        while (i < nEnd && (m_aClass[static_cast<unsigned char>(m_p[i])] & nClasses) == 0) {
            ++i;
        }
        if (i >= nEnd || (m_aClass[static_cast<unsigned char>(m_p[i])] & nStop) != 0) {
            return i;
        }
        i += 2;
    }
}

bool CMarkupScan::Run() {
    std::size_t i = 0;
    for (;;) {
        while (i < m_n && IsSpaceByte(m_p[i])) {
            ++i;
        }
        if (i >= m_n) {
            return true;
        }
        if (m_p[i] != '<' || !Tag(i)) {
            return false;
        }
    }
}

// One tag at the "<" at i with everything inside it; i ends after it. The
// open elements are kept on m_arrOpen, not on the call stack.
bool CMarkupScan::Tag(std::size_t& i) {
    const std::size_t nOuter = m_arrOpen.size();
    do {
        if (!OneTag(i)) {
            return false;
        }
        // The content of the innermost open element, up to a child tag or its end tag.
        while (m_arrOpen.size() > nOuter) {
            const std::size_t nText = i;
            bool bAmpersand = false;
            while ((i = Find(i, m_n, kLess | kAmpersand)) < m_n && m_p[i] == '&') {
                bAmpersand = true;
                ++i;
            }
            if (i >= m_n) {
                return false;
            }
            Text(nText, i, bAmpersand, m_arrOpen.back());
            if (i + 1 < m_n && m_p[i + 1] == '/') {
                if (!EndTag(i)) {
                    return false;
                }
            } else {
                m_arrOpen.back().bHasChildren = true;
                break;
            }
        }
    } while (m_arrOpen.size() > nOuter);
    return true;
}

// The head of the tag at the "<" at i; an element with content is opened.
bool CMarkupScan::OneTag(std::size_t& i) {
    ++m_nLines;
    std::size_t j = i + 1;
    if (j >= m_n) {
        return false;
    }
    if (m_p[j] == '?') {
        const std::size_t nHead = ++j;
        while (j < m_n && !(m_p[j] == '?' && j + 1 < m_n && m_p[j + 1] == '>')) {
            j = Step(j);
        }
        if (j >= m_n) {
            return false;
        }
        Head(nHead, j);
        i = j + 2;
        return true;
    }
    if (m_p[j] == '!') {
        if (j + 2 >= m_n || m_p[j + 1] != '-' || m_p[j + 2] != '-') {
            return false;
        }
        const std::size_t nText = j += 3;
        while (j < m_n && !(m_p[j] == '-' && j + 2 < m_n && m_p[j + 1] == '-' && m_p[j + 2] == '>')) {
            j = Step(j);
        }
        if (j >= m_n) {
            return false;
        }
        Check(nText, j, m_failed);
        i = j + 3;
        return true;
    }
    // An element: the head ends at the first ">"; a final "/" of its own marks it empty.
    j = Find(j, m_n, kLess | kGreater);
    if (j >= m_n || m_p[j] == '<') {
        return false;
    }
    // The "/" before the ">" is a character of its own unless a lead byte took it.
    bool bEmpty = j > i + 1 && m_p[j - 1] == '/';
    if (bEmpty && j > i + 2 && (m_aClass[static_cast<unsigned char>(m_p[j - 2])] & kLead) != 0) {
        std::size_t k = i + 1;  // where the characters fall, from the head's start
        while (k < j - 1) {
            k = Step(k);
        }
        bEmpty = k == j - 1;
    }
    const std::size_t nName = i + 1;
    const std::size_t nNameLength = Head(nName, bEmpty ? j - 1 : j);
    i = j + 1;
    if (!bEmpty) {
        m_arrOpen.emplace_back();
        m_arrOpen.back().nName = nName;
        m_arrOpen.back().nNameLength = nNameLength;
    }
    return true;
}

// The name and the attributes of an element or control head; returns the
// name's length. The name runs from the head's first byte to the first white
// space after its first other byte.
std::size_t CMarkupScan::Head(std::size_t nStart, std::size_t nEnd) {
    std::size_t k = nStart;
    while (k < nEnd && IsSpaceByte(m_p[k])) {
        ++k;
    }
    k = Find(k, nEnd, kSpace);
    k = k < nEnd ? k : nEnd;
    const std::size_t nNameLength = k - nStart;
    Check(nStart, k, m_failed);
    for (;;) {
        while (k < nEnd && IsSpaceByte(m_p[k])) {
            ++k;
        }
        const std::size_t nAttrName = k;
        k = Find(k, nEnd, kEquals);
        if (k >= nEnd) {
            return nNameLength;
        }
        Check(nAttrName, k, m_failed);
        ++k;
        while (k < nEnd && IsSpaceByte(m_p[k])) {
            ++k;
        }
        if (k >= nEnd || (m_p[k] != '"' && m_p[k] != '\'')) {
            return nNameLength;
        }
        const char cQuote = m_p[k];
        const std::size_t nValue = ++k;
        bool bAmpersand = false;
        while ((k = Find(k, nEnd, kQuote | kAmpersand)) < nEnd && m_p[k] != cQuote) {
            bAmpersand = bAmpersand || m_p[k] == '&';
            ++k;
        }
        if (k >= nEnd) {
            return nNameLength;
        }
        if (bAmpersand) {
            References(nValue, k, m_references);
        }
        Check(nValue, k, m_failed);
        ++k;
    }
}

// The end tag at the "</" at i of the innermost open element, which it closes.
bool CMarkupScan::EndTag(std::size_t& i) {
    const stOpen& open = m_arrOpen.back();
    std::size_t j = i + 2 + open.nNameLength;
    if (j > m_n || std::memcmp(m_p + i + 2, m_p + open.nName, open.nNameLength) != 0) {
        return false;
    }
    while (j < m_n && IsSpaceByte(m_p[j])) {
        ++j;
    }
    if (j >= m_n || m_p[j] != '>') {
        return false;
    }
    i = j + 1;
    if (open.bHasChildren) {
        ++m_nLines;
        // Its text, if any is left after trimming, is not written: what it
        // holds is neither changed nor converted.
        if (open.bHasText) {
            m_lostText.Add(open.nText, open.nName, open.nNameLength);
        }
    } else {
        m_references.Add(open.references);
        m_failed.Add(open.failed);
    }
    m_arrOpen.pop_back();
    return true;
}

void CMarkupScan::Text(std::size_t nStart, std::size_t nEnd, bool bAmpersand, stOpen& open) {
    for (std::size_t k = nStart; k < nEnd && !open.bHasText; ++k) {
        if (!IsSpaceByte(m_p[k])) {
            open.bHasText = true;
            open.nText = k;
        }
    }
    if (bAmpersand) {
        References(nStart, nEnd, open.references);
    }
    Check(nStart, nEnd, open.failed);
}

// The references in a text, found byte by byte as the entities are decoded.
void CMarkupScan::References(std::size_t nStart, std::size_t nEnd, stFinding& finding) const {
    const char* const pEnd = m_p + nEnd;
    const char* p = m_p + nStart;
    while ((p = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(pEnd - p)))) !=
           nullptr) {
        const std::size_t n = ReferenceLength(p, pEnd);
        if (n > 0 && !IsPredefined(p, n)) {
            const std::size_t nAt = static_cast<std::size_t>(p - m_p);
            finding.Add(nAt, nAt, n);
        }
        ++p;
    }
}

void CMarkupScan::Check(std::size_t nStart, std::size_t nEnd, stFinding& finding) const {
    if (!m_check || nEnd <= nStart) {
        return;
    }
    const long long nBad = m_check(m_p + nStart, nEnd - nStart);
    if (nBad >= 0) {
        const std::size_t nAt = nStart + static_cast<std::size_t>(nBad);
        const std::size_t nNext = Step(nAt);
        finding.Add(nAt, nAt, (nNext < nEnd ? nNext : nEnd) - nAt);
    }
}

void CMarkupScan::Position(std::size_t nOffset, long long& nLine, long long& nColumn) const {
    const char* const pEnd = m_p + nOffset;
    const char* pLineStart = m_p;
    nLine = 1;
    for (const char* p = m_p;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p)))) != nullptr;
         ++p) {
        ++nLine;
        pLineStart = p + 1;
    }
    nColumn = static_cast<long long>(pEnd - pLineStart) + 1;
}
