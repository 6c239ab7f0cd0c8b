// COrvelTagData1: the append-only store of one document's tree. Tags are
// records named by their index (COrvelTagPosition) that never move and are never
// removed; texts are copied into a pool freed only with the store; child lists
// and attribute arrays come from the store's own arena. Not exported: hosts
// reach a store only through tag handles.
#pragma once

#include <cstdint>
#include <cstring>

#include "OrvelArray.h"
#include "OrvelOutOfLine.h"
#include "OrvelString.h"
#include "OrvelTagTypes.h"
#include "VornBase.h"

// One attribute as kept in the store.
struct COrvelTagAttrData {
    const char* pszName = nullptr;
    const char* pszValue = nullptr;
};

class COrvelTagData1 : public CVornBaseClass {
public:
    COrvelTagData1();
    ~COrvelTagData1() override;
    COrvelTagData1(const COrvelTagData1&) = delete;
    COrvelTagData1& operator=(const COrvelTagData1&) = delete;

    virtual int Initialize(int bNoCase, ORVEL_SPACEMODE eSpaceMode);
    COrvelTagPosition GetRootPosition() const { return m_posRoot; }

    COrvelTagPosition AddTag(COrvelTagPosition posParent, const char* pszName, const char* pszValue,
                             ORVEL_TAGMODE eMode);
    // A new last child without a value, its name given as bytes and length (as
    // the parser holds it): no strlen. Texts are kept zero-terminated and read up
    // to their first zero byte, as with the zero-terminated forms. Room is made
    // for nAttrCount attributes at once (the parser knows a head's count before
    // it stores them): no growth, no outgrown arrays left in the arena.
    COrvelTagPosition AddTag(COrvelTagPosition posParent, const char* pName, std::size_t nNameLength,
                             ORVEL_TAGMODE eMode, int nAttrCount);
    COrvelTagPosition GetTagPosition(COrvelTagPosition posParent, int nIndex) const {
        const stTagData* pParent = GetTagData(posParent);
        if (pParent == nullptr || nIndex < 0 || nIndex >= pParent->nChildCount) {
            return COrvelTagPosition();
        }
        return COrvelTagPosition(static_cast<int>(pParent->pChildArray[nIndex]));
    }
    COrvelTagPosition GetTagPosition(COrvelTagPosition posParent, const char* pszName, int nIndex);
    int GetTagCount(COrvelTagPosition posParent, const char* pszName) {
        if (pszName != nullptr) {
            return CountNamedChildren(posParent, pszName);
        }
        const stTagData* pParent = GetTagData(posParent);
        return pParent == nullptr ? 0 : pParent->nChildCount;
    }
    int IsTagExist(COrvelTagPosition posParent, const char* pszName, int nIndex);
    int DeleteTag(COrvelTagPosition posParent, int nIndex);
    int DeleteTag(COrvelTagPosition posParent, const char* pszName, int nIndex);

    int GetName(COrvelTagPosition pos, CString& strName);
    int GetValue(COrvelTagPosition pos, CString& strValue);
    int GetNameAndValue(COrvelTagPosition pos, CString& strName, CString& strValue);
    int GetTagMode(COrvelTagPosition pos, ORVEL_TAGMODE& eMode) const {
        const stTagData* pData = GetTagData(pos);
        if (pData == nullptr) {
            return 0;
        }
        eMode = pData->eTagMode;
        return 1;
    }
    int SetName(COrvelTagPosition pos, const char* pszName);
    int SetValue(COrvelTagPosition pos, const char* pszValue);
    int SetValue(COrvelTagPosition pos, const char* pValue, std::size_t nLength);
    int SetTagMode(COrvelTagPosition pos, ORVEL_TAGMODE eMode);

    int GetAttrCount(COrvelTagPosition pos) {
        stTagData* pData = GetTagData(pos);
        return pData == nullptr ? 0 : pData->nAttrCount;
    }
    int GetAttr(COrvelTagPosition pos, int nIndex, CString& strName, CString& strValue);
    int GetAttr(COrvelTagPosition pos, const char* pszName, CString& strValue);
    int IsAttrExist(COrvelTagPosition pos, const char* pszName);
    int SetAttr(COrvelTagPosition pos, const char* pszName, const char* pszValue);
    int SetAttr(COrvelTagPosition pos, const char* pName, std::size_t nNameLength, const char* pValue,
                std::size_t nValueLength);

    // For the parser, which cuts a head's texts out of one copy of the head in
    // the pool: room for nSize bytes there, kept as long as the store.
    char* AllocTextSpace(std::size_t nSize);
    // AddTag, SetAttr and SetValue for texts already in this store's pool:
    // zero-terminated and not empty, or null for none (an empty text); kept as
    // they are, with no copy.
    COrvelTagPosition AddPooledTag(COrvelTagPosition posParent, const char* pszName, ORVEL_TAGMODE eMode,
                                   int nAttrCount);
    int SetPooledAttr(COrvelTagPosition pos, const char* pszName, const char* pszValue);
    int SetPooledValue(COrvelTagPosition pos, const char* pszValue) {
        stTagData* pData = GetTagData(pos);
        if (pData == nullptr) {
            return 0;
        }
        pData->pszValue = pszValue;
        return 1;
    }

    // One tag's record as the writer reads it, looked up once instead of on every
    // call: the stored texts themselves, pointers into the pool (null for no
    // text) that stay valid as long as the store. See CTagView below.
    class CTagView;
    CTagView GetTagView(COrvelTagPosition pos) const;

