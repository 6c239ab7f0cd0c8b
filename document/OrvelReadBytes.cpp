// Reading a text given by its bytes and length, which may hold zero bytes: it
// is read as a file's bytes are, from a copy, so that a zero byte is reported
// (ECT250) where it stands.
#include <climits>
#include <cstring>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelExceptions.h"
#include "OrvelMessages.h"
#include "OrvelStack.h"

int COrvelDocument1::ReadBytes(const char* pData, std::size_t nLength) {
    return OrvelCallWithRoom([&] {
        if (!CheckReady()) {
            return 0;
        }
        if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
            DataParseTerm();  // input left behind by a failure that escaped an earlier read
        }
        if (nLength >= static_cast<std::size_t>(INT_MAX)) {
            Report(__LINE__, ORVEL_MSG_ECT260);
            return 0;
        }
        const int nLen = static_cast<int>(nLength);
        int nResult = 0;
        try {
            char* pCopy = TakeChunkStorage(nLen + 1);
            if (pCopy == nullptr) {
                OrvelThrowMemoryException();
            }
            if (nLen > 0) {
                std::memcpy(pCopy, pData, nLength);
            }
            pCopy[nLen] = 0;
            AddData(pCopy, nLen);
            CArray<COrvelDocumentState::stTrace>& arrTrace = m_pState->m_arrTrace;
            arrTrace[arrTrace.GetSize() - 1].nCapacity = nLen + 1;
            EnterChunk(0, 0);
            nResult = ParseTopLevel();
        } catch (CMemoryException* e) {
            ReportReadException(__LINE__, e);
            nResult = 0;
        }
        DataParseTerm();
        return nResult;
    });
}
