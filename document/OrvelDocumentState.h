// The state of a COrvelDocument1 that hosts never see, held behind one private
// pointer so that the parser, the input chain and the writer can change it
// without changing the exported class: the input chain's bookkeeping (where
// each chunk lies in the input, its line feeds, a zero byte that cut a file
// short, a released chunk kept for the next), where the last read failed, the
// writer's scratch and the parser's reader. Made with the document's first
// tree (or by a step called before it) and kept for the document's life.
#pragma once

#include <cstddef>
#include <typeinfo>

#include "OrvelArray.h"
#include "OrvelDocument1.h"
#include "OrvelMemory.h"
#include "OrvelReadRecord.h"
#include "OrvelStackRoom.h"
#include "OrvelString.h"
#include "OrvelTagTypes.h"

struct COrvelDocumentState {
    static void* operator new(std::size_t nSize) { return OrvelAlloc(nSize); }
    static void operator delete(void* p) noexcept { OrvelFree(p); }

    // The classes that declared the read steps and the write steps their own
    // (KeepOwnSteps); null: none.
    const std::type_info* m_pOwnReadSteps = nullptr;
    const std::type_info* m_pOwnWriteSteps = nullptr;

    // The public operation in progress, which refuses the others (see
    // COrvelOperation in OrvelOperation.h).
    enum Operation { NO_OPERATION, READING, WRITING };
    Operation m_eOperation = NO_OPERATION;

    // Line feeds seen in a chunk, kept when the chunk is released.
    struct stTrace {
        long long nStart = 0;  // offset of the chunk's first byte in the read's input
        int nLen = 0;
        int nLineFeeds = -1;  // -1: not counted yet
        int nLastLineFeed = -1;
        int nCapacity = 0;                // the storage's size when the chunk owns it
        const char* pBorrowed = nullptr;  // the caller's text read in place: there until the read ends
    };
    CArray<stTrace> m_arrTrace;     // one per chunk of the current read
    long long m_nInputSize = 0;     // bytes appended by the current read
    long long m_nZeroOffset = -1;   // where a zero byte cut the file's input; -1: none
    bool m_bZeroReached = false;    // the cursor has come to that zero byte
    char* m_pSpareChunk = nullptr;  // a released chunk's storage, kept for the next chunk
    int m_nSpareCapacity = 0;
    // A file gathered whole for a parallel read (OrvelParallelRead.h): while
    // set, each chunk is read straight into it, after the bytes gathered.
    char* m_pGather = nullptr;
    std::size_t m_nGathered = 0;
    std::size_t m_nGatherRoom = 0;

    // Where the last read failed.
    unsigned long m_nErrorSerial = 0;  // the report that the position belongs to
    long long m_nErrorOffset = 0;
    long long m_nErrorLine = 0;
    long long m_nErrorColumn = 0;

    // The writer's scratch.
    // An element whose children and end are still to be written.
    struct stOpenTag {
        COrvelTagPosition pos;
        const char* pszName;  // as its start was written
        int nNameLength;
        int nChildren;  // counted once, as its start was written
        int nNext;      // the next child to write
    };
    CArray<stOpenTag> m_arrWriteOpen;  // the open elements of the document's own write route
    int m_nWriteDepth = 0;             // nesting depth of the tag being written by steps
    COrvelStackRoom m_writeRoom;       // room for the write steps' levels
    CString m_strLine;                 // the line being written to a file
    CString m_strValueCopy;            // a value being encoded for a write
    bool m_bValueCopyInUse = false;    // m_strValueCopy belongs to a write in progress

    COrvelReader* m_pReader = nullptr;           // the parser's state of a read, made with the first read
    stOrvelReadRecord* m_pReadRecord = nullptr;  // what reads record, when a host asks (OrvelReadRecord.h)
    int m_nReadThreads = 1;  // SetReadThreads: threads a large read may take (0: one a core)
};

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: how many times a chunk was looked at to be released
// (DeleteData's calls) since the process began, released already or not.
long long OrvelFaultChunkReleaseVisits() noexcept;
#endif

inline long long COrvelDocument1::CursorOffset() const {
    if (m_pCur == nullptr) {
        return m_nBufIndex == 0 ? 0 : m_pState->m_nInputSize;
    }
    return m_pState->m_arrTrace[m_nBufIndex].nStart + m_nBufPos;
}
