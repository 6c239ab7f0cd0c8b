// SPDX-License-Identifier: MIT
// The C++ layer (OrvelTag.hpp) against the handle interface it stands on: the
// same answers on the same tree, references given back on every path
// (exceptions and failed allocations included), and load and save results.
#include <gtest/gtest.h>

#include <OrvelTag.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "CodePageScope.h"
#include "FaultInjection.h"
#include "LeakCheckedTest.h"
#include "OrvelMessages.h"
#include "ShiftJisText.h"
#include "TempFile.h"

namespace {

// Elements, control and comment tags, entities, attributes, repeated and
// differently cased names, empty values, and a Shift_JIS name.
std::string SampleMarkup() {
    // The tests below rely on this exact shape: list has six children with 1, 1, 0, 2, 0 and 1
    // attributes, and group adds two grandchildren. Changing it changes the count expected by the
    // exception test further down.
    return "<?xml version='1.0'?><!-- list of items -->"
           "<list owner='Tom &amp; Jerry' id=\"7\">"
           "<item id='1'>one</item><Item id='2'>two</Item><note/><item id='3' x=''>x &lt; y</item>"
           "<group><item>deep</item><!--c--></group>" +
           ToShiftJis("<名前 属性='値'>本</名前>") + "</list><tail/>";
}

std::string Std(const CString& str) {
    // The length comes from the CString, not from the first zero byte, so comparisons cover the
    // whole text.
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

// The reference count of a handle, read by adding and removing one reference.
unsigned long RefCount(COrvelTag1* pTag) {
    // The added reference keeps the count above zero while it is read, so this does not destroy a
    // live handle. With a single holder the count goes 1, 2, 1 and the answer is 1.
    pTag->AddRef();
    return pTag->Release();
}

class CppLayerTest : public LeakCheckedTest {};

// Compares every accessor of tag with the handle interface's answer for the
// same tag, then does the same for every child, recursively.
void ExpectSameAnswers(const orvel::Tag& tag, COrvelTag1* pTag, const std::string& strPath) {
    // The path names the tag in failure messages, which matters because the function recurses. A
    // failed ASSERT leaves just the current level; the caller goes on and still releases its
    // handle.
    SCOPED_TRACE(strPath);
    ASSERT_TRUE(tag);
    EXPECT_EQ(static_cast<int>(tag.kind()), static_cast<int>(pTag->GetTagMode()));
    EXPECT_EQ(tag.name(), Std(pTag->GetName()));
    EXPECT_EQ(tag.value(), Std(pTag->GetValue()));

    // The two iterators come from two separate temporary ranges, which both live until the end of
    // the statement. The end of one range must therefore compare equal to the finished iterator of
    // the other. The size check that follows must stay an ASSERT, because the loop indexes this
    // vector by the handle's count.
    std::vector<orvel::Attr> attrs(tag.attrs().begin(), tag.attrs().end());
    ASSERT_EQ(attrs.size(), static_cast<std::size_t>(pTag->GetAttrCount()));
    for (int k = 0; k < pTag->GetAttrCount(); ++k) {
        CString strName;
        CString strValue;
        ASSERT_EQ(pTag->GetAttr(k, strName, strValue), 1);
        EXPECT_EQ(attrs[static_cast<std::size_t>(k)].name(), Std(strName));
        EXPECT_EQ(attrs[static_cast<std::size_t>(k)].value(), Std(strValue));
        // The lookup by name is compared with the handle's lookup and not with strValue, so it
        // also holds if another attribute answers to the same name first.
        EXPECT_EQ(tag.attr(Std(strName)), Std(pTag->GetAttr(strName)));
        EXPECT_TRUE(tag.has_attr(Std(strName)));
    }
    // A missing attribute reads as an empty string, just like the x='' of the sample, so has_attr
    // is what tells the two apart.
    EXPECT_EQ(tag.attr("missing"), "");
    EXPECT_FALSE(tag.has_attr("missing"));

    int nIndex = 0;
    for (const orvel::Tag& child : tag.children()) {
        COrvelTag1* pChild = nullptr;
        // GetTag hands over a reference that has to be released once the recursion returns. The
        // layer's child and this handle are found by separate routes, and the index ties them
        // together.
        ASSERT_EQ(pTag->GetTag(nIndex, &pChild), 1);
        ExpectSameAnswers(child, pChild, strPath + "/" + child.name());
        pChild->Release();
        ++nIndex;
    }
    // A null name counts children of every name. Checking it after the loop catches a range that
    // stops early; one that runs on fails in GetTag above.
    EXPECT_EQ(nIndex, pTag->GetTagCount(nullptr));

    // By name: children(name) and child(name, i) give GetTag(name, i) in order.
    for (const orvel::Tag& child : tag.children()) {
        // Names that occur more than once are checked once per occurrence. For "item" below list,
        // k reaches 2 with exact comparison and 3 without case, where Item matches too.
        const std::string strName = child.name();
        int k = 0;
        for (const orvel::Tag& named : tag.children(strName)) {
            COrvelTag1* pNamed = nullptr;
            ASSERT_EQ(pTag->GetTag(strName.c_str(), k, &pNamed), 1) << strName << " " << k;
            EXPECT_EQ(named.value(), Std(pNamed->GetValue()));
            EXPECT_EQ(named.name(), Std(pNamed->GetName()));
            EXPECT_EQ(tag.child(strName, k).value(), Std(pNamed->GetValue()));
            pNamed->Release();
            ++k;
        }
        // An empty name selects no children in the layer, so zero is expected without asking the
        // handle. The child call after it asks one past the last match and must get an empty tag.
        EXPECT_EQ(k, strName.empty() ? 0 : pTag->GetTagCount(strName.c_str())) << strName;
        EXPECT_FALSE(tag.child(strName, k));
    }
}

TEST_F(CppLayerTest, AccessorsGiveTheHandleAnswersOnTheSameTree) {
    // Both comparison modes run, since lookups by name give different answers in each. The handle
    // side starts from its own GetRootTag reference, so two independent handles walk the same
    // tree.
    for (orvel::NameMatch match : {orvel::NameMatch::exact, orvel::NameMatch::no_case}) {
        orvel::Document doc(match);
        ASSERT_TRUE(doc.load_string(SampleMarkup()));
        COrvelTag1* pRoot = nullptr;
        ASSERT_EQ(doc.handle()->GetRootTag(&pRoot), 1);
        ExpectSameAnswers(doc.root(), pRoot, match == orvel::NameMatch::exact ? "exact" : "no case");
        pRoot->Release();
    }
}

TEST_F(CppLayerTest, NamedChildrenFollowTheDocumentsNameComparison) {
    const std::string strMarkup = "<l><item/><ITEM/><x/><Item/><item/></l>";
    orvel::Document exact;
    orvel::Document noCase(orvel::NameMatch::no_case);
    ASSERT_TRUE(exact.load_string(strMarkup));
    ASSERT_TRUE(noCase.load_string(strMarkup));
    // A trailing space after each name keeps the boundaries visible, so the strings below prove
    // number, order and spelling at once. The parameter is generic so that any range of tags can
    // be passed.
    auto names = [](const auto& children) {
        std::string strNames;
        for (const orvel::Tag& tag : children) {
            strNames += tag.name() + " ";
        }
        return strNames;
    };
    EXPECT_EQ(names(exact.root().child("l").children("item")), "item item ");
    // Matches keep the spelling and order they have in the document, whichever spelling was asked
    // for; x is left out.
    EXPECT_EQ(names(noCase.root().child("l").children("item")), "item ITEM Item item ");
    EXPECT_EQ(names(noCase.root().child("L").children()), "item ITEM x Item item ");
    // An empty name means no match here. Asking for all children is the call without an argument.
    EXPECT_EQ(names(exact.root().child("l").children("")), "");
    EXPECT_EQ(names(exact.root().child("l").children("none")), "");
    EXPECT_TRUE(exact.root().child("l").children("none").empty());
    EXPECT_FALSE(exact.root().child("l").children().empty());
}

TEST_F(CppLayerTest, RangesKeepOrReferTheirTagAndCopyTheirState) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<l a='1' b='2'><x/><y/></l>"));
    // From a temporary tag: the range holds it, also in a copy that outlives the original range.
    auto* pOwning = new orvel::Children(doc.root().child("l").children());
    // The copy needs a hold on the tag of its own. The original is deleted before the copy is
    // walked, so anything the copy merely borrowed from it would be gone by then.
    const orvel::Children copy = *pOwning;
    delete pOwning;
    std::string strNames;
    for (const orvel::Tag& child : copy) {
        strNames += child.name();
    }
    EXPECT_EQ(strNames, "xy");

    // Attributes are copied out whole, and bind as name and value.
    const orvel::Tag list = doc.root().child("l");
    std::vector<orvel::Attr> attrs(list.attrs().begin(), list.attrs().end());
    ASSERT_EQ(attrs.size(), 2u);
    const auto& [name, value] = attrs[1];
    EXPECT_EQ(name, "b");
    EXPECT_EQ(value, "2");
    orvel::Attrs range = list.attrs();
    auto it = range.begin();
    EXPECT_EQ((*it++).name(), "a");  // the attribute it was on, though the range has moved on
    EXPECT_EQ(it->name(), "b");
    // Two attributes, two steps: after the post-increment and this pre-increment the iterator has
    // used up a and b and must equal the end.
    EXPECT_EQ(++it, range.end());
}

TEST_F(CppLayerTest, EditsMatchTheHandleInterface) {
    orvel::Document doc;
    orvel::Tag list = doc.root().append("list");
    ASSERT_TRUE(list);
    list.set_attr("owner", "Tom & Jerry");
    list.set_attr("owner", "Jerry");  // replaces
    list.set_attr("id", "1");
    // A const Tag can still edit: const covers the handle object, not the tag in the tree. That is
    // why set_name and set_value work on item below.
    const orvel::Tag item = list.append("item", "x < y");
    const orvel::Tag control = doc.root().append("xml", "", orvel::Kind::control);
    // A comment's text is passed as its name, and the value stays empty. The writer puts that name
    // between the comment marks.
    const orvel::Tag comment = list.append(" c ", "", orvel::Kind::comment);
    item.set_name("entry");
    item.set_value("v");

    // The edits are read back through separately obtained handles, which shows that they reached
    // the shared tree and not just the layer's objects.
    COrvelTag1* pRoot = nullptr;
    ASSERT_EQ(doc.handle()->GetRootTag(&pRoot), 1);
    COrvelTag1* pList = nullptr;
    ASSERT_EQ(pRoot->GetTag("list", &pList), 1);
    EXPECT_EQ(Std(pList->GetAttr("owner")), "Jerry");
    // Setting owner twice leaves one attribute, so with id there are two.
    EXPECT_EQ(pList->GetAttrCount(), 2);
    // The lookup uses the new name, so the rename must already be visible to searches. The value
    // "x < y" given at append has been replaced by "v".
    EXPECT_EQ(Std(pList->GetTagValue("entry", 0)), "v");
    EXPECT_EQ(pList->GetTagCount(nullptr), 2);
    EXPECT_EQ(comment.kind(), orvel::Kind::comment);
    EXPECT_EQ(control.kind(), orvel::Kind::control);
    EXPECT_EQ(control.name(), "xml");
    pList->Release();
    pRoot->Release();

    // The replaced owner keeps its place ahead of id. The control tag comes last because it was
    // appended to the root after list, and it is written without attributes since none were set.
    EXPECT_EQ(doc.to_string(), "<list owner=\"Jerry\" id=\"1\"><entry>v</entry><!-- c --></list><?xml?>");
    item.set_value("");
    item.set_kind(orvel::Kind::comment);
    EXPECT_EQ(item.value(), "");
    EXPECT_EQ(item.kind(), orvel::Kind::comment);
}

TEST_F(CppLayerTest, FailedLookupsGiveEmptyTagsThatAnswerAsMissing) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<a x='1'><b/></a>"));
    const orvel::Tag a = doc.root().child("a");
    ASSERT_TRUE(a);
    // These are five ways to an empty tag: an unknown name, an index past the last match, a
    // negative index, an empty name and default construction. Each must behave the same.
    for (const orvel::Tag& empty :
         {a.child("c"), a.child("b", 1), a.child("b", -1), a.child(""), orvel::Tag()}) {
        EXPECT_FALSE(empty);
        EXPECT_EQ(empty.handle(), nullptr);
        EXPECT_EQ(empty.name(), "");
        EXPECT_EQ(empty.value(), "");
        EXPECT_EQ(empty.kind(), orvel::Kind::element);  // the handle's answer for a missing tag
        EXPECT_EQ(empty.attr("x"), "");
        EXPECT_FALSE(empty.has_attr("x"));
        EXPECT_TRUE(empty.attrs().empty());
        EXPECT_TRUE(empty.children().empty());
        EXPECT_TRUE(empty.children("b").empty());
        EXPECT_FALSE(empty.child("b"));
        // Appending to an empty tag adds nothing and gives back another empty tag, so chained
        // calls need no check in between.
        EXPECT_FALSE(empty.append("n"));
        // The setters return without effect on an empty tag. The comparison after the loop shows
        // that no round touched the document: x is still 1 and a still has its one child.
        empty.set_attr("x", "2");
        empty.set_value("v");
        empty.set_name("n");
        empty.set_kind(orvel::Kind::comment);
    }
    EXPECT_EQ(doc.to_string(), "<a x=\"1\"><b/></a>");
}

