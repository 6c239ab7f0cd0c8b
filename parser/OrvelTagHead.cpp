// Tag head recognition: finds the tag's "<", tells its kind and finds its head
// text up to the closing ">": where it stands in the input when an element's
// head lies in one chunk, else gathered into a string. Runs of text,
// double-byte characters included, are taken in bulk; a lead byte always takes
// the byte after it, one at a time (TakeDoubleByte) where the two lie in
// different chunks.
#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelMessages.h"
#include "OrvelOutOfLine.h"

int COrvelDocument1::GetTagName(ORVEL_TAGMODE& eMode, CString& strName,
                                CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr, int& bEmptyTag) {
    CString strHead;
    if (!StartTagHeadCheck(strHead, eMode, bEmptyTag)) {
        return 0;
    }
    return StartTagTermCheck(eMode, static_cast<CString&&>(strHead), strName, arrAttr);
}

int COrvelDocument1::StartTagHeadCheck(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag) {
    stSpan head;
    if (!FindHead(strHead, eMode, bEmptyTag, head)) {
        return 0;
    }
    if (head.p != strHead.GetString()) {
        strHead.Append(head.p, head.n);  // the head lay in one chunk
    }
    return 1;
}

int COrvelDocument1::FindHead(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag, stSpan& head) {
    strHead.Empty();
    eMode = ORVEL_TAGMODE_NONE;
    bEmptyTag = 1;
    const unsigned char* pClasses = m_pClasses;
    // White space may come before the "<"; anything else may not.
    for (;;) {
        if (m_pCur == nullptr) {
            ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
            return 0;
        }
        const char* pEnd = ChunkEnd();
        const char* p = OrvelSkipSpaces(pClasses, m_pCur, pEnd);
        if (p == m_pCur) {
            break;
        }
        MoveTo(p);
        if (p < pEnd) {
            break;
        }
    }
    if (m_pCur >= ChunkEnd() || *m_pCur != '<') {
        ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
        return 0;
    }
    StepNext();
    if (m_pCur == nullptr) {
        ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
        return 0;
    }
    if (*m_pCur == '?') {
        eMode = ORVEL_TAGMODE_CONTROL;
        StepNext();
        m_nHeadStart = CursorOffset();
        if (!ScanControlHead(strHead)) {
            return 0;
        }
        head.p = strHead;
        head.n = strHead.GetLength();
        return 1;
    }
    if (*m_pCur == '!') {
        for (int i = 0; i < 2; ++i) {
            StepNext();
            if (m_pCur == nullptr || *m_pCur != '-') {
                ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
                return 0;
            }
        }
        eMode = ORVEL_TAGMODE_COMMENT;
        StepNext();
        m_nHeadStart = CursorOffset();
        if (!ScanCommentHead(strHead)) {
            return 0;
        }
        head.p = strHead;
        head.n = strHead.GetLength();
        return 1;
    }
    eMode = ORVEL_TAGMODE_NORMAL;
    m_nHeadStart = CursorOffset();
    return ScanElementHead(strHead, bEmptyTag, head);
}

int COrvelDocument1::TakeDoubleByte(CString& strText) {
    strText += *m_pCur;
    StepNext();
    if (m_pCur == nullptr) {
        return 0;  // a lead byte at the very end: the character is cut off
    }
    strText += *m_pCur;
    StepNext();
    return 1;
}

int COrvelDocument1::ScanElementHead(CString& strHead, int& bEmptyTag, stSpan& head) {
    if (m_pCur != nullptr) {
        // Most heads end in the chunk they start in: they are used where they stand.
        const char* pPairEnd = nullptr;
        const char* p = OrvelScanText(m_pClasses, m_pCur, ChunkEnd(), ORVEL_BC_LT | ORVEL_BC_GT, &pPairEnd);
        if (p < ChunkEnd() && *p == '>') {
            // The empty-element mark: a last character "/" of its own.
            const bool bLastIsSlash = p > m_pCur && p[-1] == '/' && pPairEnd != p;
            head.p = m_pCur;
            head.n = static_cast<int>(p - m_pCur) - (bLastIsSlash ? 1 : 0);
            bEmptyTag = bLastIsSlash ? 1 : 0;
            MoveTo(p);
            return 1;
        }
    }
    return GatherElementHead(strHead, bEmptyTag, head);
}

