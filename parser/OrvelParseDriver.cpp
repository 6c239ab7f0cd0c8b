// SPDX-License-Identifier: MIT
// The element parse driver: reads one whole tag at the cursor and stores it,
// by steps or in place (see OrvelReader.h).
#include <cstdint>
#include <cstring>

#include "OrvelCopy.h"
#include "OrvelEntities.h"
#include "OrvelReader.h"
#include "OrvelTagData1.h"

namespace {
std::size_t Length(const CString& str) {
    return static_cast<std::size_t>(str.GetLength());
}

// Trims the n bytes at p at both ends, as trim mode 2 does, by moving p and n.
// Most texts have no white space at either end: that takes two tests of the
// end bytes against 0x20, above which no white space is.
ORVEL_ALWAYS_INLINE void TrimSpan(const char*& p, int& n) {
    if (n == 0 || (static_cast<unsigned char>(p[0]) > 0x20 && static_cast<unsigned char>(p[n - 1]) > 0x20)) {
        return;
    }
    const char* pEnd = p + n;
    VornBpTrimRange(p, pEnd, VORNBP_TRIM_BOTH);
    n = static_cast<int>(pEnd - p);
}

void TrimInPlace(char*& p, int& n) {
    const char* pTrimmed = p;
    TrimSpan(pTrimmed, n);
    p += pTrimmed - p;
}

// Whether the n bytes at a and at b are the same. Most names are short: up to
// sixteen bytes are compared as their two ends, each in one load, without a call.
template <class Word>
bool SameEnds(const char* a, const char* b, std::size_t n) {
    Word aHead;
    Word aTail;
    Word bHead;
    Word bTail;
    std::memcpy(&aHead, a, sizeof(Word));
    std::memcpy(&aTail, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&bHead, b, sizeof(Word));
    std::memcpy(&bTail, b + n - sizeof(Word), sizeof(Word));
    return ((aHead ^ bHead) | (aTail ^ bTail)) == 0;
}

ORVEL_ALWAYS_INLINE bool SameBytes(const char* a, const char* b, int n) {
    const std::size_t nBytes = static_cast<std::size_t>(n);
    if (nBytes >= 8 && nBytes <= 16) {
        return SameEnds<std::uint64_t>(a, b, nBytes);
    }
    if (nBytes >= 4 && nBytes < 8) {
        return SameEnds<std::uint32_t>(a, b, nBytes);
    }
    if (nBytes >= 2 && nBytes < 4) {
        return SameEnds<std::uint16_t>(a, b, nBytes);
    }
    return nBytes == 1 ? *a == *b : std::memcmp(a, b, nBytes) == 0;
}

// A text cut out of a pooled copy as the store keeps it: none when empty. The
// input holds no zero byte (a read's input ends before its first one), so a
// text of one byte or more is read as a text.
const char* PooledText(const char* p, int n) {
    return n == 0 ? nullptr : p;
}
}  // namespace

int COrvelDocument1::DataParse(COrvelTagPosition parent) {
    return COrvelDocumentState::Of(*this).Reader().DataParse(parent);
}

