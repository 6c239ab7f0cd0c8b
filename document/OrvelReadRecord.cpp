// The read record: kept in the document's hidden state, filled by the reader
// (parser/OrvelReadFindings.cpp).
#include "OrvelReadRecord.h"

#include "OrvelDocumentState.h"

void OrvelRecordReads(COrvelDocument1* pDoc, stOrvelReadRecord* pRecord) {
    if (pDoc != nullptr) {
        COrvelDocumentState::Of(*pDoc).m_pReadRecord = pRecord;
    }
}
