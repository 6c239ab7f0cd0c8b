// SPDX-License-Identifier: MIT
#include "OrvelTagData1.h"

#include <cstring>
#include <utility>

#include "OrvelCodePage.h"
#include "OrvelMemory.h"

namespace {
// A block of nSize bytes, recorded in arrBlocks so that the store frees it; when
// it cannot be recorded it is freed at once and the exception goes on.
void* AllocRecorded(CPtrArray& arrBlocks, std::size_t nSize) {
    void* pBlock = OrvelAlloc(nSize);
    try {
        arrBlocks.Add(pBlock);
    } catch (...) {
        OrvelFree(pBlock);
        throw;
    }
    return pBlock;
}

// Doubles a list's room; no list passes 2^30 entries.
int GrownCapacity(int nCapacity) {
    // Tested before the product: 2^30 doubled is 2^31, one more than a 32-bit int can hold.
    if (nCapacity >= (1 << 30)) {
        OrvelThrowMemoryException();
    }
    return nCapacity * 2;
}
}  // namespace

COrvelTagData1::COrvelTagData1()
    : m_bNoCase(0),
      m_eSpaceMode(ORVEL_SPACEMODE_TRIM),
      m_nTagCount(0),
      m_posRoot(-1),
      m_pStrSpare(nullptr),
      m_pStrNext(nullptr),
      m_pStrEnd(nullptr),
      m_pListSpare(nullptr),
      m_pListNext(nullptr),
      m_pListEnd(nullptr),
      m_hashKey(OrvelProcessHashKey()) {}

COrvelTagData1::~COrvelTagData1() {
    // Lists and attribute arrays live in the arena: freeing the blocks frees them all.
    for (int i = 0; i < m_arrTagBlock.GetSize(); ++i) {
        OrvelFree(m_arrTagBlock[i]);
    }
    for (CPtrArray* pBlocks : {&m_arrStrBlock, &m_arrStrOwn, &m_arrListBlock, &m_arrListOwn}) {
        for (int i = 0; i < pBlocks->GetSize(); ++i) {
            OrvelFree((*pBlocks)[i]);
        }
    }
    OrvelFree(m_pStrSpare);
    OrvelFree(m_pListSpare);
}

int COrvelTagData1::Initialize(int bNoCase, ORVEL_SPACEMODE eSpaceMode) {
    m_bNoCase = bNoCase;
    m_eSpaceMode = eSpaceMode;
    int n = 0;
    NewTagData(nullptr, 0, ORVEL_TAGMODE_NORMAL, 0, n);
    m_posRoot = COrvelTagPosition(n);
    return 1;
}

void COrvelTagData1::AddTagBlock() {
    static_assert(sizeof(void*) != 8 || sizeof(stTagData) == 64, "a record of a 64-bit store is 64 bytes");
    // Records are cleared one by one as they are made: a small tree touches
    // only the first pages of its block.
    AllocRecorded(m_arrTagBlock, sizeof(stTagData) * TAG_BLOCK_SIZE);
}

const char* COrvelTagData1::AllocString(const char* pText, std::size_t nLength, std::size_t& nStored) {
    const void* pZero = nLength == 0 ? nullptr : std::memchr(pText, 0, nLength);
    nStored = pZero == nullptr ? nLength : static_cast<std::size_t>(static_cast<const char*>(pZero) - pText);
    return AllocText(pText, nStored);
}

const char* COrvelTagData1::AllocText(const char* pText, std::size_t nLength) {
    if (nLength == 0) {
        return nullptr;
    }
    char* pCopy = AllocTextSpace(nLength + 1);
    std::memcpy(pCopy, pText, nLength);
    pCopy[nLength] = 0;
    return pCopy;
}

namespace {
// A block of nSize bytes recorded in arrBlocks: the spare one when there is one.
void* NewBlock(CPtrArray& arrBlocks, void*& pSpare, std::size_t nSize) {
    if (pSpare == nullptr) {
        return AllocRecorded(arrBlocks, nSize);
    }
    arrBlocks.Add(pSpare);
    return std::exchange(pSpare, nullptr);
}
}  // namespace