TEST_F(CppLayerTest, CopiesShareTheHandleAndMovesHandItOn) {
    orvel::Document doc;
    orvel::Tag root = doc.root();
    // handle() lends the pointer without adding a reference, as the count of 1 on the next line
    // shows. It must not be released here.
    COrvelTag1* pRoot = root.handle();
    EXPECT_EQ(RefCount(pRoot), 1u);
    {
        orvel::Tag copy = root;
        EXPECT_EQ(copy.handle(), pRoot);
        EXPECT_EQ(RefCount(pRoot), 2u);
        orvel::Tag assigned;
        assigned = copy;
        EXPECT_EQ(RefCount(pRoot), 3u);
        const orvel::Tag& self = assigned;
        assigned = self;  // self-assignment keeps the reference
        EXPECT_EQ(RefCount(pRoot), 3u);
        // The move hands the reference on: copy ends up empty and the count stays 3, held by root,
        // assigned and moved.
        orvel::Tag moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(RefCount(pRoot), 3u);
        // Assigning an empty tag releases what was held, leaving root and moved. The end of the
        // block then drops moved, which brings the count back to 1.
        assigned = orvel::Tag();
        EXPECT_EQ(RefCount(pRoot), 2u);
    }
    EXPECT_EQ(RefCount(pRoot), 1u);

    orvel::Tag other = doc.root().append("a");
    // root held the last reference on its old handle, so pRoot dangles from here on and must not
    // be used again.
    root = std::move(other);  // gives up the root's handle
    EXPECT_FALSE(other);
    EXPECT_EQ(root.name(), "a");
}

