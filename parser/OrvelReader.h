// The reader behind COrvelDocument1's parse steps: the state of a read that
// hosts never see (where the current chunk ends, the byte classes, the route,
// the scratch of heads, attributes, values and open elements) and the scanners
// that work on it. The document holds one, behind a private pointer.
//
// A read takes one of two routes, chosen when it starts (OrvelReadRoute.h):
// - by steps: DataParse, GetTagName, StartTagHeadCheck, StartTagTermCheck,
//   GetTagValue and ReplacePredefinedEntities call one another through the
//   virtual table, so that a derived class gets every call of the steps it
//   replaces; an element's content recurses through DataParse, on the
//   caller's stack, as far as that stack has room (COrvelStackRoom).
// - in place: while those six steps are the document's own, the top-level loop's
//   DataParse reads the tag and its whole content without them: heads are split
//   where they stand in the input, texts are copied once into the store's pool,
//   and the open elements are kept on an explicit stack (no recursion, so any
//   depth fits any thread stack).
#pragma once

#include <cstddef>

#include "OrvelArray.h"
#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelOpenTexts.h"
#include "OrvelOutOfLine.h"
#include "OrvelReadRecord.h"
#include "OrvelReadRoute.h"
#include "OrvelSplitScan.h"
#include "OrvelStackRoom.h"
#include "OrvelString.h"
#include "OrvelTagData1.h"

class COrvelReader {
public:
    friend class COrvelParallelRead;  // made with each part's document

    explicit COrvelReader(COrvelDocument1& doc);
    COrvelReader(const COrvelReader&) = delete;
    COrvelReader& operator=(const COrvelReader&) = delete;
    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;

    // Called as a read starts: takes the code page's byte classes and chooses the route.
    void BeginRead();
    // The route that a read of doc takes.
    static ORVEL_READ_ROUTE RouteOf(const COrvelDocument1& doc);
    // Where the reads of doc record what they meet (OrvelReadRecord.h); null: nowhere.
    static void SetRecord(COrvelDocument1& doc, stOrvelReadRecord* pRecord);
    // Called as a read ends: gives back the scratch that a deep or long input grew.
    void EndRead();
    // The chunk that the document's cursor has just entered ends at pEnd.
    void SetChunkEnd(const char* pEnd) { m_pChunkEnd = pEnd; }
    // Passes white space at the cursor, across chunks.
    void SkipSpace();
    // SkipSpace where nothing points into the input behind the cursor (between
    // top-level tags, in content read in place), releasing those chunks as it goes.
    void SkipSpaceReleasing();

    // The steps' own work, for COrvelDocument1's protected operations.
    int DataParse(COrvelTagPosition parent);
    int StartTagHeadCheck(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag);
    int StartTagTermCheck(ORVEL_TAGMODE eMode, CString strHead, CString& strName,
                          CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr);
    int GetTagValue(COrvelTagPosition pos, const CString& strName, CString& strValue);

    // One part of a parallel read (OrvelParallelRead.h), on a document of its
    // own, fresh from Initialize: reads the n bytes at p as a serial read goes
    // on from there, inside the nOpen open elements named in pOpen (outermost
    // first, no text of theirs read yet), which the store gets stand-ins for
    // (records 1 to nOpen, each the first child of the one before). Unless
    // bLast, the read stops where the part ends inside an element's content,
    // which end describes. 1 when the part was read to its end so; 0 after a
    // failure (the serial read will report it).
    struct stPartEnd {
        bool bStopped = false;            // the part ended inside an element's content
        bool bText = false;               // with text of an open element read
        CArray<COrvelSplitName> arrOpen;  // the elements open there, outermost first
    };
    int ReadPart(const char* p, int n, const COrvelSplitName* pOpen, int nOpen, bool bLast, stPartEnd& end);

private:
    // Bytes where they stand: in the input, in a string or in the store's pool.
    struct stSpan {
        const char* p = nullptr;
        int n = 0;
    };
    // One attribute of a head: raw name and raw value, inside the head.
    struct stRawAttr {
        stSpan name;
        stSpan value;
    };
    // An element of the in-place route whose end tag is still to come.
    struct stOpen {
        COrvelTagData1::CPooledTag record;
        stSpan name;                   // in the store's pool
        int nStartIndex;               // the chunk where its start tag began
        COrvelOpenTexts::stMark text;  // where its text begins in m_texts
    };
    // A tag just stored by the in-place route.
    struct stStored {
        COrvelTagData1::CPooledTag record;
        stSpan name;
        int bEmptyTag = 1;
    };

