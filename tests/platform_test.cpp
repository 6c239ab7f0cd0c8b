// SPDX-License-Identifier: MIT
// The platform layer: CString, CArray, the code page, the exceptions, CFile,
// the trim function and the fault-injection hooks.
#include <gtest/gtest.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "OrvelArray.h"
#include "OrvelCodePage.h"
#include "OrvelCopy.h"
#include "OrvelExceptions.h"
#include "OrvelFile.h"
#include "OrvelMemory.h"
#include "OrvelString.h"
#include "ShiftJisText.h"
#include "SystemDevices.h"
#include "UniqueDir.h"
#include "VornBase.h"

namespace {

// Takes the length from the string instead of stopping at the first zero byte, so texts with zero
// bytes inside compare in full: a CString of "a\0b\0" with length 4 gives a std::string of 4
// bytes, where GetString() alone would give "a".
std::string Bytes(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

const std::string kShort = "short";                                         // kept inside the object
const std::string kLong = "a text that is much longer than fifteen bytes";  // on the heap

// ---------------------------------------------------------------- CString

using CStringTest = LeakCheckedTest;

// A null pointer counts as an empty text, while the constructor with a length takes that many
// bytes whatever they are. The last check reads index 4 of a 4-byte text, one past its end,
// because callers pass GetString() to functions that need a terminator.
TEST_F(CStringTest, ConstructionKeepsBytesAndNullIsEmpty) {
    EXPECT_EQ(Bytes(CString()), "");
    EXPECT_EQ(Bytes(CString(nullptr)), "");
    EXPECT_EQ(CString(nullptr).GetLength(), 0);
    EXPECT_EQ(Bytes(CString(kLong.c_str())), kLong);
    CString binary("a\0b\0", 4);
    EXPECT_EQ(binary.GetLength(), 4);
    EXPECT_EQ(Bytes(binary), std::string("a\0b\0", 4));
    EXPECT_EQ(binary.GetString()[4], 0) << "storage stays zero-terminated";
}

// Runs each step for a text kept inside the object and for one on the heap, because the two are
// copied and moved in different ways. The order matters: source must still hold its text after the
// copy assignment, since the same object is moved from next.
TEST_F(CStringTest, CopyAndMoveOfShortAndLongTexts) {
    for (const std::string& text : {kShort, kLong}) {
        SCOPED_TRACE(text);
        CString source(text.c_str());
        CString copy(source);
        EXPECT_EQ(Bytes(copy), text);
        // Compares the pointers, not the texts: two objects sharing one buffer would pass the
        // comparison of bytes above, yet a change to one would show in the other.
        EXPECT_NE(copy.GetString(), source.GetString()) << "a copy has its own storage";

        // The target starts with a heap text of its own, so the assignment also has to deal with
        // the storage the target already holds.
        CString assigned("old text long enough to live on the heap");
        assigned = source;
        EXPECT_EQ(Bytes(assigned), text);
        EXPECT_EQ(Bytes(source), text);

        // The cast to CString&& is what std::move does; it selects the move constructor.
        CString moved(static_cast<CString&&>(source));
        EXPECT_EQ(Bytes(moved), text);
        EXPECT_EQ(Bytes(source), "");
        source += "reused";  // a moved-from string stays usable
        EXPECT_EQ(Bytes(source), "reused");

        CString target(kLong.c_str());
        target = static_cast<CString&&>(moved);
        EXPECT_EQ(Bytes(target), text);
        EXPECT_EQ(Bytes(moved), "");
    }
}

// A moved-from string reads as "" through every way in, its zero byte
// included, not only by its length: move construction and move assignment,
// from a short and a long text.
TEST_F(CStringTest, MovedFromStringReadsAsEmpty) {
    for (const std::string& text : {kShort, kLong}) {
        for (bool bAssign : {false, true}) {
            SCOPED_TRACE(text + (bAssign ? ", move assignment" : ", move construction"));
            CString source(text.c_str());
            if (bAssign) {
                CString target("old text long enough to live on the heap");
                target = static_cast<CString&&>(source);
                EXPECT_EQ(Bytes(target), text);
            } else {
                CString target(static_cast<CString&&>(source));
                EXPECT_EQ(Bytes(target), text);
            }
            // Length, pointer, conversion and comparison are checked separately because they can
            // disagree: a moved-from short text whose length is 0 but whose first byte is still
            // 's' would pass GetLength() and fail the two EXPECT_STREQ checks.
            EXPECT_EQ(source.GetLength(), 0);
            EXPECT_TRUE(source.IsEmpty());
            EXPECT_STREQ(source.GetString(), "");
            EXPECT_STREQ(static_cast<const char*>(source), "");
            EXPECT_TRUE(source == "");
            EXPECT_EQ(source.Compare(""), 0);
            EXPECT_EQ(CString(source).GetLength(), 0);
        }
    }
}

// The moved-to string must hold the very block the source had. This is checked with the long text
// alone, since a short one lies inside the object and its address has to change with the object.
TEST_F(CStringTest, MoveOfLongTextTakesTheStorage) {
    CString source(kLong.c_str());
    const char* pStorage = source.GetString();
    CString moved(static_cast<CString&&>(source));
    EXPECT_EQ(moved.GetString(), pStorage);
}

// A string that takes a long text's storage takes its capacity with it: an
// append past that capacity must ask for more storage (an armed allocation
// failure shows the request) instead of writing past the block. The moved-to
// string is built over bytes that would pass for a huge capacity.
TEST_F(CStringTest, MovedLongTextKeepsItsCapacity) {
    // 200 bytes on top of the 45 of kLong, meant to be more than the moved block has room for, so
    // that the append has to ask for a new one.
    const std::string strMore(200, 'm');
    for (bool bAssign : {false, true}) {
        SCOPED_TRACE(bAssign ? "move assignment" : "move construction");
        CString source(kLong.c_str());
        // Raw storage with the alignment of CString, so that the test decides which bytes lie in
        // the object before its constructor runs. A member that the move leaves unset then reads
        // as 0x7F bytes, a large positive number, and not as a zero that happens to work.
        alignas(CString) unsigned char aRaw[sizeof(CString)];
        std::memset(aRaw, 0x7F, sizeof(aRaw));
        // Move assignment needs a living target, so a short string is built in the raw storage
        // first. For move construction the pointer stays null until the object is built below.
        CString* pMoved = bAssign ? new (aRaw) CString(kShort.c_str()) : nullptr;
        if (bAssign) {
            *pMoved = static_cast<CString&&>(source);
        } else {
            pMoved = new (aRaw) CString(static_cast<CString&&>(source));
        }
        // Arms the failure for the next allocation. If the append believed it had room, it would
        // ask for nothing, nothing would be thrown, and the check below would fail.
        OrvelFaultFailAllocation(1);
        EXPECT_THROW(pMoved->Append(strMore.data(), static_cast<int>(strMore.size())), CMemoryException*);
        // Disarmed before the second append, which repeats the first and must now succeed on the
        // same object.
        OrvelFaultFailAllocation(0);
        EXPECT_EQ(Bytes(*pMoved), kLong) << "a failed append leaves the text";
        pMoved->Append(strMore.data(), static_cast<int>(strMore.size()));
        EXPECT_EQ(Bytes(*pMoved), kLong + strMore);
        // An object built by placement new is not destroyed at the end of the scope. Without this
        // call its heap block would stay allocated.
        pMoved->~CString();
    }
}

// The source of each assignment is the target itself or lies within it. An assignment that frees
// or overwrites its storage before it has read the source would lose the text.
TEST_F(CStringTest, SelfAssignmentAndSelfMove) {
    for (const std::string& text : {kShort, kLong}) {
        CString str(text.c_str());
        // The reference hides the self-assignment from the compiler, which may warn about a plain
        // str = str.
        CString& alias = str;
        str = alias;
        EXPECT_EQ(Bytes(str), text);
        str = static_cast<CString&&>(alias);
        EXPECT_EQ(Bytes(str), text);
        // Here the object's address does not give the overlap away, only the pointer into its
        // buffer does: "short" becomes "hort".
        str = str.GetString() + 1;  // a tail of the string itself
        EXPECT_EQ(Bytes(str), text.substr(1));
    }
}

TEST_F(CStringTest, SelfAppendAcrossGrowth) {
    // 5 -> 10 bytes stays inside, 10 -> 20 leaves it, 40 -> 80 grows the heap storage.
    for (const std::string& text : {std::string("abcde"), std::string("abcdefghij"), kLong}) {
        SCOPED_TRACE(text);
        CString str(text.c_str());
        // The bytes to append are the string's own, so when the storage grows the old block has to
        // stay readable until they are copied.
        str += str;
        EXPECT_EQ(Bytes(str), text + text);
        // The same with a pointer into the middle of the buffer: "abcdeabcde" gets its bytes 1 to
        // 3, "bcd", and ends with 13 bytes.
        str.Append(str.GetString() + 1, 3);
        EXPECT_EQ(Bytes(str), text + text + text.substr(1, 3));
    }
}

// Appending goes by the count, never by a terminator. The first part gives 1 + 5 + 1 = 7 bytes, of
// which three are zero.
TEST_F(CStringTest, AppendOfBinaryBytes) {
    CString str("x");
    const char bytes[] = {'\0', '\x01', '\xFF', '\0', 'y'};
    str.Append(bytes, 5);
    str += '\0';
    EXPECT_EQ(Bytes(str), std::string("x\0\x01\xFF\0y\0", 7));
    std::string big(70000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // Because 7 is odd, i * 7 runs through all 256 byte values in each 256 steps, so the large
        // block contains zero bytes and bytes above 0x7F throughout.
        big[i] = static_cast<char>(i * 7);
    }
    str.Append(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(Bytes(str), std::string("x\0\x01\xFF\0y\0", 7) + big);
    // A count of zero or below appends nothing, even with a valid pointer. The length checked next
    // is the 7 bytes from before plus the 70,000.
    str.Append("ignored", 0);
    str.Append("ignored", -1);
    EXPECT_EQ(str.GetLength(), 7 + 70000);
}

// Zero and negative counts leave the text alone. The spaces add up: 3 and then 40 make the 43
// behind "ab".
TEST_F(CStringTest, AppendSpacesAndTruncate) {
    CString str("ab");
    str.AppendSpaces(3);
    str.AppendSpaces(0);
    str.AppendSpaces(-2);
    EXPECT_EQ(Bytes(str), "ab   ");
    str.AppendSpaces(40);
    EXPECT_EQ(Bytes(str), "ab" + std::string(43, ' '));
    str.Truncate(1);
    EXPECT_EQ(Bytes(str), "a");
    // Truncate can shorten but not lengthen: 5 is beyond the one byte left and -1 is no length, so
    // both calls change nothing.
    str.Truncate(5);
    str.Truncate(-1);
    EXPECT_EQ(Bytes(str), "a");
}

// Bounds outside the text are clamped, not refused. A negative start becomes 0 without shortening
// the count, so Mid(-3, 2) is "ab"; a count past the end stops there, so Mid(4, 10) is "ef"; a
// start at or past the end gives an empty text.
TEST_F(CStringTest, LeftAndMidClampTheirBounds) {
    const CString str("abcdef");
    struct Case {
        int nFirst;
        int nCount;  // -99: the one-argument Mid
        const char* pszExpected;
    };
    const Case cases[] = {
        {0, 3, "abc"}, {2, 2, "cd"}, {4, 10, "ef"},    {6, 1, ""},          {9, 1, ""},   {-3, 2, "ab"},
        {1, -1, ""},   {1, 0, ""},   {2, -99, "cdef"}, {-1, -99, "abcdef"}, {6, -99, ""}, {7, -99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Mid(" << c.nFirst << ", " << c.nCount << ")");
        // The marker -99 selects the overload without a count. A real negative count, such as the
        // -1 in the table, goes to the other overload and gives an empty text.
        EXPECT_EQ(Bytes(c.nCount == -99 ? str.Mid(c.nFirst) : str.Mid(c.nFirst, c.nCount)), c.pszExpected);
    }
    EXPECT_EQ(Bytes(str.Left(2)), "ab");
    EXPECT_EQ(Bytes(str.Left(0)), "");
    EXPECT_EQ(Bytes(str.Left(-1)), "");
    EXPECT_EQ(Bytes(str.Left(100)), "abcdef");
}

// Replace returns the number of hits and goes on behind each one. In "aaa" the pair at offset 0
// becomes "b" and the scan continues at offset 2, where a single "a" is no match: "ba", one hit. A
// null or empty pattern matches nothing, and a null replacement deletes the matches.
TEST_F(CStringTest, ReplaceScansLeftToRightWithoutReexamining) {
    struct Case {
        const char* pszText;
        const char* pszOld;
        const char* pszNew;
        const char* pszExpected;
        int nCount;
    };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba", 1},
        {"aaaa", "aa", "a", "aa", 2},   // the result is not scanned again
        {"abc", "b", "bb", "abbc", 1},  // inserted text is not scanned again
        {"a&b&c", "&", "&amp;", "a&amp;b&amp;c", 2},
        {"xyz", "q", "r", "xyz", 0},
        {"abab", "ab", "", "", 2},
        {"abab", "ab", nullptr, "", 2},
        {"aab", "ab", "X", "aX", 1},  // a failed match at one byte, a hit at the next
        {"ab", "abc", "X", "ab", 0},  // a pattern longer than the rest
        {"text", "", "X", "text", 0},
        {"text", nullptr, "X", "text", 0},
        {"", "a", "b", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CString str(c.pszText);
        EXPECT_EQ(str.Replace(c.pszOld, c.pszNew), c.nCount);
        EXPECT_EQ(Bytes(str), c.pszExpected);
    }
    // The pattern ends at its zero byte, but the text searched goes by its length: of the bytes a,
    // 0, a, b both "a" are replaced, and the zero byte stays where it is.
    CString binary("a\0ab", 4);
    EXPECT_EQ(binary.Replace("a", "x"), 2) << "bytes after a zero byte are replaced too";
    EXPECT_EQ(Bytes(binary), std::string("x\0xb", 4));
}

TEST_F(CStringTest, CompareIsByteWise) {
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_GT(CString("abc").Compare("ab"), 0);
    EXPECT_NE(CString("Item").Compare("ITEM"), 0);
    // 0x83 is 131 as an unsigned byte and -125 as a signed char. Where char is signed, a
    // comparison of plain chars would put it before "A".
    EXPECT_GT(CString("\x83").Compare("A"), 0) << "bytes compare as unsigned";
    // A null argument compares like an empty text.
    EXPECT_EQ(CString().Compare(nullptr), 0);
    EXPECT_GT(CString("a").Compare(nullptr), 0);
    EXPECT_TRUE(CString("x") == "x");
    EXPECT_TRUE(CString("x") != "y");
}

// Folding must know the code page, because the second byte of a double-byte character can have the
// value of an ASCII letter. Under 932 the pair 0x83 0x41 is one character and 0x83 0x61 another,
// although 0x41 and 0x61 alone are "A" and "a".
TEST_F(CStringTest, CompareNoCaseFoldsOnlySingleByteLetters) {
    struct Case {
        int nCodePage;
        const char* pszA;
        const char* pszB;
        bool bEqual;
    };
    const Case cases[] = {
        {932, "Item", "ITEM", true},
        {932, "item", "Item", true},
        {932, "item", "items", false},
        {932, "\x83\x41", "\x83\x61", false},  // ア and チ: second bytes are never folded
        {932, "\x83\x5A", "\x83\x7A", false},
        {932, "\x83\x41x", "\x83\x41X", true},  // folding resumes after the character
        {932, "ab\x83", "AB\x83", true},        // a lead byte at the very end
        {932, "\xB0\x41", "\xB0\x61", true},    // 0xB0 is a single-byte character in 932
        {936, "\xB0\x41", "\xB0\x61", false},   // ... and a lead byte in 936, 949 and 950
        {949, "\xB0\x41", "\xB0\x61", false},
        {950, "\xB0\x41", "\xB0\x61", false},
        {65001, "\x83\x41", "\x83\x61", true},   // no lead bytes in UTF-8
        {65001, "\xC3\x84", "\xC3\xA4", false},  // Ä and ä: only ASCII letters fold
        {932, "", "", true},
        {932, "a", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCodePage << ": " << c.pszA << " / " << c.pszB);
        CodePageScope codePage(c.nCodePage);
        EXPECT_EQ(CString(c.pszA).CompareNoCase(c.pszB) == 0, c.bEqual);
        // Compared the other way round as well, since the two texts are walked together and an
        // unequal length or a cut character may be on either side.
        EXPECT_EQ(CString(c.pszB).CompareNoCase(c.pszA) == 0, c.bEqual);
    }
    // The order is that of the folded letters. By plain bytes "apple" (0x61) would come after
    // "BANANA" (0x42).
    EXPECT_LT(CString("apple").CompareNoCase("BANANA"), 0);
    EXPECT_GT(CString("BANANA").CompareNoCase("apple"), 0);
    EXPECT_EQ(CString().CompareNoCase(nullptr), 0);
}

// ---------------------------------------------------------------- OrvelCopyBytes

// Each length takes one of five ways (none, 1-3, 4-7, 8-16, 17-32 bytes, then
// memcpy): every length up to past the last bound, at an odd address, copies
// exactly its bytes and touches nothing around them.
TEST(CopyBytesTest, EveryLengthCopiesExactlyItsBytes) {
    // 48 different byte values, 65 to 112, so a byte copied from the wrong place shows up as a
    // wrong value.
    char aSource[48];
    for (int i = 0; i < 48; ++i) {
        aSource[i] = static_cast<char>('A' + i);
    }
    for (std::size_t n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        char aDest[48];
        // The filler '#' (35) is not among the source values, so a stray write into the bytes
        // around the copy cannot look like filler.
        std::memset(aDest, '#', sizeof(aDest));
        // The offsets 1 and 3 put both ends at odd distances from the start of their arrays. At
        // the longest length, 40, the source ends at 43 and the target at 41, both inside the 48
        // bytes.
        OrvelCopyBytes(aDest + 1, aSource + 3, n);
        EXPECT_EQ('#', aDest[0]);
        EXPECT_EQ(std::string(aSource + 3, n), std::string(aDest + 1, n));
        // Checks the whole rest of the target, not just the next byte, because a copy in wide
        // steps may overshoot by several. For n = 40 that is 7 bytes.
        EXPECT_EQ(std::string(sizeof(aDest) - 1 - n, '#'), std::string(aDest + 1 + n, sizeof(aDest) - 1 - n));
    }
}

// ---------------------------------------------------------------- CArray

using CArrayTest = LeakCheckedTest;

// Add returns the index of the new element, which is the size before the call. The values are i *
// 3, so an element that ends up at another index after a growth is noticed.
TEST_F(CArrayTest, GrowsKeepingOrder) {
    CDWordArray arr;
    EXPECT_TRUE(arr.IsEmpty());
    for (std::uint32_t i = 0; i < 5000; ++i) {
        EXPECT_EQ(arr.Add(i * 3), static_cast<int>(i));
    }
    ASSERT_EQ(arr.GetSize(), 5000);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(arr[i], static_cast<std::uint32_t>(i * 3));
    }
}

TEST_F(CArrayTest, SetSizeZeroFreesTheStorage) {
    // Counted before the array exists, so that the final check covers both the array's block and
    // the block of the long text in arr[1]. Freeing the array without destroying its elements
    // would leave the latter behind.
    const long nBefore = OrvelFaultLiveBlocks();
    CArray<CString> arr;
    arr.SetSize(3);
    EXPECT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(Bytes(arr[2]), "") << "new elements are default-constructed";
    arr[1] = kLong.c_str();
    arr.SetSize(0);
    EXPECT_EQ(arr.GetSize(), 0);
    EXPECT_EQ(arr.GetData(), nullptr);
    EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore);
}

// Shrinking keeps the leading elements, and Clear differs from SetSize(0): the size falls to 0 but
// GetData() stays the same pointer, so the storage can be filled again without a new allocation.
TEST_F(CArrayTest, SetSizeShrinksAndClearKeepsStorage) {
    CArray<CString> arr;
    for (int i = 0; i < 10; ++i) {
        arr.Add(CString((kLong + std::to_string(i)).c_str()));
    }
    arr.SetSize(4);
    ASSERT_EQ(arr.GetSize(), 4);
    EXPECT_EQ(Bytes(arr[3]), kLong + "3");
    const CString* pData = arr.GetData();
    arr.Clear();
    EXPECT_EQ(arr.GetSize(), 0);
    EXPECT_EQ(arr.GetData(), pData);
}

// Elements that count themselves: SetSize builds exactly the elements it adds,
// also when the size reaches the capacity (4, 8, 16), where one more would lie
// past the storage.
struct Counted {
    // s_nLive goes up in each of the three constructors and down in the destructor, so it is the
    // number of objects in existence. s_nBuilt only goes up and is set back by the test before
    // each step.
    static int s_nLive;
    static int s_nBuilt;
    Counted() {
        ++s_nLive;
        ++s_nBuilt;
    }
    Counted(const Counted&) {
        ++s_nLive;
        ++s_nBuilt;
    }
    // Moves count like the other constructors because the moved-from object is destroyed too.
    // Without the increment s_nLive would sink by one with each element moved to new storage.
    Counted(Counted&&) noexcept {
        ++s_nLive;
        ++s_nBuilt;
    }
    ~Counted() { --s_nLive; }
};
int Counted::s_nLive = 0;
int Counted::s_nBuilt = 0;

TEST_F(CArrayTest, SetSizeBuildsExactlyTheElementsAskedFor) {
    {
        CArray<Counted> arr;
        // The sizes land on the capacities 4, 8 and 16 and go one past 4, 8 and 16. They also
        // shrink and grow again (16, 3, 16) and pass through 0, after which the array starts over.
        for (int nSize : {1, 2, 3, 4, 5, 7, 8, 9, 16, 3, 16, 17, 0, 4}) {
            SCOPED_TRACE(nSize);
            const int nOldSize = arr.GetSize();
            Counted::s_nBuilt = 0;
            arr.SetSize(nSize);
            EXPECT_EQ(arr.GetSize(), nSize);
            EXPECT_EQ(Counted::s_nLive, nSize);
            // The constructor calls are compared up to size 4 alone. Beyond that the elements
            // already there may move to larger storage, and those moves raise s_nBuilt as well:
            // going from 4 to 5 can build more than the one new element. The count of living
            // objects holds for all sizes.
            if (nSize > nOldSize && nSize <= 4) {
                EXPECT_EQ(Counted::s_nBuilt, nSize - nOldSize) << "elements built";
            }
        }
        // The temporary is counted as well, but it is destroyed at the end of this statement, so
        // the 4 elements plus the new one give 5.
        arr.Add(Counted());
        EXPECT_EQ(arr.GetSize(), 5);
        EXPECT_EQ(Counted::s_nLive, 5);
    }
    EXPECT_EQ(Counted::s_nLive, 0);
}

TEST_F(CArrayTest, CStringElementsSurviveGrowthAndSelfAdd) {
    // With CString& as the argument type, Add receives a reference to the caller's object and not
    // a copy. That is what lets the calls below pass a reference into the array's own storage.
    CArray<CString, CString&> arr;
    for (int i = 0; i < 100; ++i) {
        CString str((kLong + std::to_string(i)).c_str());
        arr.Add(str);
    }
    // Adding an element of the array itself while the storage must grow.
    while (arr.GetSize() < 128) {
        arr.Add(arr[0]);
    }
    // The reference points into the storage that the growth replaces, so the element has to be
    // copied before the old storage goes. Elements 100 to 127 are copies of element 0, hence the
    // expected ending "0" for the last one.
    arr.Add(arr[arr.GetSize() - 1]);
    ASSERT_EQ(arr.GetSize(), 129);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Bytes(arr[i]), kLong + std::to_string(i));
    }
    EXPECT_EQ(Bytes(arr[128]), kLong + "0");
}

