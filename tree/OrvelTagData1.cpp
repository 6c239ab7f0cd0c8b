#include "OrvelTagData1.h"

#include <cstring>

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

constexpr std::size_t kListBlockSize = 1 << 20;
constexpr int kAttrIndexThreshold = 8;  // a tag with more attributes gets a lookup table

// Lookup table of the named attributes of one tag: open addressing, slots hold index + 1.
struct AttrIndex {
    unsigned nMask;
    int aSlot[1];
};

// Hash consistent with CompareName in every code page: under bNoCase every
// ASCII letter byte is folded, also the second byte of a double-byte character,
// so names that compare equal always share a hash (names that differ only in
// such a second byte merely collide), and a tree read under one code page
// stays searchable under another.
unsigned HashName(const char* pszName, int bNoCase) {
    unsigned h = 2166136261u;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszName);
    if (bNoCase) {
        for (; *p != 0; ++p) {
            const unsigned c = static_cast<unsigned>(*p - 'A') < 26u ? *p + ('a' - 'A') : *p;
            h = (h ^ c) * 16777619u;
        }
    } else {
        for (; *p != 0; ++p) {
            h = (h ^ *p) * 16777619u;
        }
    }
    return h;
}
}  // namespace

COrvelTagData1::COrvelTagData1()
    : m_bNoCase(0),
      m_eSpaceMode(ORVEL_SPACEMODE_TRIM),
      m_nTagCount(0),
      m_posRoot(-1),
      m_pStrBlock(nullptr),
      m_nStrBlockUsed(STR_BLOCK_SIZE),
      m_pListBlock(nullptr),
      m_nListBlockUsed(0) {}

COrvelTagData1::~COrvelTagData1() {
    // Lists and attribute arrays live in the arena: freeing the blocks frees them all.
    for (int i = 0; i < m_arrTagBlock.GetSize(); ++i) {
        OrvelFree(m_arrTagBlock[i]);
    }
    for (int i = 0; i < m_arrStrBlock.GetSize(); ++i) {
        OrvelFree(m_arrStrBlock[i]);
    }
    for (int i = 0; i < m_arrListBlock.GetSize(); ++i) {
        OrvelFree(m_arrListBlock[i]);
    }
}

int COrvelTagData1::Initialize(int bNoCase, ORVEL_SPACEMODE eSpaceMode) {
    m_bNoCase = bNoCase;
    m_eSpaceMode = eSpaceMode;
    m_posRoot = COrvelTagPosition(NewTagData(nullptr, ORVEL_TAGMODE_NORMAL, 0));
    return 1;
}

int COrvelTagData1::NewTagData(const char* pszPooledName, ORVEL_TAGMODE eMode, int nAttrCount) {
    int n = m_nTagCount++;
    if (n / TAG_BLOCK_SIZE == m_arrTagBlock.GetSize()) {
        AddTagBlock();
    }
    stTagData* pData = static_cast<stTagData*>(m_arrTagBlock[n / TAG_BLOCK_SIZE]) + n % TAG_BLOCK_SIZE;
    *pData = stTagData();
    pData->eTagMode = eMode;
    pData->pszName = pszPooledName;
    if (nAttrCount > 0) {
        pData->pAttrArray = ResizeList(pData->pAttrArray, 0, pData->nAttrCapacity, nAttrCount);
    }
    return n;
}

void COrvelTagData1::AddTagBlock() {
    // Records are cleared one by one as they are made: a small tree touches
    // only the first pages of its block.
    AllocRecorded(m_arrTagBlock, sizeof(stTagData) * TAG_BLOCK_SIZE);
}

const char* COrvelTagData1::AllocString(const char* pText, std::size_t nLength) {
    if (nLength == 0 || *pText == 0) {
        return nullptr;
    }
    char* pCopy = AllocTextSpace(nLength + 1);
    std::memcpy(pCopy, pText, nLength);
    pCopy[nLength] = 0;
    return pCopy;
}

char* COrvelTagData1::AllocTextSpace(std::size_t nSize) {
    if (nSize <= static_cast<std::size_t>(STR_BLOCK_SIZE - m_nStrBlockUsed)) {
        char* p = m_pStrBlock + m_nStrBlockUsed;
        m_nStrBlockUsed += static_cast<int>(nSize);
        return p;
    }
    return AllocStringSpace(nSize);
}

char* COrvelTagData1::AllocStringSpace(std::size_t nSize) {
    if (nSize > STR_BLOCK_SIZE) {
        return static_cast<char*>(AllocRecorded(m_arrStrBlock, nSize));
    }
    // The rest of the current block stays empty for good.
    char* pBlock = static_cast<char*>(AllocRecorded(m_arrStrBlock, STR_BLOCK_SIZE));
    m_pStrBlock = pBlock;
    m_nStrBlockUsed = static_cast<int>(nSize);
    return pBlock;
}

