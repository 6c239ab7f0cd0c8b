// SPDX-License-Identifier: MIT
// The input chain and the byte cursor of a read.
#include <cstring>

#include "OrvelByteClass.h"
#include "OrvelCursor.h"
#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelMemory.h"

#if defined(ORVELTAG_FAULT_INJECTION)
#include <atomic>

namespace {
std::atomic<long long> g_nChunkReleaseVisits{0};
}  // namespace

long long OrvelFaultChunkReleaseVisits() noexcept {
    return g_nChunkReleaseVisits;
}
#endif

int COrvelDocument1::AddData(char* pData, int nLen) {
    try {
        COrvelDocumentState::Of(*this).AddChunk(pData, nLen, false);
    } catch (...) {
        COrvelDocumentState::Of(*this).KeepOrFree(pData, 0);  // room in a file being gathered stays
        throw;
    }
    return 1;
}

int COrvelDocument1::AddData(const char* pData, int nLen) {
    COrvelDocumentState::Of(*this).AddChunk(pData, nLen, true);
    return 1;
}

void COrvelDocumentState::AddChunk(const char* pData, int nLen, bool bBorrowed) {
    COrvelDocumentState& state = *this;
    if (!bBorrowed && state.m_nZeroOffset < 0) {
        // Texts are kept zero-terminated, so a zero byte in a file cannot be
        // kept: the input ends there, and a read that gets that far fails.
        const void* pZero = std::memchr(pData, 0, static_cast<std::size_t>(nLen));
        if (pZero != nullptr) {
            nLen = static_cast<int>(static_cast<const char*>(pZero) - pData);
            state.m_nZeroOffset = state.m_nInputSize + nLen;
        }
    }
    COrvelDocumentState::stTrace trace;
    trace.nStart = state.m_nInputSize;
    trace.nLen = nLen;
    trace.pBorrowed = bBorrowed ? pData : nullptr;
    state.m_arrTrace.Add(trace);
    COrvelDocument1::stBuf buf;
    buf.pData = pData;
    buf.nLen = nLen;
    buf.bBorrowed = bBorrowed;
    m_doc.m_arrBuf.Add(buf);
    state.m_nInputSize += nLen;
}

int COrvelDocument1::DeleteData(int nIndex) {
#if defined(ORVELTAG_FAULT_INJECTION)
    ++g_nChunkReleaseVisits;
#endif
    if (nIndex >= m_arrBuf.GetSize()) {
        return 1;
    }
    stBuf& buf = m_arrBuf[nIndex];
    if (buf.pData != nullptr) {
        const CArray<COrvelDocumentState::stTrace>& arrTrace = m_pState->m_arrTrace;
        if (nIndex < arrTrace.GetSize() && !buf.bBorrowed) {
            m_pState->CountLineFeeds(nIndex);  // the error position needs them once the bytes are gone
        }
        if (!buf.bBorrowed) {
            m_pState->KeepOrFree(const_cast<char*>(buf.pData),
                                 nIndex < arrTrace.GetSize() ? arrTrace[nIndex].nCapacity : 0);
        }
        buf.pData = nullptr;
        buf.nLen = 0;
    }
    return 1;
}

void COrvelDocumentState::KeepOrFree(char* pData, int nCapacity) {
    // One released chunk is kept for the next one, so that a long file is not
    // read through an allocation and a free (and a heap trimmed back) per chunk.
    COrvelDocumentState& state = *this;
    if (state.m_pGather != nullptr && pData == state.m_pGather + state.m_nGathered) {
        return;  // room in a file being gathered, which the gathering owns
    }
    if (state.m_pSpareChunk == nullptr && nCapacity > 0) {
        state.m_pSpareChunk = pData;
        state.m_nSpareCapacity = nCapacity;
        return;
    }
    OrvelFree(pData);
}