    // The cursor, kept by the document.
    const char* Cur() const { return m_doc.m_pCur; }
    void StepNext() {
        const char* p = m_doc.m_pCur;
        if (p != nullptr && p + 1 < m_pChunkEnd) {
            m_doc.m_pCur = p + 1;
            ++m_doc.m_nBufPos;
        } else {
            m_doc.MoveNextChar();
        }
    }
    void StepBack() {
        if (m_doc.m_pCur != nullptr && m_doc.m_nBufPos > 0) {
            --m_doc.m_pCur;
            --m_doc.m_nBufPos;
        } else {
            m_doc.MoveBeforeChar();
        }
    }
    // Moves the cursor to p, a byte of the current chunk at or after the cursor,
    // or the chunk's end (then on to the next byte held or read). Inlined
    // wherever it is used: most moves are two additions.
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((always_inline))
#endif
    void
    MoveTo(const char* p) {
        if (p < m_pChunkEnd) {
            m_doc.m_nBufPos += static_cast<int>(p - m_doc.m_pCur);
            m_doc.m_pCur = p;
        } else {
            m_doc.m_nBufPos = m_doc.m_arrBuf[m_doc.m_nBufIndex].nLen - 1;
            m_doc.MoveNextChar();
        }
    }
    bool IsLead(char c) const {
        return (m_pClasses[static_cast<unsigned char>(c)] & ORVEL_BC_LEAD) != 0;
    }

    // The one scan across chunks that every scanner uses. From the cursor, scan(p,
    // pEnd) finds the end of a run inside the current chunk (OrvelScanText or
    // OrvelSkipSpaces); each run is handed to take(p, n) and the cursor moves
    // past it, into the next chunk at a chunk's end. With bCharacters, a
    // double-byte character that a chunk end splits (the scan stops at its lead
    // byte, the chunk's last byte) is taken byte by byte and the scan goes on.
    // True with the cursor on the byte that ended the scan; false at the end of
    // the input (a lead byte that is the input's last byte included: its
    // character is cut off).
    template <bool bCharacters, class Scan, class Take>
    bool ScanAcross(Scan scan, Take take);
    // ScanAcross up to the first character of a class in nStop.
    template <class Take>
    bool ScanTextAcross(unsigned nStop, Take take) {
        const unsigned char* pClasses = m_pClasses;
        return ScanAcross<true>(
            [pClasses, nStop](const char* p, const char* pEnd) {
                return OrvelScanText(pClasses, p, pEnd, nStop);
            },
            take);
    }

    // Tag head recognition (StartTagHeadCheck's work): the head is left where it
    // stands when an element's head lies in one chunk, else gathered into strHead.
    int FindHead(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag, stSpan& head);
    int GatherElementHead(CString& strHead, int& bEmptyTag, stSpan& head);
    int ScanControlHead(CString& strHead);
    int ScanCommentHead(CString& strHead);
    // Attribute list parsing (StartTagTermCheck's work) on n bytes at s, into
    // m_arrRawAttr; the name is s's first nNameEnd bytes. The bytes up to
    // pReadEnd (null: none past the head) may be read in blocks.
    int SplitHead(const char* s, int n, const char* pReadEnd, int& nNameEnd);
    // Inlined into each caller, so that the finder's masks stay in registers.
    template <class Finder>
    ORVEL_ALWAYS_INLINE int SplitHeadWith(Finder& finder, const char* s, int n, int& nNameEnd);
    void ReportHead(long nLine, int nMessage, int nHeadIndex, const char* pRawName = nullptr,
                    int nRawName = 0);

    // Adds nCount findings of a kind to the record; the first one's place and names are kept.
    void NoteFinding(ORVEL_READ_FINDING eKind, long long nCount, long long nOffset, const char* pszTag,
                     const char* pszAttr);
    // The findings of one attribute stored by steps, the cursor on the tag's last ">".
    void NoteBySteps(bool bTrimmed, long long nReplaced, const char* pszTag, const char* pszAttr);
    // SetPooledAttrs for the head of the tag pszTag stored in place, the cursor
    // on its ">", noting its findings: its attribute values trimmed (told from
    // the raw ones in m_arrRawAttr) and those the store replaces.
    void SetPooledAttrsNoting(COrvelTagData1::CPooledTag tag, const stSpan& head, ORVEL_TAGMODE eMode,
                              const char* pszTag, const COrvelTagAttrData* pAttrs, int nAttrs,
                              const int* pNameLengths);
    // The offset of a head's first byte, the cursor on its ">".
    long long HeadOffset(const stSpan& head) const {
        return head.p == m_strHead.GetString() ? m_nHeadStart : m_doc.CursorOffset() - (Cur() - head.p);
    }

    // Element content and end tags, shared by both routes.
    enum { kMaxNesting = 2000000 };  // deeper elements are refused with ECT240
    // With the cursor on a "<" in content: '/' with the cursor on the "/" of an
    // end tag, '<' with the cursor on a child's "<", 0 after the report ECT160.
    int AfterContentLt();
    int FailEndTagMissing(const char* pName, int nName);
    // The input ends in the content of the element on top of m_arrOpen: ECT110,
    // or where a part of a parallel read ends, its end noted.
    int EndOfContent();
    // 0 after the report ECT240 when a child of an element at nDepth is too deep.
    int CheckNesting(int nDepth) {
        return nDepth + 1 < kMaxNesting ? 1 : FailTooDeep();
    }
    int FailTooDeep();
    int ParseChild(COrvelTagPosition pos);
    // With the cursor on the "/" of "</": the end tag of the element named so.
    int CheckEndTag(const char* pName, int nName);
    void ReportEndTag(long nLine, int nMessage, const char* pName, int nName);

