// SPDX-License-Identifier: MIT
// WriteString: the string form of the markup, appended to the caller's string.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReadOutcome.h"
#include "write_helpers.h"
#include "write_tree_text.h"
#include "write_worked_example.h"

namespace {

using namespace write_test;

// Fixture for the tests on one initialized document. Members are built in declaration order, so
// the document exists before m_root takes its handle, and the handle is released before the
// document is destroyed. Keep that order when adding members.
class WriteStringTest : public ::testing::Test {
protected:
    CodePageScope m_codePage{65001};  // messages as UTF-8
    DocumentPtr m_doc = NewDocument();
    TagPtr m_root = RootOf(*m_doc);

    // Starts from an empty string, so the result is the markup alone. The result check is
    // non-fatal: after a failed write the partial text still reaches the caller's comparison and
    // shows up in its message.
    std::string Write() {
        CString strOut;
        EXPECT_EQ(1, m_doc->WriteString(strOut));
        return ToStd(strOut);
    }
};

TEST_F(WriteStringTest, WorkedExampleIsOneLine) {
    BuildWorkedExample(*m_root);
    EXPECT_EQ(kWorkedExampleString, Write());
}

TEST_F(WriteStringTest, AppendsToWhatTheStringHolds) {
    BuildWorkedExample(*m_root);
    CString strOut("abc");
    EXPECT_EQ(1, m_doc->WriteString(strOut));
    EXPECT_EQ(std::string("abc") + kWorkedExampleString, ToStd(strOut));
    // The second write into the same string gives "abc" followed by the markup twice: a write
    // neither clears its target nor uses up the tree.
    EXPECT_EQ(1, m_doc->WriteString(strOut));
    EXPECT_EQ(std::string("abc") + kWorkedExampleString + kWorkedExampleString, ToStd(strOut));
}

// A root without children has no markup of its own, so the write succeeds and appends nothing,
// whether the string held text or was empty.
TEST_F(WriteStringTest, EmptyTreeLeavesTheStringAlone) {
    CString strOut("abc");
    EXPECT_EQ(1, m_doc->WriteString(strOut));
    EXPECT_EQ("abc", ToStd(strOut));
    CString strEmpty;
    EXPECT_EQ(1, m_doc->WriteString(strEmpty));
    EXPECT_TRUE(strEmpty.IsEmpty());
    EXPECT_FALSE(HasReport(*m_doc));
}

// The document is constructed directly and Initialize is not called. The write must then return 0
// before it touches the string.
TEST_F(WriteStringTest, UninitializedDocumentReportsAndLeavesTheString) {
    COrvelDocument1 doc;
    CString strOut("abc");
    EXPECT_EQ(0, doc.WriteString(strOut));
    EXPECT_EQ("abc", ToStd(strOut));
    EXPECT_TRUE(LastReportIs(doc, "初期化されていません。", ""));
}

// A document that records the tags its string form goes through.
class StepDocument : public COrvelDocument1 {
public:
    std::vector<int> visited;  // tag positions, in the order written

protected:
    // The bar goes in before the base call appends the tag, so each '|' in the output marks where
    // one call began. The base result is passed on, which lets a failure still stop the write.
    int WriteStringData(COrvelTagPosition pos, CString& strOut) override {
        visited.push_back(pos.m_nIndex);
        strOut += '|';
        return COrvelDocument1::WriteStringData(pos, strOut);
    }
    // The braces are added after the base has encoded the text, so they enclose exactly what one
    // call handled: "<" becomes "&lt;" and then "{&lt;}". Encoding after adding them would not
    // show that boundary.
    int ReplacePredefinedEntities(CString& strText, int nDirection) override {
        COrvelDocument1::ReplacePredefinedEntities(strText, nDirection);
        strText = CString(("{" + ToStd(strText) + "}").c_str());
        return 1;
    }
};

TEST(WriteStringStepsTest, ProtectedStepsAreCalledThroughTheVirtualTable) {
    StepDocument doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    TagPtr root = RootOf(doc);
    TagPtr a = AddChild(*root, "a", nullptr);
    a->SetAttr("x", "<");
    TagPtr b = AddChild(*a, "b", nullptr);
    AddChild(*b, "c", "&");
    AddChild(*root, "d", nullptr, ORVEL_TAGMODE_COMMENT);
    CString strOut;
    EXPECT_EQ(1, doc.WriteString(strOut));
    // Four bars stand for four tags: end tags such as "</c></b></a>" get no call of their own, nor
    // does the root. Only the attribute value and the element value carry braces, since names and
    // comment text do not go through the encoding step.
    EXPECT_EQ("|<a x=\"{&lt;}\">|<b>|<c>{&amp;}</c></b></a>|<!--d-->", ToStd(strOut));
    // The tree was built depth first, so the positions rise in the same order in which the tags
    // are written.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), doc.visited);
}

// A document whose encoding step first writes the whole tree to a string of its
// own, as a derived step may: the enclosing write, of either form, must go on
// as if nothing had happened, and the nested write gives the same markup.
class NestingDocument : public COrvelDocument1 {
public:
    std::vector<std::string> nested;  // the markup of each nested write

protected:
    int ReplacePredefinedEntities(CString& strText, int nDirection) override {
        // The nested write encodes its own values through this same override. The flag sends those
        // calls straight to the base; without it each nested write would start another and the
        // recursion would not end.
        if (nDirection == 0 && !m_bNesting) {
            m_bNesting = true;
            CString strNested;
            // This runs before the outer text is encoded, so strText is still raw while the nested
            // write uses the same document. It is always the string form, even when the outer
            // write goes to a file.
            EXPECT_EQ(1, WriteString(strNested));
            nested.push_back(ToStd(strNested));
            m_bNesting = false;
        }
        return COrvelDocument1::ReplacePredefinedEntities(strText, nDirection);
    }

private:
    bool m_bNesting = false;
};

// The worked example and texts longer than a string holds inline.
void BuildNestingTree(COrvelTag1& root) {
    BuildWorkedExample(root);
    // Adds two values to encode, one element value and one attribute value. The count of nested
    // writes checked in the test below depends on this.
    TagPtr item = AddChild(root, "long-element-name-of-the-tree", "  a value & more than thirty-two bytes  ");
    item->SetAttr("attribute-name", "an attribute value <of> more than thirty-two bytes");
}

TEST(WriteNestedTest, WriteInsideTheEncodingStepOfEitherForm) {
    // A document that overrides nothing supplies the expected text of both forms.
    DocumentPtr plain = NewDocument();
    BuildNestingTree(*RootOf(*plain));
    CString strPlain;
    ASSERT_EQ(1, plain->WriteString(strPlain));
    TempDir dir;
    const std::string strPlainPath = dir.Path("plain.xml");
    ASSERT_EQ(1, plain->WriteFile(strPlainPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));

    NestingDocument doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    BuildNestingTree(*RootOf(doc));
    CString strOut;
    EXPECT_EQ(1, doc.WriteString(strOut));
    EXPECT_EQ(ToStd(strPlain), ToStd(strOut));
    const std::string strPath = dir.Path("nested.xml");
    EXPECT_EQ(1, doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_EQ(ReadBytes(strPlainPath), ReadBytes(strPath));
    // Two of the five come from the item BuildNestingTree adds and three from the worked example.
    // The check is fatal because the loop below would pass without comparing anything if the list
    // were empty.
    ASSERT_EQ(10u, doc.nested.size());  // five values encoded by each form
    for (const std::string& strNested : doc.nested) {
        EXPECT_EQ(ToStd(strPlain), strNested);
    }
}

// A document whose encoding step tries to let go of its tree in the middle of a write.
class ReinitializingDocument : public COrvelDocument1 {
public:
    // The starting value -1 means the step has not run yet, which keeps it apart from a refused
    // call that returned 0.
    int nInitialized = -1;  // what Initialize returned inside the step

protected:
    int ReplacePredefinedEntities(CString& strText, int nDirection) override {
        // Once a result is stored the condition is false, so each document tries Initialize once,
        // at its first encoded value. The base step then still encodes the text it was given.
        if (nDirection == 0 && nInitialized < 0) {
            nInitialized = Initialize(0, ORVEL_SPACEMODE_TRIM);
        }
        return COrvelDocument1::ReplacePredefinedEntities(strText, nDirection);
    }
};

// Initialize is refused while the document is written (ECT270): the write goes
// on to the end with the whole tree, which stays as it was.
TEST(WriteNestedTest, InitializeInsideAStepOfEitherFormIsRefused) {
    TempDir dir;
    const std::string strPath = dir.Path("out.xml");
    // The attribute value stands at the start of the markup, so the attempt comes early, with most
    // of the tree still to be written.
    const char kMarkup[] =
        "<long-element-name-of-the-tree a='value of more than 32 bytes here'>"
        "text of more than thirty-two bytes<b/></long-element-name-of-the-tree><c/>";
    DocumentPtr plain = NewDocument();
    ASSERT_EQ(1, plain->ReadString(kMarkup));
    CString strPlain;
    ASSERT_EQ(1, plain->WriteString(strPlain));
    const std::string strPlainPath = dir.Path("plain.xml");
    ASSERT_EQ(1, plain->WriteFile(strPlainPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
    for (int bFile = 0; bFile < 2; ++bFile) {
        // A new document for each form, since nInitialized allows just one attempt per document.
        ReinitializingDocument doc;
        ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
        ASSERT_EQ(1, doc.ReadString(kMarkup));
        const std::string strTree = TreeText(doc);
        if (bFile) {
            EXPECT_EQ(1, doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
            EXPECT_EQ(ReadBytes(strPlainPath), ReadBytes(strPath));
        } else {
            CString strText;
            EXPECT_EQ(1, doc.WriteString(strText));
            EXPECT_EQ(ToStd(strPlain), ToStd(strText));
        }
        EXPECT_EQ(0, doc.nInitialized);
        // The write itself returned 1, yet the report left by the refused Initialize is still held
        // afterwards: finishing the write does not clear it.
        EXPECT_EQ(ReportLine(doc), ExpectedReport("ECT270"));
        EXPECT_EQ(strTree, TreeText(doc));
    }
}

// One tree, built through handles, and the markup it must give.
struct RenderCase {
    // Becomes the last part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* pszLabel;
    std::function<void(COrvelTag1& root)> build;
    const char* pszMarkup;
};

// Joins the document fixture with a parameter, so each case starts with a new document and an
// empty root.
class RenderTest : public WriteStringTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderTest, WritesTheMarkupAndLeavesTheTree) {
    GetParam().build(*m_root);
    const std::string strTreeBefore = TreeText(*m_doc);
    EXPECT_EQ(GetParam().pszMarkup, Write());
    EXPECT_EQ(strTreeBefore, TreeText(*m_doc));  // trimming and encoding work on copies
    EXPECT_FALSE(HasReport(*m_doc));
}

// Element values are trimmed and encoded, attribute values are encoded but not trimmed, and names
// and comment texts go out as stored. The short form depends on whether a value is held, not on
// its text: a null value gives "<end/>", while " \t\r\n " is trimmed to nothing and still gives
// "<a></a>". Every '&' is encoded whatever follows it, so "&lt;" becomes "&amp;lt;".
const RenderCase kRenderCases[] = {
    {"EmptyElement", [](COrvelTag1& r) { AddChild(r, "end", nullptr); }, "<end/>"},
    {"EmptyElementWithAttribute", [](COrvelTag1& r) { AddChild(r, "end", nullptr)->SetAttr("a", "1"); },
     "<end a=\"1\"/>"},
    {"EmptyName", [](COrvelTag1& r) { AddChild(r, "", nullptr); }, "</>"},
    {"NameAsStored", [](COrvelTag1& r) { AddChild(r, " a&b<", "v"); }, "< a&b<>v</ a&b<>"},
    {"Value", [](COrvelTag1& r) { AddChild(r, "item", "x<y"); }, "<item>x&lt;y</item>"},
    {"ValueTrimmedBothEnds", [](COrvelTag1& r) { AddChild(r, "a", " \t\r\nv \r\n w\t\r\n "); },
     "<a>v \r\n w</a>"},
    {"ValueOnlyWhiteSpaceKeepsLongForm", [](COrvelTag1& r) { AddChild(r, "a", " \t\r\n "); }, "<a></a>"},
    {"ValueEntities", [](COrvelTag1& r) { AddChild(r, "a", "a<b & 'c' \"d\" > e"); },
     "<a>a&lt;b &amp; &apos;c&apos; &quot;d&quot; &gt; e</a>"},
    {"ValueEntityTextEncodedAgain", [](COrvelTag1& r) { AddChild(r, "a", "&lt;&amp;amp;&nbsp;&#60;"); },
     "<a>&amp;lt;&amp;amp;amp;&amp;nbsp;&amp;#60;</a>"},
    {"ValueHiddenByChildren",
     [](COrvelTag1& r) {
         // With a child present the value "abc" is left out of the markup, but it stays in the
         // tree, as the comparison of tree texts confirms.
         TagPtr list = AddChild(r, "list", "abc");
         AddChild(*list, "end", nullptr);
     },
     "<list><end/></list>"},
    {"GrandchildNotIndented",
     [](COrvelTag1& r) {
         TagPtr a = AddChild(r, "a", nullptr);
         TagPtr b = AddChild(*a, "b", nullptr);
         AddChild(*b, "c", "v");
         AddChild(*a, "d", nullptr);
     },
     "<a><b><c>v</c></b><d/></a>"},
    {"AttributeValueEncodedInDoubleQuotes",
     [](COrvelTag1& r) { AddChild(r, "a", nullptr)->SetAttr("x", "<&\"'>"); },
     "<a x=\"&lt;&amp;&quot;&apos;&gt;\"/>"},
    {"AttributeEntityTextEncodedAgain",
     [](COrvelTag1& r) { AddChild(r, "a", nullptr)->SetAttr("x", "&lt;"); }, "<a x=\"&amp;lt;\"/>"},
    {"AttributeValueNotTrimmed", [](COrvelTag1& r) { AddChild(r, "a", nullptr)->SetAttr("x", " 1\t"); },
     "<a x=\" 1\t\"/>"},
    {"AttributeValueEmpty", [](COrvelTag1& r) { AddChild(r, "a", nullptr)->SetAttr("x", ""); },
     "<a x=\"\"/>"},
    {"AttributeNameAsStored", [](COrvelTag1& r) { AddChild(r, "a", "v")->SetAttr(" b c&<", "1"); },
     "<a  b c&<=\"1\">v</a>"},
    {"AttributesInStoredOrder",
     [](COrvelTag1& r) {
         // The names are not in alphabetical order, so sorted output would fail the case.
         TagPtr a = AddChild(r, "a", nullptr);
         a->SetAttr("z", "1");
         a->SetAttr("a", "2");
         a->SetAttr("m", "3");
         a->SetAttr("z", "9");  // a new value keeps the attribute's place
     },
     "<a z=\"9\" a=\"2\" m=\"3\"/>"},
    {"Comment", [](COrvelTag1& r) { AddChild(r, " a < b & 'c' \r\n", nullptr, ORVEL_TAGMODE_COMMENT); },
     "<!-- a < b & 'c' \r\n-->"},
    {"CommentEmpty", [](COrvelTag1& r) { AddChild(r, "", nullptr, ORVEL_TAGMODE_COMMENT); }, "<!---->"},
    {"CommentShowsNothingElse",
     [](COrvelTag1& r) {
         TagPtr c = AddChild(r, "c", "value", ORVEL_TAGMODE_COMMENT);
         c->SetAttr("x", "1");
         AddChild(*c, "child", nullptr);
     },
     "<!--c-->"},
    {"Control",
     [](COrvelTag1& r) { AddChild(r, "xml", nullptr, ORVEL_TAGMODE_CONTROL)->SetAttr("v", "1.0"); },
     "<?xml v=\"1.0\"?>"},
    {"ControlWithoutAttributes", [](COrvelTag1& r) { AddChild(r, "php", nullptr, ORVEL_TAGMODE_CONTROL); },
     "<?php?>"},
    {"ControlShowsNoValueOrChildren",
     [](COrvelTag1& r) {
         // Unlike a comment, a control tag does write its attributes, with their values encoded;
         // its value and children are left out.
         TagPtr pi = AddChild(r, "pi", "value", ORVEL_TAGMODE_CONTROL);
         pi->SetAttr("a", "<");
         AddChild(*pi, "child", "x");
     },
     "<?pi a=\"&lt;\"?>"},
    {"DoubleByteBytesAsHeld",
     [](COrvelTag1& r) {
         // あ表 / ソ = ぁ / 能ー: second bytes 0x5C and 0x9F among them
         TagPtr a = AddChild(r, "\x82\xa0\x95\x5c", "\x94\x5c\x81\x5b");
         // The fixture's code page is 65001, yet these bytes must pass through unchanged. None of
         // them equals one of the five characters that get encoded.
         a->SetAttr("\x83\x5c", "\x82\x9f");
         AddChild(r, "\x82\x9f", nullptr);
     },
     "<\x82\xa0\x95\x5c \x83\x5c=\"\x82\x9f\">\x94\x5c\x81\x5b</\x82\xa0\x95\x5c><\x82\x9f/>"},
    {"TagsFollowWithoutSeparator",
     [](COrvelTag1& r) {
         AddChild(r, "a", nullptr);
         AddChild(r, "b", nullptr, ORVEL_TAGMODE_COMMENT);
         AddChild(r, "c", nullptr, ORVEL_TAGMODE_CONTROL);
     },
     "<a/><!--b--><?c?>"},
};

INSTANTIATE_TEST_SUITE_P(Tags, RenderTest, ::testing::ValuesIn(kRenderCases),
                         [](const ::testing::TestParamInfo<RenderCase>& info) {
                             return info.param.pszLabel;
                         });

// Tags of a kind the writer does not know: everything appended before the bad
// tag stays in the string, nothing of it or after it is appended.
class BadModeTest : public WriteStringTest, public ::testing::WithParamInterface<int> {
protected:
    ORVEL_TAGMODE BadMode() const { return static_cast<ORVEL_TAGMODE>(GetParam()); }

    // Takes the text expected after "abc". A failed write returns 0 but does not roll back, so a
    // caller has to look at the result before using the string.
    void ExpectStops(const char* pszWritten) {
        const std::string strTreeBefore = TreeText(*m_doc);
        CString strOut("abc");
        EXPECT_EQ(0, m_doc->WriteString(strOut));
        EXPECT_EQ(std::string("abc") + pszWritten, ToStd(strOut));
        EXPECT_TRUE(LastReportIs(*m_doc, kBadTagModeText, ""));
        EXPECT_EQ(strTreeBefore, TreeText(*m_doc));
    }
};

TEST_P(BadModeTest, TopLevelTagStopsTheWrite) {
    AddChild(*m_root, "a", nullptr);
    // The value and attribute are there to show that not even the start of this tag is appended.
    AddChild(*m_root, "b", "v", BadMode())->SetAttr("x", "1");
    AddChild(*m_root, "c", nullptr);
    ExpectStops("<a/>");
}

TEST_P(BadModeTest, NestedTagLeavesTheOpenStartTag) {
    TagPtr list = AddChild(*m_root, "list", nullptr);
    list->SetAttr("id", "1");
    AddChild(*list, "item", "x");
    AddChild(*list, "bad", nullptr, BadMode());
    AddChild(*list, "end", nullptr);
    AddChild(*m_root, "after", nullptr);
    // The start tag of list and the whole item were already appended when the bad tag was met.
    // Neither "</list>" nor the tags after it follow, so the text left behind is not well formed.
    ExpectStops("<list id=\"1\"><item>x</item>");
}

INSTANTIATE_TEST_SUITE_P(Modes, BadModeTest, ::testing::Values(0, 4, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // A test name may not contain a minus sign, so -1 is shown as
                             // "Minus1".
                             return info.param < 0 ? "Minus" + std::to_string(-info.param)
                                                   : std::to_string(info.param);
                         });

// Stands outside the fixture because that sets code page 65001, and this report is expected in the
// bytes of code page 932.
TEST(WriteStringShiftJisTest, BadModeReportIsShiftJis) {
    CodePageScope codePage(932);
    DocumentPtr doc = NewDocument();
    TagPtr root = RootOf(*doc);
    AddChild(*root, "a", nullptr, ORVEL_TAGMODE_NONE);
    CString strOut;
    EXPECT_EQ(0, doc->WriteString(strOut));
    // The bad tag is the first one, so nothing came before it that could stay in the string.
    EXPECT_TRUE(strOut.IsEmpty());
    // 異常なタグモード取得されました。
    EXPECT_TRUE(
        LastReportIs(*doc,
                     "\x88\xd9\x8f\xed\x82\xc8\x83\x5e\x83\x4f\x83\x82\x81\x5b\x83\x68\x8e\xe6\x93\xbe"
                     "\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x42",
                     ""));
}

}  // namespace