// ---------------------------------------------------------------- code page

TEST(CodePageTest, AcceptsTheFiveCodePagesAndRejectsOthersUnchanged) {
    // Opened on the code page already in force, so it changes nothing now. It is there to put that
    // page back after the direct calls of OrvelSetCodePage below.
    CodePageScope restore(OrvelGetCodePage());
    for (int nCodePage : {932, 936, 949, 950, 65001}) {
        EXPECT_EQ(OrvelSetCodePage(nCodePage), 1);
        EXPECT_EQ(OrvelGetCodePage(), nCodePage);
    }
    // A known valid page is set first, so that each refused call can be seen to leave it in force.
    // The refused values include neighbours of accepted ones, 65000 and 65002.
    OrvelSetCodePage(936);
    for (int nCodePage : {0, -1, 437, 1252, 20932, 51932, 65000, 65002}) {
        EXPECT_EQ(OrvelSetCodePage(nCodePage), 0) << nCodePage;
        EXPECT_EQ(OrvelGetCodePage(), 936);
    }
}

TEST(CodePageTest, LeadBytesOfEachCodePage) {
    // The ranges are written out here as plain conditions, independent of the library's own, and
    // compared for all 256 byte values. Under 932 the bytes 0xA0 to 0xDF between the two ranges
    // are single characters.
    struct Case {
        int nCodePage;
        bool (*pfnIsLead)(int);
    };
    const Case cases[] = {
        {932, [](int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }},
        {936, [](int c) { return c >= 0x81 && c <= 0xFE; }},
        {949, [](int c) { return c >= 0x81 && c <= 0xFE; }},
        {950, [](int c) { return c >= 0x81 && c <= 0xFE; }},
        {65001, [](int) { return false; }},
    };
    for (const Case& c : cases) {
        CodePageScope codePage(c.nCodePage);
        for (int ch = 0; ch < 256; ++ch) {
            ASSERT_EQ(OrvelIsLeadByte(static_cast<unsigned char>(ch)) != 0, c.pfnIsLead(ch))
                << "code page " << c.nCodePage << ", byte " << ch;
        }
    }
}

