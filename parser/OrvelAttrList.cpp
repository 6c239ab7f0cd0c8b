// Attribute list parsing: splits a head into the tag name and its raw
// attributes. Character boundaries are those of a walk from the start of the
// head, where a lead byte and the byte after it are one character.
#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelMessages.h"

namespace {
// The first byte from i on that is nStop's class and a character of its own; n when none.
int FindCharacter(const unsigned char* pClasses, const char* s, int i, int n, unsigned nStop) {
    while (i < n) {
        unsigned c = pClasses[static_cast<unsigned char>(s[i])];
        if (c & nStop) {
            return i;
        }
        i += (c & ORVEL_BC_LEAD) ? 2 : 1;
    }
    return n;
}

int SkipSpaces(const unsigned char* pClasses, const char* s, int i, int n) {
    while (i < n && (pClasses[static_cast<unsigned char>(s[i])] & ORVEL_BC_SPACE)) {
        ++i;
    }
    return i;
}

// The closing quote q from i on, a character of its own; n when none.
int FindQuote(const unsigned char* pClasses, const char* s, int i, int n, char q) {
    while (i < n && s[i] != q) {
        i += (pClasses[static_cast<unsigned char>(s[i])] & ORVEL_BC_LEAD) ? 2 : 1;
    }
    return i < n ? i : n;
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
    const unsigned char* pClasses = m_pClasses;
    const char* s = strHead;
    const int n = strHead.GetLength();
    int i = SkipSpaces(pClasses, s, 0, n);
    if (i == n) {
        ReportHead(__LINE__, ORVEL_MSG_ECT170, 0);
        return 0;
    }
    const int nNameEnd = FindCharacter(pClasses, s, i, n, ORVEL_BC_SPACE);
    // The name is where the head starts: once the attributes are taken, the head becomes the name.
    auto finish = [&](int nResult) {
        strName = static_cast<CString&&>(strHead);
        strName.Truncate(nNameEnd);
        return nResult;
    };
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
            return finish(0);
        }
        i = SkipSpaces(pClasses, s, nEq + 1, n);
        if (i == n || (s[i] != '\'' && s[i] != '"')) {
            const CString strRawName(s + nNameStart, nEq - nNameStart);
            ReportHead(__LINE__, ORVEL_MSG_ECT200, i, &strRawName);
            return finish(0);
        }
        const int nOpen = i;
        const int nClose = FindQuote(pClasses, s, nOpen + 1, n, s[nOpen]);
        if (nClose == n) {
            ReportHead(__LINE__, ORVEL_MSG_ECT210, nOpen);
            return finish(0);
        }
        if (nClose + 1 < n && !(pClasses[static_cast<unsigned char>(s[nClose + 1])] & ORVEL_BC_SPACE)) {
            const CString strRawName(s + nNameStart, nEq - nNameStart);
            ReportHead(__LINE__, ORVEL_MSG_ECT220, nClose + 1, &strRawName);
            return finish(0);
        }
        // The attribute is whole: build its record in place.
        COrvelTagAttr& attr = arrAttr.AddNew();
        attr.strName.Append(s + nNameStart, nEq - nNameStart);
        attr.strValue.Append(s + nOpen + 1, nClose - nOpen - 1);
        i = nClose + 1;
    }
    return finish(1);
}
