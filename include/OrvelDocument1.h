// COrvelDocument1: one tag document. Initialize it, read markup into its tree
// (ReadString, ReadFile), walk and edit the tree through tag handles
// (GetRootTag), and write it back (WriteString, WriteFile). Every operation
// returns 1 for success and 0 after a failure; the failure's report is then the
// document's last report (GetVornErrorInfo). Reports are never cleared.
//
// The protected steps are called through the virtual table, so a derived class
// may replace or extend any of them (count bytes read in ReadFileData, say).
#pragma once

#include "OrvelArray.h"
#include "OrvelFile.h"
#include "OrvelString.h"
#include "OrvelTag1.h"
#include "OrvelTagTypes.h"
#include "VornBase.h"

class COrvelTagData1;

// One attribute as written in a tag head: raw name and raw value.
struct ORVEL_API COrvelTagAttr {
    CString strName;
    CString strValue;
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
    virtual int WriteString(CString& strOut);

    // A new handle on the root tag in *ppTag: 1; 0 with *ppTag untouched when not
    // initialized, or set to null when the handle could not be attached.
    int GetRootTag(COrvelTag1** ppTag);

    // Where the last read failed: 1 with the 0-based byte offset in that read's
    // input, the 1-based line and the 1-based byte column, when the document's
    // last report is a markup error of a read; otherwise 0.
    int GetErrorPosition(long long& nOffset, int& nLine, int& nColumn) const;

protected:
    // With the file open: reads the first chunk and every top-level tag.
    virtual int FileParse();
    // Reads one whole tag at the cursor (attributes, value, children) into the tree under parent.
    virtual int DataParse(COrvelTagPosition parent);
    // Ends a read: discards the file object and all input held.
    virtual void DataParseTerm();
    // Reads up to nSize bytes into a new chunk: the bytes read, 0 at the end, -1 without memory.
    virtual int ReadFileData(int nSize);
    // Recognizes a tag at the cursor: its kind, name, raw attributes and whether content follows.
    virtual int GetTagName(ORVEL_TAGMODE& eMode, CString& strName,
                           CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr, int& bEmptyTag);
    // Reads an element's content up to its end tag: children into the tree, text appended to strValue.
    virtual int GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue);
    // Finds the tag's "<", tells its kind and collects its head text; the cursor ends on its last ">".
    virtual int StartTagHeadCheck(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag);
    // Splits a head into the tag name and its raw attributes (ECT170 to ECT230).
    virtual int StartTagTermCheck(ORVEL_TAGMODE eMode, CString strHead, CString& strName,
                                  CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr);
    // 1 for space, tab, carriage return and line feed; 0 otherwise and for null.
    virtual int IsSpace(const char* pChar);
    // nDirection non-zero: the five entities to characters; 0: characters to entities. Always 1.
    virtual int ReplacePredefinedEntities(CString& strText, int nDirection);
    // Writes the tag at pos and everything below it to the open file, one line a tag.
    virtual int WriteFileData(COrvelTagPosition pos);
    // Writes one finished line to the open file; a file error is reported here.
    virtual int WriteFileLineData(const char* pszLine);
    // "\r\n", "\n", "\r", or nothing for any other value.
    virtual CString GetEndOfLineString(ORVEL_ENDOFLINE eEndOfLine);
    // Appends the tag at pos and everything below it to strOut.
    virtual int WriteStringData(COrvelTagPosition pos, CString& strOut);

