// COrvelDocument1: one tag document. Initialize it, read markup into its tree
// (ReadString, ReadFile), walk and edit the tree through tag handles
// (GetRootTag), and write it back (WriteString, WriteFile). Every operation
// returns 1 for success and 0 after a failure; the failure's report is then the
// document's last report (GetVornErrorInfo). Reports are never cleared.
//
// The protected steps are called through the virtual table, so a derived class
// may replace or extend any of them (count bytes read in ReadFileData, say),
// and gets every call of a step it replaces.
//
// Which route a read or write takes, the same with every compiler and link
// mode: a read passes the six read steps (DataParse, GetTagName,
// StartTagHeadCheck, StartTagTermCheck, GetTagValue, ReplacePredefinedEntities)
// by, taking heads and texts where they stand in the input, when the object is
// of class COrvelDocument1 itself (its typeid), or of a class whose constructor
// called KeepOwnSteps(OWN_READ_STEPS); a write builds the markup itself, without
// WriteFileData, WriteStringData, GetEndOfLineString and
// ReplacePredefinedEntities, likewise, with KeepOwnSteps(OWN_WRITE_STEPS)
// (WriteFileLineData is then still called for every line, except on an object
// of COrvelDocument1 itself). Every other object, a class derived from one that
// declared it included, gets every call of every step. Both routes give the
// same tree, reports, error positions and markup. The document's own routes
// keep their open elements on the heap: any depth reads and writes on any
// thread stack. Where the steps are called, each nesting level is one more
// level of calls on the caller's stack; a read or write that would go deeper
// than that stack allows (less than 24 KB left, or past 64 levels on a stack
// the system does not report) fails with ECT240 instead.
//
// A read or write in progress refuses Initialize, ReadString, ReadFile and
// WriteFile, and a read also WriteString, when a step calls them on the same
// document: they return 0 with ECT270. An exception that leaves a read or write
// closes its file first.
#pragma once

#include <cstddef>

#include "OrvelArray.h"
#include "OrvelFile.h"
#include "OrvelString.h"
#include "OrvelTag1.h"
#include "OrvelTagTypes.h"
#include "VornBase.h"

class COrvelTagData1;
class COrvelReader;
struct COrvelDocumentState;

// One attribute as written in a tag head: raw name and raw value.
struct ORVEL_API COrvelTagAttr {
    orvel::CString strName;
    orvel::CString strValue;
};

class ORVEL_API COrvelDocument1 : public CVornBaseClass {
public:
    // One input chunk: nLen bytes followed by at least one zero byte.
    struct stBuf {
        const char* pData = nullptr;  // null once released
        int nLen = 0;
        bool bBorrowed = false;  // the caller's own text, read in place: never freed here
    };

    enum { READ_CHUNK_SIZE = 1000000 };  // bytes asked of the file per chunk

    COrvelDocument1();
    ~COrvelDocument1() override;
    COrvelDocument1(const COrvelDocument1&) = delete;
    COrvelDocument1& operator=(const COrvelDocument1&) = delete;

    // Gives the document a new, empty tree. bNoCase non-zero: names are compared
    // without regard to case. Handles on the old tree keep it alive.
    virtual int Initialize(int bNoCase, ORVEL_SPACEMODE eSpaceMode);
    // Reads the file's markup, adding its top-level tags under the root.
    // ECT010: no name; ECT020: the file cannot be opened; an empty file gives 0 with no report.
    virtual int ReadFile(const char* pszFileName);
    // Writes the tree to the file (created or emptied, exclusive while written),
    // four spaces a level, one tag a line, with the line end eEndOfLine.
    // ECT010: no name; ECT030: the file cannot be opened.
    virtual int WriteFile(const char* pszFileName, ORVEL_CHARCODE eCharCode, ORVEL_ENDOFLINE eEndOfLine);
    // Reads the zero-terminated markup (null reads as empty), adding its top-level tags under the root.
    virtual int ReadString(const char* pszString);
    // Appends the tree's markup to strOut as one line.
    virtual int WriteString(orvel::CString& strOut);

    // Beyond the operations above: reads the nLength bytes at pData (zero bytes
    // included) as ReadFile reads a file's, from a copy, adding their top-level
    // tags under the root. A zero byte ends the input: ECT250 at it.
    int ReadBytes(const char* pData, std::size_t nLength);

    // A new handle on the root tag in *ppTag: 1; 0 with *ppTag untouched when not
    // initialized, or set to null when the handle could not be attached.
    int GetRootTag(COrvelTag1** ppTag);

    // Threads that ReadString and ReadFile may take for a large input: 1 (the
    // default) reads on the caller's thread only; 0 takes one for each core.
    // The tree, the result and every report are those of a serial read. Only
    // while the read steps are this class's own; threads end with the read.
    // See docs/parallel-read.md.
    void SetReadThreads(int nThreads);

