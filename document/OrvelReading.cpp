// SPDX-License-Identifier: MIT
// The reading entry points and the top-level loop.
#include <climits>
#include <cstring>

#include "OrvelCursor.h"
#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelExceptions.h"
#include "OrvelMemory.h"
#include "OrvelMessages.h"
#include "OrvelOperation.h"
#include "OrvelParserCalls.h"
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

// Ends a read that an exception leaves (a derived step's own, or one that no
// handler here takes): the file is closed, its lock released and the input
// given up, so that the document is ready for the next read. The document's
// own DataParseTerm's work does it: no step is called while the exception passes.
class ReadEnd {
public:
    explicit ReadEnd(COrvelDocument1& doc) : m_doc(doc) {}
    ~ReadEnd() {
        if (m_bPending) {
            COrvelDocumentState::ReleaseInput(m_doc);
        }
    }
    ReadEnd(const ReadEnd&) = delete;
    ReadEnd& operator=(const ReadEnd&) = delete;

    // The read ends as it should: DataParseTerm, through the virtual table.
    int End(int nResult) {
        m_bPending = false;
        COrvelDocumentState::EndRead(m_doc);
        return nResult;
    }

private:
    COrvelDocument1& m_doc;
    bool m_bPending = true;
};
}  // namespace

void COrvelDocumentState::EndRead(COrvelDocument1& doc) {
    doc.m_pState->m_eOperation = NO_OPERATION;  // the steps are done
    doc.DataParseTerm();
}

void COrvelDocument1::SetReadThreads(int nThreads) {
    COrvelDocumentState::Of(*this).m_nReadThreads = nThreads < 0 ? 1 : nThreads;
}

int COrvelDocument1::ReadString(const char* pszString) {
    const COrvelOperation operation(m_pState, COrvelOperation::READ);
    if (operation.Refused()) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (!COrvelDocumentState::CheckReady(*this)) {
        return 0;
    }
    const char* pszText = pszString == nullptr ? "" : pszString;
    // Lengths are ints: a text of up to INT_MAX bytes is read, a longer one cannot be.
    const char* pZero = FindZeroByte(pszText, static_cast<std::size_t>(INT_MAX) + 1);
    if (pZero == nullptr) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT260);
        return 0;
    }
    const std::size_t nLength = static_cast<std::size_t>(pZero - pszText);
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        COrvelDocumentState::ReleaseInput(*this);  // input that a derived DataParseTerm left behind
    }
    ReadEnd end(*this);
    int nResult = 0;
    try {
        COrvelDocumentState& state = *m_pState;  // made with the tree
        if (!OrvelReadStringInParts(state, pszText, nLength, nResult)) {
            AddData(pszText, static_cast<int>(nLength));  // read in place: the text outlives the read
            state.Cursor().EnterChunk(0, 0);
            nResult = state.ParseTopLevel();
        }
    } catch (CMemoryException* e) {
        m_pState->ReportReadException(__LINE__, e);
        nResult = 0;
    }
    return end.End(nResult);
}

int COrvelDocument1::ReadBytes(const char* pData, std::size_t nLength) {
    // Read as a file's bytes are, from a copy, so that a zero byte is reported
    // (ECT250) where it stands.
    const COrvelOperation operation(m_pState, COrvelOperation::READ);
    if (operation.Refused()) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (!COrvelDocumentState::CheckReady(*this)) {
        return 0;
    }
    if (nLength >= static_cast<std::size_t>(INT_MAX)) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT260);
        return 0;
    }
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        COrvelDocumentState::ReleaseInput(*this);  // input that a derived DataParseTerm left behind
    }
    ReadEnd end(*this);
    const int nLen = static_cast<int>(nLength);
    int nResult = 0;
    COrvelDocumentState& state = *m_pState;  // made with the tree
    try {
        char* pCopy = state.TakeChunkStorage(nLen + 1);
        if (pCopy == nullptr) {
            OrvelThrowMemoryException();
        }
        if (nLen > 0) {
            std::memcpy(pCopy, pData, nLength);
        }
        pCopy[nLen] = 0;
        AddData(pCopy, nLen);
        CArray<COrvelDocumentState::stTrace>& arrTrace = state.m_arrTrace;
        arrTrace[arrTrace.GetSize() - 1].nCapacity = nLen + 1;
        state.Cursor().EnterChunk(0, 0);
        nResult = state.ParseTopLevel();
    } catch (CMemoryException* e) {
        state.ReportReadException(__LINE__, e);
        nResult = 0;
    }
    return end.End(nResult);
}

