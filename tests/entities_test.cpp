// SPDX-License-Identifier: MIT
// The five predefined entities, converted in both directions, against the
// definition: every occurrence replaced over the whole text from the left, one
// entity after another (writing: "&" first; reading: "&amp;" last).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "EntityReference.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"

namespace {

class EntitiesTest : public LeakCheckedTest {
protected:
    EntityDocument m_doc;
};

TEST_F(EntitiesTest, Examples) {
    // Direction 0 encodes and 1 decodes. "&amp;lt;" must decode to "&lt;" and stop there: the pass
    // for "&lt;" finds nothing in it, and "&amp;" is turned into "&" only afterwards. Names in
    // capitals, numeric references and entities without ";" stay as they are.
    const struct {
        const char* pszText;
        int nDirection;
        const char* pszExpected;
    } kCases[] = {
        {"a<b & 'c'", 0, "a&lt;b &amp; &apos;c&apos;"},
        {"a&lt;b &amp; &apos;c&apos;", 1, "a<b & 'c'"},
        {"\"x\" > y", 0, "&quot;x&quot; &gt; y"},
        {"&quot;x&quot; &gt; y", 1, "\"x\" > y"},
        {"&lt;", 0, "&amp;lt;"},
        {"&amp;lt;", 1, "&lt;"},
        {"&amp;amp;", 1, "&amp;"},
        {"&LT; &#60; &nbsp; & &amp &lt", 1, "&LT; &#60; &nbsp; & &amp &lt"},
        {"&&lt;;", 1, "&<;"},
        {"", 0, ""},
        {"", 1, ""},
        {"plain text", 0, "plain text"},
        {"\x82\xA0&\x8F\x91", 0, "\x82\xA0&amp;\x8F\x91"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(m_doc.Convert(c.pszText, c.nDirection), c.pszExpected) << c.pszText << " " << c.nDirection;
    }
}

TEST_F(EntitiesTest, AnyNonZeroDirectionDecodes) {
    EXPECT_EQ(m_doc.Convert("&lt;&amp;", -1), "<&");
    EXPECT_EQ(m_doc.Convert("&lt;&amp;", 2), "<&");
}

TEST_F(EntitiesTest, TextWithZeroBytes) {
    // The explicit lengths are needed because a string built from a bare literal would end at the
    // zero byte: "a", zero and "&lt;" make 6 bytes.
    EXPECT_EQ(m_doc.Encode(std::string("a\0<", 3)), std::string("a\0&lt;", 6));
    EXPECT_EQ(m_doc.Decode(std::string("&lt;\0&amp;", 10)), std::string("<\0&", 3));
}

TEST_F(EntitiesTest, AgreesWithDefinitionOnRandomText) {
    // Texts made of the entities' own bytes, so that near-misses and overlaps abound.
    const std::string kAlphabet = "&&&;ampltgosqu<>'\"x";
    // The fixed seed makes the generator give the same sequence in every run, so a failing text
    // comes up again.
    std::mt19937 random(20240611);
    // "&" fills three of the alphabet's 19 places, so about every sixth byte can start an entity.
    std::uniform_int_distribution<std::size_t> pickByte(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> pickLength(0, 24);
    for (int nRound = 0; nRound < 20000; ++nRound) {
        std::string strText;
        for (int n = pickLength(random); n > 0; --n) {
            strText += kAlphabet[pickByte(random)];
        }
        ASSERT_EQ(m_doc.Decode(strText), DecodeByDefinition(strText)) << strText;
        ASSERT_EQ(m_doc.Encode(strText), EncodeByDefinition(strText)) << strText;
        // This holds one way only: "<" decodes to itself but then encodes to "&lt;", so encoding
        // does not undo decoding.
        ASSERT_EQ(m_doc.Decode(m_doc.Encode(strText)), strText) << "decoding undoes encoding";
    }
}

}  // namespace
