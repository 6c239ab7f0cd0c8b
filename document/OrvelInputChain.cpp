// The input chain and the byte cursor of a read.
#include <cstring>

#include "OrvelDocument1.h"
#include "OrvelMemory.h"

int COrvelDocument1::AddData(char* pData, int nLen) {
    try {
        AddChunk(pData, nLen, false);
    } catch (...) {
        OrvelFree(pData);
        throw;
    }
    return 1;
}

int COrvelDocument1::AddData(const char* pData, int nLen) {
    AddChunk(pData, nLen, true);
    return 1;
}

void COrvelDocument1::AddChunk(const char* pData, int nLen, bool bBorrowed) {
    stTrace trace;
    trace.nStart = m_nInputSize;
    trace.nLen = nLen;
    m_arrTrace.Add(trace);
    stBuf buf;
    buf.pData = pData;
    buf.nLen = nLen;
    buf.bBorrowed = bBorrowed;
    m_arrBuf.Add(buf);
    m_nInputSize += nLen;
}

int COrvelDocument1::DeleteData(int nIndex) {
    if (nIndex >= m_arrBuf.GetSize()) {
        return 1;
    }
    stBuf& buf = m_arrBuf[nIndex];
    if (buf.pData != nullptr) {
        if (nIndex < m_arrTrace.GetSize()) {
            CountLineFeeds(nIndex);  // the error position needs them once the bytes are gone
        }
        if (!buf.bBorrowed) {
            OrvelFree(const_cast<char*>(buf.pData));
        }
        buf.pData = nullptr;
        buf.nLen = 0;
    }
    return 1;
}

void COrvelDocument1::CountLineFeeds(int nIndex) {
    stTrace& trace = m_arrTrace[nIndex];
    if (trace.nLineFeeds >= 0) {
        return;
    }
    const stBuf& buf = m_arrBuf[nIndex];
    trace.nLineFeeds = 0;
    const char* p = buf.pData;
    const char* pEnd = buf.pData + buf.nLen;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p)))) !=
           nullptr) {
        ++trace.nLineFeeds;
        trace.nLastLineFeed = static_cast<int>(p - buf.pData);
        ++p;
    }
}

void COrvelDocument1::MoveNextChar() {
    if (m_pCur == nullptr && m_nBufIndex > 0) {
        return;  // at the end of the input
    }
    int nIndex = m_nBufIndex;
    if (m_pCur != nullptr) {
        if (m_nBufPos + 1 < m_arrBuf[nIndex].nLen) {
            m_pCur = m_arrBuf[nIndex].pData + ++m_nBufPos;
            return;
        }
        ++nIndex;
    }
    // Search forward for a chunk that holds bytes, passing over released and empty ones.
    while (nIndex < m_arrBuf.GetSize() && (m_arrBuf[nIndex].pData == nullptr || m_arrBuf[nIndex].nLen <= 0)) {
        ++nIndex;
    }
    if (nIndex < m_arrBuf.GetSize()) {
        EnterChunk(nIndex, 0);
        return;
    }
    m_nBufIndex = nIndex;
    m_nBufPos = 0;
    m_pCur = nullptr;
    if (m_pFile != nullptr && ReadNextChunk() > 0 && nIndex < m_arrBuf.GetSize() &&
        m_arrBuf[nIndex].pData != nullptr && m_arrBuf[nIndex].nLen > 0) {
        EnterChunk(nIndex, 0);
    }
}

void COrvelDocument1::EnterChunk(int nIndex, int nPos) {
    const stBuf& buf = m_arrBuf[nIndex];
    m_nBufIndex = nIndex;
    m_nBufPos = nPos;
    m_pCur = buf.pData + nPos;
    m_pChunkEnd = buf.pData + buf.nLen;
}

void COrvelDocument1::MoveBeforeChar() {
    if (m_pCur == nullptr && m_nBufIndex == 0) {
        return;  // before the beginning
    }
    if (m_pCur != nullptr && m_nBufPos > 0) {
        m_pCur = m_arrBuf[m_nBufIndex].pData + --m_nBufPos;
        return;
    }
    for (int nIndex = m_nBufIndex - 1; nIndex >= 0; --nIndex) {
        const stBuf& buf = m_arrBuf[nIndex];
        if (buf.pData != nullptr && buf.nLen > 0) {
            EnterChunk(nIndex, buf.nLen - 1);
            return;
        }
    }
    m_pCur = nullptr;
    m_nBufIndex = 0;
    m_nBufPos = 0;
}

int COrvelDocument1::IsSpace(const char* pChar) {
    if (pChar == nullptr) {
        return 0;
    }
    char c = *pChar;
    return (c == ' ' || c == '\t' || c == '\r' || c == '\n') ? 1 : 0;
}
