// SPDX-License-Identifier: MIT
// Tag head recognition: finds the tag's "<", tells its kind and finds its head
// text up to the closing ">": where it stands in the input when an element's
// head lies in one chunk, else gathered into a string.
#include "OrvelMessages.h"
#include "OrvelOutOfLine.h"
#include "OrvelReader.h"
#include "OrvelScanKernel.h"

int COrvelDocument1::GetTagName(ORVEL_TAGMODE& eMode, CString& strName,
                                CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr, int& bEmptyTag) {
    CString strHead;
    if (!StartTagHeadCheck(strHead, eMode, bEmptyTag)) {
        return 0;
    }
    return StartTagTermCheck(eMode, static_cast<CString&&>(strHead), strName, arrAttr);
}

int COrvelDocument1::StartTagHeadCheck(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag) {
    return COrvelDocumentState::Of(*this).Reader().StartTagHeadCheck(strHead, eMode, bEmptyTag);
}

int COrvelReader::StartTagHeadCheck(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag) {
    stSpan head;
    if (!FindHead(strHead, eMode, bEmptyTag, head)) {
        return 0;
    }
    if (head.p != strHead.GetString()) {
        strHead.Append(head.p, head.n);  // the head lay in one chunk
    }
    return 1;
}

int COrvelReader::FindHead(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag, stSpan& head) {
    m_pHeadAtCursor = nullptr;  // the head's offset is m_nHeadStart
    strHead.Empty();
    eMode = ORVEL_TAGMODE_NONE;
    bEmptyTag = 1;
    SkipSpace();  // white space may come before the "<"; anything else may not
    if (Cur() == nullptr || *Cur() != '<') {
        m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
        return 0;
    }
    StepNext();
    if (Cur() == nullptr) {
        m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
        return 0;
    }
    if (*Cur() == '?') {
        eMode = ORVEL_TAGMODE_CONTROL;
        StepNext();
        m_nHeadStart = m_state.CursorOffset();
        if (!ScanControlHead(strHead)) {
            return 0;
        }
        head.p = strHead;
        head.n = strHead.GetLength();
        return 1;
    }
    if (*Cur() == '!') {
        for (int i = 0; i < 2; ++i) {
            StepNext();
            if (Cur() == nullptr || *Cur() != '-') {
                m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
                return 0;
            }
        }
        eMode = ORVEL_TAGMODE_COMMENT;
        StepNext();
        m_nHeadStart = m_state.CursorOffset();
        if (!ScanCommentHead(strHead)) {
            return 0;
        }
        head.p = strHead;
        head.n = strHead.GetLength();
        return 1;
    }
    eMode = ORVEL_TAGMODE_NORMAL;
    m_nHeadStart = m_state.CursorOffset();
    // Most heads end in the chunk they start in: they are used where they stand.
    const char* pCur = Cur();
    const char* p = OrvelScanKernelInUse().pfnFindLtGt(m_pClasses, pCur, ChunkEnd());
    if (p < ChunkEnd() && *p == '>') {
        // The empty-element mark: a last character "/" of its own, not the
        // second byte of one (after an odd run of lead bytes from the head's start).
        const bool bLastIsSlash =
            p > pCur && p[-1] == '/' && (OrvelLeadRunBefore(m_pClasses, pCur, p - 1) & 1) == 0;
        head.p = pCur;
        head.n = static_cast<int>(p - pCur) - (bLastIsSlash ? 1 : 0);
        bEmptyTag = bLastIsSlash ? 1 : 0;
        MoveTo(p);
        return 1;
    }
    return GatherElementHead(strHead, bEmptyTag, head);
}

ORVEL_NOINLINE int COrvelReader::GatherElementHead(CString& strHead, int& bEmptyTag, stSpan& head) {
    if (!ScanTextAcross(ORVEL_BC_LT | ORVEL_BC_GT,
                        [&strHead](const char* p, int n) { strHead.Append(p, n); }) ||
        *Cur() == '<') {
        m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT100);
        return 0;
    }
    // The cursor stays on the ">". The empty-element mark is a last character "/"
    // of its own: the head's characters are walked from its start to tell.
    const char* s = strHead.GetString();
    const int n = strHead.GetLength();
    int nLast = -1;
    for (int i = 0; i < n; i += IsLead(s[i]) ? 2 : 1) {
        nLast = i;
    }
    if (nLast == n - 1 && n > 0 && s[nLast] == '/') {
        strHead.Truncate(n - 1);
        bEmptyTag = 1;
    } else {
        bEmptyTag = 0;
    }
    head.p = strHead;
    head.n = strHead.GetLength();
    return 1;
}

int COrvelReader::ScanControlHead(CString& strHead) {
    const auto append = [&strHead](const char* p, int n) { strHead.Append(p, n); };
    for (;;) {
        if (!ScanTextAcross(ORVEL_BC_QUEST, append)) {
            m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT140);
            return 0;
        }
        // A "?": the tag ends when a ">" follows; otherwise it is text and the
        // next character is examined in turn.
        StepNext();
        if (Cur() != nullptr && *Cur() == '>') {
            return 1;
        }
        strHead += '?';
    }
}

int COrvelReader::ScanCommentHead(CString& strHead) {
    // A comment's text is gathered whole; at the top level, where nothing else
    // points into the input, the chunks behind it are released as it goes.
    const bool bTopLevel = m_nDepth <= 1 && m_arrOpen.GetSize() == 0;
    const auto append = [this, &strHead, bTopLevel](const char* p, int n) {
        strHead.Append(p, n);
        if (bTopLevel) {
            m_state.ReleaseBeforeCursor();
        }
    };
    for (;;) {
        if (!ScanTextAcross(ORVEL_BC_DASH, append)) {
            m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT150);
            return 0;
        }
        // A "-": "-->" ends the comment, "--" without ">" is an error, and a "-"
        // with any other character after it is text, the character scanned on.
        StepNext();
        if (Cur() == nullptr) {
            m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT150);
            return 0;
        }
        if (*Cur() == '-') {
            StepNext();
            if (Cur() == nullptr || *Cur() != '>') {
                m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT150);
                return 0;
            }
            return 1;
        }
        strHead += '-';
    }
}
