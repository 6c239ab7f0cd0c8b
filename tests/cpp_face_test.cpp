// SPDX-License-Identifier: MIT
// The C++ face's calls beyond the handle interface's (views, navigation,
// insertion and removal, typed values, names refused, streams, English
// messages), each against the handle interface's answer on the same tree, with
// every reference given back.
#include <gtest/gtest.h>

#include <OrvelTag.hpp>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "LeakCheckedTest.h"
#include "ShiftJisText.h"
#include "TempFile.h"

namespace {

std::string Std(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

class CppFaceTest : public LeakCheckedTest {};

// The names of the children of a bare handle, in order.
std::string ChildNames(COrvelTag1* pTag) {
    std::string strNames;
    for (int i = 0; i < pTag->GetTagCount(nullptr); ++i) {
        CString strName;
        CString strValue;
        pTag->GetTagNameAndValue(i, strName, strValue);
        strNames += Std(strName) + " ";
    }
    return strNames;
}

TEST_F(CppFaceTest, ViewsStayValidWhileTheTagLives) {
    std::vector<std::string_view> kept;
    std::vector<std::string> expected;
    orvel::Tag list;
    {
        orvel::Document doc;
        ASSERT_TRUE(doc.load_string("<list a='1' b='two'><item k='v'>text</item><x>y</x></list>"));
        list = doc.root().child("list");
    }  // the document goes; the tag keeps the tree
    for (const orvel::Tag& child : list.children()) {
        kept.push_back(child.name_view());
        kept.push_back(child.value_view());
        for (const auto& [name, value] : child.attrs()) {
            kept.push_back(name);
            kept.push_back(value);
        }
    }
    for (const auto& [name, value] : list.attrs()) {
        kept.push_back(name);
        kept.push_back(value);
    }
    // Edits store new texts; the old ones stay where they were.
    list.child("x").set_value("changed");
    list.set_attr("a", "9");
    const std::vector<std::string> strExpected = {"item", "text", "k", "v", "x", "y", "a", "1", "b", "two"};
    ASSERT_EQ(kept.size(), strExpected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], strExpected[i]);
    }
    EXPECT_EQ(list.child("x").value_view(), "changed");
    EXPECT_EQ(list.attr_view("a"), "9");
}

// parent(), first_child(), last_child(), next_sibling(), previous_sibling()
// and child_count() give the children GetTag(i) gives.
TEST_F(CppFaceTest, NavigationGivesTheHandlesChildrenInOrder) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<r><a/><b>1</b><!--c--><d><e/></d></r><s/>"));
    const orvel::Tag r = doc.root().child("r");
    COrvelTag1* pR = r.handle();
    std::string strForward;
    std::string strBackward;
    for (orvel::Tag t = r.first_child(); t; t = t.next_sibling()) {
        strForward += t.name() + " ";
        EXPECT_EQ(t.parent().name(), "r");
    }
    for (orvel::Tag t = r.last_child(); t; t = t.previous_sibling()) {
        strBackward = t.name() + " " + strBackward;
    }
    EXPECT_EQ(strForward, ChildNames(pR));
    EXPECT_EQ(strBackward, ChildNames(pR));
    EXPECT_EQ(r.child_count(), pR->GetTagCount(nullptr));
    EXPECT_EQ(r.children().size(), static_cast<std::size_t>(pR->GetTagCount(nullptr)));
    EXPECT_EQ(r.children("b").size(), 1u);
    EXPECT_EQ(r.attrs().size(), 0u);
    EXPECT_FALSE(doc.root().parent());
    EXPECT_EQ(r.next_sibling().name(), "s");
    EXPECT_FALSE(r.previous_sibling());
    EXPECT_FALSE(r.child("d").child("e").first_child());
    EXPECT_FALSE(orvel::Tag().parent());
    // A range-for can take each child by reference, or as a copy of its own.
    std::string strByCopy;
    for (orvel::Tag c : r.children()) {
        strByCopy += c.name() + " ";
        c = orvel::Tag();  // the copy is the loop's: the walk goes on
    }
    EXPECT_EQ(strByCopy, strForward);
    std::vector<orvel::Tag> held(r.children().begin(), r.children().end());
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[1].value(), "1");  // held copies are not moved by the walk
}

