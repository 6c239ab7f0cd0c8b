// SPDX-License-Identifier: MIT
// Markup errors of a read: the report, and where in the input it was found.
#include <climits>

#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelExceptions.h"
#include "OrvelMessages.h"
#include "OrvelReportText.h"

// Each markup report of a read ends here: the offset becomes a line and column, the report goes
// out through SetVornErrorInfo, and the position is kept with that report's serial.
// GetErrorPosition hands the position out only while that serial is still the document's current
// one.
void COrvelDocumentState::ReportAt(long nLine, int nMessage, const CString* pSuffix, long long nOffset) {
    COrvelDocumentState& state = *this;
    if (state.m_nZeroOffset >= 0 && (state.m_bZeroReached || nOffset >= state.m_nZeroOffset)) {
        // The parse came to the zero byte that ended the input: that is the fault.
        nMessage = ORVEL_MSG_ECT250;
        // The suffix names a tag or attribute of the message just replaced, so it goes with it.
        pSuffix = nullptr;
        nOffset = state.m_nZeroOffset;
    }
    OrvelReportText text(static_cast<OrvelMessageId>(nMessage));
    if (pSuffix != nullptr) {
        text.AppendRaw(*pSuffix, pSuffix->GetLength());
    }
    state.m_nErrorOffset = nOffset;
    InputPosition(nOffset, state.m_nErrorLine, state.m_nErrorColumn);
    m_doc.SetVornErrorInfo(kOrvelComponent, kOrvelSourceDocument, nLine, text, text.Code());
    // Read after SetVornErrorInfo, so that it is the serial of this report and not of the one
    // before.
    state.m_nErrorSerial = m_doc.GetVornErrorSerial();
}

void COrvelDocumentState::InputPosition(long long nOffset, long long& nLine, long long& nColumn) {
    COrvelDocumentState& state = *this;
    // Line feeds before the offset: counted now in chunks still held, taken
    // from the count kept at release for the others.
    long long nLineFeeds = 0;
    // -1 stands for a line feed just before the input, so offset 0 gives column 1.
    long long nLastLineFeed = -1;
    for (int i = 0; i < state.m_arrTrace.GetSize() && state.m_arrTrace[i].nStart < nOffset; ++i) {
        const stTrace& trace = state.m_arrTrace[i];
        const COrvelDocument1::stBuf& buf = m_doc.m_arrBuf[i];
        const char* pBytes = buf.pData != nullptr ? buf.pData : trace.pBorrowed;
        long long nUpTo = nOffset - trace.nStart;
        // The offset lies inside this chunk, so only the bytes before it count, and the partial
        // count is not stored in the trace. An offset just past the chunk's end takes the
        // whole-chunk count below.
        if (pBytes != nullptr && nUpTo < trace.nLen) {
            int nLast = -1;
            nLineFeeds += OrvelCountLineFeeds(pBytes, static_cast<int>(nUpTo), nLast);
            if (nLast >= 0) {
                nLastLineFeed = trace.nStart + nLast;
            }
            break;
        }
        // A released chunk that owned its bytes has none left here; DeleteData had them counted
        // before letting them go.
        if (pBytes != nullptr) {
            CountLineFeeds(i);
        }
        nLineFeeds += trace.nLineFeeds > 0 ? trace.nLineFeeds : 0;
        if (trace.nLastLineFeed >= 0) {
            nLastLineFeed = trace.nStart + trace.nLastLineFeed;
        }
    }
    nLine = nLineFeeds + 1;
    nColumn = nOffset - nLastLineFeed;
}

void COrvelDocumentState::ReportReadException(long nLine, CException* e) {
    // The exception is deleted here on this path; otherwise it is passed on to ReportException.
    if (OrvelIsTooLong(e)) {
        // A text of the input longer than any string can hold: too large, where the read got to.
        e->Delete();
        ReportMarkup(nLine, ORVEL_MSG_ECT260);
        return;
    }
    ReportException(nLine, e);
}

void COrvelDocumentState::ReportMarkup(long nLine, int nMessage) {
    ReportAt(nLine, nMessage, nullptr, CursorOffset());
}

void COrvelDocumentState::ReportEndTag(long nLine, int nMessage, const CString& strName) {
    CString strSuffix("<");
    strSuffix += strName;
    strSuffix += '>';
    ReportAt(nLine, nMessage, &strSuffix, CursorOffset());
}

void COrvelDocumentState::ReportHead(long nLine, int nMessage, long long nOffset, const CString* pRawName) {
    if (pRawName == nullptr) {
        ReportAt(nLine, nMessage, nullptr, nOffset);
        return;
    }
    OrvelReportText label(ORVEL_MSG_ATTR_SUFFIX);
    CString strSuffix(label);
    strSuffix += '"';
    strSuffix += *pRawName;
    strSuffix += '"';
    ReportAt(nLine, nMessage, &strSuffix, nOffset);
}

int COrvelDocument1::GetErrorPosition(long long& nOffset, long long& nLine, long long& nColumn) const {
    if (m_pState == nullptr) {
        return 0;  // no read yet
    }
    const COrvelDocumentState& state = *m_pState;
    // Serial 0 means no position was recorded; a different serial means the current report is not
    // the one the position belongs to. The caller's variables stay unchanged.
    if (state.m_nErrorSerial == 0 || state.m_nErrorSerial != GetVornErrorSerial()) {
        return 0;
    }
    nOffset = state.m_nErrorOffset;
    nLine = state.m_nErrorLine;
    nColumn = state.m_nErrorColumn;
    return 1;
}

int COrvelDocument1::GetErrorPosition(long long& nOffset, int& nLine, int& nColumn) const {
    long long nWideLine = 0;
    long long nWideColumn = 0;
    if (!GetErrorPosition(nOffset, nWideLine, nWideColumn)) {
        return 0;
    }
    nLine = nWideLine > INT_MAX ? INT_MAX : static_cast<int>(nWideLine);
    nColumn = nWideColumn > INT_MAX ? INT_MAX : static_cast<int>(nWideColumn);
    return 1;
}