// ---------------------------------------------------------------- exceptions

// The longest prefix of whole characters of text that fits in nMax - 1 bytes.
std::string CutAtCharacter(const std::string& text, unsigned nMax, bool bUtf8) {
    // The last of the nMax bytes is kept for the terminator. For text of 3-byte characters and
    // nMax 5, 4 bytes are usable: the first character ends at 3, the second would end at 6, so the
    // result has 3 bytes. nMax must be at least 1, since nMax - 1 is unsigned and would wrap at 0.
    std::size_t n = 0;
    while (n < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[n]);
        // The first byte of a character tells its width. The loop advances by whole characters, so
        // it doesn't look at a second or later byte, which in Shift_JIS could be taken for a lead
        // byte.
        std::size_t nWidth = bUtf8 ? (c >= 0xF0   ? 4
                                      : c >= 0xE0 ? 3
                                      : c >= 0xC0 ? 2
                                                  : 1)
                                   : (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1);
        if (n + nWidth > nMax - 1) {
            break;
        }
        n += nWidth;
    }
    return text.substr(0, n);
}

// The library throws pointers, so the exception can be handed out of the catch block and used
// afterwards. The caller ends its use with Delete(). Null means that nothing was thrown.
CMemoryException* CatchMemoryException() {
    try {
        OrvelThrowMemoryException();
    } catch (CMemoryException* e) {
        return e;
    }
    return nullptr;
}

