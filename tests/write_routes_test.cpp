// SPDX-License-Identifier: MIT
// The two routes of a write give the same bytes and the same reports: a plain
// document, whose steps are its own, has the emitter encode values and end and
// hand over lines itself; a derived document (here one that replaces nothing)
// goes through GetEndOfLineString, WriteFileLineData, ReplacePredefinedEntities,
// WriteFileData and WriteStringData for every tag, line and value.
#include <gtest/gtest.h>

#include <string>

#include "ReportOf.h"
#include "write_helpers.h"
#include "write_tree_generator.h"

namespace {

using namespace write_test;

class StepDocument : public COrvelDocument1 {};

DocumentPtr NewStepDocument() {
    DocumentPtr doc(new StepDocument);
    EXPECT_EQ(1, doc->Initialize(0, ORVEL_SPACEMODE_TRIM));
    return doc;
}

const ORVEL_ENDOFLINE kEndsOfLine[] = {ORVEL_ENDOFLINE_CRLF, ORVEL_ENDOFLINE_LF, ORVEL_ENDOFLINE_CR,
                                       static_cast<ORVEL_ENDOFLINE>(0)};

// What a write of a document gives: the result, the bytes and the report.
struct Written {
    int nResult = -1;
    std::string strBytes;
    Report report;
};

Written ViaString(COrvelDocument1& doc) {
    Written written;
    CString strOut("abc");
    written.nResult = doc.WriteString(strOut);
    written.strBytes = ToStd(strOut);
    written.report = ReportOf(doc);
    return written;
}

Written ViaFile(COrvelDocument1& doc, ORVEL_ENDOFLINE eEndOfLine, const std::string& strPath) {
    Written written;
    written.nResult = doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, eEndOfLine);
    written.strBytes = ReadBytes(strPath);
    written.report = ReportOf(doc);
    return written;
}

void ExpectSame(const Written& own, const Written& steps) {
    EXPECT_EQ(own.nResult, steps.nResult);
    EXPECT_EQ(own.strBytes, steps.strBytes) << Escape(own.strBytes) << "\n" << Escape(steps.strBytes);
    EXPECT_EQ(own.report.bHeld, steps.report.bHeld);
    EXPECT_EQ(own.report.nLine, steps.report.nLine);
    EXPECT_EQ(own.report.strMessage, steps.report.strMessage);
    EXPECT_EQ(own.report.strCode, steps.report.strCode);
}

class WriteRoutesTest : public ::testing::Test {
protected:
    CodePageScope m_codePage{932};
    TempDir m_dir;
    const std::string m_strPath = m_dir.Path("routes.xml");

    void ExpectSameWrites(COrvelDocument1& own, COrvelDocument1& steps, ORVEL_ENDOFLINE eEndOfLine) {
        ExpectSame(ViaString(own), ViaString(steps));
        ExpectSame(ViaFile(own, eEndOfLine, m_strPath), ViaFile(steps, eEndOfLine, m_strPath));
    }
};

TEST_F(WriteRoutesTest, GeneratedTreesWriteAlike) {
    TreeGenerator generator(20261225);
    for (int nTree = 0; nTree < 300; ++nTree) {
        SCOPED_TRACE("tree " + std::to_string(nTree));
        const std::vector<GenTag> tags = generator.Document();
        DocumentPtr own = NewDocument();
        DocumentPtr steps = NewStepDocument();
        BuildDocument(*own, tags);
        BuildDocument(*steps, tags);
        ExpectSameWrites(*own, *steps, kEndsOfLine[nTree % 4]);
    }
}

// A tag of no known mode, nested below an element, deeper than the
// indentation run of spaces: the lines before it, the report and the result.
TEST_F(WriteRoutesTest, BadModeDeepDownStopsAlike) {
    DocumentPtr own = NewDocument();
    DocumentPtr steps = NewStepDocument();
    for (COrvelDocument1* pDoc : {own.get(), steps.get()}) {
        TagPtr tag = RootOf(*pDoc);
        for (int nDepth = 0; nDepth < 12; ++nDepth) {
            tag = AddChild(*tag, "level", "v & w");
            tag->SetAttr("x", "<\"'>");
        }
        AddChild(*tag, "bad", nullptr, static_cast<ORVEL_TAGMODE>(7));
        AddChild(*tag, "after", nullptr);
    }
    ExpectSameWrites(*own, *steps, ORVEL_ENDOFLINE_CRLF);
    EXPECT_EQ(0, ViaString(*own).nResult);
}

}  // namespace
