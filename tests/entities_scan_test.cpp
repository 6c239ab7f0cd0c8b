// SPDX-License-Identifier: MIT
// Entity conversion on texts long enough for the scans that look at many bytes
// at once and for the rewrite that moves runs of plain bytes: one character to
// convert at every place of texts of every length up to three blocks, so that
// each falls in a block of its own, at a block's edge, in the bytes after the
// last whole block or in either half of a short text; and long texts
// with a few entities and characters here and there, against the definition.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "EntityReference.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"

namespace {

struct EntityRow {
    char ch;
    const char* pszEntity;
};
const EntityRow kRows[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\'', "&apos;"}, {'"', "&quot;"}};

// Plain bytes around the character: ASCII, and high bytes (lead bytes among them).
const char* const kFillers[] = {"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN",
                                "\x82\xa0\x93\xfa\x96\x7b\x8c\xea\xb1\xb2\x81\x40\xe0\xff\x80\x7f"
                                "\x82\xa0\x93\xfa\x96\x7b\x8c\xea\xb1\xb2\x81\x40\xe0\xff\x80\x7f"
                                "\x82\xa0\x93\xfa\x96\x7b\x8c\xea\xb1\xb2\x81\x40\xe0\xff\x80\x7f"};

class EntitiesScanTest : public LeakCheckedTest {
protected:
    EntityDocument m_doc;
};

TEST_F(EntitiesScanTest, EachCharacterAtEachPlaceOfALongText) {
    for (const char* pszFiller : kFillers) {
        const std::string strFiller(pszFiller);
        for (std::size_t nLength = 1; nLength <= 47; ++nLength) {
            const std::string strPlain = strFiller.substr(0, nLength);
            ASSERT_EQ(m_doc.Convert(strPlain, 0), strPlain);
            for (const EntityRow& row : kRows) {
                for (std::size_t nAt = 0; nAt < nLength; ++nAt) {
                    std::string strText = strPlain;
                    strText[nAt] = row.ch;
                    std::string strEncoded = strPlain;
                    strEncoded.replace(nAt, 1, row.pszEntity);
                    ASSERT_EQ(m_doc.Convert(strText, 0), strEncoded) << nLength << " " << nAt;
                    ASSERT_EQ(m_doc.Convert(strEncoded, 1), strText) << nLength << " " << nAt;
                }
            }
        }
    }
}

// Short texts are looked at as two overlapping halves: of two characters in
// them, wherever they are, the first is the one found first.
TEST_F(EntitiesScanTest, TwoCharactersAtAnyPlacesOfAShortText) {
    for (std::size_t nLength = 2; nLength <= 17; ++nLength) {
        const std::string strPlain(nLength, 'p');
        for (std::size_t nFirst = 0; nFirst < nLength; ++nFirst) {
            for (std::size_t nSecond = nFirst + 1; nSecond < nLength; ++nSecond) {
                std::string strText = strPlain;
                strText[nFirst] = '>';
                strText[nSecond] = '&';
                ASSERT_EQ(m_doc.Convert(strText, 0), EncodeByDefinition(strText)) << strText;
            }
        }
    }
}

TEST_F(EntitiesScanTest, CharactersOnlyAfterALongPlainStart) {
    const std::string strStart(40, 'v');
    EXPECT_EQ(m_doc.Convert(strStart + "<&>", 0), strStart + "&lt;&amp;&gt;");
    EXPECT_EQ(m_doc.Convert(strStart + "'\"" + strStart, 0), strStart + "&apos;&quot;" + strStart);
}

TEST_F(EntitiesScanTest, LongTextsWithAFewEntitiesAgreeWithTheDefinition) {
    // Mostly plain bytes, with characters and pieces of entities now and then.
    const std::string kPieces[] = {"&",    "<",    ">",      "'",      "\"",  "&amp;",
                                   "&lt;", "&gt;", "&apos;", "&quot;", "&am", "&#60;"};
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> pickLength(0, 400);
    std::uniform_int_distribution<int> pickByte(0, 99);
    std::uniform_int_distribution<std::size_t> pickPiece(0, std::size(kPieces) - 1);
    for (int nRound = 0; nRound < 3000; ++nRound) {
        std::string strText;
        for (int n = pickLength(random); n > 0; --n) {
            const int nByte = pickByte(random);
            strText +=
                nByte < 3 ? kPieces[pickPiece(random)] : std::string(1, static_cast<char>('a' + nByte % 26));
        }
        ASSERT_EQ(m_doc.Convert(strText, 0), EncodeByDefinition(strText)) << strText;
        ASSERT_EQ(m_doc.Convert(strText, 1), DecodeByDefinition(strText)) << strText;
    }
}

}  // namespace
