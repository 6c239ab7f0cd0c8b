// The reading entry points and the top-level loop.
#include <climits>
#include <cstring>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelExceptions.h"
#include "OrvelMemory.h"
#include "OrvelMessages.h"
#include "OrvelOperation.h"
#include "OrvelParallelRead.h"
#include "OrvelReader.h"
#include "OrvelTagData1.h"

namespace {
// The first zero byte of the nBytes at p, or null. A bounded search, not
// strlen, whose result compilers for 32-bit systems take to be below 2^31
// whatever it is; in steps of 1 GiB, since no one search there may pass
// PTRDIFF_MAX bytes.
const char* FindZeroByte(const char* p, std::size_t nBytes) {
    const std::size_t kStep = std::size_t(1) << 30;
    for (; nBytes > 0; p += kStep) {
        const std::size_t n = nBytes < kStep ? nBytes : kStep;
        if (const void* pZero = std::memchr(p, 0, n)) {
            return static_cast<const char*>(pZero);
        }
        nBytes -= n;
    }
    return nullptr;
}
}  // namespace

// Ends a read that an exception leaves (a derived step's own, or one that no
// handler here takes): the file is closed, its lock released and the input
// given up, so that the document is ready for the next read. The document's
// own DataParseTerm's work does it: no step is called while the exception passes.
class COrvelDocument1::CReadEnd {
public:
    explicit CReadEnd(COrvelDocument1& doc) : m_doc(doc) {}
    ~CReadEnd() {
        if (m_bPending) {
            m_doc.ReleaseInput();
        }
    }
    CReadEnd(const CReadEnd&) = delete;
    CReadEnd& operator=(const CReadEnd&) = delete;

    // The read ends as it should: DataParseTerm, through the virtual table.
    int End(int nResult) {
        m_bPending = false;
        m_doc.m_pState->m_eOperation = COrvelDocumentState::NO_OPERATION;  // the steps are done
        m_doc.DataParseTerm();
        return nResult;
    }

private:
    COrvelDocument1& m_doc;
    bool m_bPending = true;
};

void COrvelDocument1::SetReadThreads(int nThreads) {
    State().m_nReadThreads = nThreads < 0 ? 1 : nThreads;
}

