// SPDX-License-Identifier: MIT
// The tag tree: the store COrvelTagData1 used directly, and the handle COrvelTag1.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "OrvelTag1.h"
#include "OrvelTagData1.h"

namespace {

// Takes the length from the string instead of stopping at a terminator, so the comparisons cover
// the exact bytes, whatever the code page makes of them.
std::string Bytes(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

// A store of its own for one test, released at the end of the scope.
class Store {
public:
    // The new store starts with one reference, which belongs to this object. Initialize settles
    // whether names compare without case before any tag is added.
    explicit Store(int bNoCase = 0) : m_p(new COrvelTagData1) {
        m_p->Initialize(bNoCase, ORVEL_SPACEMODE_TRIM);
    }
    // Gives back this object's own reference and does not delete directly: a handle that still
    // holds a reference keeps the store alive.
    ~Store() { m_p->Release(); }
    // A copy would release the same single reference a second time.
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    // Const covers the wrapper and not the store behind it, so a helper that takes a const Store&
    // can still attach a handle or add tags.
    COrvelTagData1* operator->() const { return m_p; }
    COrvelTagData1* Get() const { return m_p; }
    COrvelTagPosition Root() const { return m_p->GetRootPosition(); }

    // Drops the result code, so a missing tag and a tag without a name both read as an empty
    // string. Tests that must tell them apart call GetName on the store.
    std::string NameOf(COrvelTagPosition pos) const {
        CString str;
        m_p->GetName(pos, str);
        return Bytes(str);
    }
    std::string ValueOf(COrvelTagPosition pos) const {
        CString str;
        m_p->GetValue(pos, str);
        return Bytes(str);
    }
    // The name goes through unchanged, so null asks for the unnamed attribute.
    std::string AttrOf(COrvelTagPosition pos, const char* pszName) const {
        CString str;
        m_p->GetAttr(pos, pszName, str);
        return Bytes(str);
    }

private:
    // Holds the one reference taken at construction.
    COrvelTagData1* m_p;
};

// The number of references an object holds now.
unsigned long RefCountOf(CVornBaseClass* p) {
    // Release returns the count that is left, so the pair reads the count without changing it: a
    // count of 1 goes to 2 and back, and 1 is returned. The caller must be sure that a reference
    // is held, or the Release here would be the last one.
    p->AddRef();
    return p->Release();
}

// ---------------------------------------------------------------- store: tags

using StoreTest = LeakCheckedTest;

// The root is a real tag at index 0: reading it succeeds with empty texts, where a position that
// names no tag gives 0.
TEST_F(StoreTest, NewStoreHoldsOnlyAnEmptyRoot) {
    Store store;
    const COrvelTagPosition root = store.Root();
    EXPECT_EQ(root.m_nIndex, 0);
    // The out values start with junk, so an empty result proves that the getter wrote it.
    CString strName("junk");
    CString strValue("junk");
    EXPECT_EQ(store->GetNameAndValue(root, strName, strValue), 1);
    EXPECT_EQ(Bytes(strName), "");
    EXPECT_EQ(Bytes(strValue), "");
    // Starts from a mode other than the expected one, for the same reason.
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    EXPECT_EQ(store->GetTagMode(root, eMode), 1);
    EXPECT_EQ(eMode, ORVEL_TAGMODE_NORMAL);
    EXPECT_EQ(store->GetAttrCount(root), 0);
    EXPECT_EQ(store->GetTagCount(root, nullptr), 0);
    // Two arguments look up a child by its index. Three look it up by name and by occurrence among
    // the children of that name, where null stands for the children without a name.
    EXPECT_TRUE(store->GetTagPosition(root, 0).IsInvalid());
    EXPECT_TRUE(store->GetTagPosition(root, nullptr, 0).IsInvalid());
}

// The root is record 0 and the child record 1, so 2 is the first index past the end. The other
// values lie below zero or far beyond the records in use.
TEST_F(StoreTest, PositionsNamingNoTagAreAnsweredAsMissing) {
    Store store;
    store->AddTag(store.Root(), "child", "v", ORVEL_TAGMODE_NORMAL);
    store->SetAttr(store.Root(), "a", "1");
    // Counted after the setup, so that the comparison after the loop covers just the calls on
    // missing positions. The strings made in a round are gone before the next one.
    const long nBefore = OrvelFaultLiveBlocks();
    for (int nIndex : {-1, -7, 2, 10000, 2000000000}) {
        SCOPED_TRACE(nIndex);
        const COrvelTagPosition pos(nIndex);
        CString strName("junk");
        CString strValue("junk");
        EXPECT_EQ(store->GetName(pos, strName), 0);
        EXPECT_EQ(Bytes(strName), "");
        // Refilled because the call before has cleared it; without this, a getter that left its
        // out value alone would pass unnoticed.
        strName = "junk";
        EXPECT_EQ(store->GetValue(pos, strValue), 0);
        EXPECT_EQ(Bytes(strValue), "");
        strValue = "junk";
        EXPECT_EQ(store->GetNameAndValue(pos, strName, strValue), 0);
        EXPECT_EQ(Bytes(strName) + Bytes(strValue), "");
        // Text out values are cleared on a miss but the mode is not, so a caller has to look at
        // the result before using the mode. COMMENT is chosen here because a default of NORMAL
        // would show.
        ORVEL_TAGMODE eMode = ORVEL_TAGMODE_COMMENT;
        EXPECT_EQ(store->GetTagMode(pos, eMode), 0);
        EXPECT_EQ(eMode, ORVEL_TAGMODE_COMMENT) << "the out value is left as it was";

        // The writing calls report a miss too: the setters with 0, AddTag with an invalid
        // position.
        EXPECT_EQ(store->SetName(pos, "n"), 0);
        EXPECT_EQ(store->SetValue(pos, "v"), 0);
        EXPECT_EQ(store->SetTagMode(pos, ORVEL_TAGMODE_CONTROL), 0);
        EXPECT_EQ(store->SetAttr(pos, "a", "2"), 0);
        EXPECT_TRUE(store->AddTag(pos, "x", "y", ORVEL_TAGMODE_NORMAL).IsInvalid());

        EXPECT_EQ(store->GetAttrCount(pos), 0);
        strName = "junk";
        strValue = "junk";
        EXPECT_EQ(store->GetAttr(pos, 0, strName, strValue), 0);
        EXPECT_EQ(Bytes(strName) + Bytes(strValue), "");
        strValue = "junk";
        EXPECT_EQ(store->GetAttr(pos, "a", strValue), 0);
        EXPECT_EQ(Bytes(strValue), "");
        EXPECT_EQ(store->IsAttrExist(pos, "a"), 0);
        EXPECT_EQ(store->GetTagCount(pos, nullptr), 0);
        EXPECT_EQ(store->GetTagCount(pos, "child"), 0);
        EXPECT_TRUE(store->GetTagPosition(pos, 0).IsInvalid());
        EXPECT_TRUE(store->GetTagPosition(pos, "child", 0).IsInvalid());
        EXPECT_EQ(store->IsTagExist(pos, "child", 0), 0);
        EXPECT_EQ(store->DeleteTag(pos, 0), 0);
    }
    EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore) << "nothing was allocated for a missing tag";
    // Records are numbered in the order of creation. With the root at 0 and the child at 1, the
    // next tag gets 2 unless a failed AddTag has used up a number.
    EXPECT_EQ(store->AddTag(store.Root(), "next", nullptr, ORVEL_TAGMODE_NORMAL).m_nIndex, 2)
        << "no record was allocated for a missing parent";
    // The loop tried to set the same attribute to 2, so the old value shows that no write fell
    // through to the root.
    EXPECT_EQ(store.AttrOf(store.Root(), "a"), "1");
}

TEST_F(StoreTest, NullAndEmptyTextsAreNoText) {
    Store store;
    const COrvelTagPosition root = store.Root();
    // This tag becomes record 1 and the next one record 2; the name lookups below are checked
    // against these two positions.
    const COrvelTagPosition noValue = store->AddTag(root, "a", nullptr, ORVEL_TAGMODE_NORMAL);
    const COrvelTagPosition empty = store->AddTag(root, "", "", ORVEL_TAGMODE_NORMAL);
    CString strValue("junk");
    EXPECT_EQ(store->GetValue(noValue, strValue), 1);
    EXPECT_EQ(Bytes(strValue), "");
    EXPECT_EQ(store.NameOf(empty), "");
    // The first child is passed over because it still has a name, so the first unnamed child is
    // the second tag.
    EXPECT_EQ(store->GetTagPosition(root, nullptr, 0).m_nIndex, empty.m_nIndex)
        << "an empty name is stored as no name";

    EXPECT_EQ(store->SetValue(noValue, "v"), 1);
    EXPECT_EQ(store.ValueOf(noValue), "v");
    // Setting an empty text takes an existing value away again.
    EXPECT_EQ(store->SetValue(noValue, ""), 1);
    EXPECT_EQ(store.ValueOf(noValue), "");
    // Once its name is gone, the first tag counts as unnamed as well. Occurrences follow the order
    // of the children and not the time the name was lost, so it takes occurrence 0 and moves the
    // other tag to 1.
    EXPECT_EQ(store->SetName(noValue, nullptr), 1);
    EXPECT_EQ(store->GetTagCount(root, nullptr), 2);
    EXPECT_EQ(store->GetTagPosition(root, nullptr, 0).m_nIndex, noValue.m_nIndex);
    EXPECT_EQ(store->GetTagPosition(root, nullptr, 1).m_nIndex, empty.m_nIndex);
}

TEST_F(StoreTest, TextsAreCopiedAndBytesKept) {
    Store store;
    // Holds a 0xFF byte and a two-byte sequence whose second byte is an ASCII letter, bytes that a
    // conversion or a trim could damage.
    std::string name = "na\xFF\x83\x41me";
    const COrvelTagPosition pos =
        store->AddTag(store.Root(), name.c_str(), "\x01\x7F\x80", ORVEL_TAGMODE_NORMAL);
    name[0] = 'X';  // the caller's text stays the caller's
    EXPECT_EQ(store.NameOf(pos), "na\xFF\x83\x41me");
    EXPECT_EQ(store.ValueOf(pos), "\x01\x7F\x80");
}

TEST_F(StoreTest, ChildLookupsByIndexAndName) {
    Store store;
    const COrvelTagPosition root = store.Root();
    const COrvelTagPosition a0 = store->AddTag(root, "a", "first", ORVEL_TAGMODE_NORMAL);
    const COrvelTagPosition b = store->AddTag(root, "b", nullptr, ORVEL_TAGMODE_COMMENT);
    // The three children have different modes, and the lookups below ignore that: a name finds a
    // comment or a control tag as well as an element.
    const COrvelTagPosition a1 = store->AddTag(root, "a", "second", ORVEL_TAGMODE_CONTROL);

    EXPECT_EQ(store->GetTagPosition(root, 0).m_nIndex, a0.m_nIndex);
    EXPECT_EQ(store->GetTagPosition(root, 1).m_nIndex, b.m_nIndex);
    EXPECT_EQ(store->GetTagPosition(root, 2).m_nIndex, a1.m_nIndex);
    EXPECT_TRUE(store->GetTagPosition(root, 3).IsInvalid());
    EXPECT_TRUE(store->GetTagPosition(root, -1).IsInvalid());

    // The last number is an occurrence among equal names and not a child index: occurrence 1 of
    // this name is the child at index 2.
    EXPECT_EQ(store->GetTagPosition(root, "a", 0).m_nIndex, a0.m_nIndex);
    EXPECT_EQ(store->GetTagPosition(root, "a", 1).m_nIndex, a1.m_nIndex);
    EXPECT_TRUE(store->GetTagPosition(root, "a", 2).IsInvalid());
    EXPECT_TRUE(store->GetTagPosition(root, "a", -1).IsInvalid());
    EXPECT_EQ(store->IsTagExist(root, "a", 1), 1);
    EXPECT_EQ(store->IsTagExist(root, "a", 2), 0);
    // The store was made with case respected, so the other case is a different name.
    EXPECT_EQ(store->IsTagExist(root, "A", 0), 0);
    EXPECT_EQ(store->GetTagCount(root, "a"), 2);
    EXPECT_EQ(store->GetTagCount(root, "b"), 1);
    EXPECT_EQ(store->GetTagCount(root, "c"), 0);
    EXPECT_EQ(store->GetTagCount(root, nullptr), 3);
    // The first child has no children of its own; its siblings do not count.
    EXPECT_EQ(store->GetTagCount(a0, nullptr), 0);

    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    store->GetTagMode(a1, eMode);
    EXPECT_EQ(eMode, ORVEL_TAGMODE_CONTROL);
    // The value tells the two equally named children apart, independently of their indexes.
    EXPECT_EQ(store.ValueOf(store->GetTagPosition(root, "a", 1)), "second");
}

// Null has two meanings here. In GetTagPosition and IsTagExist it selects children without a name;
// in GetTagCount it counts the children whatever their names. An empty text is a name that no
// child can have, since it is stored as no name.
TEST_F(StoreTest, UnnamedChildrenAreFoundByNullAndNeverByAnEmptyText) {
    Store store;
    const COrvelTagPosition root = store.Root();
    store->AddTag(root, "x", nullptr, ORVEL_TAGMODE_NORMAL);
    const COrvelTagPosition first = store->AddTag(root, nullptr, "1", ORVEL_TAGMODE_COMMENT);
    store->AddTag(root, "y", nullptr, ORVEL_TAGMODE_NORMAL);
    const COrvelTagPosition second = store->AddTag(root, "", "2", ORVEL_TAGMODE_COMMENT);

    // The unnamed children are at child indexes 1 and 3 and are found as occurrences 0 and 1.
    EXPECT_EQ(store->GetTagPosition(root, nullptr, 0).m_nIndex, first.m_nIndex);
    EXPECT_EQ(store->GetTagPosition(root, nullptr, 1).m_nIndex, second.m_nIndex);
    EXPECT_TRUE(store->GetTagPosition(root, nullptr, 2).IsInvalid());
    EXPECT_TRUE(store->GetTagPosition(root, "", 0).IsInvalid());
    EXPECT_EQ(store->IsTagExist(root, nullptr, 1), 1);
    EXPECT_EQ(store->IsTagExist(root, "", 0), 0);
    EXPECT_EQ(store->GetTagCount(root, nullptr), 4) << "null counts every child";
    EXPECT_EQ(store->GetTagCount(root, ""), 0);
}

// Tags and attributes must agree on when two names are equal, so one table drives both. A row
// stores a name, asks with another and says whether they should match in that code page and mode.
TEST_F(StoreTest, NameComparisonFollowsTheModeAndTheCodePage) {
    struct Case {
        int nCodePage;
        int bNoCase;
        const char* pszStored;
        const char* pszQuery;
        bool bFound;
    };
    // With case ignored, letters fold only where they are characters of their own. After a lead
    // byte, 0x41 and 0x61 are second bytes of two different characters and stay apart. Where the
    // code page has no such lead byte, the same bytes are the letters A and a and match. With case
    // respected, the code page does not matter for these rows.
    const Case cases[] = {
        {932, 0, "Item", "Item", true},
        {932, 0, "Item", "ITEM", false},
        {932, 0, "Item", "item", false},
        {932, 1, "Item", "ITEM", true},
        {932, 1, "Item", "item", true},
        {932, 1, "Item", "Items", false},
        {932, 1, "\x83\x41", "\x83\x61", false},  // second bytes of ア / チ are not folded
        {932, 1, "\x83\x41z", "\x83\x41Z", true},
        {932, 1, "\xB0\x41", "\xB0\x61", true},   // single-byte 0xB0 in 932
        {936, 1, "\xB0\x41", "\xB0\x61", false},  // a lead byte in 936
        {65001, 1, "\x83\x41", "\x83\x61", true},
        {65001, 0, "\x83\x41", "\x83\x61", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCodePage << " noCase " << c.bNoCase << ": " << c.pszStored
                                        << " by " << c.pszQuery);
        // Set before the store is made and kept to the end of the round, so that storing and
        // looking up happen under the same code page.
        CodePageScope codePage(c.nCodePage);
        Store store(c.bNoCase);
        store->AddTag(store.Root(), c.pszStored, nullptr, ORVEL_TAGMODE_NORMAL);
        store->SetAttr(store.Root(), c.pszStored, "v");
        EXPECT_EQ(store->IsTagExist(store.Root(), c.pszQuery, 0) == 1, c.bFound);
        EXPECT_EQ(store->GetTagCount(store.Root(), c.pszQuery) == 1, c.bFound);
        EXPECT_EQ(store->IsAttrExist(store.Root(), c.pszQuery) == 1, c.bFound);
        // Setting by the query name shows which attribute it was taken for. A match replaces the
        // value and leaves one attribute; without a match, as with Item and Items, a second one is
        // appended.
        store->SetAttr(store.Root(), c.pszQuery, "w");
        EXPECT_EQ(store->GetAttrCount(store.Root()), c.bFound ? 1 : 2);
    }
}

// Both forms, by index and by name, answer 0 even for a child that exists. The child keeps its
// place and its position, so positions held by others still name the same tag.
TEST_F(StoreTest, DeleteTagRemovesNothing) {
    Store store;
    const COrvelTagPosition child = store->AddTag(store.Root(), "a", nullptr, ORVEL_TAGMODE_NORMAL);
    EXPECT_EQ(store->DeleteTag(store.Root(), 0), 0);
    EXPECT_EQ(store->DeleteTag(store.Root(), "a", 0), 0);
    EXPECT_EQ(store->GetTagCount(store.Root(), nullptr), 1);
    EXPECT_EQ(store->GetTagPosition(store.Root(), 0).m_nIndex, child.m_nIndex);
}

// The mode is stored as given, without a range check, so code that reads it has to cope with
// values outside the enumeration.
TEST_F(StoreTest, TagModeKeepsAnyValue) {
    Store store;
    const COrvelTagPosition pos = store->AddTag(store.Root(), "a", nullptr, static_cast<ORVEL_TAGMODE>(-3));
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NORMAL;
    store->GetTagMode(pos, eMode);
    EXPECT_EQ(eMode, static_cast<ORVEL_TAGMODE>(-3));
    EXPECT_EQ(store->SetTagMode(pos, static_cast<ORVEL_TAGMODE>(77)), 1);
    store->GetTagMode(pos, eMode);
    EXPECT_EQ(eMode, static_cast<ORVEL_TAGMODE>(77));
    EXPECT_EQ(store->SetTagMode(pos, ORVEL_TAGMODE_NONE), 1);
    store->GetTagMode(pos, eMode);
    EXPECT_EQ(eMode, ORVEL_TAGMODE_NONE);
}

TEST_F(StoreTest, RecordsOnBothSidesOfABlockBoundary) {
    // Taken from the class, so the test stays on the boundary if the block size changes.
    const int kBlock = COrvelTagData1::TAG_BLOCK_SIZE;
    Store store;
    const COrvelTagPosition root = store.Root();
    // The root takes record 0, so these children take records 1 to kBlock + 1, which puts the last
    // two of them in the second block.
    for (int i = 0; i < kBlock + 1; ++i) {
        store->AddTag(root, ("t" + std::to_string(i)).c_str(), nullptr, ORVEL_TAGMODE_NORMAL);
    }
    // Child i is record i + 1: the last record of the first block and the first
    // of the second are children kBlock - 2 and kBlock - 1.
    const COrvelTagPosition last = store->GetTagPosition(root, kBlock - 2);
    const COrvelTagPosition next = store->GetTagPosition(root, kBlock - 1);
    ASSERT_EQ(last.m_nIndex, kBlock - 1);
    ASSERT_EQ(next.m_nIndex, kBlock);
    EXPECT_EQ(store.NameOf(last), "t" + std::to_string(kBlock - 2));
    EXPECT_EQ(store.NameOf(next), "t" + std::to_string(kBlock - 1));
    // The lookup by name has to follow the children from the first block into the second.
    EXPECT_EQ(store->GetTagPosition(root, ("t" + std::to_string(kBlock - 1)).c_str(), 0).m_nIndex, kBlock);

    // The root and its kBlock + 1 children occupy records 0 to kBlock + 1, so this tag gets kBlock
    // + 2. The tag added after it hangs under a parent in the first block while its own record is
    // in a later position, so parent and child are linked across blocks.
    const COrvelTagPosition below =
        store->AddTag(next, "g", "under the second block's first", ORVEL_TAGMODE_NORMAL);
    store->AddTag(last, "g", "under the first block's last", ORVEL_TAGMODE_NORMAL);
    EXPECT_EQ(below.m_nIndex, kBlock + 2);
    EXPECT_EQ(store.ValueOf(store->GetTagPosition(next, "g", 0)), "under the second block's first");
    EXPECT_EQ(store.ValueOf(store->GetTagPosition(last, 0)), "under the first block's last");
    // Tags below the children are not counted at the root.
    EXPECT_EQ(store->GetTagCount(root, nullptr), kBlock + 1);
}

TEST_F(StoreTest, LongTextsAndThePoolBlockBoundary) {
    // Texts are stored with a terminator, so the sizes below are one byte short of the space they
    // take.
    const int kBlock = COrvelTagData1::STR_BLOCK_SIZE;
    Store store;
    const COrvelTagPosition pos =
        store->AddTag(store.Root(), "a", nullptr, ORVEL_TAGMODE_NORMAL);  // 2 bytes used

    // A text that fills the rest of the current block exactly needs no allocation.
    const std::string fill(static_cast<std::size_t>(kBlock - 3), 'f');
    // Makes the next allocation fail; 0 switches that off again. The long text is built before the
    // switch, so the one allocation that could fail is the store's.
    OrvelFaultFailAllocation(1);
    EXPECT_NO_THROW(store->SetValue(pos, fill.c_str()));
    // Switched off before reading back, because reading builds strings that allocate.
    OrvelFaultFailAllocation(0);
    EXPECT_EQ(store.ValueOf(pos), fill);
    OrvelFaultFailAllocation(1);
    // The new name is as long as the old one and still needs fresh space: a replaced text is not
    // overwritten, and its bytes are not used again.
    EXPECT_THROW(store->SetName(pos, "b"), CMemoryException*) << "the block is full";
    OrvelFaultFailAllocation(0);
    EXPECT_EQ(store.NameOf(pos), "a") << "a failed copy leaves the old text";

    // 999,999 bytes go into a pool block and fill it.
    const std::string pooled(static_cast<std::size_t>(kBlock - 1), 'p');
    // The block is full, so this name opens a new one and takes 2 bytes of it. The long value then
    // does not fit in the rest and gets a further block, which it fills together with its
    // terminator.
    store->SetName(pos, "c");
    store->SetValue(pos, pooled.c_str());
    EXPECT_EQ(store.ValueOf(pos), pooled);
    OrvelFaultFailAllocation(1);
    EXPECT_THROW(store->SetName(pos, "d"), CMemoryException*) << "the 999,999 bytes filled a block";
    OrvelFaultFailAllocation(0);

    // 1,000,000 bytes get an allocation of their own and leave the current block as it was.
    const std::string own(static_cast<std::size_t>(kBlock), 'o');
    // Opens another block and takes 2 bytes. The value needs kBlock + 1 bytes with its terminator,
    // more than a block holds, so it is kept apart, and the later name still fits behind this one.
    store->SetName(pos, "e");
    store->SetValue(pos, own.c_str());
    OrvelFaultFailAllocation(1);
    EXPECT_NO_THROW(store->SetName(pos, "f")) << "the current block still has room";
    OrvelFaultFailAllocation(0);
    EXPECT_EQ(store.ValueOf(pos), own);
    EXPECT_EQ(store.NameOf(pos), "f");
}

// ---------------------------------------------------------------- store: attributes

TEST_F(StoreTest, SetAttrReplacesInPlaceOrAppends) {
    Store store;
    const COrvelTagPosition pos = store.Root();
    EXPECT_EQ(store->GetAttrCount(pos), 0);
    EXPECT_EQ(store->SetAttr(pos, "x", "1"), 1);
    EXPECT_EQ(store->SetAttr(pos, "y", "2"), 1);
    // Finds the first attribute again: its value changes, its index stays 0 and the count stays 2.
    EXPECT_EQ(store->SetAttr(pos, "x", "3"), 1);
    ASSERT_EQ(store->GetAttrCount(pos), 2);
    CString strName;
    CString strValue;
    EXPECT_EQ(store->GetAttr(pos, 0, strName, strValue), 1);
    EXPECT_EQ(Bytes(strName) + "=" + Bytes(strValue), "x=3");
    EXPECT_EQ(store->GetAttr(pos, 1, strName, strValue), 1);
    EXPECT_EQ(Bytes(strName) + "=" + Bytes(strValue), "y=2");
    strName = "junk";
    strValue = "junk";
    EXPECT_EQ(store->GetAttr(pos, 2, strName, strValue), 0);
    EXPECT_EQ(Bytes(strName) + Bytes(strValue), "");
    // A negative index is answered like one past the end.
    EXPECT_EQ(store->GetAttr(pos, -1, strName, strValue), 0);
    strValue = "junk";
    EXPECT_EQ(store->GetAttr(pos, "z", strValue), 0);
    EXPECT_EQ(Bytes(strValue), "");
    EXPECT_EQ(store->IsAttrExist(pos, "y"), 1);
    EXPECT_EQ(store->IsAttrExist(pos, "Y"), 0);
}

// The second spelling finds the attribute set under the first. The value is replaced and the
// stored name is left alone, so what is read back depends on who set it first.
TEST_F(StoreTest, SetAttrUnderNoCaseKeepsTheFirstSpelling) {
    Store store(1);
    const COrvelTagPosition pos = store.Root();
    store->SetAttr(pos, "id", "1");
    store->SetAttr(pos, "ID", "2");
    ASSERT_EQ(store->GetAttrCount(pos), 1);
    CString strName;
    CString strValue;
    store->GetAttr(pos, 0, strName, strValue);
    EXPECT_EQ(Bytes(strName), "id");
    EXPECT_EQ(Bytes(strValue), "2");
    EXPECT_EQ(store.AttrOf(pos, "Id"), "2");
}

TEST_F(StoreTest, AttributesWithoutNameOrValue) {
    Store store;
    const COrvelTagPosition pos = store.Root();
    // The attribute exists although it has no value. The result code tells this from a missing
    // attribute, since both give an empty text.
    store->SetAttr(pos, "z", nullptr);
    CString strValue("junk");
    EXPECT_EQ(store->GetAttr(pos, "z", strValue), 1);
    EXPECT_EQ(Bytes(strValue), "") << "an attribute without value";
    EXPECT_EQ(store->IsAttrExist(pos, "z"), 1);

    EXPECT_EQ(store->IsAttrExist(pos, nullptr), 0);
    store->SetAttr(pos, nullptr, "n1");  // no unnamed one yet: appended
    store->SetAttr(pos, nullptr, "n2");  // replaces it
    store->SetAttr(pos, "", "e1");       // an empty name always appends
    store->SetAttr(pos, "", "e2");
    store->SetAttr(pos, nullptr, "n3");  // replaces the first unnamed one
    // Traced through the calls: z, then one unnamed attribute going from n1 to n2, then e1 and e2
    // appended, then n3 put in place of n2. An empty name finds nothing to replace and is stored
    // as no name, so a later null can find it.
    ASSERT_EQ(store->GetAttrCount(pos), 4);
    const char* expected[] = {"z=", "=n3", "=e1", "=e2"};
    for (int i = 0; i < 4; ++i) {
        CString strName;
        store->GetAttr(pos, i, strName, strValue);
        EXPECT_EQ(Bytes(strName) + "=" + Bytes(strValue), expected[i]) << i;
    }
    EXPECT_EQ(store.AttrOf(pos, nullptr), "n3");
    EXPECT_EQ(store->GetAttr(pos, "", strValue), 0) << "an empty query matches nothing";
    EXPECT_EQ(store->IsAttrExist(pos, ""), 0);
}

// The attribute semantics written out linearly: first match, replace in place, append.
class LinearAttrs {
public:
    // The case mode must be the one the store under test was made with, or the two would disagree
    // about equal names.
    explicit LinearAttrs(int bNoCase) : m_bNoCase(bNoCase) {}
    // Returns the index of the first match or -1. With several unnamed attributes, null therefore
    // gives the earliest one.
    int Find(const char* pszName) const {
        for (std::size_t i = 0; i < m_attrs.size(); ++i) {
            if (Equal(m_attrs[i].first, pszName)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // A match changes the value alone, so the first spelling of the name stays. Otherwise the pair
    // goes to the end, which keeps the order of first appearance.
    void Set(const char* pszName, const char* pszValue) {
        int i = Find(pszName);
        if (i >= 0) {
            m_attrs[static_cast<std::size_t>(i)].second = Text(pszValue);
        } else {
            m_attrs.emplace_back(Text(pszName), Text(pszValue));
        }
    }
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>& All() const {
        return m_attrs;
    }

private:
    // Null and empty both become no text, as in the store. The difference between them remains in
    // the query and is handled in Equal.
    static std::optional<std::string> Text(const char* psz) {
        return psz == nullptr || *psz == 0 ? std::nullopt : std::optional<std::string>(psz);
    }
    // A null query matches an attribute without a name and nothing else. An empty query matches
    // neither that nor a stored text, so Set with an empty name appends each time.
    bool Equal(const std::optional<std::string>& stored, const char* pszQuery) const {
        if (!stored || pszQuery == nullptr) {
            return !stored && pszQuery == nullptr;
        }
        // Case folding is left to CString, so the model follows the current code page without
        // rules of its own.
        const CString str(stored->c_str());
        return (m_bNoCase ? str.CompareNoCase(pszQuery) : str.Compare(pszQuery)) == 0;
    }

    int m_bNoCase;
    // Name and value in the order of appending; an empty optional means no text.
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> m_attrs;
};

TEST_F(StoreTest, ManyAttributesBehaveLikeTheLinearScan) {
    // Names that differ only in case, in the second byte of a double-byte
    // character, in a trailing lead byte, plus null and empty names.
    std::vector<std::optional<std::string>> pool = {
        "id",       "ID",     "Id",     "\x83\x41", "\x83\x61", "\x83\x41x", "\x83\x41X",  "\xB0\x41",
        "\xB0\x61", "ab\x83", "AB\x83", "\x82\x60", "\x82\x81", "",          std::nullopt,
    };
    // Adds 160 names to the 15 above, in pairs that are equal or different depending on mode and
    // code page.
    for (int i = 0; i < 40; ++i) {
        pool.push_back("n" + std::to_string(i));
        pool.push_back("N" + std::to_string(i));
        pool.push_back("\x83\x41" + std::to_string(i));
        pool.push_back("\x83\x61" + std::to_string(i));
    }
    for (int nCodePage : {932, 936, 65001}) {
        for (int bNoCase : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "code page " << nCodePage << ", noCase " << bNoCase);
            CodePageScope codePage(nCodePage);
            Store store(bNoCase);
            LinearAttrs model(bNoCase);
            const COrvelTagPosition pos = store.Root();
            // A fixed start gives the same steps in each run, so the step number in a failure can
            // be reached again.
            unsigned nSeed = 12345;
            for (int nStep = 0; nStep < 3000; ++nStep) {
                nSeed = nSeed * 1103515245u + 12345u;
                const std::optional<std::string>& name = pool[(nSeed >> 8) % pool.size()];
                // Null and the empty text stay different here, because the store treats them
                // differently as names.
                const char* pszName = name ? name->c_str() : nullptr;
                // About a third of the steps look up and the others set. Name and action come from
                // different bits of the same number.
                if ((nSeed >> 4) % 3 == 0) {
                    const bool bFound = model.Find(pszName) >= 0;
                    ASSERT_EQ(store->IsAttrExist(pos, pszName) == 1, bFound) << "step " << nStep;
                    CString strValue;
                    ASSERT_EQ(store->GetAttr(pos, pszName, strValue) == 1, bFound) << "step " << nStep;
                    if (bFound) {
                        // The values carry the step that set them, so an equal value shows that
                        // the same attribute was found and not just one of an equal name.
                        const auto& value = model.All()[static_cast<std::size_t>(model.Find(pszName))].second;
                        ASSERT_EQ(Bytes(strValue), value.value_or("")) << "step " << nStep;
                    }
                } else {
                    const std::string value = "v" + std::to_string(nStep);
                    store->SetAttr(pos, pszName, value.c_str());
                    model.Set(pszName, value.c_str());
                }
            }
            // The lookups by name say nothing about order or spelling. This last walk by index
            // compares both with the model.
            ASSERT_EQ(store->GetAttrCount(pos), static_cast<int>(model.All().size()));
            // With 16 attributes or fewer the run would leave the lookup table unused and prove
            // nothing about it.
            ASSERT_GT(model.All().size(), 16u) << "the run must pass the lookup-table threshold";
            for (std::size_t i = 0; i < model.All().size(); ++i) {
                CString strName;
                CString strValue;
                store->GetAttr(pos, static_cast<int>(i), strName, strValue);
                ASSERT_EQ(Bytes(strName), model.All()[i].first.value_or("")) << i;
                ASSERT_EQ(Bytes(strValue), model.All()[i].second.value_or("")) << i;
            }
        }
    }
}

TEST_F(StoreTest, OneHundredThousandAttributesKeepOrderAndReplaceInPlace) {
    // Large enough that a scan from the start for each new name would need about five billion
    // comparisons, so setting has to find names faster than that.
    const int kCount = 100000;
    Store store;
    const COrvelTagPosition pos = store.Root();
    for (int i = 0; i < kCount; ++i) {
        store->SetAttr(pos, ("a" + std::to_string(i)).c_str(), ("v" + std::to_string(i)).c_str());
    }
    // Runs backwards, so that an attribute moved to the end on replacement would show up as a
    // reversed order in the walk below.
    for (int i = kCount - 1; i >= 0; --i) {
        store->SetAttr(pos, ("a" + std::to_string(i)).c_str(), ("w" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(store->GetAttrCount(pos), kCount);
    for (int i = 0; i < kCount; ++i) {
        CString strName;
        CString strValue;
        store->GetAttr(pos, i, strName, strValue);
        ASSERT_EQ(Bytes(strName), "a" + std::to_string(i));
        ASSERT_EQ(Bytes(strValue), "w" + std::to_string(i));
    }
    EXPECT_EQ(store.AttrOf(pos, "a77777"), "w77777");
    // One name differs in case, the other is one past the last number set.
    EXPECT_EQ(store->IsAttrExist(pos, "A5"), 0);
    EXPECT_EQ(store->IsAttrExist(pos, "a100000"), 0);
}

TEST_F(StoreTest, ManyAttributesUnderNoCaseWithDoubleByteNames) {
    const int kCount = 20000;
    CodePageScope codePage(932);
    Store store(1);
    const COrvelTagPosition pos = store.Root();
    // The second and third names differ just in the byte after a lead byte, where folding case
    // would wrongly join them.
    auto names = [](int i) {
        const std::string n = std::to_string(i);
        return std::vector<std::string>{"Attr" + n, "\x83\x41" + n, "\x83\x61" + n};
    };
    for (int i = 0; i < kCount; ++i) {
        for (const std::string& name : names(i)) {
            store->SetAttr(pos, name.c_str(), "first");
        }
    }
    // The second pass sets the first name in capitals and the second as it was. The third is not
    // touched, so its value must still be the one from the first pass.
    for (int i = 0; i < kCount; ++i) {
        const std::string n = std::to_string(i);
        store->SetAttr(pos, ("ATTR" + n).c_str(), ("a" + n).c_str());
        store->SetAttr(pos, ("\x83\x41" + n).c_str(), ("k" + n).c_str());
    }
    ASSERT_EQ(store->GetAttrCount(pos), 3 * kCount) << "ア and チ stay two names";
    for (int i = 0; i < kCount; ++i) {
        const std::string n = std::to_string(i);
        const std::vector<std::string> expected = {"a" + n, "k" + n, "first"};
        for (int k = 0; k < 3; ++k) {
            CString strName;
            CString strValue;
            // A round appended three attributes, so name k of round i is at 3 * i + k: for i = 2
            // and k = 1 that is index 7.
            store->GetAttr(pos, 3 * i + k, strName, strValue);
            ASSERT_EQ(Bytes(strName), names(i)[static_cast<std::size_t>(k)]) << "the first spelling stays";
            ASSERT_EQ(Bytes(strValue), expected[static_cast<std::size_t>(k)]);
        }
    }
    EXPECT_EQ(store.AttrOf(pos, "attr123"), "a123");
}

TEST_F(StoreTest, ManyAttributesFollowTheCodePageOfEachLookup) {
    // Names are compared in the code page current at the lookup, as the linear
    // scan does, also for attributes set under another code page.
    std::optional<CodePageScope> codePage(932);
    Store store(1);
    const COrvelTagPosition pos = store.Root();
    // Twenty fillers and the name below make 21 attributes, more than the 16 up to which the
    // lookup table is not used.
    for (int i = 0; i < 20; ++i) {
        store->SetAttr(pos, ("n" + std::to_string(i)).c_str(), "filler");
    }
    store->SetAttr(pos, "\x83\x41", "a");
    // Ends the first scope before the second begins. The names were stored under 932, so anything
    // the table derived from them under that code page no longer holds.
    codePage.emplace(65001);
    EXPECT_EQ(store->IsAttrExist(pos, "\x83\x41"), 1) << "the very same bytes";
    EXPECT_EQ(store->IsAttrExist(pos, "\x83\x61"), 1) << "no lead bytes in UTF-8: 0x41 folds";
    // The same bytes find the old attribute, so its value is replaced and the count stays at 21.
    store->SetAttr(pos, "\x83\x41", "b");
    EXPECT_EQ(store->GetAttrCount(pos), 21);
    EXPECT_EQ(store.AttrOf(pos, "\x83\x41"), "b");
}

// ---------------------------------------------------------------- handle

using HandleTest = LeakCheckedTest;

// A handle on the root of a store.
COrvelTag1* RootHandle(const Store& store) {
    // The handle comes with one reference that the caller must release. Attaching it takes a
    // further reference on the store, which goes when the handle does.
    COrvelTag1* pTag = new COrvelTag1;
    pTag->Initialize(store.Get(), store.Root());
    return pTag;
}

// Shared by the tests for handles with no store, with an unknown position and detached later.
// Texts come back empty, counts and results as 0 and the mode as NORMAL, where the store itself
// would leave the mode untouched.
void ExpectAnsweredAsMissing(COrvelTag1& tag) {
    EXPECT_EQ(Bytes(tag.GetName()), "");
    EXPECT_EQ(Bytes(tag.GetValue()), "");
    EXPECT_EQ(tag.GetTagCount(nullptr), 0);
    EXPECT_EQ(tag.GetAttrCount(), 0);
    EXPECT_EQ(tag.GetTagMode(), ORVEL_TAGMODE_NORMAL);
    EXPECT_EQ(tag.AddTag("a", "1", ORVEL_TAGMODE_NORMAL), 0);
    // Pointing at a known object shows both that no handle is handed out and that the pointer is
    // not set to null.
    COrvelTag1 sentinel;
    COrvelTag1* p = &sentinel;
    EXPECT_EQ(tag.AddTag("x", &p), 0);
    EXPECT_EQ(tag.GetTag(0, &p), 0);
    EXPECT_EQ(tag.GetTag("a", &p), 0);
    EXPECT_EQ(tag.GetTag("a", 0, &p), 0);
    EXPECT_EQ(p, &sentinel) << "the pointer is left as it was";
    CString strName("junk");
    CString strValue("junk");
    EXPECT_EQ(tag.GetAttr(0, strName, strValue), 0);
    EXPECT_EQ(Bytes(strName) + Bytes(strValue), "");
    strName = "junk";
    strValue = "junk";
    EXPECT_EQ(tag.GetTagNameAndValue(0, strName, strValue), 0);
    EXPECT_EQ(Bytes(strName) + Bytes(strValue), "");
    EXPECT_EQ(Bytes(tag.GetAttr("a")), "");
    EXPECT_EQ(Bytes(tag.GetTagValue("a", 0)), "");
    EXPECT_EQ(tag.IsAttrExist("a"), 0);
    EXPECT_EQ(tag.IsTagExist("a", 0), 0);
    EXPECT_EQ(tag.DeleteTag(0), 0);
    // The setters are called for their lack of effect: they must do nothing, and the mode read
    // afterwards is still NORMAL.
    tag.SetAttr("a", "1");
    tag.SetName("n");
    tag.SetValue("v");
    tag.SetTagMode(ORVEL_TAGMODE_COMMENT);
    EXPECT_EQ(tag.GetTagMode(), ORVEL_TAGMODE_NORMAL);
}

TEST_F(HandleTest, DetachedHandleAnswersAsMissing) {
    COrvelTag1 tag;
    ExpectAnsweredAsMissing(tag);
}

TEST_F(HandleTest, HandleOnAPositionItsStoreDoesNotHold) {
    Store store;
    COrvelTag1 tag;
    // Attaching succeeds although the store holds just its root: the position is not checked here,
    // and the miss shows when a call uses it.
    EXPECT_EQ(tag.Initialize(store.Get(), COrvelTagPosition(5)), 1);
    ExpectAnsweredAsMissing(tag);
    EXPECT_EQ(store->GetAttrCount(store.Root()), 0) << "nothing reached another tag";
    EXPECT_EQ(store->GetTagCount(store.Root(), nullptr), 0);
}

TEST_F(HandleTest, AddTagAndGetTagHandOutNewHandles) {
    Store store;
    COrvelTag1* pRoot = RootHandle(store);
    COrvelTag1* pChild = nullptr;
    // This form hands out a handle on the new tag, which the caller has to release; the form with
    // value and mode creates the tag without one.
    ASSERT_EQ(pRoot->AddTag("x", &pChild), 1);
    EXPECT_EQ(Bytes(pChild->GetName()), "x");
    EXPECT_EQ(Bytes(pChild->GetValue()), "");
    EXPECT_EQ(pChild->GetTagMode(), ORVEL_TAGMODE_NORMAL);
    EXPECT_EQ(pRoot->AddTag("c", "text", ORVEL_TAGMODE_COMMENT), 1);
    EXPECT_EQ(pRoot->GetTagCount(nullptr), 2);

    COrvelTag1* pSecond = nullptr;
    ASSERT_EQ(pRoot->GetTag(1, &pSecond), 1);
    // A handle is made for the call and not shared with one handed out earlier.
    EXPECT_NE(pSecond, pChild);
    EXPECT_EQ(pSecond->GetTagMode(), ORVEL_TAGMODE_COMMENT);
    EXPECT_EQ(Bytes(pSecond->GetValue()), "text");
    EXPECT_EQ(pSecond->Release(), 0u) << "each handle carries its own single reference";

    // A failed lookup leaves the pointer as it was, so a caller that ignores the result would go
    // on with the old tag.
    COrvelTag1* pUntouched = pChild;
    EXPECT_EQ(pRoot->GetTag(2, &pUntouched), 0);
    EXPECT_EQ(pRoot->GetTag(-1, &pUntouched), 0);
    EXPECT_EQ(pRoot->GetTag("x", 1, &pUntouched), 0);
    EXPECT_EQ(pUntouched, pChild);

    COrvelTag1* pByName = nullptr;
    // Without an occurrence number the first child of that name is taken.
    ASSERT_EQ(pRoot->GetTag("x", &pByName), 1);
    pByName->SetValue("seen");
    EXPECT_EQ(Bytes(pChild->GetValue()), "seen") << "two handles on one tag see each other's edits";
    pByName->Release();
    pChild->Release();
    pRoot->Release();
}

TEST_F(HandleTest, TagOperationsForwardToTheStore) {
    Store store;
    COrvelTag1* pRoot = RootHandle(store);
    pRoot->AddTag("named", nullptr, ORVEL_TAGMODE_NORMAL);
    pRoot->AddTag("x", "1", ORVEL_TAGMODE_NORMAL);
    COrvelTag1* pTag = nullptr;
    ASSERT_EQ(pRoot->GetTag(0, &pTag), 1);
    pTag->SetAttr("k", "v");
    pTag->SetAttr("k", "w");
    pTag->SetName("renamed");
    pTag->SetTagMode(ORVEL_TAGMODE_CONTROL);
    // Read from the store and not through the handle, so the change is known to be in the shared
    // tree.
    EXPECT_EQ(store.NameOf(store->GetTagPosition(store.Root(), 0)), "renamed");
    EXPECT_EQ(pTag->GetAttrCount(), 1);
    EXPECT_EQ(Bytes(pTag->GetAttr("k")), "w");
    EXPECT_EQ(pTag->IsAttrExist("k"), 1);
    CString strName;
    CString strValue;
    EXPECT_EQ(pTag->GetAttr(0, strName, strValue), 1);
    EXPECT_EQ(Bytes(strName) + "=" + Bytes(strValue), "k=w");
    EXPECT_EQ(pTag->GetTagMode(), ORVEL_TAGMODE_CONTROL);

    // Reads a child's texts from its parent, without a handle that would have to be released.
    EXPECT_EQ(pRoot->GetTagNameAndValue(0, strName, strValue), 1);
    EXPECT_EQ(Bytes(strName) + "|" + Bytes(strValue), "renamed|") << "a name without value";
    EXPECT_EQ(pRoot->GetTagNameAndValue(1, strName, strValue), 1);
    EXPECT_EQ(Bytes(strName) + "|" + Bytes(strValue), "x|1");
    EXPECT_EQ(Bytes(pRoot->GetTagValue("x", 0)), "1");
    // A missing child and a child without a value give the same empty text; IsTagExist tells them
    // apart.
    EXPECT_EQ(Bytes(pRoot->GetTagValue("x", 1)), "") << "only one child is named x";
    EXPECT_EQ(pRoot->IsTagExist("x", 0), 1);
    EXPECT_EQ(pRoot->GetTagCount("x"), 1);

    EXPECT_EQ(pRoot->DeleteTag(0), 0);
    EXPECT_EQ(pRoot->DeleteTag("x", 0), 0);
    EXPECT_EQ(pRoot->GetTagCount(nullptr), 2);
    pTag->Release();
    pRoot->Release();
}

TEST_F(HandleTest, EachHandleHoldsOneReferenceOnItsStore) {
    Store store;
    // The counts run 1 for the store's owner, 2 with the root handle, 3 with the copy, and back
    // down as the handles go.
    EXPECT_EQ(RefCountOf(store.Get()), 1u);
    COrvelTag1* pRoot = RootHandle(store);
    EXPECT_EQ(RefCountOf(store.Get()), 2u);
    {
        COrvelTag1 copy(*pRoot);
        EXPECT_EQ(RefCountOf(store.Get()), 3u);
        EXPECT_EQ(copy.AddRef(), 2u) << "a copy has its own count";
        // Takes back the reference just added. The copy lives on the stack and ends with the
        // block, which also returns its reference on the store.
        copy.Release();
        copy.AddTag("via copy", nullptr, ORVEL_TAGMODE_NORMAL);
    }
    EXPECT_EQ(RefCountOf(store.Get()), 2u);
    EXPECT_EQ(pRoot->GetTagCount("via copy"), 1) << "the source stays attached";

    COrvelTag1* pHeapCopy = new COrvelTag1(*pRoot);
    // The last release deletes the copy, and the store's count shows that its reference went too.
    EXPECT_EQ(pHeapCopy->Release(), 0u);
    EXPECT_EQ(RefCountOf(store.Get()), 2u);

    // A null store gives the reference back but leaves the handle alive, so it still has to be
    // released.
    pRoot->Initialize(nullptr, COrvelTagPosition());  // detaches
    EXPECT_EQ(RefCountOf(store.Get()), 1u);
    ExpectAnsweredAsMissing(*pRoot);
    pRoot->Release();
}

TEST_F(HandleTest, SelfAssignmentKeepsAStoreWhoseOnlyReferenceItHolds) {
    COrvelTagData1* pStore = new COrvelTagData1;
    pStore->Initialize(0, ORVEL_SPACEMODE_TRIM);
    COrvelTag1* pTag = new COrvelTag1;
    pTag->Initialize(pStore, pStore->GetRootPosition());
    pStore->Release();  // the handle holds the only reference now

    *pTag = *pTag;
    // Had the assignment released the old store before taking a reference on the new one, the
    // store would be gone here, as both are the same.
    EXPECT_EQ(pTag->AddTag("a", "1", ORVEL_TAGMODE_NORMAL), 1);
    // The same order matters when attaching again: the new reference has to come before the old
    // one is given up.
    pTag->Initialize(pStore, pStore->GetRootPosition());  // re-attaching to the same store
    EXPECT_EQ(Bytes(pTag->GetTagValue("a", 0)), "1");
    // Neither step left an extra reference behind, which would keep the store alive after its last
    // handle.
    EXPECT_EQ(RefCountOf(pStore), 1u);
    pTag->Release();  // the last reference: the store goes with the handle
}

TEST_F(HandleTest, AssignmentMovesToAnotherStore) {
    Store kept;
    COrvelTagData1* pOther = new COrvelTagData1;
    pOther->Initialize(0, ORVEL_SPACEMODE_TRIM);
    COrvelTag1 target;
    target.Initialize(pOther, pOther->GetRootPosition());
    // From here the target holds the last reference on this store, so the assignment below has to
    // let go of it.
    pOther->Release();

    COrvelTag1* pSource = RootHandle(kept);
    pSource->AddTag("in kept", nullptr, ORVEL_TAGMODE_NORMAL);
    target = *pSource;  // releases the other store, its last reference
    // One for the owner, one for the source and one for the target.
    EXPECT_EQ(RefCountOf(kept.Get()), 3u);
    EXPECT_EQ(target.GetTagCount("in kept"), 1);
    pSource->Release();
}

TEST_F(HandleTest, MemoryExceptionPassesThroughAndStoresNothing) {
    Store store;
    COrvelTag1* pRoot = RootHandle(store);
    pRoot->AddTag("a", nullptr, ORVEL_TAGMODE_NORMAL);
    COrvelTag1 sentinel;
    COrvelTag1* p = &sentinel;
    // The next allocation is the one for the new handle, so GetTag fails after its arguments have
    // been accepted.
    OrvelFaultFailAllocation(1);
    EXPECT_THROW(pRoot->GetTag(0, &p), CMemoryException*);
    EXPECT_EQ(p, &sentinel);
    // The owner and the root handle account for both references, so the failed call has kept none.
    EXPECT_EQ(RefCountOf(store.Get()), 2u);
    pRoot->Release();
}

}  // namespace
