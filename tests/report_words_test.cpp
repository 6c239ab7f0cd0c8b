// SPDX-License-Identifier: MIT
// The words of every report in both languages, found from the report as a
// read made it, under either kind of code page.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "CodePageScope.h"
#include "OrvelMessages.h"
#include "OrvelTagDocument.h"

namespace {
// The report of a read of pszMarkup under nCodePage.
CVornErrorInfo ReportOfRead(int nCodePage, const char* pszMarkup) {
    // The scope lasts only for this function, so callers look up the words after it has ended,
    // from the copied report alone.
    const CodePageScope scope(nCodePage);
    COrvelDocument1 doc;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function with a
    // result cannot do. If the read unexpectedly succeeds, the test is marked failed and still
    // goes on.
    EXPECT_EQ(doc.ReadString(pszMarkup), 0) << pszMarkup;
    CVornErrorInfo info;
    doc.GetVornErrorInfo(info);
    return info;
}

// nQuoted is an offset into strMessage, and the quote runs from there to the end. Call this only
// after OrvelFindReportWords has returned 1 for the same report.
std::string Quoted(const CVornErrorInfo& info, const stOrvelReportWords& words) {
    return std::string(info.strMessage.GetString() + words.nQuoted);
}

// An empty pszLabelEnglish or pszQuoted means that the report has no such part.
struct stReadCase {
    const char* pszMarkup;
    const char* pszEnglish;
    const char* pszLabelEnglish;
    const char* pszQuoted;
};

class ReportWordsOfReads : public ::testing::TestWithParam<int> {};
}  // namespace

// Ids are taken as running from 0 without gaps, so a row added below ORVEL_MSG_COUNT is checked
// with no change here.
TEST(ReportWords, EveryRowHasBothLanguages) {
    for (int nId = 0; nId < ORVEL_MSG_COUNT; ++nId) {
        const OrvelMessage& message = OrvelGetMessage(static_cast<OrvelMessageId>(nId));
        EXPECT_GT(std::strlen(message.pszText), 0u) << nId;
        EXPECT_GT(std::strlen(message.pszEnglish), 0u) << nId;
    }
}

TEST_P(ReportWordsOfReads, SplitsOwnWordsFromWhatTheyQuote) {
    const stReadCase cases[] = {
        {"<a>x</b>", "the end tag's name differs from the start tag's", "", "<a>"},
        {"<a x=1/>", "an attribute value does not begin with ' or \"", "attribute ", "\"x\""},
        {"<a x='1'y='2'/>",
         "after an attribute value's closing quote comes neither a space nor the tag's end", "attribute ",
         "\"x\""},
        {"x", "no start tag", "", ""},
    };
    for (const stReadCase& c : cases) {
        const CVornErrorInfo info = ReportOfRead(GetParam(), c.pszMarkup);
        stOrvelReportWords words;
        ASSERT_EQ(OrvelFindReportWords(info.strCode, info.strMessage, &words), 1) << c.pszMarkup;
        EXPECT_STREQ(words.pszEnglish, c.pszEnglish);
        EXPECT_STREQ(words.pszLabelEnglish, c.pszLabelEnglish);
        // The same literal is expected under both code pages, so the label must not vary with the
        // one the read ran under.
        EXPECT_STREQ(OrvelReportLabelIn(words, ORVEL_LANGUAGE_JAPANESE), *c.pszLabelEnglish ? "属性=" : "");
        EXPECT_EQ(Quoted(info, words), c.pszQuoted) << c.pszMarkup;
        // For a quote of "x" with its marks, 3 bytes, the offset is the length less 3; with
        // nothing quoted it is the whole length.
        EXPECT_EQ(words.nQuoted, info.strMessage.GetLength() - static_cast<int>(std::strlen(c.pszQuoted)));
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, ReportWordsOfReads, ::testing::Values(932, 65001));

// A null code and an empty one must both leave the message to decide.
TEST(ReportWords, ReportsWithoutACodeByTheirMessage) {
    for (const int nCodePage : {932, 65001}) {
        const CodePageScope scope(nCodePage);
        char sz[1024];
        const CFileException e(CFileException::diskFull, ENOSPC);
        e.GetErrorMessage(sz, sizeof(sz));
        stOrvelReportWords words;
        ASSERT_EQ(OrvelFindReportWords(nullptr, sz, &words), 1);
        EXPECT_STREQ(words.pszEnglish, "no space left on the disk");
        EXPECT_STREQ(OrvelReportWordsIn(words, ORVEL_LANGUAGE_JAPANESE), "ディスクに空き領域がありません。");
        try {
            OrvelThrowMemoryException();
        } catch (CMemoryException* pe) {
            // The text is copied out first because Delete ends the exception. Had nothing been
            // thrown, sz would still hold the disk message and the check below would fail.
            pe->GetErrorMessage(sz, sizeof(sz));
            pe->Delete();
        }
        ASSERT_EQ(OrvelFindReportWords("", sz, &words), 1);
        EXPECT_STREQ(words.pszEnglish, "out of memory");

        // Initialize is left out on purpose: its absence is what makes GetRootTag fail and leave a
        // report.
        COrvelDocument1 doc;
        COrvelTag1* pRoot = nullptr;
        EXPECT_EQ(doc.GetRootTag(&pRoot), 0);
        CVornErrorInfo info;
        doc.GetVornErrorInfo(info);
        ASSERT_EQ(OrvelFindReportWords(info.strCode, info.strMessage, &words), 1);
        EXPECT_STREQ(words.pszEnglish, "the document is not initialized");
    }
}

// A code alone is not enough for a match, and a null message gives 0 as well.
TEST(ReportWords, NoneForAMessageThatIsNotTheLibrarys) {
    stOrvelReportWords words;
    EXPECT_EQ(OrvelFindReportWords(nullptr, "something else", &words), 0);
    EXPECT_EQ(OrvelFindReportWords("ECT130", "something else", &words), 0);
    EXPECT_EQ(OrvelFindReportWords("ECT999", "", &words), 0);
    EXPECT_EQ(OrvelFindReportWords(nullptr, nullptr, &words), 0);
}
