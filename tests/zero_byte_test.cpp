// SPDX-License-Identifier: MIT
// A zero byte in markup read from a file: texts are kept zero-terminated, so
// the byte cannot be kept, and the read fails with ECT250 at the zero byte once
// the parse gets there. Errors before it keep their own report. The tree holds
// what was read before the zero byte: what ReadString stores for the same
// text, which ends at its zero byte.
#include <gtest/gtest.h>

#include <string>

#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "ParamNames.h"
#include "ReadOutcome.h"
#include "TempFile.h"

namespace {

using namespace std::string_literals;

struct ZeroCase {
    std::string strInput;
    const char* pszCode;
    long long nOffset;
    int nLine;
    int nColumn;
};

void PrintTo(const ZeroCase& c, std::ostream* pOut) {
    *pOut << ::testing::PrintToString(c.strInput);
}

const ZeroCase kZeroCases[] = {
    {"<n\0m>x</n\0m>"s, "ECT250", 2, 1, 3},           // in a name
    {"<a b=\"x\0y\"/>"s, "ECT250", 7, 1, 8},          // in an attribute value
    {"<a b \0=\"1\">x\n\0</a>"s, "ECT250", 5, 1, 6},  // where trimming would take it for text
    {"<a>v\0</a>"s, "ECT250", 4, 1, 5},               // in a value
    {"<a>\n<b/>\n\0</a>"s, "ECT250", 9, 3, 1},        // between children
    {"<!-- c \0 -->"s, "ECT250", 7, 1, 8},            // in a comment
    {"<?x \0?>"s, "ECT250", 4, 1, 5},                 // in a control tag
    {"\0<a/>"s, "ECT250", 0, 1, 1},                   // the first byte
    {"<a/>\n\n\0\n<b/>"s, "ECT250", 6, 3, 1},         // between top-level tags
    {"<a/>\0"s, "ECT250", 4, 1, 5},                   // after the last tag
    {"<a>\x82\0</a>"s, "ECT250", 4, 1, 5},            // as the second byte of a character
    {"<a>x</b>\0"s, "ECT130", 7, 1, 8},               // an error before it keeps its report
    {"x\0"s, "ECT160", 0, 1, 1},
    {"<a x=1>\0"s, "ECT200", 5, 1, 6},
};

const int kChunkSizes[] = {1, 2, 3, 7, COrvelDocument1::READ_CHUNK_SIZE};

class ZeroByteTest : public LeakCheckedTest, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ZeroByteTest, FileReadFailsWhereTheParseMeetsIt) {
    const ZeroCase& c = GetParam();
    CodePageScope codePage(ORVEL_CP_SHIFT_JIS);
    TempDir dir;
    const std::string strPath = dir.Write("zero.tag", c.strInput);
    ErrorPosition expected;
    expected.nFound = 1;
    expected.nOffset = c.nOffset;
    expected.nLine = c.nLine;
    expected.nColumn = c.nColumn;
    for (ReadRoute route : kReadRoutes) {
        SCOPED_TRACE(RouteName(route));
        const ReadOutcome fromString = ReadStringOutcome(c.strInput, route);
        for (int nChunkSize : kChunkSizes) {
            SCOPED_TRACE(nChunkSize);
            const ReadOutcome fromFile = ReadFileOutcome(strPath, nChunkSize, route);
            EXPECT_EQ(fromFile.nResult, 0);
            EXPECT_EQ(fromFile.strReport.substr(0, 6), c.pszCode) << fromFile;
            if (std::string(c.pszCode) == "ECT250") {
                EXPECT_EQ(fromFile.strReport, ExpectedReport("ECT250"));
            }
            EXPECT_EQ(fromFile.position, expected);
            EXPECT_EQ(fromFile.strTree, fromString.strTree);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ZeroByteTest, ::testing::ValuesIn(kZeroCases), IndexedName("Input"));

// A string's text ends at its zero byte, as it always did.
TEST(ZeroByteStringTest, StringTextEndsAtItsZeroByte) {
    const ReadOutcome outcome = ReadStringOutcome("<a/>\0<b/>"s);
    EXPECT_EQ(outcome.nResult, 1);
    EXPECT_EQ(outcome.strReport, "");
}

}  // namespace
