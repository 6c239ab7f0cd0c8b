// SPDX-License-Identifier: MIT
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
#include "OrvelCursor.h"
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
    explicit COrvelReader(COrvelDocumentState& state);
    COrvelReader(const COrvelReader&) = delete;
    COrvelReader& operator=(const COrvelReader&) = delete;
    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;

    // Called as a read starts: takes the code page's byte classes and chooses the route.
    void BeginRead();
    // The route that a read of doc takes.
    static ORVEL_READ_ROUTE RouteOf(const COrvelDocument1& doc);
    // Called as a read ends: gives back the scratch that a deep or long input grew.
    void EndRead();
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

    // The document's cursor.
    const char* Cur() const { return m_cursor.Cur(); }
    const char* ChunkEnd() const { return m_cursor.ChunkEnd(); }
    void StepNext() { m_cursor.StepNext(); }
    void StepBack() { m_cursor.StepBack(); }
    ORVEL_ALWAYS_INLINE void MoveTo(const char* p) { m_cursor.MoveTo(p); }
    // The document's tree, which the read stores into.
    COrvelTagData1* Tree() const { return m_cursor.Tree(); }
    bool IsLead(char c) const { return (m_pClasses[static_cast<unsigned char>(c)] & ORVEL_BC_LEAD) != 0; }

    // The cursor's scan across chunks (COrvelCursor::ScanAcross), with the byte classes of the read.
    template <bool bCharacters, class Scan, class Take>
    bool ScanAcross(Scan scan, Take take) {
        return m_cursor.ScanAcross<bCharacters>(m_pClasses, scan, take);
    }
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

    // What the record keeps of a tag read while it has not ended: slot i for
    // the element m_arrOpen[i] (in place) or for the tag at depth i + 1 (by
    // steps); in place, the slot after the open elements' for the tag just stored.
    struct stOpenRecord {
        COrvelTagData1::CMark mark;  // the store just after the tag was made (a read without tree)
        long long nStart = 0;        // where the tag begins (see NoteTag)
        long long nTextOffset =
            0;  // in place: its text's first byte that is not white space, once it has one
        bool bHasChildren = false;
        bool bUnreadable = false;  // counted already as a tag that would not read back
    };

    // Adds nCount findings of a kind to the record; the place and names of the
    // first in the input are kept.
    void NoteFinding(ORVEL_READ_FINDING eKind, long long nCount, long long nOffset, const char* pszTag,
                     const char* pszAttr, const char* pText = nullptr, int nText = 0, int nWhy = 0);
    // The references other than the five in the n raw bytes at p, the first of which stand at nOffset.
    void NoteReferences(const char* p, int n, long long nOffset, const char* pszTag);
    // The tag just stored in slot nSlot, beginning at nStart, under the tag of
    // slot nSlot - 1 (the root when nSlot is 0): counted, its slot filled, its
    // attributes looked at as a write would write them.
    void NoteTag(COrvelTagData1::CPooledTag tag, int nSlot, long long nStart);
    // The tag of slot nSlot has ended: what its value and children tell, and a
    // read without tree lets go of it.
    void NoteTagEnd(COrvelTagData1::CPooledTag tag, int nSlot);
    // The raw text of an element of slot nSlot, whose first byte stands at
    // nOffset, as it ends: text lost beside its children, or the references in it.
    void NoteOwnText(COrvelTagData1::CPooledTag tag, int nSlot, const char* pText, int nText,
                     long long nOffset);
    // NoteTag, NoteOwnText and NoteTagEnd for the in-place route.
    // SetPooledAttrs for the head of the tag pszTag stored in place, the cursor
    // on its ">", noting its findings: its attribute values trimmed (told from
    // the raw ones in m_arrRawAttr), those the store replaces, the references
    // in them; then NoteTag, and NoteTagEnd for an empty tag.
    ORVEL_NOINLINE void NoteHeadInPlace(COrvelTagData1::CPooledTag tag, const stSpan& head,
                                        ORVEL_TAGMODE eMode, const char* pszTag,
                                        const COrvelTagAttrData* pAttrs, int nAttrs, int bEmptyTag);
    ORVEL_NOINLINE void NoteTextInPlace(const char* pText);
    ORVEL_NOINLINE void NoteLeafInPlace(COrvelTagData1::CPooledTag tag, const char* pText, int nText);
    ORVEL_NOINLINE void NoteCloseInPlace(const stOpen& open);
    // The record's part of BeginRead and EndRead: a read without tree lets go
    // of what is left of its tags as it ends.
    void BeginRecord();
    void EndRecord();
    stOpenRecord& OpenRecord(int nSlot) {
        if (nSlot >= m_arrOpenRecord.GetSize()) {
            m_arrOpenRecord.SetSize(nSlot + 1);
        }
        return m_arrOpenRecord[nSlot];
    }
    // The findings of one attribute stored by steps, the cursor on the tag's last ">".
    void NoteBySteps(bool bTrimmed, long long nReplaced, const char* pszTag, const char* pszAttr);
    // The offset of a head's first byte, the cursor on its ">".
    long long HeadOffset(const stSpan& head) const {
        return head.p == m_strHead.GetString() ? m_nHeadStart : m_state.CursorOffset() - (Cur() - head.p);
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
    int CheckNesting(int nDepth) { return nDepth + 1 < kMaxNesting ? 1 : FailTooDeep(); }
    int FailTooDeep();
    int ParseChild(COrvelTagPosition pos);
    // With the cursor on the "/" of "</": the end tag of the element named so.
    int CheckEndTag(const char* pName, int nName);
    void ReportEndTag(long nLine, int nMessage, const char* pName, int nName);

    // The driver's two routes.
    int StoreTagBySteps(COrvelTagPosition parent, CString& strName, int& bEmptyTag, COrvelTagPosition& pos);
    // The in-place route is made twice: without the record's work (bRecord
    // false, a read that records nothing pays nothing for it) and with it.
    int ReadInPlace(COrvelTagPosition parent);
    template <bool bRecord>
    int ReadInPlaceAs(COrvelTagPosition parent);
    // The content of the open elements above nBase on m_arrOpen, up to the end tag of the lowest.
    template <bool bRecord>
    int ReadContentInPlace(int nBase);
    // ReadContentInPlace for a part of a parallel read, which records nothing.
    int ReadPartContent(int nBase);
    int StoreTagInPlace(COrvelTagData1::CPooledTag parent, stStored& tag);
    // True when a short head at the cursor was found and split in one pass
    // (nNameEnd -1 when splitting failed, reported); false when it is no such head.
    // bAmpersand: false when no attribute value can hold an entity.
    bool SplitShortHeadAtCursor(int& bEmptyTag, stSpan& head, int& nNameEnd, bool& bAmpersand);
    // 1 when the element's content was one run of text and its end tag, stored;
    // else 0 with the element opened and the cursor past the text read.
    // Inlined into the driver's loops, as StoreValue is into it: a call and
    // its saved registers cost more than most texts.
    template <bool bRecord>
    ORVEL_ALWAYS_INLINE int StoreTextInPlace(const stStored& tag, int nStartIndex);
    template <bool bRecord>
    void AppendContentText(COrvelOpenTexts::stMark text, const char* p, int n);
    template <bool bRecord>
    bool TakeContentText(COrvelOpenTexts::stMark text);
    // "</name>" as it stands, the cursor on its "/": passed when it is whole in the chunk.
    ORVEL_ALWAYS_INLINE bool EndTagInPlace(const stSpan& name);
    template <bool bRecord>
    void CloseInPlace(const stOpen& open);
    // Trims, copies and decodes the text into the pool as the element's value.
    // pReadEnd: as far as the text may be read in blocks (null: not past it).
    ORVEL_ALWAYS_INLINE void StoreValue(COrvelTagData1::CPooledTag tag, const char* pText, int nText,
                                        const char* pReadEnd);
    // Releases the chunks behind a tag that began in chunk nStartIndex and has ended.
    void ReleaseBehind(int nStartIndex) {
        if (m_cursor.ChunkIndex() > nStartIndex) {
            ReleaseChunks(nStartIndex > 0 ? nStartIndex - 1 : 0);
        }
    }
    // Releases every chunk behind the cursor's, where nothing points into them
    // (the in-place route, which copies what it keeps).
    void ReleasePassed() {
        if (m_cursor.ChunkIndex() > m_nReleasedTo || m_nReleasedFrom > 0) {
            ReleaseChunks(0);
        }
    }
    // Releases the chunks from nFrom up to the cursor's, passing over those known released.
    void ReleaseChunks(int nFrom);

    COrvelDocumentState& m_state;      // the document's reports, input chain, tree and steps
    COrvelCursor m_cursor;             // the document's one cursor
    const unsigned char* m_pClasses;   // byte classes of the code page, taken when a read starts
    bool m_bInPlace;                   // the read takes the in-place route
    long long m_nHeadStart;            // offset of the head text being split
    const char* m_pHeadAtCursor;       // instead, a short head split where it stands, the cursor on its ">"
    int m_nDepth;                      // levels of DataParse by steps in progress
    COrvelStackRoom m_stackRoom;       // room for the steps' levels on the caller's stack
    stOrvelReadRecord* m_pRecord;      // what the read records, or null (not null without tree)
    bool m_bWithoutTree;               // the read keeps no tree
    COrvelTagData1* m_pMarkedStore;    // the store m_rootMark is of, held while a read without tree runs
    COrvelTagData1::CMark m_rootMark;  // the root as that read began
    CArray<stOpenRecord> m_arrOpenRecord;
    long long m_aFirstCount[ORVEL_FINDING_KINDS];  // the count of each kind as the read began
    stOrvelReadRecord m_ownRecord;   // the record of a read without tree that the host gave none
    CArray<stRawAttr> m_arrRawAttr;  // the attributes of the head being split
    CString m_strHead;               // a head that crosses chunks, gathered
    COrvelOpenTexts m_texts;         // the texts of the open elements of the in-place route
    CArray<stOpen> m_arrOpen;        // the open elements of the in-place route
    int m_nReleasedFrom;             // chunks from this one up to m_nReleasedTo are released
    int m_nReleasedTo;
    stPartEnd* m_pPartEnd;  // a part of a parallel read that stops at its end; else null
};
