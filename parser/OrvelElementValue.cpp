// SPDX-License-Identifier: MIT
// Element content: the element's own text, its children (through the driver)
// and the end tag that must repeat the start tag's name byte for byte.
#include <cstring>

#include "OrvelMessages.h"
#include "OrvelReader.h"

int COrvelDocument1::GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue) {
    return COrvelDocumentState::Of(*this).Reader().GetTagValue(pos, strName, strValue);
}

int COrvelReader::GetTagValue(COrvelTagPosition pos, const CString& strName, CString& strValue) {
    // The text as it stands: trimming it is the driver's.
    const auto append = [&strValue](const char* p, int n) { strValue.Append(p, n); };
    for (;;) {
        if (!ScanTextAcross(ORVEL_BC_LT, append)) {
            return FailEndTagMissing(strName, strName.GetLength());
        }
        // A "<": an end tag, or a child tag.
        const int nKind = AfterContentLt();
        if (nKind == 0) {
            return 0;
        }
        if (nKind == '/') {
            return CheckEndTag(strName, strName.GetLength());
        }
        if (!ParseChild(pos)) {
            return 0;
        }
        if (Cur() == nullptr) {
            return FailEndTagMissing(strName, strName.GetLength());
        }
    }
}

int COrvelReader::AfterContentLt() {
    StepNext();
    if (Cur() == nullptr) {
        m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
        return 0;
    }
    if (*Cur() == '/') {
        return '/';
    }
    StepBack();  // a child tag begins at the "<"
    return '<';
}

int COrvelReader::FailEndTagMissing(const char* pName, int nName) {
    ReportEndTag(__LINE__, ORVEL_MSG_ECT110, pName, nName);
    return 0;
}

int COrvelReader::FailTooDeep() {
    m_state.ReportMarkup(__LINE__, ORVEL_MSG_ECT240);
    return 0;
}

int COrvelReader::ParseChild(COrvelTagPosition pos) {
    return m_state.DataParse(pos);
}

int COrvelReader::CheckEndTag(const char* pName, int nName) {
    // The cursor is on the "/" of "</": the name's bytes follow, taken as they are.
    int nRead = 0;
    bool bSame = true;
    StepNext();
    while (nRead < nName && Cur() != nullptr) {
        int nTake = static_cast<int>(ChunkEnd() - Cur());
        if (nTake > nName - nRead) {
            nTake = nName - nRead;
        }
        bSame = bSame && std::memcmp(Cur(), pName + nRead, static_cast<std::size_t>(nTake)) == 0;
        nRead += nTake;
        MoveTo(Cur() + nTake);
    }
    if (!bSame || nRead < nName) {
        ReportEndTag(__LINE__, ORVEL_MSG_ECT130, pName, nName);
        return 0;
    }
    if (Cur() != nullptr && (m_pClasses[static_cast<unsigned char>(*Cur())] & ORVEL_BC_SPACE)) {
        SkipSpace();
        if (Cur() == nullptr || *Cur() != '>') {
            ReportEndTag(__LINE__, ORVEL_MSG_ECT120, pName, nName);
            return 0;
        }
    } else if (Cur() == nullptr || *Cur() != '>') {
        ReportEndTag(__LINE__, ORVEL_MSG_ECT130, pName, nName);
        return 0;
    }
    StepNext();
    return 1;
}

void COrvelReader::ReportEndTag(long nLine, int nMessage, const char* pName, int nName) {
    m_state.ReportEndTag(nLine, nMessage, CString(pName, nName));
}
