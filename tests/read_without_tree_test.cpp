// SPDX-License-Identifier: MIT
// Reads that keep no tree (OrvelReadWithoutTree, orvel::check_file and
// check_string): the same result, report and position as a read that keeps
// the tree, on both routes, from strings and from files cut into chunks; the
// same findings in the read record; the tree as it was before; memory that
// does not grow with the document. And the record's counts against the tree
// on documents made of pieces that meet at every boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

#include "ChunkedDocument.h"
#include "CodePageScope.h"
#include "OrvelMemory.h"
#include "OrvelReadRecord.h"
#include "OrvelTag.hpp"
#include "ReadCases.h"
#include "ReadOutcome.h"
#include "ReadRouteScope.h"
#include "StepRelay.h"
#include "TempFile.h"
#include "TreeDump.h"

namespace {
// The outcome of one read of the input, from a string (nChunkSize 0) or from
// a file in chunks, with or without the tree, its findings recorded.
struct stOutcome {
    ReadOutcome read;
    stOrvelReadRecord record;
};

void Read(const std::string& strInput, const std::string& strPath, int nChunkSize, ReadRoute route,
          bool bWithoutTree, stOutcome& outcome) {
    ReadRouteScope forced(route == ReadRoute::InPlace ? ORVEL_READ_ROUTE_IN_PLACE : ORVEL_READ_ROUTE_CHOSEN);
    ChunkedDocument plain(nChunkSize > 0 ? nChunkSize : 1);
    StepRelay<ChunkedDocument> relay(nChunkSize > 0 ? nChunkSize : 1);
    COrvelDocument1& doc = route == ReadRoute::InPlace ? static_cast<COrvelDocument1&>(plain) : relay;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    OrvelRecordReads(&doc, &outcome.record);
    OrvelReadWithoutTree(&doc, bWithoutTree ? 1 : 0);
    const int nResult = nChunkSize > 0 ? doc.ReadFile(strPath.c_str()) : doc.ReadString(strInput.c_str());
    outcome.read = OutcomeOf(doc, nResult);
}

void ExpectSameFindings(const stOrvelReadRecord& full, const stOrvelReadRecord& bare) {
    EXPECT_EQ(bare.nTags, full.nTags);
    EXPECT_EQ(bare.nParents, full.nParents);
    for (int i = 0; i < ORVEL_FINDING_KINDS; ++i) {
        SCOPED_TRACE(i);
        const stOrvelFinding& a = full.aFinding[i];
        const stOrvelFinding& b = bare.aFinding[i];
        EXPECT_EQ(b.nCount, a.nCount);
        EXPECT_EQ(b.nOffset, a.nOffset);
        EXPECT_EQ(b.nLine, a.nLine);
        EXPECT_EQ(b.nColumn, a.nColumn);
        EXPECT_STREQ(b.strTag.GetString(), a.strTag.GetString());
        EXPECT_STREQ(b.strAttr.GetString(), a.strAttr.GetString());
        EXPECT_STREQ(b.strText.GetString(), a.strText.GetString());
        EXPECT_EQ(b.nWhy, a.nWhy);
    }
}

const int kChunkSizes[] = {0, 1, 3, COrvelDocument1::READ_CHUNK_SIZE};  // 0: ReadString

class WithoutTreeCase : public ::testing::TestWithParam<std::tuple<ReadCase, int>> {};

TEST_P(WithoutTreeCase, SameResultReportAndPosition) {
    const ReadCase& readCase = std::get<0>(GetParam());
    const int nChunkSize = std::get<1>(GetParam());
    CodePageScope codePage(readCase.nCodePage);
    TempDir dir;
    const std::string strPath = dir.Write("input.tag", readCase.pszInput);
    for (ReadRoute route : kReadRoutes) {
        SCOPED_TRACE(RouteName(route));
        stOutcome full;
        stOutcome bare;
        Read(readCase.pszInput, strPath, nChunkSize, route, false, full);
        Read(readCase.pszInput, strPath, nChunkSize, route, true, bare);
        EXPECT_EQ(bare.read.nResult, full.read.nResult);
        EXPECT_EQ(bare.read.strReport, full.read.strReport);
        EXPECT_EQ(bare.read.position, full.read.position);
        EXPECT_EQ(bare.read.strTree, "") << "the read let go of its tags";
        ExpectSameFindings(full.record, bare.record);
    }
}

INSTANTIATE_TEST_SUITE_P(Markup, WithoutTreeCase,
                         ::testing::Combine(::testing::ValuesIn(kReadCases),
                                            ::testing::ValuesIn(kChunkSizes)),
                         [](const ::testing::TestParamInfo<std::tuple<ReadCase, int>>& info) {
                             const int nChunk = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).pszLabel) +
                                    (nChunk == 0 ? "_String" : "_Chunk" + std::to_string(nChunk));
                         });