char* COrvelTagData1::AllocStringSpace(std::size_t nSize) {
    if (nSize > STR_BLOCK_SIZE) {
        return static_cast<char*>(AllocRecorded(m_arrStrOwn, nSize));
    }
    // The rest of the current block stays empty for good.
    char* pBlock = static_cast<char*>(NewBlock(m_arrStrBlock, m_pStrSpare, STR_BLOCK_SIZE));
    m_pStrNext = pBlock + nSize;
    m_pStrEnd = pBlock + STR_BLOCK_SIZE;
    return pBlock;
}

void* COrvelTagData1::AllocListSpace(std::size_t nSize) {
    if (nSize > kListBlockSize / 4) {  // a long list gets an allocation of its own
        return AllocRecorded(m_arrListOwn, nSize);
    }
    char* pBlock = static_cast<char*>(NewBlock(m_arrListBlock, m_pListSpare, kListBlockSize));
    m_pListNext = pBlock + nSize;
    m_pListEnd = pBlock + kListBlockSize;
    return pBlock;
}

COrvelTagData1::CMark COrvelTagData1::MarkAfter(CPooledTag tag) const {
    CMark mark;
    stTagData* pData = tag.m_pData;
    if (pData == nullptr) {
        return mark;
    }
    mark.m_pTag = pData;
    mark.m_pChildArray = pData->pChildArray;
    mark.m_nChildCount = pData->nChildCount;
    mark.m_nTagCount = m_nTagCount;
    mark.m_nStrBlocks = m_arrStrBlock.GetSize();
    mark.m_nStrOwn = m_arrStrOwn.GetSize();
    mark.m_nListBlocks = m_arrListBlock.GetSize();
    mark.m_nListOwn = m_arrListOwn.GetSize();
    mark.m_pStrNext = m_pStrNext;
    mark.m_pStrEnd = m_pStrEnd;
    mark.m_pListNext = m_pListNext;
    mark.m_pListEnd = m_pListEnd;
    return mark;
}

namespace {
// Gives up the blocks recorded from nKeep on: one is kept as the spare, when
// pSpare has room for it, so that a read that lets go of its tags again and
// again does not allocate and free a block each time.
void FreeBlocksFrom(CPtrArray& arrBlocks, int nKeep, void** pSpare) {
    for (int i = nKeep; i < arrBlocks.GetSize(); ++i) {
        if (pSpare != nullptr && *pSpare == nullptr) {
            *pSpare = arrBlocks[i];
        } else {
            OrvelFree(arrBlocks[i]);
        }
    }
    arrBlocks.Truncate(nKeep);
}
}  // namespace

void COrvelTagData1::LetGoSince(const CMark& mark) {
    // Everything made since the mark lies behind it: records of higher index,
    // texts and lists in the free room of the blocks then current or in later
    // blocks. The marked tag's child list lies before it, unchanged.
    stTagData* pData = mark.m_pTag;
    if (pData == nullptr) {
        return;
    }
    pData->pChildArray = mark.m_pChildArray;
    pData->nChildCount = mark.m_nChildCount;
    m_nTagCount = mark.m_nTagCount;
    FreeBlocksFrom(m_arrStrBlock, mark.m_nStrBlocks, &m_pStrSpare);
    FreeBlocksFrom(m_arrStrOwn, mark.m_nStrOwn, nullptr);
    m_pStrNext = mark.m_pStrNext;
    m_pStrEnd = mark.m_pStrEnd;
    FreeBlocksFrom(m_arrListBlock, mark.m_nListBlocks, &m_pListSpare);
    FreeBlocksFrom(m_arrListOwn, mark.m_nListOwn, nullptr);
    m_pListNext = mark.m_pListNext;
    m_pListEnd = mark.m_pListEnd;
}

COrvelTagPosition COrvelTagData1::AddTag(COrvelTagPosition posParent, const char* pszName,
                                         const char* pszValue, ORVEL_TAGMODE eMode) {
    // The parent's record does not move when records are added.
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr) {
        return COrvelTagPosition();
    }
    std::size_t nNameLength = 0;
    const char* pszPooledName = AllocString(pszName, nNameLength);
    int n = 0;
    stTagData* pData = NewTagData(pszPooledName, nNameLength, eMode, 0, n);
    if (pszValue != nullptr) {
        pData->pszValue = AllocString(pszValue, pData->nValueLength);
    }
    return AddChild(pParent, pData);
}