ORVEL_NOINLINE int COrvelDocument1::GatherElementHead(CString& strHead, int& bEmptyTag, stSpan& head) {
    const unsigned char* pClasses = m_pClasses;
    bool bLastIsSlash = false;  // the head's last character is a "/" of its own
    for (;;) {
        if (m_pCur == nullptr) {
            ReportMarkup(__LINE__, ORVEL_MSG_ECT100);
            return 0;
        }
        const char* pEnd = ChunkEnd();
        const char* pPairEnd = nullptr;
        const char* p = OrvelScanText(pClasses, m_pCur, pEnd, ORVEL_BC_LT | ORVEL_BC_GT, &pPairEnd);
        if (p > m_pCur) {
            bLastIsSlash = p[-1] == '/' && pPairEnd != p;
            strHead.Append(m_pCur, static_cast<int>(p - m_pCur));
            MoveTo(p);
            if (p == pEnd) {
                continue;
            }
        }
        unsigned char c = static_cast<unsigned char>(*p);
        if (pClasses[c] & ORVEL_BC_LEAD) {
            bLastIsSlash = false;
            if (!TakeDoubleByte(strHead)) {
                ReportMarkup(__LINE__, ORVEL_MSG_ECT100);
                return 0;
            }
            continue;
        }
        if (c == '<') {
            ReportMarkup(__LINE__, ORVEL_MSG_ECT100);
            return 0;
        }
        break;  // the ">" that ends the head; the cursor stays on it
    }
    if (bLastIsSlash) {
        strHead.Truncate(strHead.GetLength() - 1);
        bEmptyTag = 1;
    } else {
        bEmptyTag = 0;
    }
    head.p = strHead;
    head.n = strHead.GetLength();
    return 1;
}

int COrvelDocument1::ScanControlHead(CString& strHead) {
    const unsigned char* pClasses = m_pClasses;
    for (;;) {
        if (m_pCur == nullptr) {
            ReportMarkup(__LINE__, ORVEL_MSG_ECT140);
            return 0;
        }
        const char* pEnd = ChunkEnd();
        const char* p = OrvelScanText(pClasses, m_pCur, pEnd, ORVEL_BC_QUEST);
        if (p > m_pCur) {
            strHead.Append(m_pCur, static_cast<int>(p - m_pCur));
            MoveTo(p);
            if (p == pEnd) {
                continue;
            }
        }
        if (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_LEAD) {
            if (!TakeDoubleByte(strHead)) {
                ReportMarkup(__LINE__, ORVEL_MSG_ECT140);
                return 0;
            }
            continue;
        }
        // A "?": the tag ends when a ">" follows; otherwise it is text and the
        // next character is examined in turn.
        StepNext();
        if (m_pCur != nullptr && *m_pCur == '>') {
            return 1;
        }
        strHead += '?';
    }
}

int COrvelDocument1::ScanCommentHead(CString& strHead) {
    const unsigned char* pClasses = m_pClasses;
    for (;;) {
        if (m_pCur == nullptr) {
            ReportMarkup(__LINE__, ORVEL_MSG_ECT150);
            return 0;
        }
        const char* pEnd = ChunkEnd();
        const char* p = OrvelScanText(pClasses, m_pCur, pEnd, ORVEL_BC_DASH);
        if (p > m_pCur) {
            strHead.Append(m_pCur, static_cast<int>(p - m_pCur));
            MoveTo(p);
            if (p == pEnd) {
                continue;
            }
        }
        if (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_LEAD) {
            if (!TakeDoubleByte(strHead)) {
                ReportMarkup(__LINE__, ORVEL_MSG_ECT150);
                return 0;
            }
            continue;
        }
        // A "-": "-->" ends the comment, "--" without ">" is an error, and a
        // "-" with any other character after it is text together with it.
        StepNext();
        if (m_pCur == nullptr) {
            ReportMarkup(__LINE__, ORVEL_MSG_ECT150);
            return 0;
        }
        if (*m_pCur == '-') {
            StepNext();
            if (m_pCur == nullptr || *m_pCur != '>') {
                ReportMarkup(__LINE__, ORVEL_MSG_ECT150);
                return 0;
            }
            return 1;
        }
        strHead += '-';
        if (pClasses[static_cast<unsigned char>(*m_pCur)] & ORVEL_BC_LEAD) {
            if (!TakeDoubleByte(strHead)) {
                ReportMarkup(__LINE__, ORVEL_MSG_ECT150);
                return 0;
            }
        } else {
            strHead += *m_pCur;
            StepNext();
        }
    }
}
