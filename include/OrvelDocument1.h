// SPDX-License-Identifier: MIT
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
class COrvelDocumentState;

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
    // Beyond them too: writes the tree as WriteFile writes it with the line end
    // eEndOfLine, each finished line (its line end included) handed to
    // pfnLine(pContext, pLine, nLength) instead of a file; the lines go through
    // WriteFileData and WriteFileLineData as a file's do. 1 when every line was
    // taken; 0 after a failure: reported as WriteFile reports it, or, when
    // pfnLine returned 0, without a report (the writing stops there).
    typedef int (*PFN_ORVEL_LINE)(void* pContext, const char* pLine, std::size_t nLength);
    int WriteLines(ORVEL_ENDOFLINE eEndOfLine, PFN_ORVEL_LINE pfnLine, void* pContext);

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
    // The document's own work that hosts never see (the input chain and its
    // cursor, reports, the top-level loop, the writer's and the parser's
    // scratch) is done by its internal state, through m_pState; the parser
    // and the writer reach the document through it.
    friend class COrvelDocumentState;

    // Input chain and cursor.
    // Appends a chunk that owns pData (from OrvelAlloc, zero after nLen bytes).
    int AddData(char* pData, int nLen);
    // Appends a chunk that reads the caller's zero-terminated text in place; the
    // text must stay as it is until the read ends.
    int AddData(const char* pData, int nLen);
    // Releases chunk nIndex (its storage is kept for the next chunk or freed).
    int DeleteData(int nIndex);
    // To the next byte held (read from the file when none is), null at the end.
    void MoveNextChar();
    // To the byte before, null before the beginning.
    void MoveBeforeChar();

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