void* COrvelTagData1::AllocList(std::size_t nSize) {
    nSize = (nSize + 7) & ~static_cast<std::size_t>(7);
    if (m_pListBlock == nullptr || nSize > kListBlockSize / 4 || nSize > kListBlockSize - m_nListBlockUsed) {
        return AllocListSpace(nSize);
    }
    void* p = m_pListBlock + m_nListBlockUsed;
    m_nListBlockUsed += nSize;
    return p;
}

void* COrvelTagData1::AllocListSpace(std::size_t nSize) {
    if (nSize > kListBlockSize / 4) {  // a long list gets an allocation of its own
        return AllocRecorded(m_arrListBlock, nSize);
    }
    char* pBlock = static_cast<char*>(AllocRecorded(m_arrListBlock, kListBlockSize));
    m_pListBlock = pBlock;
    m_nListBlockUsed = nSize;
    return pBlock;
}

template <class T>
T* COrvelTagData1::GrowList(T* pOld, int nCount, int& nCapacity) {
    if (nCapacity > (1 << 29)) {
        OrvelThrowMemoryException();
    }
    return ResizeList(pOld, nCount, nCapacity, nCapacity == 0 ? 2 : nCapacity * 2);
}

template <class T>
T* COrvelTagData1::ResizeList(T* pOld, int nCount, int& nCapacity, int nNew) {
    T* pNew = static_cast<T*>(AllocList(sizeof(T) * static_cast<std::size_t>(nNew)));
    if (nCount > 0) {
        std::memcpy(pNew, pOld, sizeof(T) * static_cast<std::size_t>(nCount));
    }
    nCapacity = nNew;  // the old list stays in the arena until the store goes
    return pNew;
}

int COrvelTagData1::CompareName(const char* pszStored, const char* pszQuery) const {
    if (pszStored == nullptr || pszQuery == nullptr) {
        return pszStored == pszQuery ? 0 : (pszStored == nullptr ? -1 : 1);
    }
    if (GetNoCase()) {
        return OrvelCompareNoCase(pszStored, pszQuery);
    }
    // Most names that differ do so in their first byte.
    return *pszStored != *pszQuery
               ? (static_cast<unsigned char>(*pszStored) < static_cast<unsigned char>(*pszQuery) ? -1 : 1)
               : std::strcmp(pszStored, pszQuery);
}

COrvelTagPosition COrvelTagData1::AddTag(COrvelTagPosition posParent, const char* pszName,
                                         const char* pszValue, ORVEL_TAGMODE eMode) {
    // The parent's record does not move when records are added.
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr) {
        return COrvelTagPosition();
    }
    const int n = NewTagData(AllocString(pszName), eMode, 0);
    if (pszValue != nullptr) {
        GetTagData(COrvelTagPosition(n))->pszValue = AllocString(pszValue);
    }
    return AddChild(pParent, n);
}

COrvelTagPosition COrvelTagData1::AddTag(COrvelTagPosition posParent, const char* pName,
                                         std::size_t nNameLength, ORVEL_TAGMODE eMode, int nAttrCount) {
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr) {
        return COrvelTagPosition();
    }
    return AddChild(pParent, NewTagData(AllocString(pName, nNameLength), eMode, nAttrCount));
}

COrvelTagPosition COrvelTagData1::AddPooledTag(COrvelTagPosition posParent, const char* pszName,
                                               ORVEL_TAGMODE eMode, int nAttrCount) {
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr) {
        return COrvelTagPosition();
    }
    return AddChild(pParent, NewTagData(pszName, eMode, nAttrCount));
}

COrvelTagPosition COrvelTagData1::AddChild(stTagData* pParent, int n) {
    if (pParent->nChildCount == pParent->nChildCapacity) {
        pParent->pChildArray = GrowList(pParent->pChildArray, pParent->nChildCount, pParent->nChildCapacity);
    }
    pParent->pChildArray[pParent->nChildCount++] = static_cast<std::uint32_t>(n);
    return COrvelTagPosition(n);
}

COrvelTagPosition COrvelTagData1::GetTagPosition(COrvelTagPosition posParent, const char* pszName,
                                                 int nIndex) {
    stTagData* pParent = GetTagData(posParent);
    if (pParent == nullptr || nIndex < 0) {
        return COrvelTagPosition();
    }
    for (int i = 0; i < pParent->nChildCount; ++i) {
        COrvelTagPosition child(static_cast<int>(pParent->pChildArray[i]));
        if (CompareName(GetTagData(child)->pszName, pszName) == 0 && nIndex-- == 0) {
            return child;
        }
    }
    return COrvelTagPosition();
}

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

int COrvelTagData1::DeleteTag(COrvelTagPosition, int) {
    return 0;
}

int COrvelTagData1::DeleteTag(COrvelTagPosition, const char*, int) {
    return 0;
}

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
    pData->pszName = AllocString(pszName);
    return 1;
}