TEST_F(CppLayerTest, DocumentsMoveAndTagsOutliveThem) {
    orvel::Tag kept;
    {
        orvel::Document doc;
        ASSERT_TRUE(doc.load_string("<a>v</a>"));
        // The raw pointer serves as the document's identity: moves must pass on this very object
        // and not build a new one.
        COrvelDocument1* pDocument = doc.handle();
        orvel::Document moved(std::move(doc));
        EXPECT_EQ(moved.handle(), pDocument);
        EXPECT_EQ(doc.handle(), nullptr);
        // A moved-from document has no handle. Its calls still return: tags are empty, text is
        // empty, and loads and saves fail with a result that has neither code nor message.
        EXPECT_FALSE(doc.root());
        const orvel::Result result = doc.load_string("<b/>");
        EXPECT_FALSE(result);
        EXPECT_EQ(result.code(), "");
        EXPECT_EQ(result.message(), "");
        EXPECT_FALSE(doc.save_file("never-written.xml"));
        EXPECT_EQ(doc.to_string(), "");

        orvel::Document assigned;
        assigned = std::move(moved);  // the document assigned over is released
        EXPECT_EQ(assigned.handle(), pDocument);
        // The temporary root tag is gone after this statement and the document at the end of the
        // block, so kept alone has to hold the tree alive.
        kept = assigned.root().child("a");
    }
    EXPECT_EQ(kept.value(), "v");  // the tree outlives its document
}