COrvelTagPosition COrvelTagData1::AddTag(COrvelTagPosition posParent, const char* pName,
                                         std::size_t nNameLength, ORVEL_TAGMODE eMode, int nAttrCount) {
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr) {
        return COrvelTagPosition();
    }
    std::size_t nStored = 0;
    const char* pszPooledName = AllocString(pName, nNameLength, nStored);
    int n = 0;
    return AddChild(pParent, NewTagData(pszPooledName, nStored, eMode, nAttrCount, n));
}

COrvelTagPosition COrvelTagData1::InsertTag(COrvelTagPosition posParent, int nIndex, const char* pszName,
                                            const char* pszValue, ORVEL_TAGMODE eMode) {
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr || nIndex < 0 || nIndex > pParent->nChildCount) {
        return COrvelTagPosition();
    }
    // Added last, then moved to its place: the list grows as it does for AddTag.
    const COrvelTagPosition pos = AddTag(posParent, pszName, pszValue, eMode);
    std::uint32_t* pList = pParent->pChildArray;
    const int nLast = pParent->nChildCount - 1;
    std::memmove(pList + nIndex + 1, pList + nIndex,
                 sizeof(std::uint32_t) * static_cast<std::size_t>(nLast - nIndex));
    pList[nIndex] = static_cast<std::uint32_t>(pos.m_nIndex);
    for (int i = nIndex; i <= nLast; ++i) {
        GetTagData(COrvelTagPosition(static_cast<int>(pList[i])))->nSlot = i;
    }
    return pos;
}

int COrvelTagData1::RemoveTag(COrvelTagPosition posParent, COrvelTagPosition posChild) {
    stTagData* pParent = GetTagData(posParent);
    stTagData* pChild = GetTagData(posChild);
    if (pParent == nullptr || pChild == nullptr || pChild->nParent != pParent->nSelf) {
        return 0;
    }
    std::uint32_t* pList = pParent->pChildArray;
    const int nCount = --pParent->nChildCount;
    for (int i = pChild->nSlot; i < nCount; ++i) {
        pList[i] = pList[i + 1];
        GetTagData(COrvelTagPosition(static_cast<int>(pList[i])))->nSlot = i;
    }
    pChild->nParent = -1;
    pChild->nSlot = -1;
    return 1;
}

int COrvelTagData1::RemoveAttr(COrvelTagPosition pos, const char* pszName) {
    stTagData* pData = GetTagData(pos);
    const int i = pData == nullptr ? -1 : FindAttr(pData, pszName);
    if (i < 0) {
        return 0;
    }
    COrvelTagAttrData* pAttr = pData->pAttrArray;
    const int nCount = --pData->nAttrCount;
    std::memmove(pAttr + i, pAttr + i + 1, sizeof(COrvelTagAttrData) * static_cast<std::size_t>(nCount - i));
    if (AttrIndexOf(pData) != nullptr) {
        // The lookup table names attributes by their index, which has moved:
        // lookups scan until the next new attribute makes a table again.
        SetAttrIndex(pData, nullptr);
    }
    return 1;
}

// Called from AddChild when the count has reached the list's room, so the count is the old
// capacity as well. At 4 children it copies 16 bytes into a list of 32 bytes. The parent keeps its
// old list until the new one is filled, so a failed allocation leaves it intact.
void COrvelTagData1::GrowChildList(stTagData* pParent) {
    const int nCount = pParent->nChildCount;
    std::uint32_t* pNew = static_cast<std::uint32_t*>(
        AllocList(sizeof(std::uint32_t) * static_cast<std::size_t>(GrownCapacity(nCount))));
    std::memcpy(pNew, pParent->pChildArray, sizeof(std::uint32_t) * static_cast<std::size_t>(nCount));
    pParent->pChildArray = pNew;  // the old list stays in the arena until the store goes
}

// Walks the children in the order they were added, so the cost grows with their number. A null
// name matches unnamed children only.
COrvelTagPosition COrvelTagData1::GetTagPosition(COrvelTagPosition posParent, const char* pszName,
                                                 int nIndex) {
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr || nIndex < 0) {
        return COrvelTagPosition();
    }
    for (int i = 0; i < pParent->nChildCount; ++i) {
        COrvelTagPosition child(static_cast<int>(pParent->pChildArray[i]));
        // The right-hand side runs only for a matching name, so nIndex counts down matches and not
        // children. With nIndex 2 the first two matches lower it to 1 and 0, and the third is
        // returned.
        if (CompareName(GetTagData(child)->pszName, pszName) == 0 && nIndex-- == 0) {
            return child;
        }
    }
    return COrvelTagPosition();
}

