// SPDX-License-Identifier: MIT
#include "OrvelReportText.h"

#include "OrvelCodePageText.h"

// Builds a report's text by appending: the constructor keeps the code, null for a report without
// one, and starts with the converted message; suffixes follow by chained calls.
OrvelReportText::OrvelReportText(OrvelMessageId eId) : m_pszCode(OrvelGetMessage(eId).pszCode) {
    AppendOwn(eId);
}

OrvelReportText& OrvelReportText::AppendOwn(OrvelMessageId eId) {
    char szText[512];
    unsigned n = OrvelLocalizeText(OrvelGetMessage(eId).pszText, szText, sizeof(szText));
    m_strText.Append(szText, static_cast<int>(n));
    return *this;
}

OrvelReportText& OrvelReportText::AppendRaw(const char* pData, int nLength) {
    m_strText.Append(pData, nLength);
    return *this;
}