    // Where the last read failed: 1 with the 0-based byte offset in that read's
    // input, the 1-based line and the 1-based byte column, when the document's
    // last report is a markup error of a read; otherwise 0.
    int GetErrorPosition(long long& nOffset, long long& nLine, long long& nColumn) const;
    // The same, with INT_MAX for a line or column past INT_MAX.
    int GetErrorPosition(long long& nOffset, int& nLine, int& nColumn) const;

protected:
    // With the file open: reads the first chunk and every top-level tag.
    virtual int FileParse();
    // Reads one whole tag at the cursor (attributes, value, children) into the tree under parent.
    // Called for every top-level tag; for nested tags passed by while the six read steps are the document's
    // own.
    virtual int DataParse(COrvelTagPosition parent);
    // Ends a read: discards the file object and all input held.
    virtual void DataParseTerm();
    // Reads up to nSize bytes into a new chunk: the bytes read, 0 at the end, -1 without memory.
    virtual int ReadFileData(int nSize);
    // Recognizes a tag at the cursor: its kind, name, raw attributes and whether content follows.
    // arrAttr is empty on every call. Passed by while the six read steps are the document's own.
    virtual int GetTagName(ORVEL_TAGMODE& eMode, orvel::CString& strName,
                           orvel::CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr, int& bEmptyTag);
    // Reads an element's content up to its end tag: children into the tree, its text appended to
    // strValue as it stands (not trimmed). Passed by while the six read steps are the document's own.
    virtual int GetTagValue(COrvelTagPosition pos, orvel::CString strName, orvel::CString& strValue);
    // Finds the tag's "<", tells its kind and collects its head text; the cursor ends on its last ">".
    // Passed by while the six read steps are the document's own.
    virtual int StartTagHeadCheck(orvel::CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag);
    // Splits a head into the tag name and its raw attributes (ECT170 to ECT230).
    // Passed by while the six read steps are the document's own.
    virtual int StartTagTermCheck(ORVEL_TAGMODE eMode, orvel::CString strHead, orvel::CString& strName,
                                  orvel::CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr);
    // 1 for space, tab, carriage return and line feed; 0 otherwise and for null.
    // The parser never calls it: replacing it does not change how markup is read.
    virtual int IsSpace(const char* pChar);
    // nDirection non-zero: the five entities to characters; 0: characters to entities. Always 1.
    // Passed by in reading while the six read steps are the document's own.
    virtual int ReplacePredefinedEntities(orvel::CString& strText, int nDirection);
    // Writes the tag at pos and everything below it to the open file, one line a tag.
    // While writing, an object of this class itself calls this step and
    // WriteStringData once per top-level tag, and WriteFileLineData,
    // GetEndOfLineString and ReplacePredefinedEntities not at all; an object of
    // a derived class gets every call, for every tag, line and value.
    virtual int WriteFileData(COrvelTagPosition pos);
    // Writes one finished line to the open file; a file error is reported here.
    virtual int WriteFileLineData(const char* pszLine);
    // "\r\n", "\n", "\r", or nothing for any other value.
    virtual orvel::CString GetEndOfLineString(ORVEL_ENDOFLINE eEndOfLine);
    // Appends the tag at pos and everything below it to strOut.
    virtual int WriteStringData(COrvelTagPosition pos, orvel::CString& strOut);

    // The sets of steps for KeepOwnSteps.
    enum {
        // DataParse, GetTagName, StartTagHeadCheck, StartTagTermCheck, GetTagValue,
        // ReplacePredefinedEntities.
        OWN_READ_STEPS = 1,
        // WriteFileData, WriteStringData, GetEndOfLineString, ReplacePredefinedEntities.
        OWN_WRITE_STEPS = 2,
    };
    // Declares that the calling constructor's class keeps the steps of nSteps
    // (OWN_READ_STEPS, OWN_WRITE_STEPS or both) as this class's own: reads or
    // writes of an object of exactly that class pass them by. Called from a
    // constructor; a class derived from it declares it again in its own.
    void KeepOwnSteps(int nSteps);

private:
    friend class COrvelReader;        // the parser's reader works on the input chain and the tree
    friend class COrvelParallelRead;  // reads a large input in parts, on documents of its own

