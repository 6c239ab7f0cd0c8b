// SPDX-License-Identifier: MIT
// Where a read failed: GetErrorPosition gives the byte offset, line and byte
// column of a markup error, the same from a string and from a file whose
// earlier chunks are already released, and nothing once a later report that is
// no markup error has replaced it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "ChunkedDocument.h"
#include "CodePageScope.h"
#include "DocumentFixture.h"
#include "FifoFeed.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelMemory.h"
#include "ReadOutcome.h"
#include "ReportOf.h"
#include "TempFile.h"

namespace {

const int kChunkSizes[] = {1, 2, 3, 7, COrvelDocument1::READ_CHUNK_SIZE};

struct PositionCase {
    const char* pszInput;
    const char* pszCode;
    long long nOffset;
    int nLine;
    int nColumn;
};

// Lines are counted by line feeds; a carriage return is a byte of the line.
const PositionCase kPositionCases[] = {
    {"<a/>\n\n  x", "ECT160", 8, 3, 3},                     // the stray byte
    {"\r\n\r\nx", "ECT160", 4, 3, 1},                       // carriage returns are no line ends
    {"   ", "ECT160", 3, 1, 4},                             // the end of the input
    {"", "ECT160", 0, 1, 1},                                // the end of an empty input
    {"<!DOCTYPE>", "ECT160", 2, 1, 3},                      // the byte that is no "-"
    {"<a>x<", "ECT160", 5, 1, 6},                           // the end right after "<"
    {"<a\n<b>", "ECT100", 3, 2, 1},                         // the "<" inside the head
    {"<a>1 < 2</a>", "ECT100", 8, 1, 9},                    // the "<" inside the child's head
    {"<a>\n  x", "ECT110", 7, 2, 4},                        // the end of the input
    {"<a\n>\n</a\n b>", "ECT120", 10, 4, 2},                // the byte after the white space
    {"<a>\n  <b>x</c>\n</a>", "ECT130", 13, 2, 10},         // the byte after the name read
    {"<a>x</ab>", "ECT130", 7, 1, 8},                       // the byte after the name
    {"<?xml\n", "ECT140", 6, 2, 1},                         // the end of the input
    {"<!-- a\n -- -->", "ECT150", 10, 2, 4},                // the byte after "--"
    {"<r>\n<   >", "ECT170", 5, 2, 2},                      // the head
    {"<a\n  b=1/>", "ECT200", 7, 2, 5},                     // the byte that is no quote
    {"<a\n  b='1>", "ECT210", 7, 2, 5},                     // the opening quote
    {"<a b='1'c='2'>", "ECT220", 8, 1, 9},                  // the byte after the closing quote
    {"<a b='1'\n\ty>", "ECT230", 10, 2, 2},                 // the attribute's first byte
    {"<\x82\xA0 \x82\xA0=1>", "ECT200", 7, 1, 8},           // columns count bytes
    {"<\x82\xA0>\n\x82\xA0\x82\xA0<", "ECT160", 10, 2, 6},  // double-byte text before the end
    {"<a/>\n<\n>", "ECT170", 6, 2, 2},                      // the line feed right after "<"
    {"<a/>\nx", "ECT160", 5, 2, 1},                         // the byte right after a line feed
};

class ErrorPositionCase : public LeakCheckedTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ErrorPositionCase, FromStringAndFile) {
    const PositionCase& c = GetParam();
    CodePageScope codePage(ORVEL_CP_SHIFT_JIS);
    ErrorPosition expected;
    expected.nFound = 1;
    expected.nOffset = c.nOffset;
    expected.nLine = c.nLine;
    expected.nColumn = c.nColumn;