    enum { TAG_BLOCK_SIZE = 10000, STR_BLOCK_SIZE = 1000000 };

private:
    struct stTagData {
        ORVEL_TAGMODE eTagMode;
        int nChildCount;
        int nChildCapacity;
        int nAttrCount;
        int nAttrCapacity;
        const char* pszName;
        const char* pszValue;
        COrvelTagAttrData* pAttrArray;  // null until the first attribute
        std::uint32_t* pChildArray;     // null until the first child
        void* pAttrIndex;               // lookup table of a tag with many attributes
    };

    int NewTagData(const char* pszPooledName, ORVEL_TAGMODE eMode, int nAttrCount);
    COrvelTagPosition AddChild(stTagData* pParent, int n);
    ORVEL_COLD void AddTagBlock();
    stTagData* GetTagData(COrvelTagPosition pos) const {
        if (pos.m_nIndex < 0 || pos.m_nIndex >= m_nTagCount) {
            return nullptr;
        }
        const int nBlock = pos.m_nIndex / TAG_BLOCK_SIZE;
        if (nBlock >= m_arrTagBlock.GetSize()) {
            return nullptr;  // left behind by a failed allocation
        }
        return static_cast<stTagData*>(m_arrTagBlock[nBlock]) + pos.m_nIndex % TAG_BLOCK_SIZE;
    }
    int CompareName(const char* pszStored, const char* pszQuery) const;
    int CountNamedChildren(COrvelTagPosition posParent, const char* pszName);
    const char* AllocString(const char* pszText) {
        return pszText == nullptr ? nullptr : AllocString(pszText, std::strlen(pszText));
    }
    // A pooled copy of nLength bytes with a zero after them; null for an empty text.
    const char* AllocString(const char* pText, std::size_t nLength);
    // Room for a text of nSize bytes that the current pool block cannot take.
    ORVEL_COLD char* AllocStringSpace(std::size_t nSize);
    int GetNoCase() const { return m_bNoCase; }
    void* AllocList(std::size_t nSize);
    // Room for a list that the current arena block cannot take.
    ORVEL_COLD void* AllocListSpace(std::size_t nSize);
    template <class T>
    T* GrowList(T* pOld, int nCount, int& nCapacity);
    template <class T>
    T* ResizeList(T* pOld, int nCount, int& nCapacity, int nNew);
    // The index of the tag's attribute of that name; -1 when none.
    int FindAttr(stTagData* pData, const char* pszName) {
        return pData->nAttrCount == 0 ? -1 : FindListedAttr(pData, pszName);
    }
    int FindListedAttr(stTagData* pData, const char* pszName);
    // Gives the attribute found by pszKey the value, or appends (pszName, pszValue).
    void StoreAttr(stTagData* pData, const char* pszKey, const char* pszName, const char* pszValue);
    // The lookup table's part: a tag with many attributes.
    ORVEL_COLD int FindIndexedAttr(stTagData* pData, const char* pszName);
    ORVEL_COLD void IndexAttr(stTagData* pData, int nAttr);

    int m_bNoCase;
    ORVEL_SPACEMODE m_eSpaceMode;
    CPtrArray m_arrTagBlock;  // blocks of TAG_BLOCK_SIZE records
    int m_nTagCount;          // records allocated so far
    COrvelTagPosition m_posRoot;
    CPtrArray m_arrStrBlock;   // every block of the string pool
    char* m_pStrBlock;         // the current pool block
    int m_nStrBlockUsed;       // bytes used in it (all while there is no block)
    CPtrArray m_arrListBlock;  // every block of the list arena
    char* m_pListBlock;        // the current arena block
    std::size_t m_nListBlockUsed;
};

// The answers of GetTagTexts, GetAttrCount, GetAttrTexts, GetTagCount (no name)
// and GetTagPosition (by index) for one tag, read from its record in place. A
// record never moves, and its counts and lists are read anew on every call, so
// a view follows every edit of its tag and stays valid as long as the store. A
// view of no tag answers as those calls do for a missing tag.
class COrvelTagData1::CTagView {
public:
    explicit CTagView(const stTagData* pData) : m_pData(pData) {}

    int GetTagTexts(ORVEL_TAGMODE& eMode, const char*& pszName, const char*& pszValue) const {
        if (m_pData == nullptr) {
            return 0;
        }
        eMode = m_pData->eTagMode;
        pszName = m_pData->pszName;
        pszValue = m_pData->pszValue;
        return 1;
    }
    int GetAttrCount() const { return m_pData == nullptr ? 0 : m_pData->nAttrCount; }
    int GetAttrTexts(int nIndex, const char*& pszName, const char*& pszValue) const {
        if (m_pData == nullptr || nIndex < 0 || nIndex >= m_pData->nAttrCount) {
            return 0;
        }
        pszName = m_pData->pAttrArray[nIndex].pszName;
        pszValue = m_pData->pAttrArray[nIndex].pszValue;
        return 1;
    }
    int GetTagCount() const { return m_pData == nullptr ? 0 : m_pData->nChildCount; }
    COrvelTagPosition GetTagPosition(int nIndex) const {
        if (m_pData == nullptr || nIndex < 0 || nIndex >= m_pData->nChildCount) {
            return COrvelTagPosition();
        }
        return COrvelTagPosition(static_cast<int>(m_pData->pChildArray[nIndex]));
    }

private:
    const stTagData* m_pData;
};

inline COrvelTagData1::CTagView COrvelTagData1::GetTagView(COrvelTagPosition pos) const {
    return CTagView(GetTagData(pos));
}
