// SPDX-License-Identifier: MIT
// Hashing of attribute names: names equal without regard to case hash alike
// and others apart, in each code page; tags whose names collide, in the old
// unkeyed hash, in the hash with its key fixed, or in their case-folded form,
// cost comparisons within n log n.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CodePageScope.h"
#include "DocumentFixture.h"
#include "OrvelCodePage.h"
#include "OrvelNameHash.h"
#include "OrvelTag1.h"

namespace {

std::uint64_t Hash(const OrvelHashKey& key, const char* pszName, int bNoCase) {
    return OrvelHashName(key, pszName, std::strlen(pszName), bNoCase);
}

const OrvelHashKey kKeys[] = {{0, 0}, {0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull}, {~0ull, 1}};

struct HashCase {
    int nCodePage;
    const char* pszA;
    const char* pszB;
    bool bEqualNoCase;  // as OrvelCompareNoCase has them
};

// Pairs of names at the word boundaries of the hash (8 and 16 bytes), with
// double-byte characters whose second byte is a letter.
const HashCase kHashCases[] = {
    {932, "id", "ID", true},
    {932, "a", "b", false},
    {932, "abcdefgh", "ABCDEFGH", true},
    {932, "abcdefgh", "abcdefg", false},
    {932, "abcdefghi", "ABCDEFGHI", true},
    {932, "abcdefghijklmnopQ", "ABCDEFGHIJKLMNOPq", true},
    {932, "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{", "abcdefghijklmnopqrstuvwxyz@[`{", true},
    {932, "@[", "`{", false},
    {932, "\x83\x41", "\x83\x61", false},  // the second byte is compared as it stands
    {932, "\x83\x41X", "\x83\x41x", true},
    {932, "abcdefg\x83\x41", "ABCDEFG\x83\x61", false},  // the second byte opens the next word
    {932, "ABCDEFG\x83\x41", "abcdefg\x83\x41", true},
    {932,
     "\xb1"
     "A",
     "\xb1"
     "a",
     true},  // half-width katakana: a single byte
    {932, "x\xff\x80Y", "X\xff\x80y", true},
    {932, "\x83", "\x83", true},  // a lead byte cut off by the zero
    {936,
     "\xb1"
     "A",
     "\xb1"
     "a",
     false},                                // a lead byte in GBK
    {65001, "\x83\x41", "\x83\x61", true},  // no lead bytes: every letter folds
    {65001,
     "abcdefg\xe3\x81"
     "A",
     "ABCDEFG\xe3\x81"
     "a",
     true},
};

TEST(NameHashTest, NamesEqualWithoutCaseHashAlikeAndOthersApart) {
    for (const HashCase& c : kHashCases) {
        SCOPED_TRACE(std::string(c.pszA) + " / " + c.pszB + " under " + std::to_string(c.nCodePage));
        CodePageScope codePage(c.nCodePage);
        ASSERT_EQ(OrvelCompareNoCase(c.pszA, c.pszB) == 0, c.bEqualNoCase);
        for (const OrvelHashKey& key : kKeys) {
            EXPECT_EQ(Hash(key, c.pszA, 1) == Hash(key, c.pszB, 1), c.bEqualNoCase);
            EXPECT_EQ(Hash(key, c.pszA, 0) == Hash(key, c.pszB, 0), std::string(c.pszA) == c.pszB);
        }
    }
}

TEST(NameHashTest, TheKeyCounts) {
    EXPECT_NE(Hash(kKeys[0], "id", 0), Hash(kKeys[1], "id", 0));
    EXPECT_NE(Hash(kKeys[0], "id", 1), Hash(kKeys[1], "id", 1));
}

// ---------------------------------------------------------------- flooding

// Names that the test build's store compares while one tag with these
// attributes is read, under the key given (null: the process's own).
class FloodTest : public LeakCheckedTest {
protected:
    void TearDown() override {
        OrvelFaultSetHashKey(nullptr);
        LeakCheckedTest::TearDown();
    }

    static std::string Head(const std::vector<std::string>& names, std::size_t nCount) {
        std::string text = "<t";
        for (std::size_t i = 0; i < nCount; ++i) {
            text += " " + names[i] + "='" + std::to_string(i) + "'";
        }
        return text;
    }

