// SPDX-License-Identifier: MIT
// Double-byte characters inside the runs that the scanners take sixteen bytes
// at a time: a lead byte followed by a byte that would be markup on its own
// ("<", ">", "/", "?", "-") at every place of a run, at block edges and in the
// bytes after the last whole block, in element values, element heads, control
// tags and comments, under code page 932. The character is always text.
#include <gtest/gtest.h>

#include <string>

#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "OrvelCodePage.h"
#include "OrvelDocument1.h"
#include "TreeDump.h"

namespace {

class DoubleByteRunsTest : public LeakCheckedTest {
protected:
    // The tree that markup gives, and the read's result in nResult.
    std::string Read(const std::string& strMarkup, int& nResult) {
        COrvelDocument1 doc;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        nResult = doc.ReadString(strMarkup.c_str());
        return DumpTree(doc);
    }

    CodePageScope m_codePage{ORVEL_CP_SHIFT_JIS};
};

// A double-byte character (0x82 is a Shift_JIS lead byte) whose second byte is c.
std::string Pair(char c) {
    return std::string("\x82") + c;
}

// nBefore plain bytes, the character, and nAfter plain bytes.
std::string TextAround(std::size_t nBefore, char c, std::size_t nAfter) {
    return std::string(nBefore, 'v') + Pair(c) + std::string(nAfter, 'w');
}

const std::size_t kMaxPlace = 40;

TEST_F(DoubleByteRunsTest, SecondByteInAValueIsText) {
    for (std::size_t nAt = 0; nAt <= kMaxPlace; ++nAt) {
        for (char c : {'<', '>', '/'}) {
            const std::string strValue = TextAround(nAt, c, 3);
            int nResult = 0;
            EXPECT_EQ(Read("<a>" + strValue + "<b/>" + strValue + "</a>", nResult),
                      "E[a] : [" + strValue + strValue + "]\n  E[b]\n")
                << nAt << " " << c;
            EXPECT_EQ(nResult, 1);
        }
    }
}

TEST_F(DoubleByteRunsTest, SecondByteInAHeadIsText) {
    for (std::size_t nAt = 0; nAt <= kMaxPlace; ++nAt) {
        for (char c : {'<', '>'}) {
            const std::string strValue = TextAround(nAt, c, 2);
            int nResult = 0;
            EXPECT_EQ(Read("<a x='" + strValue + "'/>", nResult), "E[a] [x]=[" + strValue + "]\n")
                << nAt << " " << c;
            EXPECT_EQ(nResult, 1);
        }
    }
}

TEST_F(DoubleByteRunsTest, SlashAsSecondByteIsNoEmptyElementMark) {
    for (std::size_t nAt = 0; nAt <= kMaxPlace; ++nAt) {
        const std::string strName = "n" + TextAround(nAt, '/', 0);
        int nResult = 0;
        // The head ends in the character: the element has content and an end tag.
        EXPECT_EQ(Read("<" + strName + ">t</" + strName + ">", nResult), "E[" + strName + "] : [t]\n") << nAt;
        EXPECT_EQ(nResult, 1);
        // A "/" of its own after the character is the mark.
        EXPECT_EQ(Read("<" + strName + "/>", nResult), "E[" + strName + "]\n") << nAt;
        EXPECT_EQ(nResult, 1);
    }
}

TEST_F(DoubleByteRunsTest, SecondByteInControlTagsAndCommentsIsText) {
    for (std::size_t nAt = 0; nAt <= kMaxPlace; ++nAt) {
        const std::string strControl = TextAround(nAt, '?', 1);
        const std::string strComment = TextAround(nAt, '-', 1) + Pair('-') + "x";
        int nResult = 0;
        EXPECT_EQ(Read("<?p v='" + strControl + "'?><!--" + strComment + "-->", nResult),
                  "C[p] [v]=[" + strControl + "]\nM[" + strComment + "]\n")
            << nAt;
        EXPECT_EQ(nResult, 1);
    }
}

}  // namespace