int COrvelDocument1::ReadString(const char* pszString) {
    const COrvelOperation operation(m_pState, COrvelOperation::READ);
    if (operation.Refused()) {
        Report(__LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (!CheckReady()) {
        return 0;
    }
    const char* pszText = pszString == nullptr ? "" : pszString;
    // Lengths are ints: a text of up to INT_MAX bytes is read, a longer one cannot be.
    const char* pZero = FindZeroByte(pszText, static_cast<std::size_t>(INT_MAX) + 1);
    if (pZero == nullptr) {
        Report(__LINE__, ORVEL_MSG_ECT260);
        return 0;
    }
    const std::size_t nLength = static_cast<std::size_t>(pZero - pszText);
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        ReleaseInput();  // input that a derived DataParseTerm left behind
    }
    CReadEnd end(*this);
    int nResult = 0;
    try {
        if (!COrvelParallelRead::ReadString(*this, pszText, nLength, nResult)) {
            AddData(pszText, static_cast<int>(nLength));  // read in place: the text outlives the read
            EnterChunk(0, 0);
            nResult = ParseTopLevel();
        }
    } catch (CMemoryException* e) {
        ReportReadException(__LINE__, e);
        nResult = 0;
    }
    return end.End(nResult);
}

int COrvelDocument1::ReadBytes(const char* pData, std::size_t nLength) {
    // Read as a file's bytes are, from a copy, so that a zero byte is reported
    // (ECT250) where it stands.
    const COrvelOperation operation(m_pState, COrvelOperation::READ);
    if (operation.Refused()) {
        Report(__LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (!CheckReady()) {
        return 0;
    }
    if (nLength >= static_cast<std::size_t>(INT_MAX)) {
        Report(__LINE__, ORVEL_MSG_ECT260);
        return 0;
    }
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        ReleaseInput();  // input that a derived DataParseTerm left behind
    }
    CReadEnd end(*this);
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
    return end.End(nResult);
}

int COrvelDocument1::ReadFile(const char* pszFileName) {
    const COrvelOperation operation(m_pState, COrvelOperation::READ);
    if (operation.Refused()) {
        Report(__LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (pszFileName == nullptr || *pszFileName == 0) {
        Report(__LINE__, ORVEL_MSG_ECT010);
        return 0;
    }
    if (!CheckReady()) {
        return 0;
    }
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        ReleaseInput();  // input that a derived DataParseTerm left behind
    }
    CReadEnd end(*this);
    m_pFile = new CFile;
    int nResult = 0;
    try {
        if (!m_pFile->Open(pszFileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
            Report(__LINE__, ORVEL_MSG_ECT020);
        } else {
            nResult = FileParse();
            m_pFile->Close();
        }
    } catch (CMemoryException* e) {
        m_pFile->Abort();
        ReportReadException(__LINE__, e);
        nResult = 0;
    } catch (CFileException* e) {
        // A read error is reported like the memory exception, so that it never
        // leaves the document holding the file.
        m_pFile->Abort();
        ReportException(__LINE__, e);
        nResult = 0;
    }
    return end.End(nResult);
}

int COrvelDocument1::ReadNextChunk() {
    // Without storage for a chunk the read cannot go on. Ending the input there
    // would cut the tree short or blame the markup: it is the memory exception,
    // which ReadFile reports.
    const int nRead = ReadFileData(READ_CHUNK_SIZE);
    if (nRead < 0) {
        OrvelThrowMemoryException();
    }
    return nRead;
}

int COrvelDocument1::FileParse() {
    if (ReadNextChunk() == 0 || m_arrBuf.GetSize() == 0) {
        return 0;  // an empty file: no report of its own
    }
    if (m_arrBuf[0].pData == nullptr) {
        return 0;
    }
    int nResult = 0;
    if (COrvelParallelRead::ReadFile(*this, nResult)) {
        return nResult;
    }
    EnterChunk(0, 0);
    return ParseTopLevel();
}

int COrvelDocument1::ReadFileData(int nSize) {
    if (nSize < 0 || nSize == INT_MAX || m_pFile == nullptr) {
        return -1;
    }
    const int nCapacity = nSize + 1;
    char* pData = TakeChunkStorage(nCapacity);
    if (pData == nullptr) {
        return -1;
    }
    unsigned nRead;
    try {
        nRead = m_pFile->Read(pData, static_cast<unsigned>(nSize));
    } catch (...) {
        KeepOrFree(pData, nCapacity);
        throw;
    }
    pData[nRead] = 0;
    AddData(pData, static_cast<int>(nRead));
    CArray<COrvelDocumentState::stTrace>& arrTrace = m_pState->m_arrTrace;
    arrTrace[arrTrace.GetSize() - 1].nCapacity = nCapacity;
    return static_cast<int>(nRead);
}

int COrvelDocument1::ParseTopLevel() {
    Reader().BeginRead();
    COrvelTagPosition posRoot = m_pTagData->GetRootPosition();
    // White space between top-level tags is passed over here, with the chunks
    // it fills released as it goes: no run of it is ever held whole.
    SkipTopLevelSpace();
    do {
        if (!DataParse(posRoot)) {
            return 0;
        }
        SkipTopLevelSpace();
    } while (m_pCur != nullptr);
    if (m_pState->m_nZeroOffset >= 0) {
        ReportAt(__LINE__, ORVEL_MSG_ECT250, nullptr, m_pState->m_nZeroOffset);
        return 0;
    }
    return 1;
}

void COrvelDocument1::SkipTopLevelSpace() {
    Reader().SkipSpaceReleasing();
}

void COrvelDocument1::ReleaseBeforeCursor() {
    // Everything before a top-level tag's first chunk is released already: the
    // walk back stops at the first chunk released.
    for (int i = m_nBufIndex - 1; i >= 0 && m_arrBuf[i].pData != nullptr; --i) {
        DeleteData(i);
    }
}