    // Reads «<t n0='0' ... />» and checks the tag; returns the comparisons made.
    // The last attribute repeats the first (given, or in capitals under
    // bNoCase): it replaces the first's value in place.
    static long ComparisonsToRead(const std::vector<std::string>& names, std::size_t nCount, int bNoCase,
                                  const char* pszRepeat = nullptr) {
        COrvelDocument1* pDoc = new COrvelDocument1;
        pDoc->Initialize(bNoCase, ORVEL_SPACEMODE_TRIM);
        std::string repeat = pszRepeat != nullptr ? pszRepeat : names[0];
        for (char& c : repeat) {
            c = pszRepeat == nullptr && bNoCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A'))
                                                                        : c;
        }
        const std::string text = Head(names, nCount) + " " + repeat + "='again'/>";
        const long nBefore = OrvelFaultNameComparisons();
        EXPECT_EQ(pDoc->ReadString(text.c_str()), 1);
        const long nComparisons = OrvelFaultNameComparisons() - nBefore;

        COrvelTag1* pRoot = nullptr;
        pDoc->GetRootTag(&pRoot);
        COrvelTag1* pTag = nullptr;
        EXPECT_EQ(pRoot->GetTag(0, &pTag), 1);
        EXPECT_EQ(pTag->GetAttrCount(), static_cast<int>(nCount));
        CString strName;
        CString strValue;
        pTag->GetAttr(0, strName, strValue);
        EXPECT_STREQ(strName.GetString(), names[0].c_str()) << "the first spelling stays";
        EXPECT_STREQ(strValue.GetString(), "again");
        for (std::size_t i = 1; i < nCount; i += 97) {
            EXPECT_STREQ(pTag->GetAttr(names[i].c_str()).GetString(), std::to_string(i).c_str()) << names[i];
        }
        EXPECT_EQ(pTag->IsAttrExist((names[1] + "x").c_str()), 0);
        pTag->SetAttr(names[nCount - 1].c_str(), "set");
        EXPECT_EQ(pTag->GetAttrCount(), static_cast<int>(nCount));
        EXPECT_STREQ(pTag->GetAttr(names[nCount - 1].c_str()).GetString(), "set");
        pTag->Release();
        pRoot->Release();
        pDoc->Release();
        return nComparisons;
    }