    // Input chain and cursor.
    // Appends a chunk that owns pData (from OrvelAlloc, zero after nLen bytes).
    int AddData(char* pData, int nLen);
    // Appends a chunk that reads the caller's zero-terminated text in place; the
    // text must stay as it is until the read ends.
    int AddData(const char* pData, int nLen);
    void AddChunk(const char* pData, int nLen, bool bBorrowed);
    int DeleteData(int nIndex);
    // Chunk storage of at least nCapacity bytes: the spare one, or a new block (null without memory).
    char* TakeChunkStorage(int nCapacity);
    // Keeps a released chunk's storage of nCapacity bytes as the spare, or frees it.
    void KeepOrFree(char* pData, int nCapacity);
    void FreeSpareChunk();
    void CountLineFeeds(int nIndex);
    void MoveNextChar();
    void MoveBeforeChar();
    // Puts the cursor on byte nPos of chunk nIndex, which holds bytes.
    void EnterChunk(int nIndex, int nPos);
    // Offset of the cursor's byte in the read's input (its size at the end).
    long long CursorOffset() const;
    // Passes over white space between top-level tags, releasing the chunks behind it.
    void SkipTopLevelSpace();
    void ReleaseBeforeCursor();

    // The state behind m_pState, made on first use: by the first Initialize, or
    // by KeepOwnSteps or a step that a derived class calls before it.
    // Constructing a COrvelDocument1 allocates only the object.
    COrvelDocumentState& State();

    // Reading.
    class CReadEnd;
    COrvelReader& Reader();
    // DataParseTerm's work, also where no step may be called.
    void ReleaseInput();
    int CheckReady();
    // Whether the class of this object declared the steps of nSteps as its own.
    bool KeepsOwnSteps(int nSteps) const;
    int ParseTopLevel();
    int ReadNextChunk();

    // Writing: one emitter of a tag's markup, over a sink of lines (the file
    // form) or a sink that appends to one string (the string form).
    // While the steps a write passes through are this class's own, the sinks
    // encode values and end lines themselves and the tree is walked in one loop.
    class CWrittenTag;
    class COpenTags;
    template <bool bOwnSteps, bool bLineStep>
    class CLineSink;
    template <bool bOwnSteps>
    class CStringSink;
    // The start of the tag at pos: 1 with the whole tag written, 2 with an
    // element's start written and the element pushed as open, 0 after a failure.
    template <class Sink>
    int EmitStart(COrvelTagPosition pos, Sink& sink);
    // The end of the open element on top, which it pops.
    template <class Sink>
    int EmitEnd(COpenTags& open, Sink& sink);
    // The tag at pos and everything below it: in one loop (the own steps), or
    // each child through the step (EmitBySteps).
    template <class Sink>
    int EmitTree(COrvelTagPosition pos, Sink& sink);
    template <class Sink>
    int EmitBySteps(COrvelTagPosition pos, Sink& sink);
    template <class Sink>
    void AppendAttrList(CWrittenTag& tag, Sink& sink);
    template <class Sink>
    void AppendElementValue(const char* pszName, int nNameLength, const char* pszValue, Sink& sink);
    // Hands use the value's text encoded: by the emitter itself, or by
    // ReplacePredefinedEntities on a copy.
    template <bool bOwnSteps, class Use>
    void EncodeValue(const char* pText, int nLength, const Use& use);
    // WriteFileLineData's work on the nLength bytes at pLine.
    int PutLine(const char* pLine, unsigned nLength);
    int CloseOutput();

    // Reports. Markup errors of a read also record where they were found.
    void Report(long nLine, int nMessage, const char* pszSuffix = nullptr);
    void ReportException(long nLine, orvel::CException* e);
    // The memory exception of a read: ECT260 at the cursor for a text too long for any string.
    void ReportReadException(long nLine, orvel::CException* e);
    void ReportAt(long nLine, int nMessage, const orvel::CString* pSuffix, long long nOffset);
    // The 1-based line and byte column of an offset of the current read's input.
    void InputPosition(long long nOffset, long long& nLine, long long& nColumn);
    void ReportMarkup(long nLine, int nMessage);
    void ReportEndTag(long nLine, int nMessage, const orvel::CString& strName);
    // A head's error at nOffset in the input, with the attribute suffix for pRawName.
    void ReportHead(long nLine, int nMessage, long long nOffset, const orvel::CString* pRawName = nullptr);

    COrvelTagData1* m_pTagData;     // the tree; one reference held
    orvel::CFile* m_pFile;          // the file of a read or write in progress
    int m_nIndent;                  // depth of the tag being written to a file
    ORVEL_CHARCODE m_eCharCode;     // given to the last WriteFile
    ORVEL_ENDOFLINE m_eEndOfLine;   // given to the last WriteFile
    const char* m_pCur;             // the current input byte; null at the end
    int m_nBufIndex;                // chunk of the current byte
    int m_nBufPos;                  // offset of the current byte in that chunk
    orvel::CArray<stBuf> m_arrBuf;  // the input chain, in input order
    // The rest of the document's state, never seen by hosts: the input chain's
    // bookkeeping, where the last read failed, the writer's scratch and the
    // parser's reader. Null until first needed; held whenever m_pTagData is.
    // Its layout may change without changing this class's.
    COrvelDocumentState* m_pState;
};