// GetTagCount comes here only with a name; it answers a null name from the stored child count.
int COrvelTagData1::CountNamedChildren(COrvelTagPosition posParent, const char* pszName) {
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr) {
        return 0;
    }
    int nCount = 0;
    for (int i = 0; i < pParent->nChildCount; ++i) {
        COrvelTagPosition child(static_cast<int>(pParent->pChildArray[i]));
        if (CompareName(GetTagData(child)->pszName, pszName) == 0) {
            ++nCount;
        }
    }
    return nCount;
}

int COrvelTagData1::IsTagExist(COrvelTagPosition posParent, const char* pszName, int nIndex) {
    return GetTagPosition(posParent, pszName, nIndex).IsInvalid() ? 0 : 1;
}

// Positions are plain indexes into the records, so removing one would make positions held
// elsewhere name something else. Both forms return 0 and change nothing.
int COrvelTagData1::DeleteTag(COrvelTagPosition, int) {
    return 0;
}

int COrvelTagData1::DeleteTag(COrvelTagPosition, const char*, int) {
    return 0;
}

// The result says whether the tag exists, not whether it has a name: an unnamed tag gives an empty
// string and 1.
int COrvelTagData1::GetName(COrvelTagPosition pos, CString& strName) {
    stTagData* pData = GetTagData(pos);
    strName = pData == nullptr ? nullptr : pData->pszName;
    return pData == nullptr ? 0 : 1;
}

int COrvelTagData1::GetValue(COrvelTagPosition pos, CString& strValue) {
    stTagData* pData = GetTagData(pos);
    strValue = pData == nullptr ? nullptr : pData->pszValue;
    return pData == nullptr ? 0 : 1;
}

int COrvelTagData1::GetNameAndValue(COrvelTagPosition pos, CString& strName, CString& strValue) {
    stTagData* pData = GetTagData(pos);
    strName = pData == nullptr ? nullptr : pData->pszName;
    strValue = pData == nullptr ? nullptr : pData->pszValue;
    return pData == nullptr ? 0 : 1;
}

int COrvelTagData1::SetName(COrvelTagPosition pos, const char* pszName) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    pData->pszName = AllocString(pszName, pData->nNameLength);
    return 1;
}

int COrvelTagData1::SetValue(COrvelTagPosition pos, const char* pszValue) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    pData->pszValue = AllocString(pszValue, pData->nValueLength);
    return 1;
}

int COrvelTagData1::SetValue(COrvelTagPosition pos, const char* pValue, std::size_t nLength) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    pData->pszValue = AllocString(pValue, nLength, pData->nValueLength);
    return 1;
}

int COrvelTagData1::SetTagMode(COrvelTagPosition pos, ORVEL_TAGMODE eMode) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    pData->eTagMode = eMode;
    return 1;
}

// Indexes follow the order in which names were first stored; giving an attribute a new value does
// not move it.
int COrvelTagData1::GetAttr(COrvelTagPosition pos, int nIndex, CString& strName, CString& strValue) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr || nIndex < 0 || nIndex >= pData->nAttrCount) {
        strName.Empty();
        strValue.Empty();
        return 0;
    }
    strName = pData->pAttrArray[nIndex].pszName;
    strValue = pData->pAttrArray[nIndex].pszValue;
    return 1;
}

// Reached through FindAttr for a tag with at least one attribute. A null name is left to the scan,
// as is an array with room for 8 or fewer, which has no table.
int COrvelTagData1::FindListedAttr(stTagData* pData, const char* pszName) {
    if (pszName != nullptr && AttrIndexOf(pData) != nullptr) {
        return FindIndexedAttr(pData, pszName);
    }
    return ScanAttrs(pData, pszName);
}

// A null name finds the first unnamed attribute, since CompareName holds null equal to null.
int COrvelTagData1::ScanAttrs(const stTagData* pData, const char* pszName) const {
    for (int i = 0; i < pData->nAttrCount; ++i) {
        if (CompareName(pData->pAttrArray[i].pszName, pszName) == 0) {
            return i;
        }
    }
    return -1;
}

