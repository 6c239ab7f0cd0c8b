// Keyed hashing of attribute names: SipHash against its reference vectors, and
// tags whose names collide, in the old unkeyed hash or (with the key fixed) in
// the keyed one, cost comparisons that grow linearly with their number.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CodePageScope.h"
#include "DocumentFixture.h"
#include "OrvelNameHash.h"
#include "OrvelTag1.h"

namespace {

const OrvelHashKey kReferenceKey = {0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
const OrvelHashKey kZeroKey = {0, 0};

// The message of the reference vectors: bytes 0, 1, 2, ... n - 1.
std::string ReferenceMessage(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char>(i));
    }
    return s;
}

// The hash of bytes 0 to n - 1 for n = 0, 1, ... against the expected values.
template <std::size_t kCount>
void ExpectVectors(std::uint64_t (*pfnHash)(const OrvelHashKey&, const void*, std::size_t),
                   const OrvelHashKey& key, const std::uint64_t (&expected)[kCount]) {
    for (std::size_t n = 0; n < kCount; ++n) {
        const std::string message = ReferenceMessage(n);
        EXPECT_EQ(pfnHash(key, message.data(), n), expected[n]) << "length " << n;
    }
}

TEST(SipHashTest, SipHash24MatchesTheReferenceVectors) {
    // SipHash-2-4 of bytes 0 to n - 1 under the key 00 01 ... 0f, n = 0 to 63,
    // as the reference implementation gives them.
    const std::uint64_t kExpected[64] = {
        0x726fdb47dd0e0e31, 0x74f839c593dc67fd, 0x0d6c8009d9a94f5a, 0x85676696d7fb7e2d, 0xcf2794e0277187b7,
        0x18765564cd99a68d, 0xcbc9466e58fee3ce, 0xab0200f58b01d137, 0x93f5f5799a932462, 0x9e0082df0ba9e4b0,
        0x7a5dbbc594ddb9f3, 0xf4b32f46226bada7, 0x751e8fbc860ee5fb, 0x14ea5627c0843d90, 0xf723ca908e7af2ee,
        0xa129ca6149be45e5, 0x3f2acc7f57c29bdb, 0x699ae9f52cbe4794, 0x4bc1b3f0968dd39c, 0xbb6dc91da77961bd,
        0xbed65cf21aa2ee98, 0xd0f2cbb02e3b67c7, 0x93536795e3a33e88, 0xa80c038ccd5ccec8, 0xb8ad50c6f649af94,
        0xbce192de8a85b8ea, 0x17d835b85bbb15f3, 0x2f2e6163076bcfad, 0xde4daaaca71dc9a5, 0xa6a2506687956571,
        0xad87a3535c49ef28, 0x32d892fad841c342, 0x7127512f72f27cce, 0xa7f32346f95978e3, 0x12e0b01abb051238,
        0x15e034d40fa197ae, 0x314dffbe0815a3b4, 0x027990f029623981, 0xcadcd4e59ef40c4d, 0x9abfd8766a33735c,
        0x0e3ea96b5304a7d0, 0xad0c42d6fc585992, 0x187306c89bc215a9, 0xd4a60abcf3792b95, 0xf935451de4f21df2,
        0xa9538f0419755787, 0xdb9acddff56ca510, 0xd06c98cd5c0975eb, 0xe612a3cb9ecba951, 0xc766e62cfcadaf96,
        0xee64435a9752fe72, 0xa192d576b245165a, 0x0a8787bf8ecb74b2, 0x81b3e73d20b49b6f, 0x7fa8220ba3b2ecea,
        0x245731c13ca42499, 0xb78dbfaf3a8d83bd, 0xea1ad565322a1a0b, 0x60e61c23a3795013, 0x6606d7e446282b93,
        0x6ca4ecb15c5f91e1, 0x9f626da15c9625f3, 0xe51b38608ef25f57, 0x958a324ceb064572,
    };
    ExpectVectors(OrvelSipHash24, kReferenceKey, kExpected);
}

TEST(SipHashTest, SipHash13MatchesTheReferenceVectors) {
    // SipHash-1-3 of bytes 0 to n - 1 under the key of sixteen zero bytes, as
    // the reference implementation gives them (its variant with one compression
    // and three finalization rounds).
    const std::uint64_t kExpected[16] = {
        0xd1fba762150c532c, 0x68a914128e01e473, 0x010bac45c41e3669, 0x4d4c9a4a8ef6e0ad,
        0x7cc43f98813e4dbd, 0x5abe2169dff36275, 0xe3c25f87624f1cdb, 0x2f098ab0c751325a,
        0xead411e67ebe2eea, 0x75927f9d95124362, 0xaf9f77a65ab51a1d, 0xfe64ce8b6617fcff,
        0xa6baf4fb0f9fe1c2, 0xa0cf3211850f8e0d, 0x7f86049379fbfe67, 0xf30eb725bb91c9ea,
    };
    ExpectVectors(OrvelSipHash13, kZeroKey, kExpected);
    EXPECT_EQ(OrvelSipHash13(kZeroKey, "siphash", 7), 0x8264ceeccb16bcbeull);
}

TEST(SipHashTest, NameHashIsSipHash13OfTheNameOrOfItsSmallLetters) {
    for (const char* pszName : {"a", "id", "Attr123", "abcdefg", "abcdefgh", "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{",
                                "\x83\x41\x83\x61", "x\xff\x80y"}) {
        SCOPED_TRACE(pszName);
        const std::string name(pszName);
        std::string small;
        for (char c : name) {
            small.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
        }
        EXPECT_EQ(OrvelHashName(kReferenceKey, pszName, 0),
                  OrvelSipHash13(kReferenceKey, name.data(), name.size()));
        EXPECT_EQ(OrvelHashName(kReferenceKey, pszName, 1),
                  OrvelSipHash13(kReferenceKey, small.data(), small.size()));
    }
    EXPECT_NE(OrvelHashName(kReferenceKey, "id", 0), OrvelHashName(kReferenceKey, "ID", 0));
    EXPECT_NE(OrvelHashName(kReferenceKey, "id", 0), OrvelHashName(kZeroKey, "id", 0)) << "the key counts";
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
    static long ComparisonsToRead(const std::vector<std::string>& names, std::size_t nCount, int bNoCase) {
        COrvelDocument1* pDoc = new COrvelDocument1;
        pDoc->Initialize(bNoCase, ORVEL_SPACEMODE_TRIM);
        // The last attribute repeats the first, in capitals under bNoCase: it
        // replaces the first's value in place.
        std::string repeat = names[0];
        for (char& c : repeat) {
            c = bNoCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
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
    return CollidingNames("k", 0xfff, nCount,
                          [&](const std::string& name) { return OrvelHashName(key, name.c_str(), bNoCase); });
}

TEST_F(FloodTest, NamesCollidingInTheKeyedHashCostLinearlyOnceTheKeyIsKnown) {
    const OrvelHashKey key = {0x0123456789abcdefull, 0xfedcba9876543210ull};
    OrvelFaultSetHashKey(&key);
    for (int bNoCase : {0, 1}) {
        SCOPED_TRACE(bNoCase);
        ExpectLinearGrowth(KeyedHashCollisions(key, 512, bNoCase), bNoCase);
    }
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

TEST_F(FloodTest, DistinctOrdinaryNamesCostAboutOneComparisonEach) {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        names.push_back("attr" + std::to_string(i));
    }
    ExpectLinearGrowth(names, 0);
    EXPECT_LT(ComparisonsToRead(names, names.size(), 0), 3 * static_cast<long>(names.size()));
}

}  // namespace