    // The driver's two routes.
    int StoreTagBySteps(COrvelTagPosition parent, CString& strName, int& bEmptyTag, COrvelTagPosition& pos);
    int ReadInPlace(COrvelTagPosition parent);
    // The content of the open elements above nBase on m_arrOpen, up to the end tag of the lowest.
    int ReadContentInPlace(int nBase);
    int StoreTagInPlace(COrvelTagData1::CPooledTag parent, stStored& tag);
    // True when a short head at the cursor was found and split in one pass
    // (nNameEnd -1 when splitting failed, reported); false when it is no such head.
    // bAmpersand: false when no attribute value can hold an entity.
    bool SplitShortHeadAtCursor(int& bEmptyTag, stSpan& head, int& nNameEnd, bool& bAmpersand);
    // 1 when the element's content was one run of text and its end tag, stored;
    // else 0 with the element opened and the cursor past the text read.
    // Inlined into the driver's loops, as StoreValue is into it: a call and
    // its saved registers cost more than most texts.
    ORVEL_ALWAYS_INLINE int StoreTextInPlace(const stStored& tag, int nStartIndex);
    void AppendContentText(COrvelOpenTexts::stMark text, const char* p, int n);
    bool TakeContentText(COrvelOpenTexts::stMark text);
    // "</name>" as it stands, the cursor on its "/": passed when it is whole in the chunk.
    bool EndTagInPlace(const stSpan& name);
    void CloseInPlace(const stOpen& open);
    // Trims, copies and decodes the text into the pool as the element's value.
    // pReadEnd: as far as the text may be read in blocks (null: not past it).
    ORVEL_ALWAYS_INLINE void StoreValue(COrvelTagData1::CPooledTag tag, const char* pText, int nText,
                                        const char* pReadEnd);
    // Releases the chunks behind a tag that began in chunk nStartIndex and has ended.
    void ReleaseBehind(int nStartIndex) {
        if (m_doc.m_nBufIndex > nStartIndex) {
            ReleaseChunks(nStartIndex > 0 ? nStartIndex - 1 : 0);
        }
    }
    // Releases every chunk behind the cursor's, where nothing points into them
    // (the in-place route, which copies what it keeps).
    void ReleasePassed() {
        if (m_doc.m_nBufIndex > m_nReleasedTo || m_nReleasedFrom > 0) {
            ReleaseChunks(0);
        }
    }
    // Releases the chunks from nFrom up to the cursor's, passing over those known released.
    void ReleaseChunks(int nFrom);

    COrvelDocument1& m_doc;
    const char* m_pChunkEnd;          // the end of the bytes of the cursor's chunk
    const unsigned char* m_pClasses;  // byte classes of the code page, taken when a read starts
    bool m_bInPlace;                  // the read takes the in-place route
    long long m_nHeadStart;           // offset of the head text being split
    const char* m_pHeadAtCursor;      // instead, a short head split where it stands, the cursor on its ">"
    int m_nDepth;                     // levels of DataParse by steps in progress
    COrvelStackRoom m_stackRoom;      // room for the steps' levels on the caller's stack
    stOrvelReadRecord* m_pRecord;     // what the read records, or null
    CArray<stRawAttr> m_arrRawAttr;   // the attributes of the head being split
    CArray<int> m_arrNameLength;      // the lengths of their names as stored
    CString m_strHead;                // a head that crosses chunks, gathered
    COrvelOpenTexts m_texts;          // the texts of the open elements of the in-place route
    CArray<stOpen> m_arrOpen;         // the open elements of the in-place route
    stPartEnd* m_pPartEnd;            // a part of a parallel read that stops at its end; else null
    int m_nReleasedFrom;              // chunks from this one up to m_nReleasedTo are released
    int m_nReleasedTo;
};

template <bool bCharacters, class Scan, class Take>
bool COrvelReader::ScanAcross(Scan scan, Take take) {
    for (;;) {
        const char* pCur = m_doc.m_pCur;
        if (pCur == nullptr) {
            return false;
        }
        const char* pEnd = m_pChunkEnd;
        const char* p = scan(pCur, pEnd);
        if (p > pCur) {
            take(pCur, static_cast<int>(p - pCur));
            MoveTo(p);
            if (p == pEnd) {
                continue;
            }
        }
        if (!bCharacters || !IsLead(*p)) {
            return true;
        }
        // A lead byte that the scan stopped at is the chunk's last byte: its
        // character goes on in the next chunk.
        take(p, 1);
        StepNext();
        if (m_doc.m_pCur == nullptr) {
            return false;
        }
        take(m_doc.m_pCur, 1);
        StepNext();
    }
}