TEST_F(CppFaceTest, InsertionsAndRemovalsMatchTheHandleInterface) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<r x='1' y='2' z='3'><b/><d/></r>"));
    const orvel::Tag r = doc.root().child("r");
    const orvel::Tag b = r.child("b");
    const orvel::Tag d = r.child("d");
    EXPECT_EQ(r.prepend("a").name(), "a");
    EXPECT_EQ(r.insert_after(b, "c", "v").value(), "v");
    EXPECT_EQ(r.insert_before(b, "ab").name(), "ab");
    EXPECT_EQ(r.append("e").name(), "e");
    EXPECT_EQ(ChildNames(r.handle()), "a ab b c d e ");
    EXPECT_EQ(b.previous_sibling().name(), "ab");
    EXPECT_EQ(b.next_sibling().name(), "c");
    EXPECT_FALSE(r.insert_before(r, "no"));          // not a child
    EXPECT_FALSE(doc.root().insert_after(b, "no"));  // a grandchild
    EXPECT_FALSE(r.insert_after(orvel::Tag(), "no"));

    ASSERT_TRUE(r.remove_child(b));
    EXPECT_FALSE(r.remove_child(b));  // no longer a child
    EXPECT_FALSE(doc.root().remove_child(d));
    EXPECT_EQ(ChildNames(r.handle()), "a ab c d e ");
    EXPECT_EQ(b.name(), "b");  // reads as it did
    EXPECT_FALSE(b.parent());
    EXPECT_FALSE(b.next_sibling());
    EXPECT_EQ(d.previous_sibling().name(), "c");
    EXPECT_EQ(r.handle()->DeleteTag(0), 0);  // the described DeleteTag still removes nothing
    EXPECT_EQ(r.child_count(), 5);

    EXPECT_TRUE(r.remove_attr("y"));
    EXPECT_FALSE(r.remove_attr("y"));
    EXPECT_EQ(r.handle()->GetAttrCount(), 2);
    EXPECT_EQ(Std(r.handle()->GetAttr("z")), "3");
    EXPECT_EQ(doc.to_string(), "<r x=\"1\" z=\"3\"><a/><ab/><c>v</c><d/><e/></r>");
}

// A tag with enough attributes to have a lookup table keeps finding the others.
TEST_F(CppFaceTest, RemovingFromManyAttributesKeepsLookups) {
    orvel::Document doc;
    const orvel::Tag t = doc.root().append("t");
    for (int i = 0; i < 40; ++i) {
        t.set_attr("a" + std::to_string(i), i);
    }
    for (int i = 0; i < 40; i += 3) {
        ASSERT_TRUE(t.remove_attr("a" + std::to_string(i)));
    }
    t.set_attr("new", 1);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(t.has_attr("a" + std::to_string(i)), i % 3 != 0) << i;
        EXPECT_EQ(t.attr_as<int>("a" + std::to_string(i), -1), i % 3 != 0 ? i : -1);
    }
    EXPECT_EQ(t.handle()->GetAttrCount(), 40 - 14 + 1);
}

TEST_F(CppFaceTest, CopiesAreDeepFromAnyTreeAndIntoThemselves) {
    orvel::Document source;
    ASSERT_TRUE(source.load_string("<a k='v'>x<b><c>1</c></b><!--n--><d/></a>"));
    orvel::Document target(orvel::NameMatch::no_case);
    const orvel::Tag copy = target.root().append_copy(source.root().child("a"));
    EXPECT_EQ(target.to_string(), source.to_string());
    const orvel::Tag a = source.root().child("a");
    a.append_copy(a);  // into itself: the copy is of the tag as it was
    EXPECT_EQ(source.to_string(),
              "<a k=\"v\"><b><c>1</c></b><!--n--><d/><a k=\"v\"><b><c>1</c></b><!--n--><d/></a></a>");
    a.child("b").append_copy(a.child("b").child("c"));
    EXPECT_EQ(a.child("b").children().size(), 2u);
    EXPECT_FALSE(orvel::Tag().append_copy(a));
    EXPECT_FALSE(a.append_copy(orvel::Tag()));
    EXPECT_EQ(copy.name(), "a");
}

