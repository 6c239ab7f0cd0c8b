// SPDX-License-Identifier: MIT
// The read record and the read without tree: kept in the document's hidden
// state, filled by the reader (parser/OrvelReadFindings.cpp).
#include "OrvelReadRecord.h"

#include "OrvelDocumentState.h"

void OrvelRecordReads(COrvelDocument1* pDoc, stOrvelReadRecord* pRecord) {
    if (pDoc != nullptr) {
        COrvelDocumentState::Of(*pDoc).m_pReadRecord = pRecord;
    }
}

void OrvelReadWithoutTree(COrvelDocument1* pDoc, int bWithoutTree) {
    if (pDoc != nullptr) {
        COrvelDocumentState::Of(*pDoc).m_bReadWithoutTree = bWithoutTree != 0;
    }
}
