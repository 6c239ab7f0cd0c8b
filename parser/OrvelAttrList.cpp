// Attribute list parsing: splits a head into the tag name and its raw
// attributes. Character boundaries are those of a walk from the start of the
// head, where a lead byte and the byte after it are one character.
#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelMessages.h"

namespace {
// The first byte from i on that is of a class in nStop and a character of its
// own; n when none (a lead byte in the last place takes the end with it).
int FindCharacter(const unsigned char* pClasses, const char* s, int i, int n, unsigned nStop) {
    const char* p = OrvelScanText(pClasses, s + i, s + n, nStop);
    if (p < s + n && (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_LEAD)) {
        return n;
    }
    return static_cast<int>(p - s);
}

int SkipSpaces(const unsigned char* pClasses, const char* s, int i, int n) {
    return static_cast<int>(OrvelSkipSpaces(pClasses, s + i, s + n) - s);
}

// The closing quote q from i on, a character of its own; n when none.
int FindQuote(const unsigned char* pClasses, const char* s, int i, int n, char q) {
    for (;;) {
        i = FindCharacter(pClasses, s, i, n, ORVEL_BC_QUOTE);
        if (i == n || s[i] == q) {
            return i;
        }
        ++i;  // the other quote is text here
    }
}
}  // namespace

int COrvelDocument1::StartTagTermCheck(ORVEL_TAGMODE eMode, CString strHead, CString& strName,
                                       CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr) {
    strName.Empty();
    arrAttr.Clear();
    if (eMode == ORVEL_TAGMODE_COMMENT) {
        strName = static_cast<CString&&>(strHead);
        return 1;
    }
    int nNameEnd = 0;
    const int nResult = SplitHead(strHead, strHead.GetLength(), nNameEnd);
    // The records before a failure stay, and so does the name.
    for (int i = 0; i < m_arrRawAttr.GetSize(); ++i) {
        const stRawAttr& raw = m_arrRawAttr[i];
        COrvelTagAttr& attr = arrAttr.AddNew();
        attr.strName.Append(raw.name.p, raw.name.n);
        attr.strValue.Append(raw.value.p, raw.value.n);
    }
    // The name is where the head starts: the head becomes the name.
    strName = static_cast<CString&&>(strHead);
    strName.Truncate(nNameEnd);
    return nResult;
}

int COrvelDocument1::SplitHead(const char* s, int n, int& nNameEnd) {
    m_arrRawAttr.Clear();
    nNameEnd = 0;
    const unsigned char* pClasses = m_pClasses;
    int i = SkipSpaces(pClasses, s, 0, n);
    if (i == n) {
        ReportHead(__LINE__, ORVEL_MSG_ECT170, 0);
        return 0;
    }
    nNameEnd = FindCharacter(pClasses, s, i, n, ORVEL_BC_SPACE);
    i = nNameEnd;
    while (i < n) {
        i = SkipSpaces(pClasses, s, i + 1, n);
        if (i == n) {
            break;
        }
        const int nNameStart = i;
        const int nEq = FindCharacter(pClasses, s, i, n, ORVEL_BC_EQ);
        if (nEq == nNameStart || nEq == n) {
            ReportHead(__LINE__, ORVEL_MSG_ECT230, nNameStart);
            return 0;
        }
        i = SkipSpaces(pClasses, s, nEq + 1, n);
        if (i == n || (s[i] != '\'' && s[i] != '"')) {
            const CString strRawName(s + nNameStart, nEq - nNameStart);
            ReportHead(__LINE__, ORVEL_MSG_ECT200, i, &strRawName);
            return 0;
        }
        const int nOpen = i;
        const int nClose = FindQuote(pClasses, s, nOpen + 1, n, s[nOpen]);
        if (nClose == n) {
            ReportHead(__LINE__, ORVEL_MSG_ECT210, nOpen);
            return 0;
        }
        if (nClose + 1 < n && !(pClasses[static_cast<unsigned char>(s[nClose + 1])] & ORVEL_BC_SPACE)) {
            const CString strRawName(s + nNameStart, nEq - nNameStart);
            ReportHead(__LINE__, ORVEL_MSG_ECT220, nClose + 1, &strRawName);
            return 0;
        }
        stRawAttr& raw = m_arrRawAttr.AddNew();
        raw.name.p = s + nNameStart;
        raw.name.n = nEq - nNameStart;
        raw.value.p = s + nOpen + 1;
        raw.value.n = nClose - nOpen - 1;
        i = nClose + 1;
    }
    return 1;
}
