// SPDX-License-Identifier: MIT
// The reader's notes of what a read meets, for the document's read record
// (OrvelReadRecord.h), and its read without tree: out of line, taken only
// when a host asked for them.
#include <cstring>

#include "OrvelEntities.h"
#include "OrvelReadRecord.h"
#include "OrvelReader.h"

void COrvelReader::BeginRecord() {
    m_pRecord = m_state.m_pReadRecord;
    m_bWithoutTree = m_state.m_bReadWithoutTree;
    if (m_bWithoutTree) {
        // The root as it is now is where the read lets go to, as each
        // top-level tag ends and as the read ends.
        if (m_pRecord == nullptr) {
            m_pRecord = &m_ownRecord;
        }
        m_pMarkedStore = Tree();
        m_pMarkedStore->AddRef();
        m_rootMark =
            m_pMarkedStore->MarkAfter(m_pMarkedStore->GetPooledTag(m_pMarkedStore->GetRootPosition()));
    }
    for (int i = 0; i < ORVEL_FINDING_KINDS; ++i) {
        m_aFirstCount[i] = m_pRecord == nullptr ? 0 : m_pRecord->aFinding[i].nCount;
    }
}

void COrvelReader::EndRecord() {
    if (m_pMarkedStore != nullptr) {
        m_pMarkedStore->LetGoSince(m_rootMark);
        m_pMarkedStore->Release();
        m_pMarkedStore = nullptr;
    }
    m_bWithoutTree = false;
    m_pRecord = nullptr;  // the host's record may not outlive the read
    m_arrOpenRecord.RemoveAll();
}

namespace {
// Where a walk of whole characters from the start of the n bytes at p ends:
// past n when the last lead byte has no second byte.
int WalkEnd(const unsigned char* pClasses, const char* p, int n, int& nLast) {
    int i = 0;
    while (i < n) {
        nLast = i;
        i += (pClasses[static_cast<unsigned char>(p[i])] & ORVEL_BC_LEAD) != 0 ? 2 : 1;
    }
    return i;
}

// A stored text (null for none) whose last byte is a lead byte without its second byte.
// A view's text as the tests below take it: null for none (the store keeps no empty text).
const char* TextOrNull(const stOrvelText& text) {
    return text.nLength == 0 ? nullptr : text.pText;
}

bool EndsInsideCharacter(const unsigned char* pClasses, const char* psz) {
    if (psz == nullptr) {
        return false;
    }
    const int n = static_cast<int>(std::strlen(psz));
    int nLast = 0;
    return WalkEnd(pClasses, psz, n, nLast) > n;
}

// A stored name whose last character is a "/" of its own.
bool EndsWithOwnSlash(const unsigned char* pClasses, const char* psz) {
    if (psz == nullptr) {
        return false;
    }
    const int n = static_cast<int>(std::strlen(psz));
    int nLast = 0;
    return WalkEnd(pClasses, psz, n, nLast) == n && psz[nLast] == '/';
}
}  // namespace

void COrvelReader::NoteFinding(ORVEL_READ_FINDING eKind, long long nCount, long long nOffset,
                               const char* pszTag, const char* pszAttr, const char* pText, int nText,
                               int nWhy) {
    stOrvelFinding& finding = m_pRecord->aFinding[eKind];
    // Findings of one kind are met in input order but for those told at a
    // tag's end (after its children's): the first is the lowest offset of
    // this read, unless an earlier read found one.
    if (finding.nCount == 0 || (m_aFirstCount[eKind] == 0 && nOffset < finding.nOffset)) {
        finding.nOffset = nOffset;
        m_state.InputPosition(nOffset, finding.nLine, finding.nColumn);
        finding.strTag = pszTag == nullptr ? "" : pszTag;
        finding.strAttr = pszAttr == nullptr ? "" : pszAttr;
        finding.strText = CString(pText == nullptr ? "" : pText, nText);
        finding.nWhy = nWhy;
    }
    finding.nCount += nCount;
}