int COrvelTagData1::GetAttr(COrvelTagPosition pos, const char* pszName, CString& strValue) {
    stTagData* pData = GetTagData(pos);
    int i = pData == nullptr ? -1 : FindAttr(pData, pszName);
    if (i < 0) {
        strValue.Empty();
        return 0;
    }
    strValue = pData->pAttrArray[i].pszValue;
    return 1;
}

int COrvelTagData1::IsAttrExist(COrvelTagPosition pos, const char* pszName) {
    stTagData* pData = GetTagData(pos);
    // The comparison and the && bind before the ?:, so a missing tag gives 0 without a lookup.
    return pData != nullptr && FindAttr(pData, pszName) >= 0 ? 1 : 0;
}

int COrvelTagData1::SetAttr(COrvelTagPosition pos, const char* pszName, const char* pszValue) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    COrvelTagAttrData attr;
    attr.pszName = AllocString(pszName, attr.nNameLength);
    attr.pszValue = AllocString(pszValue, attr.nValueLength);
    // An empty name is looked up as "", which no stored name equals.
    StoreAttr(pData, pszName == nullptr ? nullptr : (attr.pszName == nullptr ? "" : attr.pszName), attr);
    return 1;
}

int COrvelTagData1::SetAttr(COrvelTagPosition pos, const char* pName, std::size_t nNameLength,
                            const char* pValue, std::size_t nValueLength) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    COrvelTagAttrData attr;
    attr.pszName = AllocString(pName, nNameLength, attr.nNameLength);
    attr.pszValue = AllocString(pValue, nValueLength, attr.nValueLength);
    StoreAttr(pData, pName == nullptr ? nullptr : (attr.pszName == nullptr ? "" : attr.pszName), attr);
    return 1;
}

void COrvelTagData1::StoreAttrs(stTagData* pData, int nAttrCount) {
    // Attribute i moves to the end of those kept so far, or gives its value to
    // an earlier one: the array as the same attributes set one by one leave it.
    if (nAttrCount > kAttrIndexThreshold) {
        StoreIndexedAttrs(pData, nAttrCount);
        return;
    }
    COrvelTagAttrData* pAttr = pData->pAttrArray;
    int nKept = 0;
    for (int i = 0; i < nAttrCount; ++i) {
        const COrvelTagAttrData attr = pAttr[i];
        int j = nKept;  // an unnamed attribute equals none
        if (attr.pszName != nullptr) {
            for (j = 0; j < nKept && CompareName(pAttr[j].pszName, attr.pszName) != 0; ++j) {
            }
        }
        if (j < nKept) {
            pAttr[j].pszValue = attr.pszValue;
            pAttr[j].nValueLength = attr.nValueLength;
            NoteReplacedAttr(attr.pszName);
        } else {
            pAttr[nKept++] = attr;
        }
    }
    pData->nAttrCount = nKept;
}

void COrvelTagData1::StoreAttr(stTagData* pData, const char* pszKey, const COrvelTagAttrData& attr) {
    const int i = pszKey != nullptr && AttrIndexOf(pData) != nullptr ? FindOrIndexAttr(pData, pszKey)
                                                                     : FindAttr(pData, pszKey);
    if (i >= 0) {
        pData->pAttrArray[i].pszValue = attr.pszValue;
        pData->pAttrArray[i].nValueLength = attr.nValueLength;
        NoteReplacedAttr(attr.pszName);
        return;
    }
    const int n = pData->nAttrCount;
    void* pOldIndex = AttrIndexOf(pData);
    if (n == pData->nAttrCapacity) {
        // The new array has no lookup table yet: one is made below for its room.
        const int nCapacity = n == 0 ? 2 : GrownCapacity(n);
        COrvelTagAttrData* pNew = AllocAttrArray(nCapacity);
        if (n > 0) {
            std::memcpy(pNew, pData->pAttrArray, sizeof(COrvelTagAttrData) * static_cast<std::size_t>(n));
        }
        pData->pAttrArray = pNew;  // the old array stays in the arena until the store goes
        pData->nAttrCapacity = nCapacity;
    }
    pData->pAttrArray[n] = attr;
    if (pData->nAttrCapacity > kAttrIndexThreshold) {
        IndexAttrs(pData, pOldIndex);
    }
    pData->nAttrCount = n + 1;
}