TEST_F(CppLayerTest, LoadsReplaceTheTreeAndAppendStringAppends) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<a/>"));
    ASSERT_TRUE(doc.load_string("<b/>"));
    EXPECT_EQ(doc.to_string(), "<b/>");
    // The same kind of broken input gives two outcomes in this test. A failed load empties the
    // document, while a failed append keeps the tags read so far, including the unclosed d.
    const orvel::Result failed = doc.load_string("<x>");
    EXPECT_EQ(failed.code(), "ECT110");
    EXPECT_EQ(doc.to_string(), "");  // a failed load leaves nothing behind
    ASSERT_TRUE(doc.append_string("<a/>"));
    ASSERT_TRUE(doc.append_string(std::string("<b/>")));
    EXPECT_FALSE(doc.append_string(std::string_view("<c/><d>")));
    EXPECT_EQ(doc.to_string(), "<a/><b/><c/><d/>");  // the appending read keeps what it read
    // This handle is taken before clear(), which gives the document a new tree and leaves the old
    // one, with its a, b, c and d, to whoever still refers to it.
    const orvel::Tag old = doc.root();
    doc.clear();
    EXPECT_EQ(doc.to_string(), "");
    EXPECT_EQ(old.child("b").name(), "b");  // the old tree is kept by its tags
}