// Every byte at the start, inside and at the end of a name: refused by the
// face exactly when the markup the library writes for it does not read back
// as the same tag.
TEST_F(CppFaceTest, NamesAreRefusedExactlyWhenTheyWouldNotReadBack) {
    auto readsBack = [](const std::string& strName, orvel::Kind eKind) {
        orvel::Document doc;
        doc.root().handle()->AddTag(strName.c_str(), "v", static_cast<ORVEL_TAGMODE>(eKind));
        const std::string strMarkup = doc.to_string();
        orvel::Document back;
        if (strMarkup.empty() || !back.load_string(strMarkup) || back.root().child_count() != 1) {
            return false;
        }
        const orvel::Tag t = back.root().first_child();
        return t.name() == strName && t.kind() == eKind;
    };
    for (orvel::Kind eKind : {orvel::Kind::element, orvel::Kind::control, orvel::Kind::comment}) {
        std::vector<std::string> names = {"", "a", "--", "a--b", "-a", "a-", "ab\x81", ToShiftJis("名前")};
        for (int c = 1; c < 256; ++c) {
            if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
                continue;  // white space: refused anywhere in every name, below
            }
            const std::string strByte(1, static_cast<char>(c));
            names.insert(names.end(), {strByte + "a", "a" + strByte + "b", "a" + strByte});
        }
        for (const std::string& strName : names) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(eKind) << " [" << strName << "]");
            orvel::Document doc;
            const bool bAppended = static_cast<bool>(doc.root().append(strName, "", eKind));
            EXPECT_EQ(bAppended, readsBack(strName, eKind));
            const orvel::Tag t =
                doc.root().append("n", "", eKind == orvel::Kind::comment ? eKind : orvel::Kind::element);
            t.set_kind(eKind);
            EXPECT_EQ(t.set_name(strName), bAppended);
            EXPECT_EQ(t.name(), bAppended ? strName : "n");
        }
    }
    orvel::Document doc;
    const orvel::Tag r = doc.root().append("r");
    for (const char* pszName : {"a b", "a\tb", " a", "a\n", "", "<a", "a>b", "!a", "?a", "a/"}) {
        EXPECT_FALSE(r.append(pszName)) << pszName;
        EXPECT_FALSE(r.prepend(pszName)) << pszName;
    }
    EXPECT_FALSE(r.set_name(std::string("a\0b", 3)));
    EXPECT_EQ(doc.to_string(), "<r/>");
}

TEST_F(CppFaceTest, TypedValuesReadBackExactly) {
    orvel::Document doc;
    const orvel::Tag t = doc.root().append("t");
    t.set_attr("port", 8080);
    t.set_attr("neg", -42LL);
    t.set_attr("max", std::numeric_limits<long long>::max());
    t.set_attr("u", 4000000000u);
    t.set_attr("yes", true);
    t.set_attr("text", "plain");
    EXPECT_EQ(Std(t.handle()->GetAttr("port")), "8080");
    EXPECT_EQ(Std(t.handle()->GetAttr("yes")), "true");
    EXPECT_EQ(Std(t.handle()->GetAttr("text")), "plain");
    EXPECT_EQ(t.attr_as<int>("port", 0), 8080);
    EXPECT_EQ(t.attr_as<long long>("max", 0), std::numeric_limits<long long>::max());
    EXPECT_EQ(t.attr_as<int>("max", 7), 7);  // out of int's range
    EXPECT_EQ(t.attr_as<unsigned>("u", 0), 4000000000u);
    EXPECT_EQ(t.attr_as<unsigned>("neg", 5), 5u);
    EXPECT_EQ(t.attr_as<int>("neg", 0), -42);
    EXPECT_TRUE(t.attr_as<bool>("yes", false));
    EXPECT_EQ(t.attr_as<int>("missing", 3), 3);
    EXPECT_EQ(t.attr_as<int>("text", 3), 3);

    const double values[] = {0.1,
                             1.0 / 3,
                             -0.0,
                             1e300,
                             5e-324,
                             123456789.125,
                             -2.5,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity()};
    for (double d : values) {
        t.set_value(d);
        EXPECT_EQ(std::signbit(t.value_as<double>(9.0)), std::signbit(d)) << t.value();
        EXPECT_EQ(t.value_as<double>(9.0), d) << t.value();
    }
    t.set_value(0.1);
    EXPECT_EQ(t.value(), "0.1");  // the shortest text that reads back
    t.set_value(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(t.value_as<double>(0)));

    struct TextCase {
        const char* pszText;
        int nInt;        // as int, fallback -1
        double dDouble;  // as double, fallback -1
        int nBool;       // as bool: 1, 0, or -1 for the fallback
    };
    const TextCase cases[] = {
        {"12", 12, 12, -1},
        {"-7", -7, -7, -1},
        {"+7", -1, -1, -1},
        {" 7", -1, -1, -1},
        {"7 ", -1, -1, -1},
        {"0x10", -1, -1, -1},
        {"1.5", -1, 1.5, -1},
        {"1e3", -1, 1000, -1},
        {"", -1, -1, -1},
        {"1", 1, 1, 1},
        {"0", 0, 0, 0},
        {"true", -1, -1, 1},
        {"false", -1, -1, 0},
        {"TRUE", -1, -1, -1},
        {"2147483648", -1, 2147483648.0, -1},
        {"-2147483648", -2147483647 - 1, -2147483648.0, -1},
        {"1e999", -1, -1, -1},
        {"abc", -1, -1, -1},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.pszText);
        t.set_attr("v", c.pszText);
        t.set_value(c.pszText);
        EXPECT_EQ(t.attr_as<int>("v", -1), c.nInt);
        EXPECT_EQ(t.value_as<int>(-1), c.nInt);
        EXPECT_EQ(t.attr_as<double>("v", -1), c.dDouble);
        const int nBool = c.nBool < 0 ? -1 : c.nBool;
        EXPECT_EQ(t.attr_as<bool>("v", false) != t.attr_as<bool>("v", true)
                      ? -1
                      : (t.attr_as<bool>("v", false) ? 1 : 0),
                  nBool);
    }
}