int COrvelReader::DataParse(COrvelTagPosition parent) {
    if (m_bInPlace) {
        return ReadInPlace(parent);
    }
    // Each level by steps is one more level of the steps' calls on the
    // caller's stack (through GetTagValue, the base's or a derived one):
    // past the limit or the stack's room, the tag is refused as too deep.
    if (m_nDepth >= kMaxNesting || !m_stackRoom.HasRoom(m_nDepth + 1)) {
        return FailTooDeep();
    }
    const COrvelDepthLevel level(m_nDepth);
    const int nStartIndex = m_cursor.ChunkIndex();
    CString strName;
    int bEmptyTag = 1;
    COrvelTagPosition pos;
    if (!StoreTagBySteps(parent, strName, bEmptyTag, pos)) {
        return 0;
    }
    StepNext();
    int nResult = 1;
    if (!bEmptyTag) {
        CString strValue;
        nResult = m_state.GetTagValue(pos, static_cast<CString&&>(strName), strValue);
        if (nResult && m_pRecord != nullptr) {
            NoteOwnText(Tree()->GetPooledTag(pos), m_nDepth - 1, strValue, strValue.GetLength(),
                        m_arrOpenRecord[m_nDepth - 1].nStart);
        }
        if (nResult) {
            VornBpTrimBoth(strValue);
            m_state.ReplacePredefinedEntities(strValue, 1);
            Tree()->SetValue(pos, strValue, Length(strValue));
        }
    }
    if (nResult && m_pRecord != nullptr) {
        NoteTagEnd(Tree()->GetPooledTag(pos), m_nDepth - 1);
    }
    ReleaseBehind(nStartIndex);
    return nResult;
}

int COrvelReader::StoreTagBySteps(COrvelTagPosition parent, CString& strName, int& bEmptyTag,
                                  COrvelTagPosition& pos) {
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    CArray<COrvelTagAttr, COrvelTagAttr&> arrAttr;  // each tag's own, empty when it is handed over
    if (!m_state.GetTagName(eMode, strName, arrAttr, bEmptyTag)) {
        return 0;
    }
    COrvelTagData1* pTagData = Tree();
    pos = pTagData->AddTag(parent, strName, Length(strName), eMode, arrAttr.GetSize());
    for (int i = 0; i < arrAttr.GetSize(); ++i) {
        COrvelTagAttr& attr = arrAttr[i];
        const int nRawValue = attr.strValue.GetLength();
        VornBpTrimBoth(attr.strValue);
        const bool bTrimmed = attr.strValue.GetLength() != nRawValue;
        if (m_pRecord != nullptr) {
            NoteReferences(attr.strValue, attr.strValue.GetLength(), m_state.CursorOffset(), strName);
        }
        m_state.ReplacePredefinedEntities(attr.strValue, 1);
        VornBpTrimBoth(attr.strName);
        const long long nReplaced = pTagData->ReplacedAttrCount();
        pTagData->SetAttr(pos, attr.strName, Length(attr.strName), attr.strValue, Length(attr.strValue));
        if (m_pRecord != nullptr) {
            NoteBySteps(bTrimmed, pTagData->ReplacedAttrCount() - nReplaced, strName, attr.strName);
        }
    }
    if (m_pRecord != nullptr) {
        NoteTag(pTagData->GetPooledTag(pos), m_nDepth - 1, m_state.CursorOffset());
    }
    return 1;
}

int COrvelReader::ReadInPlace(COrvelTagPosition parent) {
    return m_pRecord == nullptr ? ReadInPlaceAs<false>(parent) : ReadInPlaceAs<true>(parent);
}

template <bool bRecord>
int COrvelReader::ReadInPlaceAs(COrvelTagPosition parent) {
    // One tag and all its content. An element whose content is not all read at
    // once stays open on m_arrOpen until its end tag; its children are read in
    // the same loop, so the depth costs no stack.
    const int nBase = m_arrOpen.GetSize();
    const int nStartIndex = m_cursor.ChunkIndex();
    stStored tag;
    if (!StoreTagInPlace(Tree()->GetPooledTag(parent), tag)) {
        return 0;
    }
    StepNext();
    if (tag.bEmptyTag || StoreTextInPlace<bRecord>(tag, nStartIndex)) {
        ReleaseBehind(nStartIndex);
        return 1;
    }
    const int nResult = ReadContentInPlace<bRecord>(nBase);
    if (!nResult) {
        m_arrOpen.SetSize(nBase);  // the read ends here
        m_texts.Clear();
    }
    return nResult;
}