TEST_F(CppLayerTest, AnExceptionFromInsideARangeForGivesBackEveryReference) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string(SampleMarkup()));
    // The baseline is taken after the load, so the document's own blocks are part of it and any
    // difference comes from the loops.
    const long nBlocks = OrvelFaultLiveBlocks();
    int nThrowAt = 0;
    // Each pass throws one step later than the one before. The loop ends with the first pass that
    // gets through all steps without throwing.
    for (bool bThrown = true; bThrown; ++nThrowAt) {
        bThrown = false;
        int nSeen = 0;
        try {
            for (const orvel::Tag& child : doc.root().child("list").children()) {
                for (const orvel::Attr& attr : child.attrs()) {
                    if (nSeen++ == nThrowAt) {
                        throw std::runtime_error(std::string(attr.name()));
                    }
                }
                // The grandchild is taken by value, unlike the outer tags, so a copy owned by the
                // loop body has to be released during unwinding as well.
                for (orvel::Tag grandchild : child.children()) {
                    if (nSeen++ == nThrowAt) {
                        throw std::runtime_error(grandchild.name());
                    }
                }
            }
        } catch (const std::runtime_error&) {
            bThrown = true;
        }
        // Counted after the handler has ended, when the exception object and its message are freed
        // too.
        EXPECT_EQ(OrvelFaultLiveBlocks(), nBlocks) << "blocks left after throwing at " << nThrowAt;
    }
    // The attributes give 1 + 1 + 2 + 1 = 5 and the group's item and comment make 7. Passes 0 to 6
    // throw, pass 7 does not, and the final increment leaves 8.
    EXPECT_EQ(nThrowAt, 8);  // thrown at each of the 7 attributes and grandchildren, then run through
}

// Runs op with its nth allocation failing: the layer lets only std::bad_alloc through.
fault::Attempt WithFailingAllocationInLayer(long nNth, const std::function<int()>& op) {
    fault::Attempt attempt;
    // Armed directly before op, so the counting starts with the first allocation op makes.
    OrvelFaultFailAllocation(nNth);
    try {
        attempt.nResult = op();
    } catch (const std::bad_alloc&) {
        attempt.bRaised = true;
    } catch (CMemoryException* e) {
        // This exception is thrown by pointer and has to be freed with Delete, even though its
        // arrival already fails the test.
        e->Delete();
        ADD_FAILURE() << "CMemoryException passed the layer at allocation " << nNth;
    }
    // Asked on every path that returns, because a failed allocation may also surface as an
    // ordinary failed result without any exception.
    attempt.bFailed = fault::AllocationFailureHappened(nNth);
    return attempt;
}

