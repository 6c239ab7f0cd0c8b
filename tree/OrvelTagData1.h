// COrvelTagData1: the append-only store of one document's tree. Tags are
// records named by their index (COrvelTagPosition) that never move and are never
// removed; texts are copied into a pool freed only with the store; child lists
// and attribute arrays come from the store's own arena. Not exported: hosts
// reach a store only through tag handles.
#pragma once

#include <cstdint>
#include <cstring>

#include "OrvelArray.h"
#include "OrvelCodePage.h"
#include "OrvelNameHash.h"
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
    struct stTagData;
    friend class COrvelTagMerge;  // joins the stores of a parallel read's parts into one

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
    char* AllocTextSpace(std::size_t nSize) {
        if (nSize <= static_cast<std::size_t>(m_pStrEnd - m_pStrNext)) {
            char* p = m_pStrNext;
            m_pStrNext += nSize;
            return p;
        }
        return AllocStringSpace(nSize);
    }
    // A tag's record as the parser holds it while it fills the tag in, so that
    // each step finds it without a lookup by position: records never move, so
    // it stays valid as long as the store. Null for no tag.
    class CPooledTag {
    public:
        CPooledTag() = default;

    private:
        friend class COrvelTagData1;
        explicit CPooledTag(stTagData* pData) : m_pData(pData) {}
        stTagData* m_pData = nullptr;
    };
    CPooledTag GetPooledTag(COrvelTagPosition pos) const { return CPooledTag(GetTagData(pos)); }
    // AddTag, SetAttr and SetValue for texts already in this store's pool:
    // zero-terminated and not empty, or null for none (an empty text); kept as
    // they are, with no copy. AddPooledTag makes the tag with room for
    // nAttrCount attributes, which the caller writes in place (*ppAttrs; null
    // when the parent is null, and then so is the tag) and then stores with
    // SetPooledAttrs.
    CPooledTag AddPooledTag(CPooledTag parent, const char* pszName, ORVEL_TAGMODE eMode, int nAttrCount,
                            COrvelTagAttrData** ppAttrs) {
        if (parent.m_pData == nullptr) {
            *ppAttrs = nullptr;
            return CPooledTag();
        }
        int n = 0;
        stTagData* pData = NewTagData(pszName, eMode, nAttrCount, n);
        *ppAttrs = pData->pAttrArray;
        AddChild(parent.m_pData, pData);
        return CPooledTag(pData);
    }
    // Attributes that gave their value to an earlier one of equal name, since
    // the store was made, and the last one's name: a reader compares the count
    // around its SetAttr or SetPooledAttrs calls.
    long long ReplacedAttrCount() const { return m_nReplacedAttrs; }
    const char* LastReplacedAttrName() const { return m_pszLastReplaced; }
    // The nAttrCount attributes written in the room, stored as SetAttr stores
    // them one by one: one whose name equals an earlier one's gives that one its
    // value and goes; unnamed ones stay. pNameLengths holds the names' lengths.
    int SetPooledAttrs(CPooledTag tag, int nAttrCount, const int* pNameLengths) {
        stTagData* pData = tag.m_pData;
        if (pData == nullptr) {
            return 0;
        }
        if (nAttrCount <= 1 || (!m_bNoCase && nAttrCount <= kAttrIndexThreshold &&
                                NamesDifferInFirstByte(pData->pAttrArray, nAttrCount))) {
            pData->nAttrCount = nAttrCount;  // no two names can be equal
        } else {
            StoreAttrs(pData, nAttrCount, pNameLengths);
        }
        return 1;
    }
    int SetPooledValue(CPooledTag tag, const char* pszValue) {
        stTagData* pData = tag.m_pData;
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

    // Beyond the described operations, for handles that walk the tree every way
    // and edit it in place. A record as a handle holds it, so that it is looked
    // up once, not on every call: records never move, so it stays valid as long
    // as the store (also after its tag has been taken out of the tree). Null for
    // a position that names no tag.
    const void* GetTagRecord(COrvelTagPosition pos) const { return GetTagData(pos); }
    static CTagView ViewOfRecord(const void* pRecord);
    // The parent of the record's tag; the invalid position for the root, for a
    // tag taken out of the tree and for null.
    static COrvelTagPosition GetParentPosition(const void* pRecord) {
        return pRecord == nullptr ? COrvelTagPosition() : COrvelTagPosition(Record(pRecord)->nParent);
    }
    // The sibling nStep places after (before, when negative) the record's tag;
    // the invalid position past either end and for a tag without a parent.
    COrvelTagPosition GetSiblingPosition(const void* pRecord, int nStep) const {
        if (pRecord == nullptr || Record(pRecord)->nParent < 0) {
            return COrvelTagPosition();
        }
        const stTagData* pData = Record(pRecord);
        return GetTagPosition(COrvelTagPosition(pData->nParent), pData->nSlot + nStep);
    }
    // The place of the record's tag among its parent's children; -1 without a parent.
    static int GetPlace(const void* pRecord) { return pRecord == nullptr ? -1 : Record(pRecord)->nSlot; }
    // GetAttr by name, giving the stored text (null for none): no copy.
    int GetAttrText(COrvelTagPosition pos, const char* pszName, const char*& pszValue) {
        stTagData* pData = GetTagData(pos);
        const int i = pData == nullptr ? -1 : FindAttr(pData, pszName);
        pszValue = i < 0 ? nullptr : pData->pAttrArray[i].pszValue;
        return i < 0 ? 0 : 1;
    }
    // AddTag at place nIndex of the parent's children (0 to their count; the
    // children from there move one place on): the new tag's position; the
    // invalid position, with nothing made, for a missing parent or a bad place.
    COrvelTagPosition InsertTag(COrvelTagPosition posParent, int nIndex, const char* pszName,
                                const char* pszValue, ORVEL_TAGMODE eMode);
    // Takes the child at posChild out of the parent's children: 1; 0 when it is
    // not one of them. Its record, its texts and everything below it stay as
    // they are, so handles on them read as before; it is no longer in the tree.
    int RemoveTag(COrvelTagPosition posParent, COrvelTagPosition posChild);
    // Takes the first attribute whose name compares equal out of the tag: 1;
    // 0 when there is none. The others keep their order.
    int RemoveAttr(COrvelTagPosition pos, const char* pszName);

    // Records come in blocks of a power of two, so that a position's block and
    // slot are a shift and a mask.
    enum { TAG_BLOCK_SHIFT = 14, TAG_BLOCK_SIZE = 1 << TAG_BLOCK_SHIFT, STR_BLOCK_SIZE = 1000000 };
    // The arena of child lists, attribute arrays and lookup tables: blocks of
    // 1 MiB; a list of more than a quarter of that which the current block
    // cannot take gets a block of its own.
    static constexpr std::size_t kListBlockSize = 1 << 20;

private:
    struct stTagData {
        const char* pszName;
        const char* pszValue;
        COrvelTagAttrData* pAttrArray;  // null until the first attribute
        std::uint32_t* pChildArray;     // null until the first child
        ORVEL_TAGMODE eTagMode;
        int nAttrCount;
        int nAttrCapacity;
        int nChildCount;  // the list's room is implied: see ChildListGrows
        int nSelf;        // the record's own index
        int nParent;      // the parent's index; -1 for the root and for a tag taken out of the tree
        int nSlot;        // the tag's place in its parent's child list; -1 when it has no parent
    };

    static const stTagData* Record(const void* pRecord) { return static_cast<const stTagData*>(pRecord); }
    // A new record, its index in n.
    stTagData* NewTagData(const char* pszPooledName, ORVEL_TAGMODE eMode, int nAttrCount, int& n) {
        n = m_nTagCount++;
        if ((n >> TAG_BLOCK_SHIFT) == m_arrTagBlock.GetSize()) {
            AddTagBlock();  // also after an earlier block failed to be made
        }
        stTagData* pData =
            static_cast<stTagData*>(m_arrTagBlock[n >> TAG_BLOCK_SHIFT]) + (n & (TAG_BLOCK_SIZE - 1));
        *pData = stTagData();
        pData->nSelf = n;
        pData->nParent = -1;
        pData->nSlot = -1;
        pData->eTagMode = eMode;
        pData->pszName = pszPooledName;
        if (nAttrCount > 0) {
            pData->pAttrArray = AllocAttrArray(nAttrCount);
            pData->nAttrCapacity = nAttrCount;
        }
        return pData;
    }
    // A child list has room for four children, then for each power of two up
    // to the next: it grows when a child is added at a count of 0, 4, 8, 16, ...
    static bool ChildListGrows(int nCount) {
        return ((nCount & 3) | (nCount & (nCount - 1))) == 0;  // 0, or a power of two from 4 on
    }
    COrvelTagPosition AddChild(stTagData* pParent, stTagData* pChild) {
        const int n = pChild->nSelf;
        pChild->nParent = pParent->nSelf;
        pChild->nSlot = pParent->nChildCount;
        if (ChildListGrows(pParent->nChildCount)) {
            if (pParent->nChildCount == 0) {
                // Most parents' first list, made without a call.
                pParent->pChildArray = static_cast<std::uint32_t*>(AllocList(sizeof(std::uint32_t) * 4));
            } else {
                GrowChildList(pParent);
            }
        }
        pParent->pChildArray[pParent->nChildCount++] = static_cast<std::uint32_t>(n);
        return COrvelTagPosition(n);
    }
    // A list twice as long, for a parent whose list is full.
    ORVEL_NOINLINE void GrowChildList(stTagData* pParent);
    ORVEL_COLD void AddTagBlock();
    stTagData* GetTagData(COrvelTagPosition pos) const {
        if (static_cast<unsigned>(pos.m_nIndex) >= static_cast<unsigned>(m_nTagCount)) {
            return nullptr;
        }
        const int nBlock = pos.m_nIndex >> TAG_BLOCK_SHIFT;
        if (nBlock >= m_arrTagBlock.GetSize()) {
            return nullptr;  // left behind by a failed allocation
        }
        return static_cast<stTagData*>(m_arrTagBlock[nBlock]) + (pos.m_nIndex & (TAG_BLOCK_SIZE - 1));
    }
    // 0 when the names are equal (callers test for 0 only, but the ordered
    // tree of a tag's attributes uses the sign too): null equals null only,
    // and under bNoCase names compare as OrvelCompareNoCase does.
    int CompareName(const char* pszStored, const char* pszQuery) const {
        ORVEL_COUNT_NAME_COMPARISON();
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
    int CountNamedChildren(COrvelTagPosition posParent, const char* pszName);
    const char* AllocString(const char* pszText) {
        return pszText == nullptr ? nullptr : AllocString(pszText, std::strlen(pszText));
    }
    // A pooled copy of nLength bytes with a zero after them; null for an empty text.
    const char* AllocString(const char* pText, std::size_t nLength);
    // Room for a text of nSize bytes that the current pool block cannot take.
    ORVEL_COLD char* AllocStringSpace(std::size_t nSize);
    int GetNoCase() const { return m_bNoCase; }
    // Room for a list in the arena, in steps of 8 bytes.
    void* AllocList(std::size_t nSize) {
        nSize = (nSize + 7) & ~static_cast<std::size_t>(7);
        if (nSize <= static_cast<std::size_t>(m_pListEnd - m_pListNext)) {
            void* p = m_pListNext;
            m_pListNext += nSize;
            return p;
        }
        return AllocListSpace(nSize);
    }
    // Room for a list that the current arena block cannot take.
    ORVEL_COLD void* AllocListSpace(std::size_t nSize);
    // An attribute array of that room. With room for more than
    // kAttrIndexThreshold, the 8 bytes before it hold the address of its lookup
    // table (null until made): most records need no field for one.
    COrvelTagAttrData* AllocAttrArray(int nCapacity) {
        const std::size_t nSize = sizeof(COrvelTagAttrData) * static_cast<std::size_t>(nCapacity);
        if (nCapacity <= kAttrIndexThreshold) {
            return static_cast<COrvelTagAttrData*>(AllocList(nSize));
        }
        void** pIndexField = static_cast<void**>(AllocList(sizeof(void*) + nSize));
        *pIndexField = nullptr;
        return reinterpret_cast<COrvelTagAttrData*>(pIndexField + 1);
    }
    static void* AttrIndexOf(const stTagData* pData) {
        return pData->nAttrCapacity > kAttrIndexThreshold
                   ? reinterpret_cast<void* const*>(pData->pAttrArray)[-1]
                   : nullptr;
    }
    static void SetAttrIndex(stTagData* pData, void* pIndex) {
        reinterpret_cast<void**>(pData->pAttrArray)[-1] = pIndex;
    }
    // The index of the tag's attribute of that name; -1 when none.
    int FindAttr(stTagData* pData, const char* pszName) {
        return pData->nAttrCount == 0 ? -1 : FindListedAttr(pData, pszName);
    }
    int FindListedAttr(stTagData* pData, const char* pszName);
    // Whether the n attributes are all named and no two names begin with the
    // same byte (then, compared exactly, none equals another): most heads' are.
    static bool NamesDifferInFirstByte(const COrvelTagAttrData* pAttr, int n) {
        for (int i = 0; i < n; ++i) {
            if (pAttr[i].pszName == nullptr) {
                return false;
            }
            for (int j = 0; j < i; ++j) {
                if (*pAttr[j].pszName == *pAttr[i].pszName) {
                    return false;
                }
            }
        }
        return true;
    }
    // SetPooledAttrs for two attributes or more.
    ORVEL_NOINLINE void StoreAttrs(stTagData* pData, int nAttrCount, const int* pNameLengths);
    // Gives the attribute found by pszKey the value, or appends (pszName, pszValue).
    ORVEL_NOINLINE void StoreAttr(stTagData* pData, const char* pszKey, const char* pszName,
                                  const char* pszValue);
    // The lookup table's part (OrvelAttrIndex.cpp): a tag with more than
    // kAttrIndexThreshold attributes' room. FindIndexedAttr only looks;
    // FindOrIndexAttr looks before a new attribute is stored, and turns the
    // table into a tree when a probe runs long; IndexAttrs enters the attribute
    // at nAttrCount, making a table first where the tag has none.
    enum { kAttrIndexThreshold = 8 };
    ORVEL_NOINLINE int FindIndexedAttr(stTagData* pData, const char* pszName);
    ORVEL_NOINLINE int FindOrIndexAttr(stTagData* pData, const char* pszName);
    ORVEL_NOINLINE void IndexAttrs(stTagData* pData, void* pOldIndex);
    // StoreAttrs for a tag with many: its table made and filled in one pass.
    void StoreIndexedAttrs(stTagData* pData, int nAttrCount, const int* pNameLengths);
    // A table (or with bTree, a tree) of attributes 0 to nCount - 1 in place of
    // the tag's; a table becomes a tree when a probe runs long.
    void BuildAttrIndex(stTagData* pData, int nCount, bool bTree);
    void* NewAttrIndex(const stTagData* pData, bool bTree);
    // The first attribute of that name by a scan of the array; -1 when none.
    int ScanAttrs(const stTagData* pData, const char* pszName) const;
    class CAttrLookup;

    int m_bNoCase;
    long long m_nReplacedAttrs = 0;
    const char* m_pszLastReplaced = nullptr;
    void NoteReplacedAttr(const char* pszName) {
        ++m_nReplacedAttrs;
        m_pszLastReplaced = pszName;
    }
    ORVEL_SPACEMODE m_eSpaceMode;
    CPtrArray m_arrTagBlock;  // blocks of TAG_BLOCK_SIZE records
    int m_nTagCount;          // records allocated so far
    COrvelTagPosition m_posRoot;
    CPtrArray m_arrStrBlock;   // every block of the string pool
    char* m_pStrNext;          // the free room of the current pool block (none while there is no block)
    char* m_pStrEnd;           // and its end
    CPtrArray m_arrListBlock;  // every block of the list arena
    char* m_pListNext;         // the free room of the current arena block (none while there is no block)
    char* m_pListEnd;          // and its end
    OrvelHashKey m_hashKey;    // the key of the lookup tables' hash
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

inline COrvelTagData1::CTagView COrvelTagData1::ViewOfRecord(const void* pRecord) {
    return CTagView(Record(pRecord));
}