// A tree read before stays as it was; a read without tree adds nothing to it.
TEST(WithoutTree, TreeReadBeforeStays) {
    for (ReadRoute route : kReadRoutes) {
        SCOPED_TRACE(RouteName(route));
        ReadRouteScope forced(route == ReadRoute::InPlace ? ORVEL_READ_ROUTE_IN_PLACE
                                                          : ORVEL_READ_ROUTE_CHOSEN);
        COrvelDocument1 plain;
        StepRelay<COrvelDocument1> relay;
        COrvelDocument1& doc = route == ReadRoute::InPlace ? plain : relay;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        ASSERT_EQ(doc.ReadString("<a x='1'><b>t</b><c/></a><d/><e/><f/><g/>"), 1);
        const std::string strBefore = DumpTree(doc);
        OrvelReadWithoutTree(&doc, 1);
        ASSERT_EQ(doc.ReadString("<h><i>u</i></h><j/>"), 1);
        EXPECT_EQ(ReportLine(doc), "");
        EXPECT_EQ(doc.ReadString("<k><l>"), 0);
        EXPECT_EQ(DumpTree(doc), strBefore);
        OrvelReadWithoutTree(&doc, 0);
        ASSERT_EQ(doc.ReadString("<m/>"), 1);
        EXPECT_EQ(DumpTree(doc), strBefore + "E[m]\n");
    }
}

// A document that notes the library's live blocks as each chunk is read.
template <class Base>
class BlockCounting : public Base {
public:
    using Base::Base;
    long nMostBlocks = 0;

protected:
    int ReadFileData(int nSize) override {
        nMostBlocks = std::max(nMostBlocks, OrvelFaultLiveBlocks());
        return Base::ReadFileData(nSize);
    }
};

// Memory: 12 MB of records under one element, and 12 MB of elements nested
// 2,000 deep in turn, take a few blocks without tree, as many as a small
// document (the tree of the same input takes dozens).
TEST(WithoutTree, MemoryDoesNotGrowWithTheDocument) {
    std::string strFlat = "<r>\n";
    while (strFlat.size() < 12000000) {
        strFlat += "  <rec id='1' kind=\"a &amp; b\"><t>title</t><n v='2'/>text</rec>\n";
    }
    strFlat += "</r>\n";
    std::string strDeep;
    while (strDeep.size() < 12000000) {
        std::string strLevel;
        for (int i = 0; i < 2000; ++i) {
            strLevel += "<d x='1'>v";
        }
        for (int i = 0; i < 2000; ++i) {
            strLevel += "</d>";
        }
        strDeep += strLevel;
    }
    TempDir dir;
    for (const std::string* pInput : {&strFlat, &strDeep}) {
        const std::string strPath = dir.Write("big.tag", *pInput);
        for (ReadRoute route : kReadRoutes) {
            SCOPED_TRACE(RouteName(route));
            ReadRouteScope forced(route == ReadRoute::InPlace ? ORVEL_READ_ROUTE_IN_PLACE
                                                              : ORVEL_READ_ROUTE_CHOSEN);
            const long nBefore = OrvelFaultLiveBlocks();
            long nMost[2] = {0, 0};
            for (int bWithoutTree = 0; bWithoutTree < 2; ++bWithoutTree) {
                BlockCounting<ChunkedDocument> plain(COrvelDocument1::READ_CHUNK_SIZE);
                BlockCounting<StepRelay<ChunkedDocument>> relay(COrvelDocument1::READ_CHUNK_SIZE);
                COrvelDocument1& doc =
                    route == ReadRoute::InPlace ? static_cast<COrvelDocument1&>(plain) : relay;
                doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
                OrvelReadWithoutTree(&doc, bWithoutTree);
                ASSERT_EQ(doc.ReadFile(strPath.c_str()), 1) << ReportLine(doc);
                nMost[bWithoutTree] =
                    (route == ReadRoute::InPlace ? plain.nMostBlocks : relay.nMostBlocks) - nBefore;
            }
            // The input's chunks, the store's first blocks and the reader's scratch.
            EXPECT_LT(nMost[1], 25) << "without tree";
            EXPECT_GT(nMost[0], 2 * nMost[1]) << "the tree";
        }
    }
}

