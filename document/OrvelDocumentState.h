// SPDX-License-Identifier: MIT
// The part of a COrvelDocument1 that hosts never see, held behind its one
// private pointer: the input chain's bookkeeping (where each chunk lies in the
// input, its line feeds, a zero byte that cut a file short, a released chunk
// kept for the next), where the last read failed, the writer's scratch and the
// parser's reader, and the work on them: the input chain, the reports, the top-
// level loop of a read. The parser and the writer reach the document through it.
// Made with the document's first tree (or by a step called before it) and kept
// for the document's life.
#pragma once

#include <cstddef>
#include <typeinfo>

#include "OrvelArray.h"
#include "OrvelDocument1.h"
#include "OrvelMemory.h"
#include "OrvelParserCalls.h"
#include "OrvelReadRecord.h"
#include "OrvelStackRoom.h"
#include "OrvelString.h"
#include "OrvelTagTypes.h"

class COrvelDocumentState {
public:
    static void* operator new(std::size_t nSize) { return OrvelAlloc(nSize); }
    static void operator delete(void* p) noexcept { OrvelFree(p); }

    explicit COrvelDocumentState(COrvelDocument1& doc) : m_doc(doc) {}
    ~COrvelDocumentState();
    COrvelDocumentState(const COrvelDocumentState&) = delete;
    COrvelDocumentState& operator=(const COrvelDocumentState&) = delete;

    // The state of doc, made on first use. Constructing a COrvelDocument1
    // allocates only the object.
    static COrvelDocumentState& Of(COrvelDocument1& doc) {
        if (doc.m_pState == nullptr) {
            doc.m_pState = new COrvelDocumentState(doc);
        }
        return *doc.m_pState;
    }

    // The sets of steps of KeepOwnSteps, for the layers above.
    enum {
        OWN_READ_STEPS = COrvelDocument1::OWN_READ_STEPS,
        OWN_WRITE_STEPS = COrvelDocument1::OWN_WRITE_STEPS,
    };
    // Whether the class of doc declared the steps of nSteps its own (KeepOwnSteps);
    // always for an object of COrvelDocument1 itself.
    static bool KeepsOwnSteps(const COrvelDocument1& doc, int nSteps);
    // 1 with a tree; else 0 after the report.
    static int CheckReady(COrvelDocument1& doc);
    // DataParseTerm's work, also where no step may be called: the file and all input let go.
    static void ReleaseInput(COrvelDocument1& doc);
    // A read's end as it should be: the operation over, then DataParseTerm through the virtual table.
    static void EndRead(COrvelDocument1& doc);

    // Reports on doc; markup errors of a read also record where they were found.
    static void Report(COrvelDocument1& doc, long nLine, int nMessage, const char* pszSuffix = nullptr);
    static void ReportException(COrvelDocument1& doc, long nLine, CException* e);
    void Report(long nLine, int nMessage) { Report(m_doc, nLine, nMessage); }
    void ReportException(long nLine, CException* e) { ReportException(m_doc, nLine, e); }
    // The memory exception of a read: ECT260 at the cursor for a text too long for any string.
    void ReportReadException(long nLine, CException* e);
    void ReportAt(long nLine, int nMessage, const CString* pSuffix, long long nOffset);
    // The 1-based line and byte column of an offset of the current read's input.
    void InputPosition(long long nOffset, long long& nLine, long long& nColumn);
    void ReportMarkup(long nLine, int nMessage);
    void ReportEndTag(long nLine, int nMessage, const CString& strName);
    // A head's error at nOffset in the input, with the attribute suffix for pRawName.
    void ReportHead(long nLine, int nMessage, long long nOffset, const CString* pRawName = nullptr);

