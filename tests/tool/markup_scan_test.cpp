// The tool's input scan against the library's parser: for every document the
// library reads, the scan must see the same tags, the same elements with
// children and the same elements whose text is not written, as the tree has.
// Documents are made from pieces that meet at every boundary: markup, lead
// and second bytes, a "/" after a lead byte, references.
#include <OrvelTagDocument.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CodePageScope.h"
#include "MarkupScan.h"
#include "TagWalk.h"

namespace {
struct stTreeCounts {
    long long nLines = 0;  // of the file form: one a tag, one more a parent's end tag
    long long nLostText = 0;
};

stTreeCounts CountTree(COrvelDocument1& doc) {
    stTreeCounts counts;
    COrvelTag1* pRoot = nullptr;
    doc.GetRootTag(&pRoot);
    {
        CTagWalk walk(*pRoot);
        while (walk.Next()) {
            COrvelTag1& tag = walk.Tag();
            ++counts.nLines;
            if (tag.GetTagCount(nullptr) > 0) {
                ++counts.nLines;
                counts.nLostText += tag.GetValue().IsEmpty() ? 0 : 1;
            }
        }
    }
    pRoot->Release();
    return counts;
}

const char* const kPieces[] = {
    "<",          ">",        "/",         " ",           "\n",
    "a",          "b",        "x",         "&",           "&#1;",
    "&amp;",      "<a>",      "</a>",      "<b/>",        "<a x=\"1\">",
    "<!-- c -->", "<?p?>",    "\x82",      "\x9f",        "\x5c",
    "\x82\x9f/",  "<a\x82/>", "</a\x82/>", "<\x82\x9f/>", "\xe3\x81\x82",
    "='",         "\"",       "<b>",       "</b>",        "<?xml v='1'?>",
    "-->",        "\t",
};

// A document of up to 30 pieces inside <r>...</r>, from a fixed sequence.
std::string MakeDocument(std::uint32_t& nState) {
    auto next = [&nState]() {
        nState = nState * 1664525u + 1013904223u;
        return nState >> 8;
    };
    std::string strDoc = "<r>";
    const std::uint32_t nPieces = 1 + next() % 30;
    for (std::uint32_t i = 0; i < nPieces; ++i) {
        strDoc += kPieces[next() % (sizeof(kPieces) / sizeof(kPieces[0]))];
    }
    return strDoc + "</r>";
}

class MarkupScanTest : public testing::TestWithParam<int> {};

TEST_P(MarkupScanTest, SeesTheTreeTheLibraryReads) {
    const CodePageScope codePage(GetParam());
    std::uint32_t nState = 12345;
    int nRead = 0;
    for (int n = 0; n < 20000; ++n) {
        const std::string strDoc = MakeDocument(nState);
        COrvelDocument1 doc;
        ASSERT_TRUE(doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
        if (!doc.ReadString(strDoc.c_str())) {
            continue;
        }
        ++nRead;
        const stTreeCounts tree = CountTree(doc);
        CMarkupScan scan(strDoc.data(), strDoc.size());
        ASSERT_TRUE(scan.Run()) << strDoc;
        EXPECT_EQ(scan.Lines(), tree.nLines) << strDoc;
        EXPECT_EQ(scan.LostText().nCount, tree.nLostText) << strDoc;
    }
    EXPECT_GT(nRead, 1000);  // enough of them are documents
}

INSTANTIATE_TEST_SUITE_P(CodePages, MarkupScanTest, testing::Values(932, 65001),
                         [](const testing::TestParamInfo<int>& info) {
                             return "CodePage" + std::to_string(info.param);
                         });
}  // namespace
