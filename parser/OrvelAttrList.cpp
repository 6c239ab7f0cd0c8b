// SPDX-License-Identifier: MIT
// Attribute list parsing: splits a head into the tag name and its raw
// attributes. Character boundaries are those of a walk from the start of the
// head, where a lead byte and the byte after it are one character.
#include "OrvelHeadFinders.h"
#include "OrvelMessages.h"
#include "OrvelReader.h"

int COrvelDocument1::StartTagTermCheck(ORVEL_TAGMODE eMode, CString strHead, CString& strName,
                                       CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr) {
    return COrvelDocumentState::Of(*this).Reader().StartTagTermCheck(eMode, static_cast<CString&&>(strHead),
                                                                     strName, arrAttr);
}

int COrvelReader::StartTagTermCheck(ORVEL_TAGMODE eMode, CString strHead, CString& strName,
                                    CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr) {
    strName.Empty();
    arrAttr.Clear();
    if (eMode == ORVEL_TAGMODE_COMMENT) {
        strName = static_cast<CString&&>(strHead);
        return 1;
    }
    int nNameEnd = 0;
    const int nResult = SplitHead(strHead, strHead.GetLength(), nullptr, nNameEnd);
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

int COrvelReader::SplitHead(const char* s, int n, const char* pReadEnd, int& nNameEnd) {
    m_arrRawAttr.Clear();
    nNameEnd = 0;
    HeadBlocks blocks(m_pClasses, s, n, pReadEnd != nullptr ? pReadEnd : s + n);
    return SplitHeadWith(blocks, s, n, nNameEnd);
}

template <class Finder>
int COrvelReader::SplitHeadWith(Finder& finder, const char* s, int n, int& nNameEnd) {
    int i = finder.SkipSpaces(0);
    if (i == n) {
        ReportHead(__LINE__, ORVEL_MSG_ECT170, 0);
        return 0;
    }
    nNameEnd = finder.Find(i, ORVEL_BC_SPACE);
    i = nNameEnd;
    while (i < n) {
        // Mostly one space between attributes, and the quote right after "=".
        ++i;
        if (finder.IsSpaceOrEnd(i)) {
            i = finder.SkipSpaces(i);
            if (i == n) {
                break;
            }
        }
        const int nNameStart = i;
        const int nEq = finder.Find(i, ORVEL_BC_EQ);
        if (nEq == nNameStart || nEq == n) {
            ReportHead(__LINE__, ORVEL_MSG_ECT230, nNameStart);
            return 0;
        }
        i = nEq + 1;
        if (finder.IsSpaceOrEnd(i)) {
            i = finder.SkipSpaces(i);
        }
        if (i == n || (s[i] != '\'' && s[i] != '"')) {
            ReportHead(__LINE__, ORVEL_MSG_ECT200, i, s + nNameStart, nEq - nNameStart);
            return 0;
        }
        const int nOpen = i;
        const int nClose = finder.FindQuote(nOpen + 1, s[nOpen]);
        if (nClose == n) {
            ReportHead(__LINE__, ORVEL_MSG_ECT210, nOpen);
            return 0;
        }
        if (!finder.IsSpaceOrEnd(nClose + 1)) {
            ReportHead(__LINE__, ORVEL_MSG_ECT220, nClose + 1, s + nNameStart, nEq - nNameStart);
            return 0;
        }
        m_arrRawAttr.Add({{s + nNameStart, nEq - nNameStart}, {s + nOpen + 1, nClose - nOpen - 1}});
        i = nClose + 1;
    }
    return 1;
}

bool COrvelReader::SplitShortHeadAtCursor(int& bEmptyTag, stSpan& head, int& nNameEnd, bool& bAmpersand) {
#if ORVEL_HAVE_SSE2
    // A short element head, with the cursor on its "<" and its ">" in this
    // chunk, is found and split in one pass over its bytes.
    const char* pLt = Cur();
    // (BuildHead reads the head's first sixteen bytes at least.)
    if (pLt == nullptr || ChunkEnd() - pLt <= 16 || *pLt != '<' || pLt[1] == '?' || pLt[1] == '!') {
        return false;
    }
    HeadMasks masks;
    int nGt = 0;
    if (!masks.BuildHead(m_pClasses, pLt + 1, ChunkEnd(), nGt)) {
        return false;
    }
    head.p = pLt + 1;
    bAmpersand = masks.HasAmpersand();
    // The empty-element mark: a last character "/" of its own.
    bEmptyTag = nGt > 0 && head.p[nGt - 1] == '/' && !masks.IsSecondByte(nGt - 1) ? 1 : 0;
    head.n = nGt - bEmptyTag;
    if (bEmptyTag) {
        masks.Limit(head.n);
    }
    MoveTo(head.p + nGt);
    m_arrRawAttr.Clear();
    m_pHeadAtCursor = head.p;  // its offset is found only for a report
    if (!SplitHeadWith(masks, head.p, head.n, nNameEnd)) {
        nNameEnd = -1;
    }
    m_pHeadAtCursor = nullptr;
    return true;
#else
    static_cast<void>(bEmptyTag);
    static_cast<void>(head);
    static_cast<void>(nNameEnd);
    static_cast<void>(bAmpersand);
    return false;
#endif
}

void COrvelReader::ReportHead(long nLine, int nMessage, int nHeadIndex, const char* pRawName, int nRawName) {
    const long long nHeadStart =
        m_pHeadAtCursor != nullptr ? m_state.CursorOffset() - (Cur() - m_pHeadAtCursor) : m_nHeadStart;
    if (pRawName == nullptr) {
        m_state.ReportHead(nLine, nMessage, nHeadStart + nHeadIndex);
        return;
    }
    const CString strRawName(pRawName, nRawName);
    m_state.ReportHead(nLine, nMessage, nHeadStart + nHeadIndex, &strRawName);
}