using ExceptionTest = LeakCheckedTest;

TEST_F(ExceptionTest, MessageIsCutWithoutSplittingACharacter) {
    const std::string kMemoryText = "メモリが不足しています。";
    for (int nCodePage : {65001, 932}) {
        CodePageScope codePage(nCodePage);
        const std::string full = MessageBytes(kMemoryText);
        CMemoryException* e = CatchMemoryException();
        ASSERT_NE(e, nullptr);
        // The sizes lie around the character borders. The text has 12 characters, 36 bytes in
        // UTF-8 and 24 in Shift_JIS: a buffer of 37 or 25 just holds it with its terminator, while
        // 36 or 24 loses the last character and gives 33 or 22 bytes.
        for (unsigned nMax : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 24u, 25u, 36u, 37u, 1024u}) {
            SCOPED_TRACE(testing::Message() << "code page " << nCodePage << ", buffer " << nMax);
            char sz[1024];
            // The buffer is filled with 'z' so that a missing terminator shows as extra letters
            // behind the text, instead of being hidden by a zero byte that was there before.
            std::fill(std::begin(sz), std::end(sz), 'z');
            EXPECT_EQ(e->GetErrorMessage(sz, nMax), 1);
            EXPECT_EQ(std::string(sz), CutAtCharacter(full, nMax, nCodePage == 65001));
        }
        // With size 0 there is no room even for a terminator. The call must report 0 and leave the
        // buffer as it was, and a null buffer also gives 0.
        char sz[4] = "abc";
        EXPECT_EQ(e->GetErrorMessage(sz, 0), 0);
        EXPECT_EQ(std::string(sz), "abc") << "a zero-sized buffer is not written";
        EXPECT_EQ(e->GetErrorMessage(nullptr, 10), 0);
        e->Delete();
    }
}