    TempDir dir;
    std::string strPath = dir.Write("input.tag", c.pszInput);
    for (ReadRoute route : kReadRoutes) {
        SCOPED_TRACE(RouteName(route));
        ReadOutcome fromString = ReadStringOutcome(c.pszInput, route);
        EXPECT_EQ(fromString.strReport.substr(0, 6), c.pszCode);
        EXPECT_EQ(fromString.position, expected);
        if (*c.pszInput == 0) {
            continue;  // an empty file makes no report
        }
        for (int nChunkSize : kChunkSizes) {
            ReadOutcome fromFile = ReadFileOutcome(strPath, nChunkSize, route);
            EXPECT_EQ(fromFile.strReport.substr(0, 6), c.pszCode) << "chunk size " << nChunkSize;
            EXPECT_EQ(fromFile.position, expected) << "chunk size " << nChunkSize;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Markup, ErrorPositionCase, ::testing::ValuesIn(kPositionCases),
                         [](const ::testing::TestParamInfo<PositionCase>& info) {
                             return std::string(info.param.pszCode) + "_" + std::to_string(info.index);
                         });

// A text that ReadString reads from inside the caller's buffer, right after a
// line feed: lines are counted in the text only.
struct InnerTextCase {
    const char* pszBuffer;  // the text begins after its first byte, a line feed
    long long nOffset;
    int nLine;
    int nColumn;
};

const InnerTextCase kInnerTextCases[] = {
    {"\nx", 0, 1, 1},
    {"\n<a>x", 4, 1, 5},
    {"\n<a/>\nx", 5, 2, 1},
    {"\n\n<a/>x", 5, 2, 5},
};

class ErrorPositionInnerTextCase : public LeakCheckedTest,
                                   public ::testing::WithParamInterface<InnerTextCase> {};

TEST_P(ErrorPositionInnerTextCase, CountsLinesOfTheTextOnly) {
    const InnerTextCase& c = GetParam();
    CodePageScope codePage(ORVEL_CP_UTF8);
    const std::string strBuffer = c.pszBuffer;
    ErrorPosition expected;
    expected.nFound = 1;
    expected.nOffset = c.nOffset;
    expected.nLine = c.nLine;
    expected.nColumn = c.nColumn;
    for (ReadRoute route : kReadRoutes) {
        SCOPED_TRACE(RouteName(route));
        EXPECT_EQ(ReadStringOutcome(strBuffer.c_str() + 1, route).position, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ErrorPositionInnerTextCase, ::testing::ValuesIn(kInnerTextCases));

class ErrorPositionTest : public DocumentFixture {
protected:
    static ErrorPosition At(long long nOffset, int nLine, int nColumn) {
        ErrorPosition position;
        position.nFound = 1;
        position.nOffset = nOffset;
        position.nLine = nLine;
        position.nColumn = nColumn;
        return position;
    }

    CodePageScope m_codePage{ORVEL_CP_UTF8};
    TempDir m_dir;
};

TEST_F(ErrorPositionTest, NoneBeforeAnyReport) {
    EXPECT_EQ(ErrorPositionOf(Doc()).nFound, 0);
    ASSERT_EQ(Doc().ReadString("<a/>"), 1);
    EXPECT_EQ(ErrorPositionOf(Doc()).nFound, 0);
}

TEST_F(ErrorPositionTest, NoneAfterFileNameErrors) {
    EXPECT_EQ(Doc().ReadFile(""), 0);
    EXPECT_EQ(ErrorPositionOf(Doc()).nFound, 0);
    EXPECT_EQ(Doc().ReadFile(m_dir.PathOf("missing.tag").c_str()), 0);
    EXPECT_EQ(ErrorPositionOf(Doc()).nFound, 0);
}

TEST_F(ErrorPositionTest, LaterReportOfAnotherKindEndsThePosition) {
    std::string strGood = m_dir.Write("good.tag", "<a/>");
    const struct {
        const char* pszWhat;
        int (*pfnFail)(COrvelDocument1&, const std::string&);
    } kLaterFailures[] = {
        {"ReadFile without a name",
         [](COrvelDocument1& doc, const std::string&) { return doc.ReadFile(nullptr); }},
        {"ReadFile of a missing file",
         [](COrvelDocument1& doc, const std::string& strPath) {
             return doc.ReadFile((strPath + "-none").c_str());
         }},
        {"WriteFile without a name",
         [](COrvelDocument1& doc, const std::string&) {
             return doc.WriteFile("", ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
         }},
        {"a read error",
         [](COrvelDocument1& doc, const std::string& strPath) {
             OrvelFaultFailFileCall(2);
             int nResult = doc.ReadFile(strPath.c_str());
             OrvelFaultFailFileCall(0);
             return nResult;
         }},
    };
    for (const auto& later : kLaterFailures) {
        ASSERT_EQ(Doc().ReadString("<a>\n<b"), 0);
        ASSERT_EQ(ErrorPositionOf(Doc()), At(6, 2, 3));
        EXPECT_EQ(later.pfnFail(Doc(), strGood), 0) << later.pszWhat;
        EXPECT_EQ(ErrorPositionOf(Doc()).nFound, 0) << later.pszWhat;
    }
}

TEST_F(ErrorPositionTest, StaysWhileTheMarkupErrorIsTheLastReport) {
    ASSERT_EQ(Doc().ReadString("<a>\n<b"), 0);
    ASSERT_EQ(Doc().ReadString("<c/>"), 1);
    std::string strEmpty = m_dir.Write("empty.tag", "");
    ASSERT_EQ(Doc().ReadFile(strEmpty.c_str()), 0);
    EXPECT_EQ(ErrorPositionOf(Doc()), At(6, 2, 3));
}

TEST_F(ErrorPositionTest, NextMarkupErrorReplacesIt) {
    ASSERT_EQ(Doc().ReadString("<a>\n<b"), 0);
    ASSERT_EQ(Doc().ReadString("x"), 0);
    EXPECT_EQ(ErrorPositionOf(Doc()), At(0, 1, 1)) << "offsets count from the start of each read";
}

TEST_F(ErrorPositionTest, FarIntoAFileWithReleasedChunks) {
    std::string strText;
    for (int i = 0; i < 200; ++i) {
        strText += "<item n='" + std::to_string(i) + "'>value\r\n</item>\n";
    }
    const long long nErrorLine = 401;
    strText += "  <last x='1' y=2/>\n<more/>\n";
    const long long nOffset = static_cast<long long>(strText.find("2/>"));
    std::string strPath = m_dir.Write("long.tag", strText);
    ErrorPosition expected = At(nOffset, static_cast<int>(nErrorLine), 17);
    EXPECT_EQ(ReadStringOutcome(strText).position, expected);
    for (int nChunkSize : kChunkSizes) {
        ReadOutcome fromFile = ReadFileOutcome(strPath, nChunkSize);
        EXPECT_EQ(fromFile.strReport, ExpectedReport("ECT200", "y")) << "chunk size " << nChunkSize;
        EXPECT_EQ(fromFile.position, expected) << "chunk size " << nChunkSize;
    }
}

TEST_F(ErrorPositionTest, AtTheEndOfALargeFile) {
    // Three chunks of the product's size; the last line lacks its end tag's ">".
    const std::string kLine = "<line>0123456789ab</line>\n";
    std::string strText = "<r>\n";
    while (strText.size() + kLine.size() < 2500000) {
        strText += kLine;
    }
    strText += "</r";
    const long long nLines =
        static_cast<long long>(strText.size() - 4) / static_cast<long long>(kLine.size());
    std::string strPath = m_dir.Write("large.tag", strText);
    ErrorPosition expected = At(static_cast<long long>(strText.size()), static_cast<int>(nLines + 2), 4);
    EXPECT_EQ(ReadStringOutcome(strText).position, expected);
    for (int nChunkSize : {7, static_cast<int>(COrvelDocument1::READ_CHUNK_SIZE)}) {
        ReadOutcome fromFile = ReadFileOutcome(strPath, nChunkSize);
        EXPECT_EQ(fromFile.strReport, ExpectedReport("ECT130", "r")) << "chunk size " << nChunkSize;
        EXPECT_EQ(fromFile.position, expected) << "chunk size " << nChunkSize;
    }
}

// Lines and columns past INT_MAX: counted in 64 bits, and given as INT_MAX by
// the int form. The input (2^31 + 4 line feeds or spaces, then a stray "x")
// streams through a FIFO, so the read holds a few chunks at a time.
TEST_F(ErrorPositionTest, LinesAndColumnsPastInt) {
    const long long nRun = (1LL << 31) + 4;
    const struct {
        char cRepeat;
        long long nLine;
        long long nColumn;
    } kRuns[] = {{'\n', nRun + 1, 1}, {' ', 1, nRun + 1}};
    for (const auto& run : kRuns) {
        FifoFeed feed(m_dir.PathOf(run.cRepeat == ' ' ? "spaces" : "lines"), "", run.cRepeat, nRun, "x");
        if (!feed.Made()) {
            GTEST_SKIP() << "no FIFO can be made here: " << feed.Error();
        }
        ASSERT_EQ(Doc().ReadFile(feed.Path().c_str()), 0);
        EXPECT_EQ(ReportLine(Doc()), ExpectedReport("ECT160"));
        long long nOffset = 0;
        long long nLine = 0;
        long long nColumn = 0;
        ASSERT_EQ(Doc().GetErrorPosition(nOffset, nLine, nColumn), 1);
        EXPECT_EQ(nOffset, nRun);
        EXPECT_EQ(nLine, run.nLine);
        EXPECT_EQ(nColumn, run.nColumn);
        int nIntLine = 0;
        int nIntColumn = 0;
        ASSERT_EQ(Doc().GetErrorPosition(nOffset, nIntLine, nIntColumn), 1);
        EXPECT_EQ(nIntLine, run.nLine > INT_MAX ? INT_MAX : static_cast<int>(run.nLine));
        EXPECT_EQ(nIntColumn, run.nColumn > INT_MAX ? INT_MAX : static_cast<int>(run.nColumn));
    }
}

}  // namespace