void COrvelReader::NoteBySteps(bool bTrimmed, long long nReplaced, const char* pszTag, const char* pszAttr) {
    const long long nOffset = m_state.CursorOffset();  // on the tag's last ">"
    if (bTrimmed) {
        NoteFinding(ORVEL_FINDING_TRIMMED_ATTR, 1, nOffset, pszTag, pszAttr);
    }
    if (nReplaced > 0) {
        NoteFinding(ORVEL_FINDING_REPLACED_ATTR, nReplaced, nOffset, pszTag, pszAttr);
    }
}

void COrvelReader::NoteReferences(const char* p, int n, long long nOffset, const char* pszTag) {
    int nFirst = 0;
    int nLength = 0;
    const int nCount = OrvelFindChangedReferences(p, n, nFirst, nLength);
    if (nCount > 0) {
        // By steps, nOffset is the tag's last ">": the text's bytes have no place of their own.
        NoteFinding(ORVEL_FINDING_CHANGED_REFERENCE, nCount, m_bInPlace ? nOffset + nFirst : nOffset, pszTag,
                    nullptr, p + nFirst, nLength);
    }
}

void COrvelReader::NoteTag(COrvelTagData1::CPooledTag tag, int nSlot, long long nStart) {
    ++m_pRecord->nTags;
    if (m_pRecord->bTagStarts) {
        m_pRecord->arrTagStart.Add(nStart);
    }
    stOpenRecord& slot = OpenRecord(nSlot);
    if (nSlot > 0) {
        m_arrOpenRecord[nSlot - 1].bHasChildren = true;
    }
    slot.nStart = nStart;
    slot.bHasChildren = false;
    slot.bUnreadable = false;
    if (m_bWithoutTree) {
        slot.mark = Tree()->MarkAfter(tag);
    }
    // Its attributes as a write writes them: each name and value as stored.
    const COrvelTagData1::CTagView view = COrvelTagData1::ViewOfPooled(tag);
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    stOrvelText name;
    stOrvelText value;
    if (!view.GetTagTexts(eMode, name, value) || eMode == ORVEL_TAGMODE_COMMENT) {
        return;
    }
    const char* pszName = TextOrNull(name);
    for (int i = 0; i < view.GetAttrCount(); ++i) {
        stOrvelText attrName;
        stOrvelText attrValue;
        view.GetAttrTexts(i, attrName, attrValue);
        const char* pszAttr = TextOrNull(attrName);
        const char* pszAttrValue = TextOrNull(attrValue);
        if (EndsInsideCharacter(m_pClasses, pszAttr) || EndsInsideCharacter(m_pClasses, pszAttrValue)) {
            NoteFinding(ORVEL_FINDING_UNREADABLE, 1, nStart, pszName, pszAttr, nullptr, 0,
                        ORVEL_UNREADABLE_ATTR_LEAD);
            slot.bUnreadable = true;
            return;
        }
    }
}

void COrvelReader::NoteOwnText(COrvelTagData1::CPooledTag tag, int nSlot, const char* pText, int nText,
                               long long nOffset) {
    const char* pEnd = pText + nText;
    const char* pFirst = OrvelSkipSpaces(m_pClasses, pText, pEnd);
    if (pFirst == pEnd) {
        return;  // only white space, which trimming takes
    }
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    stOrvelText name{"", 0};
    stOrvelText value{"", 0};
    COrvelTagData1::ViewOfPooled(tag).GetTagTexts(eMode, name, value);
    const char* pszName = TextOrNull(name);
    if (m_arrOpenRecord[nSlot].bHasChildren) {
        // Not written, so neither changed nor looked at for references.
        NoteFinding(ORVEL_FINDING_LOST_TEXT, 1, m_bInPlace ? nOffset + (pFirst - pText) : nOffset, pszName,
                    nullptr);
    } else {
        NoteReferences(pText, nText, nOffset, pszName);
    }
}

