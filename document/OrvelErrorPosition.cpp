// Markup errors of a read: the report, and where in the input it was found.
#include <cstring>

#include "OrvelDocument1.h"
#include "OrvelMessages.h"
#include "OrvelReportText.h"

void COrvelDocument1::ReportAt(long nLine, int nMessage, const CString* pSuffix, long long nOffset) {
    OrvelReportText text(static_cast<OrvelMessageId>(nMessage));
    if (pSuffix != nullptr) {
        text.AppendRaw(*pSuffix, pSuffix->GetLength());
    }
    // Line feeds before the offset: counted now in chunks still held, taken
    // from the count kept at release for the others.
    long long nLineFeeds = 0;
    long long nLastLineFeed = -1;
    for (int i = 0; i < m_arrTrace.GetSize() && m_arrTrace[i].nStart < nOffset; ++i) {
        const stTrace& trace = m_arrTrace[i];
        const stBuf& buf = m_arrBuf[i];
        long long nUpTo = nOffset - trace.nStart;
        if (buf.pData != nullptr && nUpTo < trace.nLen) {
            for (const char* p = buf.pData;
                 (p = static_cast<const char*>(
                      std::memchr(p, '\n', static_cast<std::size_t>(buf.pData + nUpTo - p)))) != nullptr;
                 ++p) {
                ++nLineFeeds;
                nLastLineFeed = trace.nStart + (p - buf.pData);
            }
            break;
        }
        if (buf.pData != nullptr) {
            CountLineFeeds(i);
        }
        nLineFeeds += trace.nLineFeeds > 0 ? trace.nLineFeeds : 0;
        if (trace.nLastLineFeed >= 0) {
            nLastLineFeed = trace.nStart + trace.nLastLineFeed;
        }
    }
    m_nErrorOffset = nOffset;
    m_nErrorLine = static_cast<int>(nLineFeeds + 1);
    m_nErrorColumn = static_cast<int>(nOffset - nLastLineFeed);
    SetVornErrorInfo(kOrvelComponent, kOrvelSourceDocument, nLine, text, text.Code());
    m_nErrorSerial = GetVornErrorSerial();
}

void COrvelDocument1::ReportMarkup(long nLine, int nMessage) {
    ReportAt(nLine, nMessage, nullptr, CursorOffset());
}

void COrvelDocument1::ReportEndTag(long nLine, int nMessage, const CString& strName) {
    CString strSuffix("<");
    strSuffix += strName;
    strSuffix += '>';
    ReportAt(nLine, nMessage, &strSuffix, CursorOffset());
}

void COrvelDocument1::ReportHead(long nLine, int nMessage, int nHeadIndex, const CString* pRawName) {
    if (pRawName == nullptr) {
        ReportAt(nLine, nMessage, nullptr, m_nHeadStart + nHeadIndex);
        return;
    }
    OrvelReportText label(ORVEL_MSG_ATTR_SUFFIX);
    CString strSuffix(label);
    strSuffix += '"';
    strSuffix += *pRawName;
    strSuffix += '"';
    ReportAt(nLine, nMessage, &strSuffix, m_nHeadStart + nHeadIndex);
}

int COrvelDocument1::GetErrorPosition(long long& nOffset, int& nLine, int& nColumn) const {
    if (m_nErrorSerial == 0 || m_nErrorSerial != GetVornErrorSerial()) {
        return 0;
    }
    nOffset = m_nErrorOffset;
    nLine = m_nErrorLine;
    nColumn = m_nErrorColumn;
    return 1;
}