// Raising the exception when memory has run out cannot itself depend on memory, so the same object
// serves each time: the second catch yields the first one's address.
TEST_F(ExceptionTest, MemoryExceptionIsSharedAndRaisedWithoutAllocating) {
    CMemoryException* pFirst = CatchMemoryException();
    pFirst->Delete();
    OrvelFaultFailAllocation(1);  // raising must not need memory
    CMemoryException* pSecond = CatchMemoryException();
    EXPECT_EQ(pSecond, pFirst);
    pSecond->Delete();
    char sz[64];
    EXPECT_EQ(pSecond->GetErrorMessage(sz, sizeof(sz)), 1) << "Delete leaves the shared object alive";
    // This allocation takes the failure armed above, which proves that neither the throw nor
    // Delete() nor the message used it up. It also leaves nothing armed for the tests that follow.
    EXPECT_THROW(OrvelAlloc(8), CMemoryException*) << "the armed failure is still pending";
}

TEST_F(ExceptionTest, FileExceptionCarriesTheCauseAndDeleteFreesIt) {
    struct Case {
        int nOsError;
        CFileException::Cause eCause;
    };
    // The system's error numbers: errno, or GetLastError on Windows.
    const Case cases[] = {
#if defined(_WIN32)
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
        {ERROR_FILE_TOO_LARGE, CFileException::fileTooLarge},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_WRITE_PROTECT, CFileException::accessDenied},
        {ERROR_CRC, CFileException::hardIO},
        {ERROR_IO_DEVICE, CFileException::hardIO},
        {ERROR_INVALID_HANDLE, CFileException::badHandle},
        {ERROR_FILE_NOT_FOUND, CFileException::generic},
#else
        {ENOSPC, CFileException::diskFull},
        {EFBIG, CFileException::fileTooLarge},
        {EACCES, CFileException::accessDenied},
        {EPERM, CFileException::accessDenied},
        {EIO, CFileException::hardIO},
        {EBADF, CFileException::badHandle},
        {ENOENT, CFileException::generic},
#endif
    };
    CodePageScope codePage(65001);
    // The baseline for the checks below: unlike the memory exception, a file exception occupies
    // one counted block from the throw until Delete() frees it.
    const long nBefore = OrvelFaultLiveBlocks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nOsError);
        try {
            OrvelThrowFileException(c.nOsError);
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_eCause, c.eCause);
            // The system's number is kept next to the cause, because several numbers share one
            // cause and could not be told apart from it.
            EXPECT_EQ(e->m_nOsError, c.nOsError);
            char sz[1024];
            EXPECT_EQ(e->GetErrorMessage(sz, sizeof(sz)), 1);
            EXPECT_GT(std::string(sz).size(), 0u);
            EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore + 1);
            e->Delete();
            EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore);
        }
    }
}

// The exceptions' own texts, exactly, in UTF-8 and in the Shift_JIS that the
// system's iconv makes of them.
TEST_F(ExceptionTest, ExceptionTextsInEveryMessageEncoding) {
    // Indexed by CFileException::Cause, so the texts must stand in the order of the enumerators. A
    // new cause needs its text at the same position.
    const char* const kFileTexts[] = {
        "ファイルの読み書き中にエラーが発生しました。",        // generic
        "ディスクに空き領域がありません。",                    // diskFull
        "ファイルサイズの上限を超えたため書き込めません。",    // fileTooLarge
        "ファイルへのアクセスが拒否されました。",              // accessDenied
        "ファイルの読み書き中に入出力エラーが発生しました。",  // hardIO
        "ファイルが開かれていません。",                        // badHandle
    };
    // Compares the number of texts with the highest cause, so an added cause without a text stops
    // the build. It doesn't check their order; the comparisons below do that.
    static_assert(sizeof(kFileTexts) / sizeof(kFileTexts[0]) == CFileException::badHandle + 1, "every cause");
    for (int nCodePage : {65001, 932}) {
        CodePageScope codePage(nCodePage);
        char sz[1024];
        CMemoryException* pMemory = CatchMemoryException();
        ASSERT_NE(pMemory, nullptr);
        pMemory->GetErrorMessage(sz, sizeof(sz));
        pMemory->Delete();
        EXPECT_EQ(std::string(sz), MessageBytes("メモリが不足しています。"));
        for (int nCause = CFileException::generic; nCause <= CFileException::badHandle; ++nCause) {
            SCOPED_TRACE(testing::Message() << nCodePage << ": " << kFileTexts[nCause]);
            // Built on the stack, not thrown, so it is destroyed with the scope and must not get a
            // Delete() call.
            CFileException e(static_cast<CFileException::Cause>(nCause), 0);
            e.GetErrorMessage(sz, sizeof(sz));
            EXPECT_EQ(std::string(sz), MessageBytes(kFileTexts[nCause]));
        }
    }
}