template <bool bRecord>
int COrvelReader::ReadContentInPlace(int nBase) {
    for (;;) {
        const int nTop = m_arrOpen.GetSize() - 1;
        if (!TakeContentText<bRecord>(m_arrOpen[nTop].text)) {
            return EndOfContent();
        }
        // The cursor is on a "<": the byte after it tells an end tag from a child.
        const char* pLt = Cur();
        int nKind;
        if (ChunkEnd() - pLt >= 2) {
            nKind = pLt[1] == '/' ? '/' : '<';
            if (nKind == '/') {
                MoveTo(pLt + 1);
            }
        } else {
            nKind = AfterContentLt();
            if (nKind == 0) {
                return 0;
            }
        }
        if (nKind == '/') {
            const stOpen open = m_arrOpen[nTop];
            if (!EndTagInPlace(open.name) && !CheckEndTag(open.name.p, open.name.n)) {
                return 0;
            }
            CloseInPlace<bRecord>(open);
            m_arrOpen.Truncate(nTop);  // its storage kept for the next top-level tag
            if (nTop == nBase) {
                return 1;
            }
        } else {
            if (!CheckNesting(nTop - nBase)) {
                return 0;
            }
            const int nStartIndex = m_cursor.ChunkIndex();
            stStored child;
            if (!StoreTagInPlace(m_arrOpen[nTop].record, child)) {
                return 0;
            }
            StepNext();
            if (!child.bEmptyTag && !StoreTextInPlace<bRecord>(child, nStartIndex)) {
                continue;  // the child is open now
            }
            ReleaseBehind(nStartIndex);
        }
        // A tag inside the element on top has ended: the content goes on.
        if (Cur() == nullptr) {
            return EndOfContent();
        }
    }
}

int COrvelReader::ReadPartContent(int nBase) {
    return ReadContentInPlace<false>(nBase);
}

int COrvelReader::StoreTagInPlace(COrvelTagData1::CPooledTag parent, stStored& tag) {
    // What the steps do, with the head's texts taken where they stand.
    stSpan head;
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NORMAL;
    int nNameEnd = 0;
    bool bAmpersand = true;  // whether a value may hold an entity
    if (!SplitShortHeadAtCursor(tag.bEmptyTag, head, nNameEnd, bAmpersand)) {
        if (!FindHead(m_strHead, eMode, tag.bEmptyTag, head)) {
            return 0;
        }
        nNameEnd = head.n;
        if (eMode == ORVEL_TAGMODE_COMMENT) {
            m_arrRawAttr.Clear();
        } else if (!SplitHead(head.p, head.n, head.p == m_strHead.GetString() ? nullptr : ChunkEnd(),
                              nNameEnd)) {
            return 0;
        }
    } else if (nNameEnd < 0) {
        return 0;  // the head was found and failed to split
    }
    // The head is copied into the store's pool once, and its texts are cut out
    // of the copy: each ends with a zero written over the byte after it (white
    // space, "=" or a quote, which nothing else needs).
    COrvelTagData1* pTagData = Tree();
    char* pCopy = pTagData->AllocTextSpace(static_cast<std::size_t>(head.n) + 1);
    OrvelCopyBytes(pCopy, head.p, static_cast<std::size_t>(head.n));
    pCopy[nNameEnd] = 0;
    // The attributes are written into the tag's room in the store, then stored at once.
    COrvelTagAttrData* pAttrs = nullptr;
    tag.record = pTagData->AddPooledTag(parent, PooledText(pCopy, nNameEnd), nNameEnd, eMode,
                                        m_arrRawAttr.GetSize(), &pAttrs);
    tag.name.p = pCopy;  // the input it came from may be released before the end tag
    tag.name.n = nNameEnd;
    const int nAttrs = pAttrs == nullptr ? 0 : m_arrRawAttr.GetSize();  // none: the parent is missing
    const char* pReadEnd = head.p == m_strHead.GetString() ? nullptr : ChunkEnd();  // a head in the input
    for (int i = 0; i < nAttrs; ++i) {
        const stRawAttr& raw = m_arrRawAttr[i];
        char* pValue = pCopy + (raw.value.p - head.p);
        int nValue = raw.value.n;
        TrimInPlace(pValue, nValue);
        if (bAmpersand && OrvelHasAmpersand(raw.value.p, raw.value.n, pReadEnd)) {
            nValue = OrvelDecodeEntities(pValue, nValue);
        }
        pValue[nValue] = 0;
        // A name begins after white space: only its end is trimmed, before the "=".
        char* pName = pCopy + (raw.name.p - head.p);
        int nName = raw.name.n;
        if (nName > 0 && static_cast<unsigned char>(pName[nName - 1]) <= 0x20) {  // as TrimSpan tests
            const char* pNameBegin = pName;
            const char* pNameEnd = pName + nName;
            VornBpTrimRange(pNameBegin, pNameEnd, VORNBP_TRIM_RIGHT);
            nName = static_cast<int>(pNameEnd - pName);
        }
        pName[nName] = 0;
        pAttrs[i].pszName = PooledText(pName, nName);
        pAttrs[i].pszValue = PooledText(pValue, nValue);
        pAttrs[i].nNameLength = static_cast<std::uint32_t>(nName);
        pAttrs[i].nValueLength = static_cast<std::uint32_t>(nValue);
    }
    if (m_pRecord == nullptr) {
        pTagData->SetPooledAttrs(tag.record, nAttrs);
    } else {
        NoteHeadInPlace(tag.record, head, eMode, pCopy, pAttrs, nAttrs, tag.bEmptyTag);
    }
    return 1;
}