// The C++ face: check_file and check_string give what a load gives.
TEST(WithoutTree, CheckFileAndStringAsLoads) {
    CodePageScope codePage(ORVEL_CP_UTF8);
    TempDir dir;
    for (const char* pszMarkup : {"<a x='1'><b>t</b></a>", "<a>\n  <b>t</c>\n</a>", "<a x=1/>", ""}) {
        SCOPED_TRACE(pszMarkup);
        orvel::Document doc;
        const orvel::Result loaded = doc.load_string(std::string_view(pszMarkup));
        const orvel::Result checked = orvel::check_string(pszMarkup);
        EXPECT_EQ(static_cast<bool>(checked), static_cast<bool>(loaded));
        EXPECT_EQ(checked.code(), loaded.code());
        EXPECT_EQ(checked.message(), loaded.message());
        EXPECT_EQ(checked.offset(), loaded.offset());
        EXPECT_EQ(checked.line(), loaded.line());
        EXPECT_EQ(checked.column(), loaded.column());
        const std::string strPath = dir.Write("c.tag", pszMarkup);
        const orvel::Result fromFile = orvel::check_file(strPath);
        const orvel::Result loadedFile = doc.load_file(strPath);
        EXPECT_EQ(static_cast<bool>(fromFile), static_cast<bool>(loadedFile));
        EXPECT_EQ(fromFile.code(), loadedFile.code());
        EXPECT_EQ(fromFile.line(), loadedFile.line());
        EXPECT_EQ(fromFile.column(), loadedFile.column());
    }
    EXPECT_FALSE(orvel::check_file(dir.PathOf("missing.tag")));
}

// Documents of pieces that meet at every boundary (markup, lead and second
// bytes, a "/" after a lead byte, references): the record counts the tags, the
// elements with children and those whose text a write leaves out as a walk of
// the tree finds them, with and without the tree.
struct stTreeCounts {
    long long nTags = 0;
    long long nParents = 0;
    long long nLostText = 0;
};

void CountBelow(COrvelTag1& tag, stTreeCounts& counts) {
    COrvelTag1* pChild = nullptr;
    for (int i = 0; tag.GetTag(i, &pChild); ++i) {
        ++counts.nTags;
        if (pChild->GetTagCount(nullptr) > 0) {
            ++counts.nParents;
            counts.nLostText += pChild->GetValue().IsEmpty() ? 0 : 1;
            CountBelow(*pChild, counts);
        }
        pChild->Release();
    }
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

class RecordCountsTest : public ::testing::TestWithParam<int> {};

TEST_P(RecordCountsTest, AsTheTreeHasThem) {
    const CodePageScope codePage(GetParam());
    std::uint32_t nState = 12345;
    int nRead = 0;
    for (int n = 0; n < 20000; ++n) {
        const std::string strDoc = MakeDocument(nState);
        COrvelDocument1 doc;
        ASSERT_TRUE(doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
        stOrvelReadRecord record;
        OrvelRecordReads(&doc, &record);
        if (!doc.ReadString(strDoc.c_str())) {
            continue;
        }
        ++nRead;
        stTreeCounts tree;
        COrvelTag1* pRoot = nullptr;
        ASSERT_TRUE(doc.GetRootTag(&pRoot));
        CountBelow(*pRoot, tree);
        pRoot->Release();
        EXPECT_EQ(record.nTags, tree.nTags) << strDoc;
        EXPECT_EQ(record.nParents, tree.nParents) << strDoc;
        EXPECT_EQ(record.aFinding[ORVEL_FINDING_LOST_TEXT].nCount, tree.nLostText) << strDoc;
        stOrvelReadRecord bare;
        OrvelRecordReads(&doc, &bare);
        OrvelReadWithoutTree(&doc, 1);
        ASSERT_EQ(doc.ReadString(strDoc.c_str()), 1) << strDoc;
        ExpectSameFindings(record, bare);
    }
    EXPECT_GT(nRead, 1000);  // enough of them are documents
}

INSTANTIATE_TEST_SUITE_P(CodePages, RecordCountsTest, ::testing::Values(932, 65001),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "CodePage" + std::to_string(info.param);
                         });
}  // namespace
