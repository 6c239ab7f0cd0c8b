// The reading entry points and the top-level loop.
#include <climits>
#include <cstring>

#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelMemory.h"
#include "OrvelMessages.h"
#include "OrvelTagData1.h"

int COrvelDocument1::ReadString(const char* pszString) {
    if (!CheckReady()) {
        return 0;
    }
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        DataParseTerm();  // input left behind by a failure that escaped an earlier read
    }
    const char* pszText = pszString == nullptr ? "" : pszString;
    int nResult = 0;
    try {
        std::size_t nLength = std::strlen(pszText);
        if (nLength > static_cast<std::size_t>(INT_MAX - 1)) {
            OrvelThrowMemoryException();
        }
        AddData(pszText, static_cast<int>(nLength));  // read in place: the text outlives the read
        EnterChunk(0, 0);
        nResult = ParseTopLevel();
    } catch (CMemoryException* e) {
        ReportException(__LINE__, e);
        nResult = 0;
    }
    DataParseTerm();
    return nResult;
}

int COrvelDocument1::ReadFile(const char* pszFileName) {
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
        ReportException(__LINE__, e);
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
    EnterChunk(0, 0);
    return ParseTopLevel();
}

int COrvelDocument1::ReadFileData(int nSize) {
    if (nSize < 0 || m_pFile == nullptr) {
        return -1;
    }
    char* pData = static_cast<char*>(OrvelTryAlloc(static_cast<std::size_t>(nSize) + 1));
    if (pData == nullptr) {
        return -1;
    }
    unsigned nRead;
    try {
        nRead = m_pFile->Read(pData, static_cast<unsigned>(nSize));
    } catch (...) {
        OrvelFree(pData);
        throw;
    }
    pData[nRead] = 0;
    AddData(pData, static_cast<int>(nRead));
    return static_cast<int>(nRead);
}

int COrvelDocument1::ParseTopLevel() {
    m_pClasses = OrvelByteClasses();
    m_bOwnReadSteps = HasOwnReadSteps();
    COrvelTagPosition posRoot = m_pTagData->GetRootPosition();
    while (m_pCur != nullptr) {
        if (!DataParse(posRoot)) {
            return 0;
        }
        SkipSpace();
    }
    return 1;
}

void COrvelDocument1::SkipSpace() {
    const unsigned char* pClasses = m_pClasses;
    while (m_pCur != nullptr) {
        const char* pEnd = ChunkEnd();
        const char* p = OrvelSkipSpaces(pClasses, m_pCur, pEnd);
        if (p == m_pCur) {
            return;
        }
        MoveTo(p);
        if (p < pEnd) {
            return;
        }
    }
}
