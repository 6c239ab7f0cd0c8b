// SPDX-License-Identifier: MIT
// The byte cursor of a read, and the one place that moves it. The cursor is
// the document's own m_pCur (null at the end), in chunk m_nBufIndex at offset
// m_nBufPos; a COrvelCursor works on those members (as a class of the
// document's state, with the state's access to them) and keeps the end of
// that chunk's bytes beside them. A document has one: the parser's reader
// holds it, so that the parser's scans reach it as they reach their own
// members, and the document's state knows it; the input chain and the parser
// both move the cursor through it.
#pragma once

#include "OrvelArray.h"
#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelOutOfLine.h"

class COrvelDocumentState::CCursor {
public:
    // The cursor of state's document, which the state knows from now on.
    explicit CCursor(COrvelDocumentState& state);
    ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // The current byte; null at the end of the input (or before its beginning).
    const char* Cur() const { return m_doc.m_pCur; }
    // The end of the bytes of the cursor's chunk.
    const char* ChunkEnd() const { return m_pChunkEnd; }
    // The chunk of the current byte.
    int ChunkIndex() const { return m_doc.m_nBufIndex; }
    // The tree that the read stores into (the document's m_pTagData), read
    // here so that the parser reaches the tree and the cursor through one pointer.
    COrvelTagData1* Tree() const { return m_doc.m_pTagData; }
    // Offset of the cursor's byte in the read's input (its size at the end).
    long long Offset() const;

    // To the next byte: inside the chunk, or to the next chunk held or read.
    void StepNext() {
        const char* p = m_doc.m_pCur;
        if (p != nullptr && p + 1 < m_pChunkEnd) {
            m_doc.m_pCur = p + 1;
            ++m_doc.m_nBufPos;
        } else {
            MoveNext();
        }
    }
    // To the byte before.
    void StepBack() {
        if (m_doc.m_pCur != nullptr && m_doc.m_nBufPos > 0) {
            --m_doc.m_pCur;
            --m_doc.m_nBufPos;
        } else {
            MoveBefore();
        }
    }
    // To p, a byte of the current chunk at or after the cursor, or the chunk's
    // end (then on to the next byte held or read). Inlined wherever it is used:
    // most moves are two additions.
    ORVEL_ALWAYS_INLINE void MoveTo(const char* p) {
        if (p < m_pChunkEnd) {
            m_doc.m_nBufPos += static_cast<int>(p - m_doc.m_pCur);
            m_doc.m_pCur = p;
        } else {
            m_doc.m_nBufPos = m_doc.m_arrBuf[m_doc.m_nBufIndex].nLen - 1;
            MoveNext();
        }
    }
    // MoveNextChar's work: the next byte held, passing over released and empty
    // chunks, else a new chunk read from the file, else the end (null).
    void MoveNext();
    // MoveBeforeChar's work: the byte before, null before the beginning.
    void MoveBefore();
    // To byte nPos of chunk nIndex, which holds bytes.
    void EnterChunk(int nIndex, int nPos);

    // The one scan across chunks that every scanner uses. From the cursor, scan(p,
    // pEnd) finds the end of a run inside the current chunk (OrvelScanText or
    // OrvelSkipSpaces); each run is handed to take(p, n) and the cursor moves
    // past it, into the next chunk at a chunk's end. With bCharacters, a
    // double-byte character that a chunk end splits (the scan stops at its lead
    // byte, the chunk's last byte; pClasses tells lead bytes) is taken byte by
    // byte and the scan goes on. True with the cursor on the byte that ended the
    // scan; false at the end of the input (a lead byte that is the input's last
    // byte included: its character is cut off).
    template <bool bCharacters, class Scan, class Take>
    bool ScanAcross(const unsigned char* pClasses, Scan scan, Take take);

private:
    COrvelDocument1& m_doc;        // the members m_pCur, m_nBufIndex, m_nBufPos, m_arrBuf
    const char* m_pChunkEnd;       // the end of the bytes of the cursor's chunk
    COrvelDocumentState& m_state;  // the input chain, for a chunk to read or an end to note
};

using COrvelCursor = COrvelDocumentState::CCursor;

template <bool bCharacters, class Scan, class Take>
bool COrvelDocumentState::CCursor::ScanAcross(const unsigned char* pClasses, Scan scan, Take take) {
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
        if (!bCharacters || (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_LEAD) == 0) {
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