TEST_F(CppLayerTest, FailedAllocationsBecomeBadAllocAndLeakNothing) {
    // The markup and the block baseline are made before a failure is armed, so they are not among
    // the allocations under test.
    const std::string strMarkup = SampleMarkup();
    const long nBlocks = OrvelFaultLiveBlocks();
    long nRaised = 0;
    const long nPoints = fault::ForEachFailurePoint([&](long nNth) {
        const fault::Attempt attempt = WithFailingAllocationInLayer(nNth, [&] {
            // The document lives inside the operation. Its creation is thus open to failure as
            // well, and it is destroyed before the blocks are counted.
            orvel::Document doc;
            if (!doc.load_string(strMarkup)) {
                return 0;
            }
            std::string strSeen;
            for (const orvel::Tag& child : doc.root().child("list").children()) {
                strSeen += child.name() + child.value() + child.attr("id");
                for (const orvel::Attr& attr : child.attrs()) {
                    strSeen += std::string(attr.name()) + std::string(attr.value());
                }
                for (const orvel::Tag& item : child.children("item")) {
                    strSeen += item.value();
                }
            }
            // A hundred characters exceed the small-string buffer of the common standard
            // libraries, so these strings need heap memory of their own.
            const orvel::Tag added = doc.root().append("added", std::string(100, 'v'));
            added.set_attr("a", std::string(100, 'w'));
            return doc.to_string().empty() ? 0 : 1;
        });
        nRaised += attempt.bRaised ? 1 : 0;
        EXPECT_EQ(OrvelFaultLiveBlocks(), nBlocks) << "blocks left after failing allocation " << nNth;
        return attempt.bFailed;
    });
    // Lower bounds, not exact counts: the number of allocations may change freely, but a run in
    // which nothing failed or nothing was raised would not pass unnoticed.
    EXPECT_GT(nPoints, 10);
    EXPECT_GT(nRaised, 0);
}

// A failed load through the layer against the same read on a bare document.
struct LoadCase {
    // Markup that must fail to load, and the report code expected for it. Positions are not
    // listed, because the test takes them from the bare document.
    const char* pszMarkup;
    const char* pszCode;
};
const LoadCase kLoadCases[] = {
    {"<a>\n  <b>x</c>\n</a>", "ECT130"},
    {"<a x=1/>", "ECT200"},
    {"<a>", "ECT110"},
    {"", "ECT160"},
    {"<a/>x", "ECT160"},
    {"<?x", "ECT140"},
};

TEST_F(CppLayerTest, FailedLoadsCarryTheReportAndItsPosition) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.pszMarkup);
        orvel::Document doc;
        const orvel::Result result = doc.load_string(c.pszMarkup);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.code(), c.pszCode);

        // A second document makes the same read directly on the handle, and its answers are the
        // expected values. pBare is borrowed from bare, so it is not released.
        orvel::Document bare;
        COrvelDocument1* pBare = bare.handle();
        ASSERT_EQ(pBare->ReadString(c.pszMarkup), 0);
        CVornErrorInfo info;
        ASSERT_EQ(pBare->GetVornErrorInfo(info), 1);
        long long nOffset = -1;
        long long nLine = 0;
        long long nColumn = 0;
        // Must succeed before the comparison: the starting values -1 and 0 are also what a result
        // without a position holds for offset and line.
        ASSERT_EQ(pBare->GetErrorPosition(nOffset, nLine, nColumn), 1);
        EXPECT_EQ(result.message(), Std(info.strMessage));
        EXPECT_EQ(result.offset(), nOffset);
        EXPECT_EQ(result.line(), nLine);
        EXPECT_EQ(result.column(), nColumn);
    }
    orvel::Document doc;
    const orvel::Result ok = doc.load_string("<a/>");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ok.code(), "");
    EXPECT_EQ(ok.message(), "");
    EXPECT_EQ(ok.offset(), -1);
    EXPECT_EQ(ok.line(), 0);
}

// A zero byte in a string is reported as in a file (ECT250 where it stands),
// and the document then holds nothing.
TEST_F(CppLayerTest, AZeroByteFailsAStringAsItFailsAFile) {
    struct ZeroCase {
        std::string strMarkup;
        long long nOffset, nLine, nColumn;
    };
    const ZeroCase cases[] = {{std::string("<a/>\0<b/>", 9), 4, 1, 5},
                              {std::string("<a>\n x\0</a>", 12), 6, 2, 3},
                              {std::string("\0", 1), 0, 1, 1}};
    TempDir dir;
    orvel::Document doc;
    for (const ZeroCase& c : cases) {
        orvel::Document fromFile;
        const orvel::Result fileResult = fromFile.load_file(dir.Write("zero.xml", c.strMarkup));
        // Both loads, one per overload, finish before the body runs, since the list is built
        // first. Each result must therefore carry its own report and not look it up in the
        // document later.
        for (const orvel::Result& result :
             {doc.load_string(c.strMarkup), doc.load_string(std::string_view(c.strMarkup))}) {
            EXPECT_FALSE(result);
            EXPECT_EQ(result.code(), "ECT250");
            EXPECT_EQ(result.code(), fileResult.code());
            EXPECT_EQ(result.message(), fileResult.message());
            EXPECT_EQ(result.offset(), c.nOffset);
            EXPECT_EQ(result.line(), c.nLine);
            EXPECT_EQ(result.column(), c.nColumn);
            EXPECT_EQ(doc.to_string(), "");
        }
    }
    // A view reads exactly its bytes, not up to a zero after them.
    const std::string strLonger = "<a/><b/>";
    // The byte after the view is the start of <b/>, not a zero. Reading on to the terminator would
    // load b as well.
    ASSERT_TRUE(doc.load_string(std::string_view(strLonger.data(), 4)));
    EXPECT_EQ(doc.to_string(), "<a/>");
}

