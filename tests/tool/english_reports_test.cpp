// The tool's English texts: one for every report the library can make, with
// the library's own Japanese beside it, and none for a report that is gone.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "CodePageScope.h"
#include "EnglishReports.h"
#include "OrvelExceptions.h"
#include "OrvelMessages.h"

namespace {
// The exception texts in UTF-8, as the library reports them under 65001.
std::set<std::string> ExceptionTexts() {
    // The scope has to come first: GetErrorMessage gives its text in the current code page, and
    // these texts are compared with the UTF-8 ones of the tool's table.
    const CodePageScope utf8(65001);
    std::set<std::string> texts;
    char sz[1024];
    // Walking the causes as integers relies on the enumerators from generic to badHandle being
    // consecutive. The set folds causes that share a text into one entry.
    for (int nCause = CFileException::generic; nCause <= CFileException::badHandle; ++nCause) {
        const CFileException e(static_cast<CFileException::Cause>(nCause), EIO);
        e.GetErrorMessage(sz, sizeof(sz));
        texts.insert(sz);
    }
    try {
        OrvelThrowMemoryException();
    } catch (CMemoryException* e) {
        e->GetErrorMessage(sz, sizeof(sz));
        // The exception is thrown as a pointer, so the handler has to delete it. Its text is
        // already copied into sz, which is inserted after the handler.
        e->Delete();
    }
    texts.insert(sz);
    return texts;
}
}  // namespace

TEST(EnglishReports, EveryLibraryReportHasItsText) {
    for (int nId = 0; nId < ORVEL_MSG_COUNT; ++nId) {
        // The suffix is a label and has no entry to look up; it is compared with
        // kJapaneseAttrLabel at the end instead.
        if (nId == ORVEL_MSG_ATTR_SUFFIX) {
            continue;
        }
        const OrvelMessage& message = OrvelGetMessage(static_cast<OrvelMessageId>(nId));
        const stEnglishReport* pReport = FindEnglishReport(message.pszCode, message.pszText);
        ASSERT_NE(pReport, nullptr) << (message.pszCode ? message.pszCode : message.pszText);
        EXPECT_STREQ(pReport->pszJapanese, message.pszText);
    }
    for (const std::string& strText : ExceptionTexts()) {
        EXPECT_NE(FindEnglishReport(nullptr, strText.c_str()), nullptr) << strText;
    }
    EXPECT_STREQ(kJapaneseAttrLabel, OrvelGetMessage(ORVEL_MSG_ATTR_SUFFIX).pszText);
}

TEST(EnglishReports, EveryTextBelongsToALibraryReport) {
    std::set<std::string> library = ExceptionTexts();
    for (int nId = 0; nId < ORVEL_MSG_COUNT; ++nId) {
        library.insert(OrvelGetMessage(static_cast<OrvelMessageId>(nId)).pszText);
    }
    for (std::size_t i = 0; i < kEnglishReportCount; ++i) {
        EXPECT_EQ(library.count(kEnglishReports[i].pszJapanese), 1u) << kEnglishReports[i].pszEnglish;
        // Comparing addresses, not texts, makes a second entry with the same code and Japanese
        // text fail, because one lookup cannot return both entries.
        EXPECT_EQ(FindEnglishReport(kEnglishReports[i].pszCode, kEnglishReports[i].pszJapanese),
                  &kEnglishReports[i]);
    }
}
