// The read record: kept in the document's hidden state, filled by the reader.
#include "OrvelReadRecord.h"

#include "OrvelReader.h"

void OrvelRecordReads(COrvelDocument1* pDoc, stOrvelReadRecord* pRecord) {
    if (pDoc != nullptr) {
        COrvelReader::SetRecord(*pDoc, pRecord);
    }
}

void COrvelReader::SetRecord(COrvelDocument1& doc, stOrvelReadRecord* pRecord) {
    doc.State().m_pReadRecord = pRecord;
}

void COrvelReader::NoteFinding(ORVEL_READ_FINDING eKind, long long nCount, long long nOffset,
                               const char* pszTag, const char* pszAttr) {
    stOrvelFinding& finding = m_pRecord->aFinding[eKind];
    if (finding.nCount == 0) {
        finding.nOffset = nOffset;
        m_doc.InputPosition(nOffset, finding.nLine, finding.nColumn);
        finding.strTag = pszTag == nullptr ? "" : pszTag;
        finding.strAttr = pszAttr == nullptr ? "" : pszAttr;
    }
    finding.nCount += nCount;
}

void COrvelReader::NoteBySteps(bool bTrimmed, long long nReplaced, const char* pszTag, const char* pszAttr) {
    const long long nOffset = m_doc.CursorOffset();  // on the tag's last ">"
    if (bTrimmed) {
        NoteFinding(ORVEL_FINDING_TRIMMED_ATTR, 1, nOffset, pszTag, pszAttr);
    }
    if (nReplaced > 0) {
        NoteFinding(ORVEL_FINDING_REPLACED_ATTR, nReplaced, nOffset, pszTag, pszAttr);
    }
}

void COrvelReader::SetPooledAttrsNoting(COrvelTagData1::CPooledTag tag, const stSpan& head,
                                        ORVEL_TAGMODE eMode, const char* pszTag,
                                        const COrvelTagAttrData* pAttrs, int nAttrs,
                                        const int* pNameLengths) {
    COrvelTagData1* pTagData = m_doc.m_pTagData;
    const long long nReplaced = pTagData->ReplacedAttrCount();
    pTagData->SetPooledAttrs(tag, nAttrs, pNameLengths);
    for (int i = 0; i < nAttrs; ++i) {
        // Trimmed as the driver trims: whether that took any byte away.
        const stSpan& value = m_arrRawAttr[i].value;
        const char* pBegin = value.p;
        const char* pEnd = value.p + value.n;
        VornBpTrimRange(pBegin, pEnd, VORNBP_TRIM_BOTH);
        if (pEnd - pBegin != value.n) {
            NoteFinding(ORVEL_FINDING_TRIMMED_ATTR, 1, HeadOffset(head) + (value.p - head.p), pszTag,
                        pAttrs[i].pszName);
        }
    }
    const long long nNow = pTagData->ReplacedAttrCount();
    if (nNow != nReplaced) {
        NoteFinding(ORVEL_FINDING_REPLACED_ATTR, nNow - nReplaced,
                    HeadOffset(head) - (eMode == ORVEL_TAGMODE_CONTROL ? 2 : 1), pszTag,
                    pTagData->LastReplacedAttrName());
    }
}