// Every row of the table that turns the library's own texts into Shift_JIS
// agrees with the system's iconv, and the rows are in code point order (the
// lookup searches them by halves).
TEST(ShiftJisTableTest, EveryRowIsTheCodePage932FormOfItsCharacter) {
    // The rows come from the include inside the braces, so this struct has to match their form:
    // the code point first, then its two Shift_JIS bytes as one number.
    static const struct {
        std::uint32_t nCodePoint;
        std::uint16_t nSjis;
    } kRows[] = {
#include "OrvelSjisTable.inc"
    };
    std::uint32_t nPrevious = 0;
    for (const auto& row : kRows) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << row.nCodePoint);
        // Strictly greater, so a duplicate row fails as well as one out of order. A search by
        // halves could miss rows in either case.
        EXPECT_GT(row.nCodePoint, nPrevious);
        nPrevious = row.nCodePoint;
        std::string strUtf8;
        // Encodes the code point as UTF-8: two bytes below 0x800, three from there up to 0xFFFF.
        // U+30A2, for example, gives 0xE0 | 0x3 = 0xE3, then 0x80 | 0x02 = 0x82, then 0x80 | 0x22
        // = 0xA2.
        if (row.nCodePoint < 0x800) {
            strUtf8 += static_cast<char>(0xC0 | (row.nCodePoint >> 6));
        } else {
            strUtf8 += static_cast<char>(0xE0 | (row.nCodePoint >> 12));
            strUtf8 += static_cast<char>(0x80 | ((row.nCodePoint >> 6) & 0x3F));
        }
        strUtf8 += static_cast<char>(0x80 | (row.nCodePoint & 0x3F));
        // The high byte comes first, as in the text itself: 0x8341 stands for the bytes 0x83 0x41.
        // A row therefore always means a double-byte character.
        const std::string strSjis{static_cast<char>(row.nSjis >> 8), static_cast<char>(row.nSjis & 0xFF)};
        EXPECT_EQ(ToShiftJis(strUtf8), strSjis);
    }
}

// Each text is compared with all the earlier ones, which covers every pair of causes. Two causes
// with one text could not be told apart by a user.
TEST_F(ExceptionTest, FileExceptionTextsDiffer) {
    CodePageScope codePage(932);
    std::vector<std::string> texts;
    for (int nCause = CFileException::generic; nCause <= CFileException::badHandle; ++nCause) {
        CFileException e(static_cast<CFileException::Cause>(nCause), 0);
        char sz[1024];
        e.GetErrorMessage(sz, sizeof(sz));
        for (const std::string& other : texts) {
            EXPECT_NE(other, sz);
        }
        texts.push_back(sz);
    }
}

// ---------------------------------------------------------------- CFile

class CFileTest : public LeakCheckedTest {
protected:
    // The framework calls just the overriding SetUp and TearDown, so the base versions have to be
    // called from here. They enclose the fixture's own work: first on the way in, last on the way
    // out.
    void SetUp() override {
        LeakCheckedTest::SetUp();
        m_dir = MakeUniqueDir("orvel_platform_");
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        LeakCheckedTest::TearDown();
    }
    std::string PathOf(const char* pszName) const { return (m_dir / pszName).string(); }
    // Reads through the standard library and not through CFile, so a mistake in CFile cannot
    // cancel itself out. Binary mode keeps line ends as they are on disk.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Put(const std::string& path, const std::string& bytes) {
        // The stream is a temporary: it is closed at the end of the statement, so the bytes are in
        // the file before a test opens it with CFile.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The two ways of opening used by most tests here: a writer that creates or empties the file
    // and admits nobody else, and a reader that admits other readers but no writer.
    static constexpr unsigned kWriteNew = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
    static constexpr unsigned kReadShared = CFile::modeRead | CFile::shareDenyWrite;

    std::filesystem::path m_dir;
};

TEST_F(CFileTest, BytesWrittenAreReadBackUnchanged) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        // The term i / 256 shifts the pattern from one run of 256 bytes to the next. With i * 31
        // alone each run would be the same, and a block written twice or in the wrong place could
        // go unnoticed.
        bytes += static_cast<char>((i * 31 + i / 256) & 0xFF);
    }
    const std::string path = PathOf("bytes.bin");
    {
        CFile file;
        ASSERT_EQ(file.Open(path.c_str(), kWriteNew), 1);
        // Small writes that fill the buffer, a write larger than the buffer, small writes again.
        std::size_t nDone = 0;
        for (unsigned nStep : {1u, 1000u, 60000u, 7000u, 100000u, 13u}) {
            file.Write(bytes.data() + nDone, nStep);
            nDone += nStep;
        }
        // The steps above add up to 168,014 bytes, so this writes the remaining 31,986.
        file.Write(bytes.data() + nDone, static_cast<unsigned>(bytes.size() - nDone));
        // Closed before the comparison, because the last bytes may still be in the buffer until
        // then.
        file.Close();
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(Contents(path), bytes);

    CFile file;
    ASSERT_EQ(file.Open(path.c_str(), kReadShared), 1);
    std::string back(bytes.size() + 10000, '\0');  // room for the 60,000 bytes asked for
    EXPECT_EQ(file.Read(&back[0], 150000), 150000u);
    // The request goes beyond the end: 200,000 - 150,000 leaves 50,000 bytes, and that count is
    // returned. The next read gives 0, which is how a caller recognises the end of the file.
    EXPECT_EQ(file.Read(&back[150000], 60000), 50000u) << "fewer bytes only at the end";
    EXPECT_EQ(file.Read(&back[0], 10), 0u);
    back.resize(bytes.size());
    file.Close();
    EXPECT_EQ(back.substr(150000), bytes.substr(150000));
}

// The new text is shorter than the old one on purpose: writing over the file without emptying it
// would leave "new contents".
TEST_F(CFileTest, CreateEmptiesAnExistingFile) {
    const std::string path = PathOf("old.txt");
    Put(path, "old contents");
    CFile file;
    ASSERT_EQ(file.Open(path.c_str(), kWriteNew), 1);
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ(Contents(path), "new");
}

// Four bytes fit in the write buffer, so they have not reached the file when Abort() discards
// them. Close() would have written them.
TEST_F(CFileTest, AbortDropsBufferedBytes) {
    const std::string path = PathOf("aborted.txt");
    CFile file;
    ASSERT_EQ(file.Open(path.c_str(), kWriteNew), 1);
    file.Write("lost", 4);
    file.Abort();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Contents(path), "");
}

