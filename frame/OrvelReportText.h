// SPDX-License-Identifier: MIT
// The text of one report of the message table, in the message encoding of the
// current code page, with an optional suffix.
#pragma once

#include "OrvelMessages.h"
#include "OrvelString.h"

class OrvelReportText {
public:
    explicit OrvelReportText(OrvelMessageId eId);
    // Appends one of the library's own UTF-8 texts, converted like the message.
    OrvelReportText& AppendOwn(OrvelMessageId eId);
    // Appends bytes of the input, as they are.
    OrvelReportText& AppendRaw(const char* pData, int nLength);
    operator const char*() const { return m_strText; }
    const char* Code() const { return m_pszCode; }

private:
    CString m_strText;
    const char* m_pszCode;
};