char* COrvelDocumentState::TakeChunkStorage(int nCapacity) {
    COrvelDocumentState& state = *this;
    if (state.m_pGather != nullptr) {
        // A file gathered whole: the chunk goes after the bytes gathered, the
        // block grown for it; where it cannot grow, the chunk is stored apart.
        const std::size_t nNeed = state.m_nGathered + static_cast<std::size_t>(nCapacity);
        if (nNeed <= state.m_nGatherRoom) {
            return state.m_pGather + state.m_nGathered;
        }
        const std::size_t nRoom = nNeed > state.m_nGatherRoom * 2 ? nNeed : state.m_nGatherRoom * 2;
        try {
            state.m_pGather = static_cast<char*>(OrvelRealloc(state.m_pGather, nRoom));
            state.m_nGatherRoom = nRoom;
            return state.m_pGather + state.m_nGathered;
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (state.m_pSpareChunk != nullptr && state.m_nSpareCapacity >= nCapacity) {
        char* pData = state.m_pSpareChunk;
        state.m_pSpareChunk = nullptr;
        return pData;
    }
    return static_cast<char*>(OrvelTryAlloc(static_cast<std::size_t>(nCapacity)));
}

void COrvelDocumentState::FreeSpareChunk() {
    OrvelFree(m_pSpareChunk);
    m_pSpareChunk = nullptr;
}

void COrvelDocumentState::CountLineFeeds(int nIndex) {
    stTrace& trace = m_arrTrace[nIndex];
    if (trace.nLineFeeds >= 0) {
        return;
    }
    // The caller's text read in place is still there after its release: it is
    // counted only when an error position needs it.
    const COrvelDocument1::stBuf& buf = m_doc.m_arrBuf[nIndex];
    trace.nLineFeeds = buf.pData != nullptr
                           ? OrvelCountLineFeeds(buf.pData, buf.nLen, trace.nLastLineFeed)
                           : OrvelCountLineFeeds(trace.pBorrowed, trace.nLen, trace.nLastLineFeed);
}

void COrvelDocument1::MoveNextChar() {
    COrvelDocumentState::Of(*this).Cursor().MoveNext();
}

void COrvelDocument1::MoveBeforeChar() {
    COrvelDocumentState::Of(*this).Cursor().MoveBefore();
}

COrvelCursor::CCursor(COrvelDocumentState& state) : m_doc(state.m_doc), m_pChunkEnd(nullptr), m_state(state) {
    if (m_doc.m_pCur != nullptr) {
        const COrvelDocument1::stBuf& buf = m_doc.m_arrBuf[m_doc.m_nBufIndex];
        m_pChunkEnd = buf.pData + buf.nLen;
    }
    m_state.m_pCursor = this;
}

COrvelCursor::~CCursor() {
    m_state.m_pCursor = nullptr;
}

long long COrvelDocumentState::CursorOffset() {
    return Cursor().Offset();
}

void COrvelCursor::MoveNext() {
    if (m_doc.m_pCur == nullptr && m_doc.m_nBufIndex > 0) {
        return;  // at the end of the input
    }
    int nIndex = m_doc.m_nBufIndex;
    if (m_doc.m_pCur != nullptr) {
        if (m_doc.m_nBufPos + 1 < m_doc.m_arrBuf[nIndex].nLen) {
            m_doc.m_pCur = m_doc.m_arrBuf[nIndex].pData + ++m_doc.m_nBufPos;
            return;
        }
        ++nIndex;
    }
    // Search forward for a chunk that holds bytes, passing over released and empty ones.
    while (nIndex < m_doc.m_arrBuf.GetSize() &&
           (m_doc.m_arrBuf[nIndex].pData == nullptr || m_doc.m_arrBuf[nIndex].nLen <= 0)) {
        ++nIndex;
    }
    if (nIndex < m_doc.m_arrBuf.GetSize()) {
        EnterChunk(nIndex, 0);
        return;
    }
    m_doc.m_nBufIndex = nIndex;
    m_doc.m_nBufPos = 0;
    m_doc.m_pCur = nullptr;
    COrvelDocumentState& state = m_state;
    if (state.m_nZeroOffset >= 0) {
        state.m_bZeroReached = true;  // nothing after the zero byte is read
        return;
    }
    if (state.File() != nullptr && state.ReadNextChunk() > 0 && nIndex < m_doc.m_arrBuf.GetSize() &&
        m_doc.m_arrBuf[nIndex].pData != nullptr && m_doc.m_arrBuf[nIndex].nLen > 0) {
        EnterChunk(nIndex, 0);
    }
    state.m_bZeroReached = m_doc.m_pCur == nullptr && state.m_nZeroOffset >= 0;
}

void COrvelCursor::EnterChunk(int nIndex, int nPos) {
    const COrvelDocument1::stBuf& buf = m_doc.m_arrBuf[nIndex];
    m_doc.m_nBufIndex = nIndex;
    m_doc.m_nBufPos = nPos;
    m_doc.m_pCur = buf.pData + nPos;
    m_pChunkEnd = buf.pData + buf.nLen;
}

void COrvelCursor::MoveBefore() {
    if (m_doc.m_pCur == nullptr && m_doc.m_nBufIndex == 0) {
        return;  // before the beginning
    }
    if (m_doc.m_pCur != nullptr && m_doc.m_nBufPos > 0) {
        m_doc.m_pCur = m_doc.m_arrBuf[m_doc.m_nBufIndex].pData + --m_doc.m_nBufPos;
        return;
    }
    for (int nIndex = m_doc.m_nBufIndex - 1; nIndex >= 0; --nIndex) {
        const COrvelDocument1::stBuf& buf = m_doc.m_arrBuf[nIndex];
        if (buf.pData != nullptr && buf.nLen > 0) {
            EnterChunk(nIndex, buf.nLen - 1);
            return;
        }
    }
    m_doc.m_pCur = nullptr;
    m_doc.m_nBufIndex = 0;
    m_doc.m_nBufPos = 0;
}

long long COrvelCursor::Offset() const {
    if (m_doc.m_pCur == nullptr) {
        return m_doc.m_nBufIndex == 0 ? 0 : m_state.m_nInputSize;
    }
    return m_state.m_arrTrace[m_doc.m_nBufIndex].nStart + m_doc.m_nBufPos;
}

int COrvelDocument1::IsSpace(const char* pChar) {
    if (pChar == nullptr) {
        return 0;
    }
    char c = *pChar;
    return (c == ' ' || c == '\t' || c == '\r' || c == '\n') ? 1 : 0;
}