template <bool bRecord>
int COrvelReader::StoreTextInPlace(const stStored& tag, int nStartIndex) {
    // The start of the element's content, up to its first "<" in this chunk.
    // When that is the end tag "</name>", the content is one run of text, which
    // is stored from where it stands; otherwise the element is opened.
    // Leading white space is trimmed from the value anyway: it is passed over
    // first, so that indentation before a child is never scanned twice.
    const char* pCur = Cur();
    const char* pEnd = ChunkEnd();
    const char* pText = pCur == nullptr ? nullptr : OrvelSkipSpaces(m_pClasses, pCur, pEnd);
    const char* pLt = pText == nullptr ? nullptr : OrvelScanText(m_pClasses, pText, pEnd, ORVEL_BC_LT);
    if (pLt != nullptr && pLt < pEnd && pEnd - pLt >= tag.name.n + 3 && pLt[1] == '/' &&
        pLt[tag.name.n + 2] == '>' && SameBytes(pLt + 2, tag.name.p, tag.name.n)) {
        StoreValue(tag.record, pText, static_cast<int>(pLt - pText), pEnd);
        if (bRecord) {
            NoteLeafInPlace(tag.record, pText, static_cast<int>(pLt - pText));
        }
        MoveTo(pLt + tag.name.n + 3);
        return 1;
    }
    stOpen& open = m_arrOpen.AddNew();
    open.record = tag.record;
    open.name = tag.name;
    open.nStartIndex = nStartIndex;
    open.text = m_texts.Open();
    if (pLt != nullptr && pLt > pCur) {
        AppendContentText<bRecord>(open.text, pText, static_cast<int>(pLt - pText));
        MoveTo(pLt);
    }
    return 0;
}

template <bool bRecord>
void COrvelReader::AppendContentText(COrvelOpenTexts::stMark text, const char* p, int n) {
    const char* pEnd = p + n;
    const char* pText = OrvelSkipSpaces(m_pClasses, p, pEnd);
    if (!m_texts.HoldsText(text)) {
        // Leading white space is trimmed from the value anyway: it is passed over,
        // so that indentation between child tags is never copied.
        if (bRecord && pText < pEnd) {
            NoteTextInPlace(pText);
        }
        m_texts.AppendText(text, pText, static_cast<int>(pEnd - pText));
    } else if (pText == pEnd) {
        m_texts.AppendSpace(text, p, n);  // it may end the text
    } else {
        m_texts.AppendText(text, p, n);
    }
}