    // The input chain and the cursor.
    void AddChunk(const char* pData, int nLen, bool bBorrowed);
    // Chunk storage of at least nCapacity bytes: the spare one, or a new block (null without memory).
    char* TakeChunkStorage(int nCapacity);
    // Keeps a released chunk's storage of nCapacity bytes as the spare, or frees it.
    void KeepOrFree(char* pData, int nCapacity);
    void FreeSpareChunk();
    void CountLineFeeds(int nIndex);
    // The document's cursor (OrvelCursor.h), made with the parser's reader.
    class CCursor;
    CCursor& Cursor() {
        if (m_pCursor == nullptr) {
            Reader();
        }
        return *m_pCursor;
    }
    // Offset of the cursor's byte in the read's input (its size at the end).
    long long CursorOffset();
    // Releases the chunks behind the cursor's, up to the first released.
    void ReleaseBeforeCursor();
    // Passes white space at the cursor, across chunks, releasing the chunks
    // behind it as it goes: where nothing points into the input behind the
    // cursor (between top-level tags, in content read in place).
    void SkipSpaceReleasing(const unsigned char* pClasses);
    // Releases chunk nIndex (DeleteData).
    void DeleteData(int nIndex) { m_doc.DeleteData(nIndex); }
    // Appends a chunk that owns pData (AddData).
    void AddData(char* pData, int nLen) { m_doc.AddData(pData, nLen); }
    // The chunks, and the file that a read takes them from; the parallel read
    // gathers a file's chunks into one block.
    CArray<COrvelDocument1::stBuf>& Chunks() { return m_doc.m_arrBuf; }
    CFile*& FileSlot() { return m_doc.m_pFile; }

    // Reading: the parser's reader (made with the first read or parse step), the
    // next chunk of a file (the memory exception without storage) and the top-level loop.
    COrvelReader& Reader() {
        if (m_pReader == nullptr) {
            m_pReader = OrvelNewReader(*this);
        }
        return *m_pReader;
    }
    int ReadNextChunk();
    int ParseTopLevel();

    // What the writer needs of the document: its tree and output members, and its
    // steps, called through the virtual table.
    COrvelTagData1* Tree() const { return m_doc.m_pTagData; }
    int& Indent() { return m_doc.m_nIndent; }
    ORVEL_ENDOFLINE EndOfLine() const { return m_doc.m_eEndOfLine; }
    CFile* File() const { return m_doc.m_pFile; }
    int WriteFileData(COrvelTagPosition pos) { return m_doc.WriteFileData(pos); }
    int WriteStringData(COrvelTagPosition pos, CString& strOut) { return m_doc.WriteStringData(pos, strOut); }
    int WriteFileLineData(const char* pszLine) { return m_doc.WriteFileLineData(pszLine); }
    CString GetEndOfLineString(ORVEL_ENDOFLINE eEndOfLine) { return m_doc.GetEndOfLineString(eEndOfLine); }
    int ReplacePredefinedEntities(CString& strText, int nDirection) {
        return m_doc.ReplacePredefinedEntities(strText, nDirection);
    }
    // And what the parser needs besides: its steps, called through the virtual table.
    int DataParse(COrvelTagPosition parent) { return m_doc.DataParse(parent); }
    int GetTagName(ORVEL_TAGMODE& eMode, CString& strName, CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr,
                   int& bEmptyTag) {
        return m_doc.GetTagName(eMode, strName, arrAttr, bEmptyTag);
    }
    int GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue) {
        return m_doc.GetTagValue(pos, static_cast<CString&&>(strName), strValue);
    }

    COrvelDocument1& m_doc;
    CCursor* m_pCursor = nullptr;  // the document's one cursor, held by the reader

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
    // Where the lines of a file form go while WriteLines writes them: they go
    // there instead of to a file (the document then has none).
    struct stLineOutput {
        COrvelDocument1::PFN_ORVEL_LINE pfnLine;
        void* pContext;
    };
    const stLineOutput* m_pLineOutput = nullptr;
    CString m_strValueCopy;          // a value being encoded for a write
    bool m_bValueCopyInUse = false;  // m_strValueCopy belongs to a write in progress

    COrvelReader* m_pReader = nullptr;           // the parser's state of a read, made with the first read
    stOrvelReadRecord* m_pReadRecord = nullptr;  // what reads record, when a host asks (OrvelReadRecord.h)
    bool m_bReadWithoutTree = false;             // reads keep no tree (OrvelReadWithoutTree)
    int m_nReadThreads = 1;  // SetReadThreads: threads a large read may take (0: one a core)
};

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: how many times a chunk was looked at to be released
// (DeleteData's calls) since the process began, released already or not.
long long OrvelFaultChunkReleaseVisits() noexcept;
#endif