private:
    // Input chain and cursor.
    // Appends a chunk that owns pData (from OrvelAlloc, zero after nLen bytes).
    int AddData(char* pData, int nLen);
    // Appends a chunk that reads the caller's zero-terminated text in place; the
    // text must stay as it is until the read ends.
    int AddData(const char* pData, int nLen);
    void AddChunk(const char* pData, int nLen, bool bBorrowed);
    int DeleteData(int nIndex);
    void CountLineFeeds(int nIndex);
    void MoveNextChar();
    void MoveBeforeChar();
    // MoveNextChar, with the step inside the current chunk inlined.
    void StepNext() {
        if (m_pCur != nullptr && m_pCur + 1 < m_pChunkEnd) {
            ++m_pCur;
            ++m_nBufPos;
        } else {
            MoveNextChar();
        }
    }
    // MoveBeforeChar, with the step inside the current chunk inlined.
    void StepBack() {
        if (m_pCur != nullptr && m_nBufPos > 0) {
            --m_pCur;
            --m_nBufPos;
        } else {
            MoveBeforeChar();
        }
    }
    // The end of the current chunk's bytes (the cursor must be on a byte).
    const char* ChunkEnd() const { return m_pChunkEnd; }
    // Puts the cursor on byte nPos of chunk nIndex, which holds bytes.
    void EnterChunk(int nIndex, int nPos);
    // Moves the cursor to p, a byte of the current chunk at or after the cursor,
    // or the chunk's end (then on to the next byte held or read).
    void MoveTo(const char* p) {
        if (p < ChunkEnd()) {
            m_nBufPos += static_cast<int>(p - m_pCur);
            m_pCur = p;
        } else {
            m_nBufPos = m_arrBuf[m_nBufIndex].nLen - 1;
            MoveNextChar();
        }
    }
    // Offset of the cursor's byte in the read's input (its size at the end).
    long long CursorOffset() const {
        if (m_pCur == nullptr) {
            return m_nBufIndex == 0 ? 0 : m_nInputSize;
        }
        return m_arrTrace[m_nBufIndex].nStart + m_nBufPos;
    }
    void SkipSpace();

    // Reading.
    int CheckReady();
    int ParseTopLevel();
    int ReadNextChunk();
    int ParseChild(COrvelTagPosition pos);
    // A tag's head text, where it stands: in the input or in a string.
    struct stSpan {
        const char* p = nullptr;
        int n = 0;
    };
    // One attribute of a head: raw name and raw value, inside the head.
    struct stRawAttr {
        stSpan name;
        stSpan value;
    };
    bool HasOwnReadSteps();
    int StoreTagBySteps(COrvelTagPosition parent, ORVEL_TAGMODE& eMode, CString& strName, int& bEmptyTag,
                        COrvelTagPosition& pos);
    int StoreTagInPlace(COrvelTagPosition parent, ORVEL_TAGMODE& eMode, stSpan& name, int& bEmptyTag,
                        COrvelTagPosition& pos);
    int StoreTextInPlace(COrvelTagPosition pos, const stSpan& name);
    // StartTagHeadCheck's work; head is left where it stands, gathered into strHead only when it must.
    int FindHead(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag, stSpan& head);
    // StartTagTermCheck's work on n bytes at s, into m_arrRawAttr; the name is s's
    // first nNameEnd bytes. The bytes up to pReadEnd (null: none past the head)
    // may be read in blocks.
    int SplitHead(const char* s, int n, const char* pReadEnd, int& nNameEnd);
    template <class Finder>
    int SplitHeadWith(const Finder& finder, const char* s, int n, int& nNameEnd);
    int TakeDoubleByte(CString& strText);
    int ScanElementHead(CString& strHead, int& bEmptyTag, stSpan& head);
    // A head that crosses chunks, or is no head: gathered into strHead, or reported.
    int GatherElementHead(CString& strHead, int& bEmptyTag, stSpan& head);
    int ScanControlHead(CString& strHead);
    int ScanCommentHead(CString& strHead);
    int CheckEndTag(const CString& strName);
    void ReleaseBehind(int nStartIndex);

    // Writing.
    class CWrittenTag;
    void AppendAttrList(CWrittenTag& tag, CString& strOut);
    void AppendElementValue(const char* pszName, int nNameLength, const char* pszValue, CString& strOut);
    int WriteFileChild(COrvelTagPosition pos);
    int WriteStringChild(COrvelTagPosition pos, CString& strOut);
    int CloseOutput();

    // Reports. Markup errors of a read also record where they were found.
    void Report(long nLine, int nMessage, const char* pszSuffix = nullptr);
    void ReportException(long nLine, CException* e);
    void ReportAt(long nLine, int nMessage, const CString* pSuffix, long long nOffset);
    void ReportMarkup(long nLine, int nMessage);
    void ReportEndTag(long nLine, int nMessage, const CString& strName);
    void ReportHead(long nLine, int nMessage, int nHeadIndex, const CString* pRawName = nullptr);

    COrvelTagData1* m_pTagData;    // the tree; one reference held
    unsigned m_nTreeSerial;        // changes whenever Initialize lets go of the tree
    CFile* m_pFile;                // the file of a read or write in progress
    int m_nIndent;                 // depth of the tag being written to a file
    ORVEL_CHARCODE m_eCharCode;    // given to the last WriteFile
    ORVEL_ENDOFLINE m_eEndOfLine;  // given to the last WriteFile
    const char* m_pCur;            // the current input byte; null at the end
    const char* m_pChunkEnd;       // the end of the bytes of the current byte's chunk
    int m_nBufIndex;               // chunk of the current byte
    int m_nBufPos;                 // offset of the current byte in that chunk
    CArray<stBuf> m_arrBuf;        // the input chain, in input order

    // Line feeds seen in a chunk, kept when the chunk is released.
    struct stTrace {
        long long nStart = 0;  // offset of the chunk's first byte in the read's input
        int nLen = 0;
        int nLineFeeds = -1;  // -1: not counted yet
        int nLastLineFeed = -1;
    };
    CArray<stTrace> m_arrTrace;    // one per chunk of the current read
    long long m_nInputSize;        // bytes appended by the current read
    long long m_nHeadStart;        // offset of the head text being split
    int m_nDepth;                  // nesting depth of the element being read
    int m_nWriteDepth;             // nesting depth of the tag being written
    unsigned long m_nErrorSerial;  // the report that the position below belongs to
    long long m_nErrorOffset;
    int m_nErrorLine;
    int m_nErrorColumn;
    CString m_strLine;                                // the line being written to a file
    CString m_strValueCopy;                           // a value being encoded for a write
    bool m_bValueCopyInUse;                           // m_strValueCopy belongs to a write in progress
    const unsigned char* m_pClasses;                  // byte classes of the code page, set when a read starts
    CArray<COrvelTagAttr, COrvelTagAttr&> m_arrAttr;  // the attributes of the tag being stored
    // Reading in place: while the steps that recognize and split heads, read
    // element content and decode are this class's own, the driver takes names,
    // attributes and text values straight from the input, with no copies on the way.
    bool m_bOwnReadSteps;
    CArray<stRawAttr> m_arrRawAttr;  // the attributes of the head being split
    CString m_strHead;               // a head that crosses chunks, gathered
};