TEST_F(CFileTest, WriterDeniesEveryOtherOpenAndTruncatesNothingItDoesNotHold) {
    const std::string path = PathOf("shared.txt");
    CFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), kWriteNew), 1);
    writer.Write("first", 5);
    // Brings the bytes to the file before the other opens are tried. If they were still in the
    // buffer, a refused writer that emptied the file would do no visible damage.
    writer.Flush();

    CFile second;
    EXPECT_EQ(second.Open(path.c_str(), kWriteNew), 0) << "a second writer";
    EXPECT_EQ(second.Open(path.c_str(), kReadShared), 0) << "a reader while a writer holds the file";
    EXPECT_FALSE(second.IsOpen());
    writer.Close();  // read back once released: a writer on Windows denies every reader
    EXPECT_EQ(Contents(path), "first") << "the refused writer emptied the file";
}

// Opening with modeCreate must get the lock before it empties the file. In the other order a
// refused writer would already have destroyed what the readers are reading, although its Open
// returns 0.
TEST_F(CFileTest, ReadersShareAndDenyWritersWithoutLosingTheFile) {
    const std::string path = PathOf("read.txt");
    Put(path, "keep me");
    CFile first;
    CFile second;
    ASSERT_EQ(first.Open(path.c_str(), kReadShared), 1);
    EXPECT_EQ(second.Open(path.c_str(), kReadShared), 1) << "two readers";
    CFile writer;
    EXPECT_EQ(writer.Open(path.c_str(), kWriteNew), 0);
    EXPECT_EQ(Contents(path), "keep me") << "emptied before the lock was held";
    first.Close();
    second.Close();
    EXPECT_EQ(writer.Open(path.c_str(), kWriteNew), 1) << "free again once the readers are gone";
}

TEST_F(CFileTest, DevicesOpenAndDirectoriesDoNot) {
    CFile null;
    // The null device is opened with the flags of an ordinary new file, so creating, emptying and
    // locking must not fail on something that is not a regular file.
    ASSERT_EQ(null.Open(kNullDevice, kWriteNew), 1);
    std::string bytes(100000, 'x');
    null.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    // Close() is where bytes still buffered are written and where an error would be raised, so it
    // belongs to the check.
    EXPECT_NO_THROW(null.Close());

    CFile dir;
    // On POSIX systems a directory can be opened for reading by the system call itself, so the
    // refusal has to come from CFile.
    EXPECT_EQ(dir.Open(m_dir.string().c_str(), kReadShared), 0);
    EXPECT_EQ(dir.Open(m_dir.string().c_str(), kWriteNew), 0);
    EXPECT_EQ(dir.Open(PathOf("missing").c_str(), kReadShared), 0);
    EXPECT_EQ(dir.Open(nullptr, kReadShared), 0);
    EXPECT_FALSE(dir.IsOpen());
}

TEST_F(CFileTest, ReadingAClosedFileRaisesTheFileException) {
    CFile file;
    char sz[4];
    // A count of 0 raises the exception too, so the check for an open file comes before any
    // shortcut for empty reads.
    for (unsigned nCount : {4u, 0u}) {
        SCOPED_TRACE(nCount);
        try {
            file.Read(sz, nCount);
            ADD_FAILURE() << "no exception";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_eCause, CFileException::badHandle);
            e->Delete();
        }
    }
    EXPECT_NO_THROW(file.Close()) << "closing a file that is not open does nothing";
}

// The lock follows from writing, not from the shareExclusive flag: both forms of a writer, with
// and without modeCreate, are refused while a reader holds the file, and its contents survive.
TEST_F(CFileTest, AWriterWithoutShareExclusiveIsStillRefusedByAReader) {
    const std::string path = PathOf("held.txt");
    Put(path, "keep me");
    CFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), kReadShared), 1);
    CFile writer;
    EXPECT_EQ(writer.Open(path.c_str(), CFile::modeWrite), 0);
    EXPECT_EQ(writer.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite), 0);
    EXPECT_EQ(Contents(path), "keep me");
}

TEST_F(CFileTest, AnExclusiveReaderReadsAndDeniesOtherReaders) {
    // The flags are combined with | and tested with &, so a bit shared with another flag would
    // make an exclusive reader look like a writer, say.
    static_assert((CFile::shareExclusive &
                   (CFile::modeWrite | CFile::shareDenyWrite | CFile::modeCreate | CFile::typeBinary)) == 0,
                  "shareExclusive is a bit of its own");
    const std::string path = PathOf("exclusive.txt");
    Put(path, "keep me");
    CFile exclusive;
    ASSERT_EQ(exclusive.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive), 1);
    CFile other;
    EXPECT_EQ(other.Open(path.c_str(), kReadShared), 0);
    // Eight zeroed bytes for a read of 7: the last one stays zero and ends the text for the
    // comparison.
    char sz[8] = {};
    EXPECT_EQ(exclusive.Read(sz, 7), 7u) << "opened for reading";
    EXPECT_EQ(std::string(sz), "keep me");
    exclusive.Close();
    EXPECT_EQ(other.Open(path.c_str(), kReadShared), 1);
}

// File names are the host's 8-bit text. On Windows they are text of the
// library's code page, converted to UTF-16 for the system: the name 表.txt in
// Shift_JIS under 932 (its second byte is 0x5C, a backslash) or in UTF-8 under
// 65001 is the file the system calls 表.txt, and a name that is not valid text
// of the code page does not open. Elsewhere the name's bytes are the name.
TEST_F(CFileTest, FileNamesAreTextOfTheCodePage) {
    const std::filesystem::path wide = std::filesystem::u8path("\xE8\xA1\xA8.txt");  // 表.txt
    const struct {
        int nCodePage;
        std::string strName;
    } kCases[] = {{932, "\x95\x5C.txt"}, {65001, "\xE8\xA1\xA8.txt"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nCodePage);
        CodePageScope codePage(c.nCodePage);
        // Joined as plain bytes, so that CFile receives exactly the name from the table. Building
        // a path object from it could convert the name first.
        const std::string strPath = m_dir.string() + "/" + c.strName;
        CFile file;
        ASSERT_EQ(file.Open(strPath.c_str(), kWriteNew), 1);
        file.Write("x", 1);
        file.Close();
#if defined(_WIN32)
        // On Windows both rounds lead to the same file, since the two byte sequences are one name
        // in their code pages.
        const std::filesystem::path onDisk = m_dir / wide;
#else
        const std::filesystem::path onDisk = m_dir / c.strName;
#endif
        EXPECT_TRUE(std::filesystem::exists(onDisk));
        ASSERT_EQ(file.Open(strPath.c_str(), kReadShared), 1);
        char ch = 0;
        EXPECT_EQ(file.Read(&ch, 1), 1u);
        EXPECT_EQ(ch, 'x');
        file.Close();
        // Removed so that the next round has to create its file anew and cannot find the one left
        // by this round.
        std::filesystem::remove(onDisk);
    }
    CodePageScope codePage(932);
    // The byte after 0x81 is the dot, 0x2E, which cannot be the second byte of a Shift_JIS
    // character.
    const std::string strCut = m_dir.string() + "/\x81.txt";  // a lead byte without its second byte
    CFile file;
#if defined(_WIN32)
    EXPECT_EQ(file.Open(strCut.c_str(), kWriteNew), 0);
#else
    EXPECT_EQ(file.Open(strCut.c_str(), kWriteNew), 1) << "the bytes are the name";
#endif
}