TEST_F(CppLayerTest, FileResults) {
    TempDir dir;
    orvel::Document doc;
    const std::string strMissing = dir.PathOf("missing.xml");
    for (int i = 0; i < 2; ++i) {  // the second report is the same as the first, and still new
        const orvel::Result missing = doc.load_file(strMissing);
        EXPECT_FALSE(missing);
        EXPECT_EQ(missing.code(), "ECT020");
        EXPECT_EQ(missing.message_utf8(), "ファイルが見つかりません。");
        EXPECT_EQ(missing.offset(), -1);
    }
    EXPECT_EQ(doc.load_file("").code(), "ECT010");

    const std::string strEmpty = dir.Write("empty.xml", "");
    // A new document without any earlier report, in contrast to doc below, which gets an ECT110
    // first so that a stale report would show.
    orvel::Document fresh;
    const orvel::Result first = fresh.load_file(strEmpty);  // no report at all yet
    EXPECT_FALSE(first);
    EXPECT_EQ(first.message(), "");

    ASSERT_FALSE(doc.load_string("<a>"));
    const orvel::Result empty = doc.load_file(strEmpty);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.code(), "");  // an empty file fails without a report: not the earlier ECT110
    EXPECT_EQ(empty.message(), "");
    EXPECT_EQ(empty.offset(), -1);

    const orvel::Result broken = doc.load_file(dir.Write("broken.xml", "<a>\n<b></c></a>"));
    EXPECT_EQ(broken.code(), "ECT130");
    EXPECT_EQ(broken.line(), 2);

    doc.clear();
    ASSERT_TRUE(doc.load_file(dir.Write("good.xml", "<a><b>1</b></a>")));
    const std::string strOut = dir.PathOf("out.xml");
    const std::pair<orvel::LineEnd, const char*> lineEnds[] = {{orvel::LineEnd::crlf, "\r\n"},
                                                               {orvel::LineEnd::lf, "\n"},
                                                               {orvel::LineEnd::cr, "\r"},
                                                               {orvel::LineEnd::none, ""}};
    for (const auto& [eLineEnd, pszEnd] : lineEnds) {
        ASSERT_TRUE(doc.save_file(strOut, eLineEnd));
        const std::string strEnd = pszEnd;
        // Children are indented by four spaces and a line end also follows the last tag. With lf
        // the file is "<a>\n    <b>1</b>\n</a>\n"; with none the indentation stays although
        // everything is on one line.
        EXPECT_EQ(ReadBytes(strOut), "<a>" + strEnd + "    <b>1</b>" + strEnd + "</a>" + strEnd);
    }
    // The folder does not exist, and saving reports that instead of creating it.
    const orvel::Result noFolder = doc.save_file(dir.PathOf("none/out.xml"));
    EXPECT_EQ(noFolder.code(), "ECT030");
    EXPECT_EQ(doc.save_file("").code(), "ECT010");
}

TEST_F(CppLayerTest, AWriteThatFailsReportsAndLeavesTheStringAlone) {
    orvel::Document doc;
    ASSERT_TRUE(doc.load_string("<a/>"));
    // The load is valid; the write fails because a tag of kind none has no written form.
    doc.root().child("a").set_kind(orvel::Kind::none);
    std::string strOut = "kept";
    const orvel::Result result = doc.save_string(strOut);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message_utf8(), "異常なタグモード取得されました。");
    EXPECT_EQ(strOut, "kept");
    // to_string has no way to report, so an empty string can mean an empty document or a failed
    // write. save_string tells the two apart.
    EXPECT_EQ(doc.to_string(), "");
}