int COrvelDocument1::ReadFile(const char* pszFileName) {
    const COrvelOperation operation(m_pState, COrvelOperation::READ);
    if (operation.Refused()) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (pszFileName == nullptr || *pszFileName == 0) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT010);
        return 0;
    }
    if (!COrvelDocumentState::CheckReady(*this)) {
        return 0;
    }
    if (m_arrBuf.GetSize() > 0 || m_pFile != nullptr) {
        COrvelDocumentState::ReleaseInput(*this);  // input that a derived DataParseTerm left behind
    }
    ReadEnd end(*this);
    m_pFile = new CFile;
    int nResult = 0;
    try {
        if (!m_pFile->Open(pszFileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
            COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT020);
        } else {
            nResult = FileParse();
            m_pFile->Close();
        }
    } catch (CMemoryException* e) {
        m_pFile->Abort();
        m_pState->ReportReadException(__LINE__, e);
        nResult = 0;
    } catch (CFileException* e) {
        // A read error is reported like the memory exception, so that it never
        // leaves the document holding the file.
        m_pFile->Abort();
        COrvelDocumentState::ReportException(*this, __LINE__, e);
        nResult = 0;
    }
    return end.End(nResult);
}

int COrvelDocumentState::ReadNextChunk() {
    // Without storage for a chunk the read cannot go on. Ending the input there
    // would cut the tree short or blame the markup: it is the memory exception,
    // which ReadFile reports.
    const int nRead = m_doc.ReadFileData(COrvelDocument1::READ_CHUNK_SIZE);
    if (nRead < 0) {
        OrvelThrowMemoryException();
    }
    return nRead;
}

int COrvelDocument1::FileParse() {
    COrvelDocumentState& state = COrvelDocumentState::Of(*this);
    if (state.ReadNextChunk() == 0 || m_arrBuf.GetSize() == 0) {
        return 0;  // an empty file: no report of its own
    }
    if (m_arrBuf[0].pData == nullptr) {
        return 0;
    }
    int nResult = 0;
    if (OrvelReadFileInParts(state, nResult)) {
        return nResult;
    }
    state.Cursor().EnterChunk(0, 0);
    return state.ParseTopLevel();
}

int COrvelDocument1::ReadFileData(int nSize) {
    if (nSize < 0 || nSize == INT_MAX || m_pFile == nullptr) {
        return -1;
    }
    const int nCapacity = nSize + 1;
    COrvelDocumentState& state = COrvelDocumentState::Of(*this);
    char* pData = state.TakeChunkStorage(nCapacity);
    if (pData == nullptr) {
        return -1;
    }
    unsigned nRead;
    try {
        nRead = m_pFile->Read(pData, static_cast<unsigned>(nSize));
    } catch (...) {
        state.KeepOrFree(pData, nCapacity);
        throw;
    }
    pData[nRead] = 0;
    AddData(pData, static_cast<int>(nRead));
    CArray<COrvelDocumentState::stTrace>& arrTrace = state.m_arrTrace;
    arrTrace[arrTrace.GetSize() - 1].nCapacity = nCapacity;
    return static_cast<int>(nRead);
}

int COrvelDocumentState::ParseTopLevel() {
    OrvelBeginRead(Reader());
    const unsigned char* pClasses = OrvelByteClasses();
    COrvelTagPosition posRoot = m_doc.m_pTagData->GetRootPosition();
    // White space between top-level tags is passed over here, with the chunks
    // it fills released as it goes: no run of it is ever held whole.
    SkipSpaceReleasing(pClasses);
    do {
        if (!m_doc.DataParse(posRoot)) {
            return 0;
        }
        SkipSpaceReleasing(pClasses);
    } while (Cursor().Cur() != nullptr);
    if (m_nZeroOffset >= 0) {
        ReportAt(__LINE__, ORVEL_MSG_ECT250, nullptr, m_nZeroOffset);
        return 0;
    }
    return 1;
}

void COrvelDocumentState::ReleaseBeforeCursor() {
    // Everything before a top-level tag's first chunk is released already: the
    // walk back stops at the first chunk released.
    for (int i = Cursor().ChunkIndex() - 1; i >= 0 && m_doc.m_arrBuf[i].pData != nullptr; --i) {
        m_doc.DeleteData(i);
    }
}

void COrvelDocumentState::SkipSpaceReleasing(const unsigned char* pClasses) {
    Cursor().ScanAcross<false>(
        pClasses, [pClasses](const char* p, const char* pEnd) { return OrvelSkipSpaces(pClasses, p, pEnd); },
        [this](const char*, int) { ReleaseBeforeCursor(); });
    ReleaseBeforeCursor();
}