// The system's close can fail (a delayed write error on a network file, say):
// Close reports it with the file exception, and the file is closed all the same.
TEST_F(CFileTest, AFailingCloseRaisesTheFileException) {
    const std::string path = PathOf("closed.txt");
    // The writer comes first because it creates the file that the reader then opens.
    for (unsigned nFlags : {kWriteNew, kReadShared}) {
        CFile file;
        ASSERT_EQ(file.Open(path.c_str(), nFlags), 1);
        // Armed after Open, so that the call to fail is the one made by Close(); nothing is
        // written in between that could take the failure.
        OrvelFaultFailFileCall(1);
        try {
            file.Close();
            ADD_FAILURE() << "no exception";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_eCause, CFileException::hardIO);
            e->Delete();
        }
        OrvelFaultFailFileCall(0);
        // Checked after the exception: the object must not keep the handle, since a second Close()
        // would then act on a handle the system has already been asked to release.
        EXPECT_FALSE(file.IsOpen());
    }
    CFile again;
    EXPECT_EQ(again.Open(path.c_str(), kWriteNew), 1) << "the failed close gave the lock back";
}

// ---------------------------------------------------------------- trim

TEST(TrimTest, ModesAndTheFourWhiteSpaceBytes) {
    // The four bytes trimmed are space, tab, carriage return and line feed. The rows with 0x0B,
    // 0x0C and 0xA0 keep out functions such as isspace, which accepts more characters and depends
    // on the locale.
    struct Case {
        const char* pszText;
        VORNBP_TRIM_MODE eMode;
        const char* pszExpected;
    };
    const Case cases[] = {
        {" \t\r\na b\r\n\t ", VORNBP_TRIM_LEFT, "a b\r\n\t "},
        {" \t\r\na b\r\n\t ", VORNBP_TRIM_RIGHT, " \t\r\na b"},
        {" \t\r\na b\r\n\t ", VORNBP_TRIM_BOTH, "a b"},
        {"\x0B a \x0C", VORNBP_TRIM_BOTH, "\x0B a \x0C"},  // vertical tab and form feed stay
        {"\x0B", VORNBP_TRIM_BOTH, "\x0B"},
        {" \xA0x\xA0 ", VORNBP_TRIM_BOTH, "\xA0x\xA0"},
        {" \t \r\n", VORNBP_TRIM_LEFT, ""},
        {" \t \r\n", VORNBP_TRIM_RIGHT, ""},
        {" \t \r\n", VORNBP_TRIM_BOTH, ""},
        {"", VORNBP_TRIM_BOTH, ""},
        {"x", VORNBP_TRIM_BOTH, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.eMode << ": [" << c.pszText << "]");
        EXPECT_EQ(Bytes(VornBpTrimString(c.pszText, c.eMode)), c.pszExpected);
    }
    // A null text gives an empty result.
    EXPECT_EQ(Bytes(VornBpTrimString(nullptr, VORNBP_TRIM_BOTH)), "");
    // A writable array and not a literal, so a trim that worked in place would change it visibly.
    // The result of the call is not needed here.
    char szText[] = "  kept  ";
    VornBpTrimString(szText, VORNBP_TRIM_BOTH);
    EXPECT_STREQ(szText, "  kept  ") << "the input is left unchanged";
}

// ---------------------------------------------------------------- fault injection

using FaultInjectionTest = CFileTest;

TEST_F(FaultInjectionTest, TheNthAllocationFailsOnce) {
    // The count starts when it is armed: the first two allocations succeed, the third throws, and
    // the fourth succeeds again because the failure has been used up.
    OrvelFaultFailAllocation(3);
    void* p1 = OrvelAlloc(16);
    void* p2 = OrvelAlloc(16);
    EXPECT_THROW(OrvelAlloc(16), CMemoryException*);
    void* p4 = OrvelAlloc(16);
    OrvelFree(p1);
    OrvelFree(p2);
    OrvelFree(p4);

    OrvelFaultFailAllocation(2);
    // OrvelTryAlloc is counted in the same way but reports the failure by returning null, where
    // OrvelAlloc throws.
    void* p = OrvelTryAlloc(8);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(OrvelTryAlloc(8), nullptr);
    OrvelFree(p);

    OrvelFaultFailAllocation(1);
    EXPECT_THROW(CString(kLong.c_str()), CMemoryException*) << "a long text needs a block";
    // The short text makes no allocation, so this failure is still pending after the check. It has
    // to be disarmed below, or the next allocation of a later test would meet it.
    OrvelFaultFailAllocation(1);
    EXPECT_EQ(Bytes(CString(kShort.c_str())), kShort) << "a short text needs none";
    OrvelFaultFailAllocation(0);
}

TEST_F(FaultInjectionTest, LiveBlocksCountAllocationsNotYetFreed) {
    const long nBefore = OrvelFaultLiveBlocks();
    void* p = OrvelAlloc(1);
    EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore + 1);
    OrvelFree(p);
    // Freeing null is allowed and must not change the count; otherwise the final comparison would
    // be one too low.
    OrvelFree(nullptr);
    EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore);
}

TEST_F(FaultInjectionTest, TheNthFileCallFails) {
    const std::string path = PathOf("faults.txt");
    Put(path, "data");
    char sz[8];

    OrvelFaultFailFileCall(1);
    CFile file;
    EXPECT_EQ(file.Open(path.c_str(), kReadShared), 0) << "the open is the first call";
    ASSERT_EQ(file.Open(path.c_str(), kReadShared), 1) << "only the nth call fails";
    file.Close();

    // The open is call 1 and succeeds, the read is call 2 and fails.
    OrvelFaultFailFileCall(2);
    ASSERT_EQ(file.Open(path.c_str(), kReadShared), 1);
    try {
        file.Read(sz, sizeof(sz));
        ADD_FAILURE() << "the read did not fail";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_eCause, CFileException::hardIO);
        e->Delete();
    }
    // After the failed read the file is still open and its position has not moved: the repeated
    // read gets all 4 bytes of "data", fewer than the 8 asked for.
    EXPECT_EQ(file.Read(sz, sizeof(sz)), 4u);
    file.Close();

    OrvelFaultFailFileCall(2);
    ASSERT_EQ(file.Open(path.c_str(), kWriteNew), 1);
    try {
        // The failure is raised by this call although a single byte would fit in the buffer.
        file.Write("x", 1);
        ADD_FAILURE() << "the write did not fail";
    } catch (CFileException* e) {
        e->Delete();
    }
    // Abort() and not Close(), so that the file is given up without another attempt to write.
    file.Abort();
}

}  // namespace