void COrvelReader::NoteTagEnd(COrvelTagData1::CPooledTag tag, int nSlot) {
    const stOpenRecord& slot = m_arrOpenRecord[nSlot];
    const COrvelTagData1::CTagView view = COrvelTagData1::ViewOfPooled(tag);
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    stOrvelText name;
    stOrvelText value;
    if (view.GetTagTexts(eMode, name, value) && eMode == ORVEL_TAGMODE_NORMAL) {
        const char* pszName = TextOrNull(name);
        const char* pszValue = TextOrNull(value);
        m_pRecord->nParents += slot.bHasChildren ? 1 : 0;
        // As a write writes it: the value only without children, then the
        // start tag, which reads as an empty tag when its name ends in "/".
        int nWhy = ORVEL_UNREADABLE_NONE;
        if (!slot.bHasChildren && EndsInsideCharacter(m_pClasses, pszValue)) {
            nWhy = ORVEL_UNREADABLE_TEXT_LEAD;
        } else if ((slot.bHasChildren || pszValue != nullptr) && view.GetAttrCount() == 0 &&
                   EndsWithOwnSlash(m_pClasses, pszName)) {
            nWhy = ORVEL_UNREADABLE_NAME_SLASH;
        }
        if (nWhy != ORVEL_UNREADABLE_NONE && !slot.bUnreadable) {
            NoteFinding(ORVEL_FINDING_UNREADABLE, 1, slot.nStart, pszName, nullptr, nullptr, 0, nWhy);
        }
    }
    if (m_bWithoutTree) {
        // The tag goes with all it holds; its parent stays as it was when it was made.
        const COrvelTagData1::CMark& parent = nSlot > 0 ? m_arrOpenRecord[nSlot - 1].mark : m_rootMark;
        if (COrvelTagData1::IsMarkOfParent(parent, tag)) {
            Tree()->LetGoSince(parent);
        }
    }
}

void COrvelReader::NoteHeadInPlace(COrvelTagData1::CPooledTag tag, const stSpan& head, ORVEL_TAGMODE eMode,
                                   const char* pszTag, const COrvelTagAttrData* pAttrs, int nAttrs,
                                   int bEmptyTag) {
    COrvelTagData1* pTagData = Tree();
    const long long nReplaced = pTagData->ReplacedAttrCount();
    pTagData->SetPooledAttrs(tag, nAttrs);
    const long long nHead = HeadOffset(head);
    for (int i = 0; i < nAttrs; ++i) {
        // Trimmed as the driver trims: whether that took any byte away.
        const stSpan& value = m_arrRawAttr[i].value;
        const char* pBegin = value.p;
        const char* pEnd = value.p + value.n;
        VornBpTrimRange(pBegin, pEnd, VORNBP_TRIM_BOTH);
        if (pEnd - pBegin != value.n) {
            NoteFinding(ORVEL_FINDING_TRIMMED_ATTR, 1, nHead + (value.p - head.p), pszTag, pAttrs[i].pszName);
        }
        NoteReferences(value.p, value.n, nHead + (value.p - head.p), pszTag);
    }
    // The tag's "<": before "?" of a control tag, "!--" of a comment.
    const long long nStart = nHead - (eMode == ORVEL_TAGMODE_CONTROL   ? 2
                                      : eMode == ORVEL_TAGMODE_COMMENT ? 4
                                                                       : 1);
    const long long nNow = pTagData->ReplacedAttrCount();
    if (nNow != nReplaced) {
        NoteFinding(ORVEL_FINDING_REPLACED_ATTR, nNow - nReplaced, nStart, pszTag,
                    pTagData->LastReplacedAttrName());
    }
    const int nSlot = m_arrOpen.GetSize();
    NoteTag(tag, nSlot, nStart);
    if (bEmptyTag) {
        NoteTagEnd(tag, nSlot);
    }
}

void COrvelReader::NoteTextInPlace(const char* pText) {
    // pText lies in the cursor's chunk.
    m_arrOpenRecord[m_arrOpen.GetSize() - 1].nTextOffset = m_state.CursorOffset() + (pText - Cur());
}

void COrvelReader::NoteLeafInPlace(COrvelTagData1::CPooledTag tag, const char* pText, int nText) {
    const int nSlot = m_arrOpen.GetSize();
    NoteOwnText(tag, nSlot, pText, nText, m_state.CursorOffset() + (pText - Cur()));
    NoteTagEnd(tag, nSlot);
}

void COrvelReader::NoteCloseInPlace(const stOpen& open) {
    const int nSlot = m_arrOpen.GetSize() - 1;  // open is still on top
    if (m_texts.HoldsText(open.text)) {
        NoteOwnText(open.record, nSlot, m_texts.Text(open.text), m_texts.Length(open.text),
                    m_arrOpenRecord[nSlot].nTextOffset);
    }
}
