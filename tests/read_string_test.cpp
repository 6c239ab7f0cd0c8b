// SPDX-License-Identifier: MIT
// Reading markup from a string: the grammar, the error reports and what stays in
// the tree after them, values, entities and double-byte text.
#include <gtest/gtest.h>

#include <string>

#include "CodePageScope.h"
#include "DocumentFixture.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelMemory.h"
#include "ReadCases.h"
#include "ReadOutcome.h"
#include "ReportOf.h"
#include "TempFile.h"
#include "TreeDump.h"

namespace {

// Reads markup from in-memory strings and compares the return value, the error report and the
// dumped tree with what is expected. A table shared with the file-reading tests covers the
// grammar, and each of its rows is read once per read route. The fixture-based tests after it take
// up what a single table row cannot show: state carried from one read to the next, the name mode,
// very large inputs, and the count of live memory blocks.
class ReadStringCase : public LeakCheckedTest, public ::testing::WithParamInterface<ReadCase> {};

// A row with a null pszCode expects success. The tree is compared for failing rows too, because
// elements finished before the error stay in the document.
TEST_P(ReadStringCase, GivesTreeAndReport) {
    const ReadCase& readCase = GetParam();
    CodePageScope codePage(readCase.nCodePage);
    for (ReadRoute route : kReadRoutes) {
        SCOPED_TRACE(RouteName(route));
        ReadOutcome outcome = ReadStringOutcome(readCase.pszInput, route);
        EXPECT_EQ(outcome.nResult, readCase.pszCode == nullptr ? 1 : 0);
        EXPECT_EQ(outcome.strReport, readCase.ExpectedReport());
        EXPECT_EQ(outcome.strTree, readCase.pszTree);
    }
}

// The labels become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Markup, ReadStringCase, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.pszLabel; });

class ReadStringTest : public DocumentFixture {
protected:
    // Tests run in UTF-8 unless they open a scope of their own; such a local scope is destroyed
    // before this member, so the two nest properly.
    CodePageScope m_codePage{kUtf8};
};

TEST_F(ReadStringTest, NullReadsAsEmptyText) {
    EXPECT_EQ(Doc().ReadString(nullptr), 0);
    EXPECT_EQ(ReportLine(Doc()), ExpectedReport("ECT160"));
    EXPECT_EQ(DumpTree(Doc()), "");
}

TEST_F(ReadStringTest, ReportNamesComponentAndSource) {
    Doc().ReadString("<a>x</b>");
    Report report = ReportOf(Doc());
    EXPECT_EQ(report.strComponent, "VornTagDocument");
    EXPECT_EQ(report.strSource, "OrvelDocument");
    EXPECT_EQ(report.strCode, "ECT130");
}

// The tag has no end tag, so the message closes with its name, byte for byte as in the input.
TEST_F(ReadStringTest, ShiftJisMessageKeepsRawSuffix) {
    CodePageScope shiftJis(kSjis);
    Doc().ReadString("<\x82\xA0>v");
    Report report = ReportOf(Doc());
    EXPECT_EQ(report.strCode, "ECT110");
    EXPECT_EQ(
        report.strMessage,
        "\x8F\x49\x97\xB9\x83\x5E\x83\x4F\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
        "\x81\x42<\x82\xA0>");
}

TEST_F(ReadStringTest, ShiftJisAttributeSuffix) {
    CodePageScope shiftJis(kSjis);
    Doc().ReadString("<a \x82\xA0 =1/>");
    EXPECT_EQ(ReportLine(Doc()), ExpectedReport("ECT200", "\x82\xA0 "));
    std::string strMessage = ReportOf(Doc()).strMessage;
    // Ten bytes: four for the two double-byte characters, two for the equals sign and opening
    // quote, two for the name, then its trailing space and the closing quote.
    EXPECT_EQ(strMessage.substr(strMessage.size() - 10), "\x91\xAE\x90\xAB=\"\x82\xA0 \"");
}

TEST_F(ReadStringTest, SecondReadAppendsAfterFirst) {
    ASSERT_EQ(Doc().ReadString("<a/>"), 1);
    ASSERT_EQ(Doc().ReadString("<b>x</b><c/>"), 1);
    EXPECT_EQ(DumpTree(Doc()), "E[a]\nE[b] : [x]\nE[c]\n");
}

// The new element lands at the top level, beside the unclosed a and not inside it.
TEST_F(ReadStringTest, ReadAfterFailureAppendsAfterWhatStayed) {
    ASSERT_EQ(Doc().ReadString("<a><b/>"), 0);
    ASSERT_EQ(Doc().ReadString("<c/>"), 1);
    EXPECT_EQ(DumpTree(Doc()), "E[a]\n  E[b]\nE[c]\n");
    EXPECT_EQ(ReportLine(Doc()), ExpectedReport("ECT110", "a")) << "a successful read clears no report";
}

TEST_F(ReadStringTest, EndTagIsCaseSensitiveWhateverTheNameMode) {
    COrvelDocument1 doc;
    doc.Initialize(1, ORVEL_SPACEMODE_TRIM);
    EXPECT_EQ(doc.ReadString("<a>x</A>"), 0);
    EXPECT_EQ(ReportLine(doc), ExpectedReport("ECT130", "a"));
}

// The later value wins but the first spelling and place are kept: x='1' then X='2' gives [x]=[2],
// still ahead of y.
TEST_F(ReadStringTest, AttributesEqualWithoutCaseAreOneUnderNoCase) {
    COrvelDocument1 doc;
    doc.Initialize(1, ORVEL_SPACEMODE_TRIM);
    ASSERT_EQ(doc.ReadString("<a x='1' X='2' y='3'/>"), 1);
    EXPECT_EQ(DumpTree(doc), "E[a] [x]=[2] [y]=[3]\n");
}

// Were the final slash lost in so long a head, the tag would count as a start tag without an end,
// and the read would return 0.
TEST_F(ReadStringTest, LongHeadKeepsFinalMark) {
    std::string strValue(5000, 'v');
    std::string strInput = "<a x='" + strValue + "'";
    for (int i = 0; i < 300; ++i) {
        strInput += " k" + std::to_string(i) + "='" + std::to_string(i) + "'";
    }
    ASSERT_EQ(Doc().ReadString((strInput + "/>").c_str()), 1);
    std::string strTree = "E[a] [x]=[" + strValue + "]";
    for (int i = 0; i < 300; ++i) {
        strTree += " [k" + std::to_string(i) + "]=[" + std::to_string(i) + "]";
    }
    EXPECT_EQ(DumpTree(Doc()), strTree + "\n");
}

TEST_F(ReadStringTest, LongCommentAndControlHeads) {
    std::string strText;
    for (int i = 0; i < 2000; ++i) {
        // The text is full of lone "-" and "?" characters, the first bytes of the marks that end a
        // comment and a control tag, and none of them may end the head early.
        strText += "t-" + std::to_string(i) + "?";
    }
    std::string strInput = "<!--" + strText + "--><?pi v='" + strText + "'?>";
    ASSERT_EQ(Doc().ReadString(strInput.c_str()), 1) << ReportLine(Doc());
    EXPECT_EQ(DumpTree(Doc()), "M[" + strText + "]\nC[pi] [v]=[" + strText + "]\n");
}

TEST_F(ReadStringTest, LongValueIsGatheredWhole) {
    // Pieces of the value before, between and after children, of sizes around
    // any staging limit a reader might use.
    std::string strBefore(3000000, 'a');
    // Just under a million bytes here and just over in the next piece; with the first, the value
    // of r comes to 4,999,999 bytes, while the "t" inside y must stay out of it.
    std::string strBetween(999998, 'b');
    std::string strAfter(1000001, 'c');
    std::string strInput = "<r>" + strBefore + "<x/>" + strBetween + "<y>t</y>" + strAfter + "</r>";
    ASSERT_EQ(Doc().ReadString(strInput.c_str()), 1);
    EXPECT_EQ(DumpTree(Doc()), "E[r] : [" + strBefore + strBetween + strAfter + "]\n  E[x]\n  E[y] : [t]\n");
}

// A read gives back every block of its input records when it returns, not at
// the next read. The document's scratch (made by a first read) and the report's
// storage are in place before counting; a failed read stores nothing, so the
// count comes back whole.
TEST_F(ReadStringTest, InputRecordsAreGoneWhenTheReadReturns) {
    TempDir dir;
    for (const char* pszInput : {"x", "<a", "  \n\n<!-- c"}) {
        SCOPED_TRACE(pszInput);
        const std::string strPath = dir.Write("x.tag", pszInput);
        EXPECT_EQ(Doc().ReadString(pszInput), 0);
        EXPECT_EQ(Doc().Initialize(0, ORVEL_SPACEMODE_TRIM), 1);  // ends whatever the first read left
        EXPECT_EQ(Doc().ReadFile(""), 0);                         // a report longer than the next
        // Taken only after the warm-up calls above, since storage they leave in place would
        // otherwise look like blocks left by the read under test.
        const long nBefore = OrvelFaultLiveBlocks();
        EXPECT_EQ(Doc().ReadString(pszInput), 0);
        EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore) << "blocks left after ReadString";
        EXPECT_EQ(Doc().ReadFile(strPath.c_str()), 0);
        EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore) << "blocks left after ReadFile";
    }
}

TEST_F(ReadStringTest, UninitializedDocumentReadsNothing) {
    // A local document is needed because the fixture's own is already initialized. The refusal
    // carries a message but an empty code, unlike the markup errors.
    COrvelDocument1 doc;
    EXPECT_EQ(doc.ReadString("<a/>"), 0);
    Report report = ReportOf(doc);
    EXPECT_EQ(report.strCode, "");
    EXPECT_EQ(report.strMessage, "初期化されていません。");
}

}  // namespace
