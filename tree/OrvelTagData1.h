// SPDX-License-Identifier: MIT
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
#include "OrvelTag1.h"
#include "OrvelTagTypes.h"
#include "VornBase.h"

// The length the store keeps beside a text, in a field of type Length: its
// bytes up to the zero after them, or the field's highest value for a text of
// that many bytes or more, whose length is measured when it is asked for (see
// COrvelTagData1::TextOf).
template <class Length>
Length OrvelKeptLength(std::size_t nLength) {
    const Length nLong = static_cast<Length>(~Length());
    return nLength < nLong ? static_cast<Length>(nLength) : nLong;
}

// One attribute as kept in the store: its texts (null for none) and their lengths (0 for none).
struct COrvelTagAttrData {
    const char* pszName = nullptr;
    const char* pszValue = nullptr;
    std::uint32_t nNameLength = 0;
    std::uint32_t nValueLength = 0;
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
    // zero-terminated and not empty, with their lengths (no zero byte before
    // the end), or null and 0 for none (an empty text); kept as they are, with
    // no copy. AddPooledTag makes the tag with room for nAttrCount attributes,
    // which the caller writes in place, lengths included (*ppAttrs; null when
    // the parent is null, and then so is the tag) and then stores with
    // SetPooledAttrs.
    CPooledTag AddPooledTag(CPooledTag parent, const char* pszName, int nNameLength, ORVEL_TAGMODE eMode,
                            int nAttrCount, COrvelTagAttrData** ppAttrs) {
        if (parent.m_pData == nullptr) {
            *ppAttrs = nullptr;
            return CPooledTag();
        }
        int n = 0;
        stTagData* pData = NewTagData(pszName, static_cast<std::size_t>(nNameLength), eMode, nAttrCount, n);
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
    // value and goes; unnamed ones stay.
    int SetPooledAttrs(CPooledTag tag, int nAttrCount) {
        stTagData* pData = tag.m_pData;
        if (pData == nullptr) {
            return 0;
        }
        if (nAttrCount <= 1 || (!m_bNoCase && nAttrCount <= kAttrIndexThreshold &&
                                NamesDifferInFirstByte(pData->pAttrArray, nAttrCount))) {
            pData->nAttrCount = nAttrCount;  // no two names can be equal
        } else {
            StoreAttrs(pData, nAttrCount);
        }
        return 1;
    }
    int SetPooledValue(CPooledTag tag, const char* pszValue, int nLength) {
        stTagData* pData = tag.m_pData;
        if (pData == nullptr) {
            return 0;
        }
        pData->pszValue = pszValue;
        pData->nValueLength = OrvelKeptLength<std::uint16_t>(static_cast<std::size_t>(nLength));
        return 1;
    }

    // The answers of a view (below) for a tag the parser holds, and the number of its children.
    class CTagView;
    static CTagView ViewOfPooled(CPooledTag tag);
    static int GetChildCount(CPooledTag tag) { return tag.m_pData == nullptr ? 0 : tag.m_pData->nChildCount; }

    // Beyond the described operations, for a read that keeps no tree: the
    // store as it is just after a tag was made whole (its texts and
    // attributes, its children so far), and the way back to that.
    class CMark {
    public:
        CMark() = default;

    private:
        friend class COrvelTagData1;
        stTagData* m_pTag = nullptr;
        std::uint32_t* m_pChildArray = nullptr;
        int m_nChildCount = 0;
        int m_nTagCount = 0;
        int m_nStrBlocks = 0;
        int m_nStrOwn = 0;
        int m_nListBlocks = 0;
        int m_nListOwn = 0;
        char* m_pStrNext = nullptr;
        char* m_pStrEnd = nullptr;
        char* m_pListNext = nullptr;
        char* m_pListEnd = nullptr;
    };
    CMark MarkAfter(CPooledTag tag) const;
    // Whether the mark is of the tag's parent.
    static bool IsMarkOfParent(const CMark& mark, CPooledTag tag) {
        return mark.m_pTag != nullptr && tag.m_pData != nullptr && tag.m_pData->nParent == mark.m_pTag->nSelf;
    }
    // Lets go of every tag, text and list made since the mark: the marked tag
    // has the children it had then, and the room of the others is used again.
    // Positions of the tags let go of name no tag from then on.
    void LetGoSince(const CMark& mark);

    // One tag's record as the writer reads it, looked up once instead of on every
    // call: the stored texts themselves, in the pool, with their lengths ("" for
    // no text), valid as long as the store. See CTagView below.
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
    // The same, for a walk: the sibling's record, its position in pos; null past
    // either end and for a tag without a parent.
    const void* GetSiblingRecord(const void* pRecord, int nStep, COrvelTagPosition& pos) const {
        const stTagData* pData = Record(pRecord);
        if (pData == nullptr || pData->nParent < 0) {
            return nullptr;
        }
        const stTagData* pParent = GetTagData(COrvelTagPosition(pData->nParent));
        const int nSlot = pData->nSlot + nStep;
        if (pParent == nullptr ||
            static_cast<unsigned>(nSlot) >= static_cast<unsigned>(pParent->nChildCount)) {
            return nullptr;
        }
        pos = COrvelTagPosition(static_cast<int>(pParent->pChildArray[nSlot]));
        return GetTagData(pos);
    }
    // The place of the record's tag among its parent's children; -1 without a parent.
    static int GetPlace(const void* pRecord) { return pRecord == nullptr ? -1 : Record(pRecord)->nSlot; }
    // GetAttr by name, giving the stored text ("" for none): no copy.
    int GetAttrText(COrvelTagPosition pos, const char* pszName, stOrvelText& value) {
        stTagData* pData = GetTagData(pos);
        const int i = pData == nullptr ? -1 : FindAttr(pData, pszName);
        value = i < 0 ? TextOf(nullptr, 0)
                      : TextOf(pData->pAttrArray[i].pszValue, pData->pAttrArray[i].nValueLength);
        return i < 0 ? 0 : 1;
    }
    // A stored text and its kept length as a text: "" for none.
    template <class Length>
    static stOrvelText TextOf(const char* pszText, Length nLength) {
        if (pszText == nullptr) {
            return stOrvelText{"", 0};
        }
        return stOrvelText{pszText,
                           nLength != static_cast<Length>(~Length()) ? nLength : std::strlen(pszText)};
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
        // The texts' lengths (OrvelKeptLength; 0 for none), in what would be
        // the record's padding: a record stays 64 bytes.
        std::uint16_t nNameLength;
        std::uint16_t nValueLength;
    };

    static const stTagData* Record(const void* pRecord) { return static_cast<const stTagData*>(pRecord); }
    // A new record, its index in n.
    stTagData* NewTagData(const char* pszPooledName, std::size_t nNameLength, ORVEL_TAGMODE eMode,
                          int nAttrCount, int& n) {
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
        pData->nNameLength = OrvelKeptLength<std::uint16_t>(nNameLength);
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
    // A pooled copy of the text with a zero after it, its length in nStored;
    // null and 0 for an empty text. A text given with its length is read up to
    // a zero byte among its bytes, as the zero-terminated form reads it.
    const char* AllocString(const char* pszText, std::size_t& nStored) {
        nStored = pszText == nullptr ? 0 : std::strlen(pszText);
        return AllocText(pszText, nStored);
    }
    const char* AllocString(const char* pText, std::size_t nLength, std::size_t& nStored);
    // The copy of nLength bytes that hold no zero byte.
    const char* AllocText(const char* pText, std::size_t nLength);
    // The same, their kept lengths set in the field nKept.
    template <class Length>
    const char* AllocString(const char* pszText, Length& nKept) {
        std::size_t n = 0;
        const char* psz = AllocString(pszText, n);
        nKept = OrvelKeptLength<Length>(n);
        return psz;
    }
    template <class Length>
    const char* AllocString(const char* pText, std::size_t nLength, Length& nKept) {
        std::size_t n = 0;
        const char* psz = AllocString(pText, nLength, n);
        nKept = OrvelKeptLength<Length>(n);
        return psz;
    }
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
    ORVEL_NOINLINE void StoreAttrs(stTagData* pData, int nAttrCount);
    // Gives the attribute found by pszKey the value of attr, or appends attr.
    ORVEL_NOINLINE void StoreAttr(stTagData* pData, const char* pszKey, const COrvelTagAttrData& attr);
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
    void StoreIndexedAttrs(stTagData* pData, int nAttrCount);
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
    CPtrArray m_arrStrOwn;     // texts longer than a block, each in an allocation of its own
    void* m_pStrSpare;         // a block a read without tree let go of, for the next one
    char* m_pStrNext;          // the free room of the current pool block (none while there is no block)
    char* m_pStrEnd;           // and its end
    CPtrArray m_arrListBlock;  // every block of the list arena
    CPtrArray m_arrListOwn;    // long lists, each in an allocation of its own
    void* m_pListSpare;        // as m_pStrSpare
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

    // The texts are "" where the tag has none; they are left as they are when there is no tag.
    int GetTagTexts(ORVEL_TAGMODE& eMode, stOrvelText& name, stOrvelText& value) const {
        if (m_pData == nullptr) {
            return 0;
        }
        eMode = m_pData->eTagMode;
        name = TextOf(m_pData->pszName, m_pData->nNameLength);
        value = TextOf(m_pData->pszValue, m_pData->nValueLength);
        return 1;
    }
    int GetAttrCount() const { return m_pData == nullptr ? 0 : m_pData->nAttrCount; }
    int GetAttrTexts(int nIndex, stOrvelText& name, stOrvelText& value) const {
        if (m_pData == nullptr || nIndex < 0 || nIndex >= m_pData->nAttrCount) {
            return 0;
        }
        const COrvelTagAttrData& attr = m_pData->pAttrArray[nIndex];
        name = TextOf(attr.pszName, attr.nNameLength);
        value = TextOf(attr.pszValue, attr.nValueLength);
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

inline COrvelTagData1::CTagView COrvelTagData1::ViewOfPooled(CPooledTag tag) {
    return CTagView(tag.m_pData);
}