TEST_F(CppFaceTest, StreamsLoadAndSave) {
    orvel::Document doc;
    std::istringstream in(std::string("<a x='1'>v</a>\n<b/>"));
    ASSERT_TRUE(doc.load(in));
    std::ostringstream out;
    out << doc;
    EXPECT_EQ(out.str(), doc.to_string());
    std::ostringstream saved;
    ASSERT_TRUE(doc.save(saved));
    EXPECT_EQ(saved.str(), "<a x=\"1\">v</a><b/>");
    std::istringstream broken("<a>");
    EXPECT_EQ(doc.load(broken).code(), "ECT110");
    EXPECT_EQ(doc.to_string(), "");
}

// save(stream, line end) writes the bytes save_file writes, for every line end,
// and stops where a tag cannot be written, as the file does.
TEST_F(CppFaceTest, StreamSaveWritesTheFileForm) {
    orvel::Document doc;
    ASSERT_TRUE(
        doc.load_string("<?xml version='1.0'?><!-- note --><list id='a&amp;b'>abc<item>x&lt;y</item>"
                        "<end/><deep><er><est k='1'> v </est></er></deep></list><last/>"));
    const TempDir dir;
    for (orvel::LineEnd eLineEnd :
         {orvel::LineEnd::crlf, orvel::LineEnd::lf, orvel::LineEnd::cr, orvel::LineEnd::none}) {
        SCOPED_TRACE(static_cast<int>(eLineEnd));
        const std::string strPath = dir.PathOf("saved.xml");
        ASSERT_TRUE(doc.save_file(strPath, eLineEnd));
        std::ostringstream out;
        ASSERT_TRUE(doc.save(out, eLineEnd));
        EXPECT_EQ(out.str(), ReadBytes(strPath));
    }
    // A tag of no kind fails both after the lines before it.
    doc.root().child("list").child("end").set_kind(orvel::Kind::none);
    const std::string strPath = dir.PathOf("failed.xml");
    const orvel::Result fileResult = doc.save_file(strPath);
    std::ostringstream out;
    const orvel::Result streamResult = doc.save(out, orvel::LineEnd::lf);
    EXPECT_FALSE(fileResult);
    EXPECT_FALSE(streamResult);
    EXPECT_EQ(streamResult.message(), fileResult.message());
    EXPECT_EQ(out.str(), ReadBytes(strPath));
    EXPECT_NE(out.str(), "");
}

// A stream that fails ends the write, reported as a failure, and a later file
// write goes to its file again.
TEST_F(CppFaceTest, StreamSaveStopsAtAFailedStream) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<a><b/><c/></a>"));
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(doc.save(out, orvel::LineEnd::lf));
    const TempDir dir;
    const std::string strPath = dir.PathOf("after.xml");
    ASSERT_TRUE(doc.save_file(strPath));
    EXPECT_EQ(ReadBytes(strPath), "<a>\n    <b/>\n    <c/>\n</a>\n");
}

