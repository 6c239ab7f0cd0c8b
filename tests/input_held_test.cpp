// Input held while a file is read: white space and comments between top-level
// tags give their chunks back as the read passes them, so a long run of them
// (or a long comment, whose text is gathered anyway) never piles up. The library's live-block count, sampled
// at every chunk read, shows how many chunks are held; the tree adds nothing while white space is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelMemory.h"
#include "StepRelay.h"
#include "TempFile.h"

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

}  // namespace