template <bool bRecord>
bool COrvelReader::TakeContentText(COrvelOpenTexts::stMark text) {
    // The content is copied as it is read, so the chunks behind the cursor are
    // released as it goes: a long text or run of white space is never held twice.
    if (!m_texts.HoldsText(text)) {
        // As AppendContentText would, in blocks. Between children there is
        // mostly only white space before the next "<": then nothing is scanned.
        const char* pCur = Cur();
        if (pCur != nullptr) {
            const char* p = OrvelSkipSpaces(m_pClasses, pCur, ChunkEnd());
            if (p < ChunkEnd() && *p == '<') {
                MoveTo(p);
                return true;
            }
        }
        SkipSpaceReleasing();
    }
    return ScanTextAcross(ORVEL_BC_LT, [this, text](const char* p, int n) {
        AppendContentText<bRecord>(text, p, n);
        ReleasePassed();
    });
}

bool COrvelReader::EndTagInPlace(const stSpan& name) {
    // "</name>" in this chunk, the cursor on its "/".
    const char* pCur = Cur();
    if (ChunkEnd() - pCur < name.n + 2 || pCur[name.n + 1] != '>' || !SameBytes(pCur + 1, name.p, name.n)) {
        return false;  // another form, the chunk's end or an error: the end-tag check reads it
    }
    MoveTo(pCur + name.n + 2);
    return true;
}

template <bool bRecord>
void COrvelReader::CloseInPlace(const stOpen& open) {
    if (bRecord) {
        NoteCloseInPlace(open);
    }
    if (m_texts.HoldsText(open.text)) {
        StoreValue(open.record, m_texts.Text(open.text), m_texts.Length(open.text), nullptr);
    }
    m_texts.Close(open.text);
    if (bRecord) {
        NoteTagEnd(open.record, m_arrOpen.GetSize() - 1);
    }
    ReleaseBehind(open.nStartIndex);
}

void COrvelReader::StoreValue(COrvelTagData1::CPooledTag tag, const char* pText, int nText,
                              const char* pReadEnd) {
    // What trimming and decoding give, copied into the pool and decoded there.
    TrimSpan(pText, nText);
    if (nText == 0) {
        return;  // an empty value is no value
    }
    COrvelTagData1* pTagData = Tree();
    char* pCopy = pTagData->AllocTextSpace(static_cast<std::size_t>(nText) + 1);
    OrvelCopyBytes(pCopy, pText, static_cast<std::size_t>(nText));
    if (OrvelHasAmpersand(pText, nText, pReadEnd)) {
        nText = OrvelDecodeEntities(pCopy, nText);
    }
    pCopy[nText] = 0;
    pTagData->SetPooledValue(tag, PooledText(pCopy, nText), nText);
}

void COrvelReader::ReleaseChunks(int nFrom) {
    // Chunks that the finished tag's text passed through are behind the cursor
    // for good. Those already released are not looked at again: every close of
    // many nested elements would otherwise walk the whole input behind it.
    const int nTo = m_cursor.ChunkIndex();
    if (nFrom > m_nReleasedTo || nTo < m_nReleasedFrom) {
        for (int i = nFrom; i < nTo; ++i) {
            m_state.DeleteData(i);
        }
        m_nReleasedFrom = nFrom;
        m_nReleasedTo = nTo;
        return;
    }
    for (int i = nFrom; i < m_nReleasedFrom; ++i) {
        m_state.DeleteData(i);
    }
    for (int i = m_nReleasedTo; i < nTo; ++i) {
        m_state.DeleteData(i);
    }
    m_nReleasedFrom = nFrom < m_nReleasedFrom ? nFrom : m_nReleasedFrom;
    m_nReleasedTo = nTo > m_nReleasedTo ? nTo : m_nReleasedTo;
}