    // Comparisons for 2N names against N: about 2 when the cost is linear (a
    // little more where an ordered tree takes over: n log n), 4 when quadratic.
    static void ExpectLinearGrowth(const std::vector<std::string>& names, int bNoCase) {
        const std::size_t n = names.size() / 2;
        const long nSingle = ComparisonsToRead(names, n, bNoCase);
        const long nDouble = ComparisonsToRead(names, 2 * n, bNoCase);
        const double dRatio = static_cast<double>(nDouble) / static_cast<double>(nSingle);
        std::printf("%zu names: %ld comparisons, %zu names: %ld (%.2fx)\n", n, nSingle, 2 * n, nDouble,
                    dRatio);
        EXPECT_LT(dRatio, 2.5) << nSingle << " comparisons for " << n << " names, " << nDouble << " for "
                               << 2 * n;
        EXPECT_LT(nDouble, static_cast<long>(2 * n) * 32) << "a few comparisons a name";
    }
};

// 32-bit FNV-1a, the unkeyed hash names were once looked up by.
std::uint32_t Fnv1a(std::uint32_t h, const std::string& s) {
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// nCount names, the prefix and a number, whose hashes agree with the first's in
// the bits of nMask: names that all take the same slot of a table of that size.
template <class Hash>
std::vector<std::string> CollidingNames(const char* pszPrefix, std::uint64_t nMask, std::size_t nCount,
                                        Hash hash) {
    std::vector<std::string> names = {std::string(pszPrefix) + "0"};
    const std::uint64_t nTarget = hash(names[0]) & nMask;
    for (unsigned i = 1; names.size() < nCount; ++i) {
        const std::string name = pszPrefix + std::to_string(i);
        if ((hash(name) & nMask) == nTarget) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(FloodTest, NamesCollidingInTheOldHashCostLinearly) {
    // The low 13 bits: one slot of the old table for 1,024 attributes (and for 512).
    const std::vector<std::string> names =
        CollidingNames("n", 0x1fff, 1024, [](const std::string& name) { return Fnv1a(2166136261u, name); });
    ExpectLinearGrowth(names, 0);
    ExpectLinearGrowth(names, 1);
}

// Names whose keyed hash under the fixed key agrees in its low 12 bits: every
// one probes the same slots of the lookup table until the tree takes over.
std::vector<std::string> KeyedHashCollisions(const OrvelHashKey& key, std::size_t nCount, int bNoCase) {
    return CollidingNames("k", 0xfff, nCount, [&](const std::string& name) {
        return OrvelHashName(key, name.data(), name.size(), bNoCase);
    });
}

TEST_F(FloodTest, NamesCollidingInTheKeyedHashCostLinearlyOnceTheKeyIsKnown) {
    const OrvelHashKey key = {0x0123456789abcdefull, 0xfedcba9876543210ull};
    OrvelFaultSetHashKey(&key);
    for (int bNoCase : {0, 1}) {
        SCOPED_TRACE(bNoCase);
        ExpectLinearGrowth(KeyedHashCollisions(key, 512, bNoCase), bNoCase);
    }
}

TEST_F(FloodTest, NamesDifferingOnlyInTheCaseOfSecondBytesStayWithinNLogN) {
    // 64 names of six double-byte characters whose second bytes are A or a
    // (0x41, 0x61): all different in Shift_JIS, all equal once folded.
    CodePageScope codePage(932);
    std::vector<std::string> names;
    for (int nBits = 0; nBits < 64; ++nBits) {
        std::string name = "X";
        for (int i = 0; i < 6; ++i) {
            name += '\x83';
            name += (nBits >> i) & 1 ? 'a' : 'A';
        }
        names.push_back(name);
    }
    const std::string repeat = "x" + names[0].substr(1);
    const long nComparisons = ComparisonsToRead(names, names.size(), 1, repeat.c_str());
    const long nBound = static_cast<long>(names.size()) * 6;  // n log2 n
    EXPECT_LE(nComparisons, nBound);
}

TEST_F(FloodTest, TheTreeFollowsTheCodePageOfEachLookup) {
    // Colliding names make the tag's lookups go through the tree; names are
    // still compared in the code page current at each lookup, as a scan does.
    const OrvelHashKey key = {1, 2};
    OrvelFaultSetHashKey(&key);
    std::optional<CodePageScope> codePage(932);
    COrvelDocument1* pDoc = new COrvelDocument1;
    pDoc->Initialize(1, ORVEL_SPACEMODE_TRIM);
    const std::vector<std::string> names = KeyedHashCollisions(key, 200, 1);
    ASSERT_EQ(pDoc->ReadString((Head(names, names.size()) + "/>").c_str()), 1);
    COrvelTag1* pRoot = nullptr;
    pDoc->GetRootTag(&pRoot);
    COrvelTag1* pTag = nullptr;
    ASSERT_EQ(pRoot->GetTag(0, &pTag), 1);
    pTag->SetAttr("\x83\x41", "a");
    pTag->SetAttr("\x83\x61", "b");
    EXPECT_EQ(pTag->GetAttrCount(), 202) << "\x83\x41 and \x83\x61 differ in Shift_JIS";
    codePage.emplace(65001);
    EXPECT_STREQ(pTag->GetAttr("\x83\x61").GetString(), "a") << "equal in UTF-8: the first is found";
    pTag->SetAttr("\x83\x61", "c");
    EXPECT_EQ(pTag->GetAttrCount(), 202);
    EXPECT_STREQ(pTag->GetAttr("\x83\x41").GetString(), "c");
    pTag->SetAttr("K0", "capitals");
    EXPECT_STREQ(pTag->GetAttr("k0").GetString(), "capitals");
    codePage.emplace(932);
    EXPECT_STREQ(pTag->GetAttr("\x83\x61").GetString(), "b") << "Shift_JIS again: the second is its own";
    EXPECT_STREQ(pTag->GetAttr(names[150].c_str()).GetString(), "150");
    pTag->Release();
    pRoot->Release();
    pDoc->Release();
}

TEST_F(FloodTest, TheTableFollowsTheCodePageOfEachLookup) {
    // Under bNoCase names are hashed by the lead bytes of the code page: a
    // table made under one answers lookups under another as a scan would.
    std::optional<CodePageScope> codePage(932);
    COrvelDocument1* pDoc = new COrvelDocument1;
    pDoc->Initialize(1, ORVEL_SPACEMODE_TRIM);
    ASSERT_EQ(pDoc->ReadString("<t a0='0' a1='1' a2='2' a3='3' a4='4' a5='5' a6='6' a7='7' a8='8' "
                               "\x83\x41='A' \x83\x61='a'/>"),
              1);
    COrvelTag1* pRoot = nullptr;
    pDoc->GetRootTag(&pRoot);
    COrvelTag1* pTag = nullptr;
    ASSERT_EQ(pRoot->GetTag(0, &pTag), 1);
    EXPECT_EQ(pTag->GetAttrCount(), 11) << "\x83\x41 and \x83\x61 differ in Shift_JIS";
    EXPECT_STREQ(pTag->GetAttr("\x83\x61").GetString(), "a");
    codePage.emplace(65001);
    EXPECT_STREQ(pTag->GetAttr("\x83\x61").GetString(), "A") << "equal in UTF-8: the first is found";
    pTag->SetAttr("\x83\x61", "c");
    EXPECT_EQ(pTag->GetAttrCount(), 11);
    EXPECT_STREQ(pTag->GetAttr("\x83\x41").GetString(), "c");
    EXPECT_STREQ(pTag->GetAttr("A8").GetString(), "8");
    pTag->SetAttr("\x83\x62", "new");
    EXPECT_EQ(pTag->GetAttrCount(), 12);
    codePage.emplace(932);
    EXPECT_STREQ(pTag->GetAttr("\x83\x61").GetString(), "a") << "Shift_JIS again: the second is its own";
    EXPECT_STREQ(pTag->GetAttr("\x83\x62").GetString(), "new");
    EXPECT_EQ(pTag->IsAttrExist("\x83\x42"), 0);
    pTag->Release();
    pRoot->Release();
    pDoc->Release();
}

TEST_F(FloodTest, DistinctOrdinaryNamesCostAboutOneComparisonEach) {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        names.push_back("attr" + std::to_string(i));
    }
    ExpectLinearGrowth(names, 0);
    EXPECT_LT(ComparisonsToRead(names, names.size(), 0), 3 * static_cast<long>(names.size()));
}

}  // namespace