// Every text of the library, as Shift_JIS, converts back to its UTF-8 form.
TEST_F(CppLayerTest, MessagesConvertToUtf8) {
    // The ids must run from 0 without gaps. A new message with a character the converter does not
    // know fails here.
    for (int nId = 0; nId < ORVEL_MSG_COUNT; ++nId) {
        const std::string strUtf8 = OrvelGetMessage(static_cast<OrvelMessageId>(nId)).pszText;
        EXPECT_EQ(orvel::detail::SjisToUtf8(ToShiftJis(strUtf8)), strUtf8);
    }
    for (int nCause = CFileException::generic; nCause <= CFileException::badHandle; ++nCause) {
        const CFileException exception(static_cast<CFileException::Cause>(nCause), 0);
        char szUtf8[1024];
        {
            // GetErrorMessage follows the current code page. The scope ends before the second
            // call, which therefore gives the Shift_JIS form of the same text.
            CodePageScope utf8(ORVEL_CP_UTF8);
            exception.GetErrorMessage(szUtf8, sizeof(szUtf8));
        }
        char szSjis[1024];
        exception.GetErrorMessage(szSjis, sizeof(szSjis));
        EXPECT_EQ(orvel::detail::SjisToUtf8(szSjis), szUtf8);
    }
    // A name quoted from the document: characters the library's texts do not use become U+FFFD.
    orvel::Document doc;
    const orvel::Result result = doc.load_string(ToShiftJis("<title>x</題ｱ>"));
    EXPECT_EQ(result.message(), ToShiftJis("終了タグの名前が開始タグと一致しません。<title>"));
    EXPECT_EQ(result.message_utf8(), "終了タグの名前が開始タグと一致しません。<title>");
    // 題 does not occur in the library's texts and is replaced, while the half-width ｱ converts.
    // The message quotes the start tag's name, so the end tag's name does not appear in it.
    const orvel::Result quoted = doc.load_string(ToShiftJis("<題ｱ>x</b>"));
    EXPECT_EQ(quoted.message_utf8(), "終了タグの名前が開始タグと一致しません。<\xEF\xBF\xBDｱ>");

    // Lead bytes at the ends of their ranges (0x81, 0x9F, 0xE0, 0xFC) take the byte
    // after them: one U+FFFD a character. A byte that is no lead byte is one.
    const struct {
        // The raw bytes of a tag name, followed by the form expected in the UTF-8 message. In the
        // long row q and z survive around four pairs, each giving one U+FFFD. In the last three
        // rows the first byte takes nothing with it, so z remains.
        const char* pszName;
        const char* pszQuoted;
    } kQuotedNames[] = {
        {"\x81\xFC", "\xEF\xBF\xBD"},
        {"\x9F\xFC", "\xEF\xBF\xBD"},
        {"\xE0\xFC", "\xEF\xBF\xBD"},
        {"\xFC\xFC", "\xEF\xBF\xBD"},
        {"q\x81\x7F\x9F\x40\xE0\x40\xFC\x40z", "q\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"\x80z", "\xEF\xBF\xBDz"},
        {"\xA0z", "\xEF\xBF\xBDz"},
        {"\xFDz", "\xEF\xBF\xBDz"},
    };
    for (const auto& name : kQuotedNames) {
        SCOPED_TRACE(name.pszQuoted);
        // The end tag b matches none of the names, so each load fails with the message that quotes
        // the start tag's bytes.
        const orvel::Result quotedName = doc.load_string("<" + std::string(name.pszName) + ">x</b>");
        EXPECT_EQ(quotedName.message_utf8(),
                  std::string("終了タグの名前が開始タグと一致しません。<") + name.pszQuoted + ">");
    }

    // Declared outside the scope so that it is read after the code page has changed back. The text
    // was made as UTF-8 and must not be converted a second time, so 題 survives here.
    orvel::Result inUtf8;
    {
        CodePageScope utf8(ORVEL_CP_UTF8);
        inUtf8 = doc.load_string("<題>x</b>");
    }
    EXPECT_EQ(inUtf8.message(), "終了タグの名前が開始タグと一致しません。<題>");
    EXPECT_EQ(inUtf8.message_utf8(), inUtf8.message());  // as made, whatever the code page is now
}

}  // namespace
