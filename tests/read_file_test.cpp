// SPDX-License-Identifier: MIT
// Reading markup from a file: the same trees and reports as from a string at
// every chunk size, chunk boundaries inside tags, entities and double-byte
// characters, empty files, byte-order marks, file-name errors, and the file
// given back after every read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "ChunkedDocument.h"
#include "CodePageScope.h"
#include "DocumentFixture.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelFile.h"
#include "OrvelMemory.h"
#include "ParamNames.h"
#include "ReadCases.h"
#include "ReadOutcome.h"
#include "ReportOf.h"
#include "TempFile.h"
#include "TreeDump.h"

namespace {

const int kChunkSizes[] = {1, 2, 3, 7, COrvelDocument1::READ_CHUNK_SIZE};

// 1 when another document can write the file now, that is no read holds it.
int CanWrite(const std::string& strPath) {
    COrvelDocument1 doc;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    return doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
}

class ReadFileCase : public LeakCheckedTest,
                     public ::testing::WithParamInterface<std::tuple<ReadCase, int>> {};

TEST_P(ReadFileCase, ReadsLikeTheString) {
    const ReadCase& readCase = std::get<0>(GetParam());
    const int nChunkSize = std::get<1>(GetParam());
    CodePageScope codePage(readCase.nCodePage);
    TempDir dir;
    ReadOutcome fromString = ReadStringOutcome(readCase.pszInput);
    for (ReadRoute route : kReadRoutes) {
        SCOPED_TRACE(RouteName(route));
        // Written for each read: CanWrite below empties the file.
        std::string strPath = dir.Write("input.tag", readCase.pszInput);
        ReadOutcome fromFile = ReadFileOutcome(strPath, nChunkSize, route);
        if (*readCase.pszInput == 0) {
            // Unlike the empty string, an empty file fails without a report of its own.
            EXPECT_EQ(fromFile.nResult, 0);
            EXPECT_EQ(fromFile.strReport, "");
            EXPECT_EQ(fromFile.strTree, "");
            EXPECT_EQ(fromFile.position.nFound, 0);
            continue;
        }
        EXPECT_EQ(fromFile.nResult, readCase.pszCode == nullptr ? 1 : 0);
        EXPECT_EQ(fromFile.strReport, readCase.ExpectedReport());
        EXPECT_EQ(fromFile.strTree, readCase.pszTree);
        EXPECT_EQ(fromFile.position, fromString.position);
        EXPECT_EQ(fromFile.position.nFound, readCase.pszCode == nullptr ? 0 : 1);
        EXPECT_EQ(CanWrite(strPath), 1) << "the read left the file held";
    }
}

INSTANTIATE_TEST_SUITE_P(Markup, ReadFileCase,
                         ::testing::Combine(::testing::ValuesIn(kReadCases),
                                            ::testing::ValuesIn(kChunkSizes)),
                         [](const ::testing::TestParamInfo<std::tuple<ReadCase, int>>& info) {
                             return std::string(std::get<0>(info.param).pszLabel) + "_Chunk" +
                                    std::to_string(std::get<1>(info.param));
                         });

class ReadFileTest : public DocumentFixture {
protected:
    CodePageScope m_codePage{ORVEL_CP_UTF8};
    TempDir m_dir;
};

TEST_F(ReadFileTest, MissingFileNameIsEct010) {
    ASSERT_EQ(Doc().ReadString("<a/>"), 1);
    for (const char* pszName : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(Doc().ReadFile(pszName), 0);
        Report report = ReportOf(Doc());
        EXPECT_EQ(report.strCode, "ECT010");
        EXPECT_EQ(report.strMessage, "ファイル名を正しく指定してください。");
        EXPECT_EQ(ErrorPositionOf(Doc()).nFound, 0);
    }
    EXPECT_EQ(DumpTree(Doc()), "E[a]\n");
}

TEST_F(ReadFileTest, FileThatCannotBeOpenedIsEct020) {
    std::string strHeld = m_dir.Write("held.tag", "<a/>");
    CFile writer;
    ASSERT_EQ(writer.Open(strHeld.c_str(), CFile::modeWrite | CFile::shareExclusive), 1);
    for (const std::string& strPath : {m_dir.PathOf("missing.tag"), m_dir.PathOf(""), strHeld}) {
        EXPECT_EQ(Doc().ReadFile(strPath.c_str()), 0) << strPath;
        Report report = ReportOf(Doc());
        EXPECT_EQ(report.strCode, "ECT020") << strPath;
        EXPECT_EQ(report.strMessage, "ファイルが見つかりません。") << strPath;
        EXPECT_EQ(ErrorPositionOf(Doc()).nFound, 0);
    }
    writer.Abort();
    EXPECT_EQ(DumpTree(Doc()), "");
}

TEST_F(ReadFileTest, EmptyFileFailsWithoutReport) {
    std::string strPath = m_dir.Write("empty.tag", "");
    EXPECT_EQ(Doc().ReadFile(strPath.c_str()), 0);
    EXPECT_FALSE(ReportOf(Doc()).bHeld) << ReportLine(Doc());
    for (int nChunkSize : kChunkSizes) {
        ChunkedDocument doc(nChunkSize);
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        ASSERT_EQ(doc.ReadString("<a>"), 0);
        Report before = ReportOf(doc);
        EXPECT_EQ(doc.ReadFile(strPath.c_str()), 0);
        Report after = ReportOf(doc);
        EXPECT_EQ(after.nLine, before.nLine);
        EXPECT_EQ(after.strCode, before.strCode);
        EXPECT_EQ(after.strMessage, before.strMessage);
        EXPECT_EQ(DumpTree(doc), "E[a]\n");
    }
    EXPECT_EQ(CanWrite(strPath), 1);
}

TEST_F(ReadFileTest, ByteOrderMarkIsNoMarkup) {
    for (int nCodePage : {ORVEL_CP_UTF8, ORVEL_CP_SHIFT_JIS}) {
        CodePageScope codePage(nCodePage);
        COrvelDocument1 doc;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        std::string strPath = m_dir.Write("bom.tag", "\xEF\xBB\xBF<a/>");
        EXPECT_EQ(doc.ReadFile(strPath.c_str()), 0);
        EXPECT_EQ(ReportLine(doc), ExpectedReport("ECT160"));
        EXPECT_EQ(DumpTree(doc), "");
    }
}

TEST_F(ReadFileTest, SecondReadAppends) {
    std::string strFirst = m_dir.Write("first.tag", "<a>1</a>");
    std::string strSecond = m_dir.Write("second.tag", "<b/>\n<c x='2'/>\n");
    ASSERT_EQ(Doc().ReadFile(strFirst.c_str()), 1);
    ASSERT_EQ(Doc().ReadFile(strSecond.c_str()), 1);
    ASSERT_EQ(Doc().ReadString("<d/>"), 1);
    ASSERT_EQ(Doc().ReadFile(strFirst.c_str()), 1);
    EXPECT_EQ(DumpTree(Doc()), "E[a] : [1]\nE[b]\nE[c] [x]=[2]\nE[d]\nE[a] : [1]\n");
}

TEST_F(ReadFileTest, ReadErrorIsReportedAndGivesFileBack) {
    std::string strPath = m_dir.Write("input.tag", "<a><b/></a>");
    // File-layer calls of a read: 1 opens, 2 reads the first chunk, 3 the next.
    for (long nFailingCall : {2L, 3L}) {
        ChunkedDocument doc(4);
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        OrvelFaultFailFileCall(nFailingCall);
        EXPECT_EQ(doc.ReadFile(strPath.c_str()), 0);
        OrvelFaultFailFileCall(0);
        Report report = ReportOf(doc);
        EXPECT_TRUE(report.bHeld);
        EXPECT_EQ(report.strCode, "");
        EXPECT_NE(report.strMessage, "");
        EXPECT_EQ(ErrorPositionOf(doc).nFound, 0);
        EXPECT_EQ(CanWrite(strPath), 1);
        m_dir.Write("input.tag", "<a><b/></a>");  // writing emptied it
    }
}

TEST_F(ReadFileTest, FailedOpenIsEct020) {
    std::string strPath = m_dir.Write("input.tag", "<a/>");
    OrvelFaultFailFileCall(1);
    EXPECT_EQ(Doc().ReadFile(strPath.c_str()), 0);
    OrvelFaultFailFileCall(0);
    EXPECT_EQ(ReportOf(Doc()).strCode, "ECT020");
}

TEST_F(ReadFileTest, UninitializedDocumentReadsNothing) {
    std::string strPath = m_dir.Write("input.tag", "<a/>");
    COrvelDocument1 doc;
    EXPECT_EQ(doc.ReadFile(strPath.c_str()), 0);
    EXPECT_EQ(ReportLine(doc), "初期化されていません。");
    EXPECT_EQ(CanWrite(strPath), 1);
}

// A piece of markup placed so that a chunk boundary falls before its byte nInside.
struct Crossing {
    std::string strPiece;
    std::size_t nInside;
};

// Text of exactly nTotal bytes: a root element with lines of items (entities and
// double-byte characters in them), and the pieces placed so that the boundaries
// at 1,000,000 and 2,000,000 bytes fall inside them.
std::string CrossingText(std::size_t nTotal, const std::vector<Crossing>& crossings) {
    static const std::string kItem = "<i n='&lt;1&gt;'>t &amp; \x82\xA0\x8F\x91</i>\n";
    std::string strText = "<root>\n";
    auto fillTo = [&](std::size_t nEnd) {
        while (strText.size() + kItem.size() <= nEnd) {
            strText += kItem;
        }
        strText.append(nEnd - strText.size(), ' ');
    };
    std::size_t nBoundary = COrvelDocument1::READ_CHUNK_SIZE;
    for (const Crossing& crossing : crossings) {
        fillTo(nBoundary - crossing.nInside);
        strText += crossing.strPiece;
        nBoundary += COrvelDocument1::READ_CHUNK_SIZE;
    }
    fillTo(nTotal - 7);
    strText += "</root>";
    return strText;
}

class ChunkBoundaryTest : public ReadFileTest, public ::testing::WithParamInterface<std::vector<Crossing>> {};

TEST_P(ChunkBoundaryTest, LargeFileReadsLikeTheString) {
    CodePageScope codePage(ORVEL_CP_SHIFT_JIS);
    std::string strText = CrossingText(2500000, GetParam());
    ASSERT_EQ(strText.size(), 2500000u);
    std::string strPath = m_dir.Write("large.tag", strText);
    ReadOutcome fromString = ReadStringOutcome(strText);
    ASSERT_EQ(fromString.nResult, 1) << fromString.strReport;
    ReadOutcome fromFile = ReadFileOutcome(strPath, COrvelDocument1::READ_CHUNK_SIZE);
    EXPECT_EQ(fromFile.nResult, 1) << fromFile.strReport;
    EXPECT_TRUE(fromFile.strTree == fromString.strTree) << "the trees differ";
    EXPECT_EQ(CanWrite(strPath), 1);
}

INSTANTIATE_TEST_SUITE_P(Pieces, ChunkBoundaryTest,
                         ::testing::Values(
                             // Between the bytes of a double-byte character; inside an entity.
                             std::vector<Crossing>{{"<v>\x82\xA0</v>", 4}, {"<e x='&amp;'>&lt;</e>", 8}},
                             // Between "<" and "/" of an end tag; between "<" and a child's name.
                             std::vector<Crossing>{{"<t>v</t>", 5}, {"<c><d/></c>", 4}},
                             // Inside a comment's "-->"; inside a control tag's "?>"; inside a name.
                             std::vector<Crossing>{{"<!-- x -->", 8}, {"<?p q='1'?>", 10}},
                             std::vector<Crossing>{{"<head attr='1'/>", 3}, {"<a\x82\x9F/>", 4}}),
                         IndexedName("Pieces"));

TEST_F(ReadFileTest, FileOfExactlyOneChunk) {
    CodePageScope codePage(ORVEL_CP_SHIFT_JIS);
    std::string strText = CrossingText(COrvelDocument1::READ_CHUNK_SIZE, {});
    ASSERT_EQ(strText.size(), static_cast<std::size_t>(COrvelDocument1::READ_CHUNK_SIZE));
    std::string strPath = m_dir.Write("chunk.tag", strText);
    ReadOutcome fromString = ReadStringOutcome(strText);
    ASSERT_EQ(fromString.nResult, 1) << fromString.strReport;
    ReadOutcome fromFile = ReadFileOutcome(strPath, COrvelDocument1::READ_CHUNK_SIZE);
    EXPECT_EQ(fromFile.nResult, 1) << fromFile.strReport;
    EXPECT_TRUE(fromFile.strTree == fromString.strTree) << "the trees differ";
}

// Counts the library's live blocks each time a chunk is read.
class ChunkProbe : public ChunkedDocument {
public:
    using ChunkedDocument::ChunkedDocument;
    long nMostLive = 0;

protected:
    int ReadFileData(int nSize) override {
        const int nRead = ChunkedDocument::ReadFileData(nSize);
        nMostLive = std::max(nMostLive, OrvelFaultLiveBlocks());
        return nRead;
    }
};

TEST_F(ReadFileTest, ChunksBehindFinishedTagsAreReleased) {
    // 2,500 chunks of 1,000 bytes inside one root element: were the chunks behind
    // the finished child tags kept, every one of them would still be held at the end.
    CodePageScope codePage(ORVEL_CP_SHIFT_JIS);
    std::string strPath = m_dir.Write("long.tag", CrossingText(2500000, {}));
    ChunkProbe doc(1000);
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    const long nBefore = OrvelFaultLiveBlocks();
    ASSERT_EQ(doc.ReadFile(strPath.c_str()), 1);
    // A few chunks and the tree's own blocks (records, text pool, lists) at most.
    EXPECT_LT(doc.nMostLive - nBefore, 50);
}

}  // namespace
