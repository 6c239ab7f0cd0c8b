// SPDX-License-Identifier: MIT
// Writing then reading gives back the tree: for trees the parser makes and
// for generated trees built through handles, in the string and the file form.
#include <gtest/gtest.h>

#include <string>

#include "ParamNames.h"
#include "write_helpers.h"
#include "write_tree_generator.h"
#include "write_tree_text.h"

namespace {

using namespace write_test;

const ORVEL_ENDOFLINE kEndsOfLine[] = {ORVEL_ENDOFLINE_CRLF, ORVEL_ENDOFLINE_LF, ORVEL_ENDOFLINE_CR,
                                       static_cast<ORVEL_ENDOFLINE>(0)};

class RoundTripTest : public ::testing::Test {
protected:
    CodePageScope m_codePage{932};
    TempDir m_dir;
    const std::string m_strPath = m_dir.Path("round.xml");

    // The markup of the string form; the tree a read of it gives, and the
    // markup that tree writes.
    std::string ViaString(COrvelDocument1& doc, std::string& strTree, std::string& strRewritten) {
        CString strOut;
        EXPECT_EQ(1, doc.WriteString(strOut));
        DocumentPtr back = NewDocument();
        EXPECT_EQ(1, back->ReadString(strOut));
        strTree = TreeText(*back);
        CString strAgain;
        EXPECT_EQ(1, back->WriteString(strAgain));
        strRewritten = ToStd(strAgain);
        return ToStd(strOut);
    }

    // The tree a read of the file form gives.
    std::string ViaFile(COrvelDocument1& doc, ORVEL_ENDOFLINE eEndOfLine) {
        EXPECT_EQ(1, doc.WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, eEndOfLine));
        DocumentPtr back = NewDocument();
        EXPECT_EQ(1, back->ReadFile(m_strPath.c_str()));
        return TreeText(*back);
    }
};

class ParsedTreeTest : public RoundTripTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ParsedTreeTest, ReadsBackTheSameTree) {
    DocumentPtr doc = NewDocument();
    ASSERT_EQ(1, doc->ReadString(GetParam()));
    const std::string strTree = TreeText(*doc, true);  // mixed content keeps the children alone
    std::string strBack;
    std::string strRewritten;
    EXPECT_EQ(ViaString(*doc, strBack, strRewritten), strRewritten);  // read values are trimmed already
    EXPECT_EQ(strTree, strBack);
    for (ORVEL_ENDOFLINE eEndOfLine : kEndsOfLine) {
        SCOPED_TRACE(eEndOfLine);
        EXPECT_EQ(strTree, ViaFile(*doc, eEndOfLine));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Markup, ParsedTreeTest,
    ::testing::Values("<?xml version='1.0' encoding=\"Shift_JIS\"?>\r\n<!-- note -->\r\n"
                      "<list id='a&amp;b'>abc<item>x&lt;y</item><end/></list>",
                      "<a x=' 1 '>  v &amp; w  </a>", "<a b='&lt;'/><a>&amp;lt;</a><a>&amp;amp;</a>",
                      "<a>x<b>y</b>z<!--c--><?p q='r'?></a>", "<a>1 > 2 &gt; 3 &#60; &nbsp;</a>",
                      "<a x='say \"hi\"' y=\"it's\" z='&quot;&apos;'/>", "<a b = \"1\"  c=  '2' />",
                      "<a b c='1' d\te='2'/>", "< a>v</ a>", "<a=b>v</a=b>", "<?a?\?><?a?b?>",
                      "<!-- a < b & 'c' > d --><!----><!-- - -->", "<a>line1\r\nline2\rline3\nline4</a>",
                      "<a></a><b>   </b><c x=''/>", "<a><b><c><d><e>deep</e></d></c></b></a>",
                      // あ表 ソ=ぁ 能: second bytes 0x5C and 0x9F
                      "<\x82\xa0\x95\x5c \x83\x5c='\x82\x9f'>\x94\x5c</\x82\xa0\x95\x5c>",
                      // a name ending in ぁ, whose second byte is a lead byte, before "/>", a space and ">"
                      "<a\x82\x9f/><a\x82\x9f x='1'/><a\x82\x9f>\x82\x9f</a\x82\x9f>",
                      "<a>\x81\x40\xb1\x81\x40</a><!--\x82\x9f-->"),
    IndexedName("Document"));

TEST_F(RoundTripTest, LongValueAcrossTheFileBuffer) {
    DocumentPtr doc = NewDocument();
    const std::string strValue(200000, 'v');
    const std::string strMarkup = "<a x='" + strValue + "'>" + strValue + "</a><b>" + strValue + "</b>";
    ASSERT_EQ(1, doc->ReadString(strMarkup.c_str()));
    const std::string strTree = TreeText(*doc);
    const std::string strWritten = "<a x=\"" + strValue + "\">" + strValue + "</a><b>" + strValue + "</b>";
    std::string strBack;
    std::string strRewritten;
    EXPECT_EQ(strWritten, ViaString(*doc, strBack, strRewritten));
    EXPECT_EQ(strWritten, strRewritten);
    EXPECT_EQ(strTree, strBack);
    EXPECT_EQ(strTree, ViaFile(*doc, ORVEL_ENDOFLINE_CRLF));
}

TEST_F(RoundTripTest, GeneratedTreesBuiltThroughHandles) {
    TreeGenerator generator(20240611);
    for (int nTree = 0; nTree < 300; ++nTree) {
        SCOPED_TRACE("tree " + std::to_string(nTree));
        const std::vector<GenTag> tags = generator.Document();
        DocumentPtr doc = NewDocument();
        BuildDocument(*doc, tags);
        const std::string strExpected = ReadBackText(tags);
        std::string strBack;
        std::string strRewritten;
        const std::string strMarkup = ViaString(*doc, strBack, strRewritten);
        ASSERT_EQ(strExpected, strBack) << Escape(strMarkup);
        ASSERT_EQ(strExpected, ViaFile(*doc, kEndsOfLine[nTree % 4]));
    }
}

}  // namespace