int COrvelTagData1::SetValue(COrvelTagPosition pos, const char* pszValue) {
    return SetValue(pos, pszValue, pszValue == nullptr ? 0 : std::strlen(pszValue));
}

int COrvelTagData1::SetValue(COrvelTagPosition pos, const char* pValue, std::size_t nLength) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    pData->pszValue = AllocString(pValue, nLength);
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

int COrvelTagData1::FindListedAttr(stTagData* pData, const char* pszName) {
    if (pData->pAttrIndex != nullptr && pszName != nullptr) {
        return FindIndexedAttr(pData, pszName);
    }
    for (int i = 0; i < pData->nAttrCount; ++i) {
        if (CompareName(pData->pAttrArray[i].pszName, pszName) == 0) {
            return i;
        }
    }
    return -1;
}

int COrvelTagData1::FindIndexedAttr(stTagData* pData, const char* pszName) {
    AttrIndex* pIndex = static_cast<AttrIndex*>(pData->pAttrIndex);
    for (unsigned h = HashName(pszName, m_bNoCase) & pIndex->nMask;; h = (h + 1) & pIndex->nMask) {
        int nSlot = pIndex->aSlot[h];
        if (nSlot == 0) {
            return -1;
        }
        if (CompareName(pData->pAttrArray[nSlot - 1].pszName, pszName) == 0) {
            return nSlot - 1;
        }
    }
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
    return pData != nullptr && FindAttr(pData, pszName) >= 0 ? 1 : 0;
}

void COrvelTagData1::IndexAttr(stTagData* pData, int nAttr) {
    AttrIndex* pIndex = static_cast<AttrIndex*>(pData->pAttrIndex);
    int nFirst = nAttr;
    if (pIndex == nullptr) {
        // A power of two, at least twice the capacity: never more than half full.
        unsigned nSlots = 16;
        while (nSlots < static_cast<unsigned>(pData->nAttrCapacity) * 2) {
            nSlots *= 2;
        }
        pIndex = static_cast<AttrIndex*>(AllocList(sizeof(AttrIndex) + sizeof(int) * (nSlots - 1)));
        pIndex->nMask = nSlots - 1;
        std::memset(pIndex->aSlot, 0, sizeof(int) * nSlots);
        nFirst = 0;
    }
    for (int k = nFirst; k <= nAttr; ++k) {
        const char* pszKey = pData->pAttrArray[k].pszName;
        if (pszKey == nullptr) {
            continue;  // unnamed attributes are looked up by a scan
        }
        unsigned h = HashName(pszKey, m_bNoCase) & pIndex->nMask;
        while (pIndex->aSlot[h] != 0) {
            h = (h + 1) & pIndex->nMask;
        }
        pIndex->aSlot[h] = k + 1;
    }
    pData->pAttrIndex = pIndex;
}

int COrvelTagData1::SetAttr(COrvelTagPosition pos, const char* pszName, const char* pszValue) {
    return SetAttr(pos, pszName, pszName == nullptr ? 0 : std::strlen(pszName), pszValue,
                   pszValue == nullptr ? 0 : std::strlen(pszValue));
}

int COrvelTagData1::SetAttr(COrvelTagPosition pos, const char* pName, std::size_t nNameLength,
                            const char* pValue, std::size_t nValueLength) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    const char* pszName = AllocString(pName, nNameLength);
    const char* pszValue = AllocString(pValue, nValueLength);
    // An empty name is looked up as "", which no stored name equals.
    StoreAttr(pData, pName == nullptr ? nullptr : (pszName == nullptr ? "" : pszName), pszName, pszValue);
    return 1;
}

int COrvelTagData1::SetPooledAttr(COrvelTagPosition pos, const char* pszName, const char* pszValue) {
    stTagData* pData = GetTagData(pos);
    if (pData == nullptr) {
        return 0;
    }
    StoreAttr(pData, pszName == nullptr ? "" : pszName, pszName, pszValue);
    return 1;
}

void COrvelTagData1::StoreAttr(stTagData* pData, const char* pszKey, const char* pszName,
                               const char* pszValue) {
    int i = FindAttr(pData, pszKey);
    if (i >= 0) {
        pData->pAttrArray[i].pszValue = pszValue;
        return;
    }
    if (pData->nAttrCount == pData->nAttrCapacity) {
        pData->pAttrArray = GrowList(pData->pAttrArray, pData->nAttrCount, pData->nAttrCapacity);
        if (pData->nAttrCapacity > kAttrIndexThreshold) {
            pData->pAttrIndex = nullptr;  // rebuilt below for the new capacity
        }
    }
    const int n = pData->nAttrCount;
    pData->pAttrArray[n].pszName = pszName;
    pData->pAttrArray[n].pszValue = pszValue;
    if (pData->nAttrCapacity > kAttrIndexThreshold) {
        IndexAttr(pData, n);
    }
    pData->nAttrCount = n + 1;
}