// Names, values and attributes read back whole, as the store keeps their
// lengths: texts with a zero byte set through the handle end at it, texts past
// 65,535 bytes are measured, values replaced by a duplicate attribute keep the
// later length, on both the views and the writer.
TEST_F(CppFaceTest, TextLengthsFollowEveryWayIn) {
    const std::string strLong(70000, 'w');
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<a k='short' k='much longer' m='" + strLong + "'>" + strLong + "</a>"));
    const orvel::Tag a = doc.root().child("a");
    EXPECT_EQ(a.value_view(), strLong);
    EXPECT_EQ(a.attr_view("k"), "much longer");
    std::vector<std::string> pairs;
    for (const auto& [name, value] : a.attrs()) {
        pairs.push_back(std::string(name) + "=" + std::string(value));
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"k=much longer", "m=" + strLong}));
    const orvel::Tag b = a.append(std::string(70000, 'n'));
    b.set_value("v");
    EXPECT_EQ(b.name_view().size(), 70000u);
    // The handle's own calls take zero-terminated texts; a view of bytes with a
    // zero among them is kept up to it.
    a.set_attr("z", std::string_view("ab\0cd", 5));
    a.set_value(std::string_view("xy\0z", 4));
    EXPECT_EQ(a.attr_view("z"), "ab");
    EXPECT_EQ(a.value_view(), "xy");
    EXPECT_EQ(doc.to_string(), "<a k=\"much longer\" m=\"" + strLong + "\" z=\"ab\"><" +
                                   std::string(70000, 'n') + ">v</" + std::string(70000, 'n') + "></a>");
}

TEST_F(CppFaceTest, EnglishMessagesForEveryReport) {
    struct MessageCase {
        const char* pszMarkup;
        const char* pszEnglish;
    };
    const MessageCase cases[] = {
        {"<a>", "no end tag<a>"},
        {"<a x=1/>", "an attribute value does not begin with ' or \"attribute \"x\""},
        {"<a></b>", "the end tag's name differs from the start tag's<a>"},
        {"", "no start tag"},
    };
    for (int nCodePage : {ORVEL_CP_SHIFT_JIS, ORVEL_CP_UTF8}) {
        OrvelSetCodePage(nCodePage);
        for (const MessageCase& c : cases) {
            orvel::Document doc;
            EXPECT_EQ(doc.load_string(c.pszMarkup).message_en(), c.pszEnglish) << nCodePage;
        }
        orvel::Document doc;
        EXPECT_EQ(doc.load_file("").message_en(), "no file name given");
        EXPECT_EQ(doc.load_string(std::string("<a/>\0", 5)).message_en(),
                  "the file contains a NUL byte (0x00)");
    }
    OrvelSetCodePage(ORVEL_CP_SHIFT_JIS);
    orvel::Document doc;
    EXPECT_EQ(doc.load_string(ToShiftJis("<題>x</b>")).message_en(),
              "the end tag's name differs from the start tag's<\xEF\xBF\xBD>");
    EXPECT_EQ(orvel::Result().message_en(), "");
}

TEST_F(CppFaceTest, AnExceptionInsideNestedWalksGivesBackEveryReference) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<r><a p='1' q='2'><b/><c/></a><d><e/></d><f/></r>"));
    const long nBlocks = OrvelFaultLiveBlocks();
    int nThrowAt = 0;
    for (bool bThrown = true; bThrown; ++nThrowAt) {
        bThrown = false;
        int nSeen = 0;
        try {
            for (orvel::Tag child : doc.root().child("r").children()) {
                for (const orvel::Tag& grandchild : child.children()) {
                    if (nSeen++ == nThrowAt) {
                        throw std::runtime_error(grandchild.name());
                    }
                }
                for (orvel::Tag t = child.first_child(); t; t = t.next_sibling()) {
                    if (nSeen++ == nThrowAt) {
                        throw std::runtime_error(t.name());
                    }
                }
                if (nSeen++ == nThrowAt) {
                    throw std::runtime_error(child.parent().name());
                }
            }
        } catch (const std::runtime_error&) {
            bThrown = true;
        }
        EXPECT_EQ(OrvelFaultLiveBlocks(), nBlocks) << "blocks left after throwing at " << nThrowAt;
    }
    EXPECT_EQ(nThrowAt, 10);
}

}  // namespace
