// SPDX-License-Identifier: MIT
// Input held while a file is read: white space and comments between top-level
// tags give their chunks back as the read passes them, so a long run of them
// (or a long comment, whose text is gathered anyway) never piles up. The library's live-block count, sampled
// at every chunk read, shows how many chunks are held; the tree adds nothing while white space is read.
// Read in place, white space inside an element is not held either, and the
// chunks that closing elements give back are looked at once each.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "DocumentFixture.h"
#include "FifoFeed.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelMemory.h"
#include "ReadRouteScope.h"
#include "StepRelay.h"
#include "TempFile.h"
#include "TreeDump.h"

namespace {

constexpr int kChunkSize = 1000;

// Reads in small chunks and records the most library blocks live when a chunk is asked for.
class HeldCountingDocument : public COrvelDocument1 {
public:
    long nMostLive = 0;
    int nChunks = 0;

protected:
    int ReadFileData(int nSize) override {
        nMostLive = std::max(nMostLive, OrvelFaultLiveBlocks());
        ++nChunks;
        return COrvelDocument1::ReadFileData(std::min(nSize, kChunkSize));
    }
};

struct HeldCase {
    const char* pszName;
    std::string strMarkup;
    int nTopLevelTags;
};

void PrintTo(const HeldCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

std::string LineFeeds(std::size_t n) {
    return std::string(n, '\n');
}

std::string CommentsAndWhiteSpace() {
    std::string str = "<a/>";
    for (int i = 0; i < 100; ++i) {
        str += "<!-- c -->" + std::string(2 * kChunkSize, i % 2 ? ' ' : '\n');
    }
    return str + "<b/>";
}

const HeldCase kHeldCases[] = {
    {"before the first tag", LineFeeds(200 * kChunkSize) + "<a/>", 1},
    {"between two tags", "<a/>" + LineFeeds(200 * kChunkSize) + "<b/>", 2},
    {"after the last tag", "<a/>" + LineFeeds(200 * kChunkSize), 1},
    {"comments among white space", CommentsAndWhiteSpace(), 102},
    {"a long comment", "<a/><!--" + std::string(200 * kChunkSize, 'c') + "--><b/>", 3},
};

template <class Document>
void ExpectFewChunksHeld(const HeldCase& c) {
    TempDir dir;
    const std::string strPath = dir.Write("held.xml", c.strMarkup);
    Document doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    const long nBefore = OrvelFaultLiveBlocks();
    ASSERT_EQ(1, doc.ReadFile(strPath.c_str()));
    EXPECT_GT(doc.nChunks, 200);
    // The chain's two arrays, a chunk or two and the spare one, the tags of the
    // comments: never a block per chunk read.
    EXPECT_LE(doc.nMostLive - nBefore, 12) << "blocks live above the start while reading";
    COrvelTag1* pRoot = nullptr;
    ASSERT_EQ(1, doc.GetRootTag(&pRoot));
    EXPECT_EQ(c.nTopLevelTags, pRoot->GetTagCount(nullptr));
    pRoot->Release();
}

class InputHeldTest : public LeakCheckedTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(InputHeldTest, TopLevelWhiteSpaceIsReleasedAsTheReadGoes) {
    ExpectFewChunksHeld<HeldCountingDocument>(GetParam());
}

TEST_P(InputHeldTest, TheSameThroughTheReadSteps) {
    ExpectFewChunksHeld<StepRelay<HeldCountingDocument>>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Runs, InputHeldTest, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) {
                             std::string strName = info.param.pszName;
                             std::replace(strName.begin(), strName.end(), ' ', '_');
                             return strName;
                         });

// White space inside an element, read in place: none of it reaches the tree
// (the value is trimmed), so the chunks it fills are released as the read
// passes them and the white space after text is held as a count. Through the
// steps, GetTagValue hands the whole text on, as its callers may look at it.
struct SpaceCase {
    const char* pszName;
    const char* pszHead;
    const char* pszTail;
    const char* pszTree;
};

void PrintTo(const SpaceCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

const SpaceCase kSpaceCases[] = {
    {"only_white_space", "<a>", "</a>", "E[a]\n"},
    {"after_text", "<a>x", "</a>", "E[a] : [x]\n"},
    {"after_a_child", "<a>x<b/>", "</a>", "E[a] : [x]\n  E[b]\n"},
    {"before_a_child", "<a>x", "<b/></a>", "E[a] : [x]\n  E[b]\n"},
    {"in_a_nested_element", "<r>t<a>x", "</a>u</r>", "E[r] : [tu]\n  E[a] : [x]\n"},
};

class InputHeldSpaceTest : public DocumentFixture, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(InputHeldSpaceTest, WhiteSpaceInsideAnElementIsNotHeld) {
    const SpaceCase& c = GetParam();
    const long long nSpaces = 64LL << 20;
    TempDir dir;
    FifoFeed feed(dir.PathOf("spaces"), c.pszHead, ' ', nSpaces, c.pszTail);
    if (!feed.Made()) {
        GTEST_SKIP() << "no FIFO can be made here: " << feed.Error();
    }
    ReadRouteScope route(ORVEL_READ_ROUTE_IN_PLACE);
    const long long nBefore = OrvelFaultLiveBytes();
    OrvelFaultResetPeakBytes();
    ASSERT_EQ(1, Doc().ReadFile(feed.Path().c_str()));
    // A chunk or two, the spare one and the tree's first pool block.
    EXPECT_LT(OrvelFaultPeakBytes() - nBefore, 8LL << 20) << "bytes live above the start while reading";
    EXPECT_EQ(DumpTree(Doc()), c.pszTree);
}

INSTANTIATE_TEST_SUITE_P(Places, InputHeldSpaceTest, ::testing::ValuesIn(kSpaceCases),
                         [](const ::testing::TestParamInfo<SpaceCase>& info) { return info.param.pszName; });

// Nested elements all opened in the first chunk and closed after many more:
// each close releases the chunks behind it, and those released already are
// not looked at again (that made closing n elements after m chunks cost n * m).
class CountingChunksDocument : public COrvelDocument1 {
public:
    int nChunks = 0;

protected:
    int ReadFileData(int nSize) override {
        ++nChunks;
        return COrvelDocument1::ReadFileData(std::min(nSize, kChunkSize));
    }
};

template <class Document>
void ExpectEachChunkLookedAtOnce() {
    const int nDepth = 300;
    std::string strMarkup;
    for (int i = 0; i < nDepth; ++i) {
        strMarkup += "<e>";
    }
    strMarkup += "x" + std::string(200 * kChunkSize, ' ');
    for (int i = 0; i < nDepth; ++i) {
        strMarkup += "</e>";
    }
    TempDir dir;
    const std::string strPath = dir.Write("deep.xml", strMarkup);
    Document doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    const long long nBefore = OrvelFaultChunkReleaseVisits();
    ASSERT_EQ(1, doc.ReadFile(strPath.c_str()));
    const long long nVisits = OrvelFaultChunkReleaseVisits() - nBefore;
    EXPECT_GT(doc.nChunks, 200);
    EXPECT_LE(nVisits, 2LL * doc.nChunks + nDepth) << "chunks looked at to release them";
}

TEST(InputHeldReleaseTest, ClosingNestedElementsLooksAtEachChunkOnce) {
    ExpectEachChunkLookedAtOnce<CountingChunksDocument>();
}

TEST(InputHeldReleaseTest, TheSameThroughTheReadSteps) {
    ExpectEachChunkLookedAtOnce<StepRelay<CountingChunksDocument>>();
}

}  // namespace
