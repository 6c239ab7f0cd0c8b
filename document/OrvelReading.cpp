// The reading entry points and the top-level loop.
#include <climits>
#include <cstring>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelMemory.h"
#include "OrvelMessages.h"
#include "OrvelParallelRead.h"
#include "OrvelReader.h"
#include "OrvelStack.h"
#include "OrvelTagData1.h"

// A read runs where it is called while the stack has room, else (a small
// thread stack, a coroutine's) on a fresh stack segment from its start. A
// segment that cannot be made is the memory exception, raised to the caller.
int COrvelDocument1::ReadString(const char* pszString) {
    return OrvelCallWithRoom([&] { return ReadStringWithRoom(pszString); });
}

int COrvelDocument1::ReadFile(const char* pszFileName) {
    return OrvelCallWithRoom([&] { return ReadFileWithRoom(pszFileName); });
}

void COrvelDocument1::SetReadThreads(int nThreads) {
    State().m_nReadThreads = nThreads < 0 ? 1 : nThreads;
}

int COrvelDocument1::ReadStringWithRoom(const char* pszString) {
    if (!CheckReady()) {
        return 0;
    }
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        DataParseTerm();  // input left behind by a failure that escaped an earlier read
    }
    const char* pszText = pszString == nullptr ? "" : pszString;
    // Lengths are ints: a text without its zero byte in the first INT_MAX bytes
    // cannot be read. (A search bounded so, not strlen, whose result compilers
    // for 32-bit systems take to be below 2^31 whatever it is.)
    const void* pZero = std::memchr(pszText, 0, INT_MAX);
    if (pZero == nullptr) {
        Report(__LINE__, ORVEL_MSG_ECT260);
        return 0;
    }
    const std::size_t nLength = static_cast<std::size_t>(static_cast<const char*>(pZero) - pszText);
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
    DataParseTerm();
    return nResult;
}

int COrvelDocument1::ReadFileWithRoom(const char* pszFileName) {
    if (pszFileName == nullptr || *pszFileName == 0) {
        Report(__LINE__, ORVEL_MSG_ECT010);
        return 0;
    }
    if (!CheckReady()) {
        return 0;
    }
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        DataParseTerm();  // input left behind by a failure that escaped an earlier read
    }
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
    DataParseTerm();
    return nResult;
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
