// SPDX-License-Identifier: MIT
// A derived document that replaces a step of reading a tag gets every call of
// it, and what it returns is what the tree gets; a document that replaces none
// reads alike whatever its class and whether it declared the steps its own.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ChunkedDocument.h"
#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelReadRoute.h"
#include "ReadOutcome.h"
#include "ReadRouteScope.h"
#include "StepRelay.h"
#include "TempFile.h"
#include "TreeDump.h"

namespace {

// Five tags (a control tag, three elements, a comment), three attribute values
// and two elements with content, one of them only text.
const char kMarkup[] = "<?xml v='1'?><a x=' 1 ' y='&lt;'><b/>t &amp; u<!--c--><d>w</d></a>";

class TagNameStep : public COrvelDocument1 {
public:
    int nCalls = 0;

protected:
    int GetTagName(ORVEL_TAGMODE& eMode, CString& strName, CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr,
                   int& bEmptyTag) override {
        ++nCalls;
        return COrvelDocument1::GetTagName(eMode, strName, arrAttr, bEmptyTag);
    }
};

class HeadCheckStep : public COrvelDocument1 {
public:
    int nCalls = 0;

protected:
    int StartTagHeadCheck(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag) override {
        ++nCalls;
        return COrvelDocument1::StartTagHeadCheck(strHead, eMode, bEmptyTag);
    }
};

// Gives every tag one more attribute, as a derived class may.
class TermCheckStep : public COrvelDocument1 {
public:
    int nCalls = 0;

protected:
    int StartTagTermCheck(ORVEL_TAGMODE eMode, CString strHead, CString& strName,
                          CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr) override {
        ++nCalls;
        const int nResult =
            COrvelDocument1::StartTagTermCheck(eMode, static_cast<CString&&>(strHead), strName, arrAttr);
        COrvelTagAttr& attr = arrAttr.AddNew();
        attr.strName = "seen";
        attr.strValue = " 1 ";
        return nResult;
    }
};

class ValueStep : public COrvelDocument1 {
public:
    int nCalls = 0;

protected:
    int GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue) override {
        ++nCalls;
        return COrvelDocument1::GetTagValue(pos, static_cast<CString&&>(strName), strValue);
    }
};

// Marks every decoded text.
class EntitiesStep : public COrvelDocument1 {
public:
    int nCalls = 0;

protected:
    int ReplacePredefinedEntities(CString& strText, int nDirection) override {
        ++nCalls;
        COrvelDocument1::ReplacePredefinedEntities(strText, nDirection);
        strText += "!";
        return 1;
    }
};

template <class Document>
std::string ReadWith(Document& doc, int nCalls) {
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    EXPECT_EQ(doc.ReadString(kMarkup), 1);
    EXPECT_EQ(doc.nCalls, nCalls);
    return DumpTree(doc);
}

class ReadStepsTest : public LeakCheckedTest {
protected:
    CodePageScope m_codePage{ORVEL_CP_UTF8};
};

TEST_F(ReadStepsTest, ReplacedStepIsCalledForEveryTag) {
    const std::string strPlain = ReadStringOutcome(kMarkup).strTree;
    EXPECT_EQ(strPlain,
              "C[xml] [v]=[1]\n"
              "E[a] [x]=[1] [y]=[<] : [t & u]\n"
              "  E[b]\n"
              "  M[c]\n"
              "  E[d] : [w]\n");
    TagNameStep tagName;
    EXPECT_EQ(ReadWith(tagName, 5), strPlain);
    HeadCheckStep headCheck;
    EXPECT_EQ(ReadWith(headCheck, 5), strPlain);
    TermCheckStep termCheck;
    EXPECT_EQ(ReadWith(termCheck, 5),
              "C[xml] [v]=[1] [seen]=[1]\n"
              "E[a] [x]=[1] [y]=[<] [seen]=[1] : [t & u]\n"
              "  E[b] [seen]=[1]\n"
              "  M[c] [seen]=[1]\n"
              "  E[d] [seen]=[1] : [w]\n");
    ValueStep value;
    EXPECT_EQ(ReadWith(value, 2), strPlain);
    EntitiesStep entities;  // three attribute values and two element values
    EXPECT_EQ(ReadWith(entities, 5),
              "C[xml] [v]=[1!]\n"
              "E[a] [x]=[1!] [y]=[<!] : [t & u!]\n"
              "  E[b]\n"
              "  M[c]\n"
              "  E[d] : [w!]\n");
}

// Heads of every length up to past 64 bytes, good and bad, with the byte that
// matters at every place: the route in place finds and splits short heads in
// blocks of sixteen bytes where the input goes on far enough, the steps scan
// them, and both must give the same tree and report. %% in a shape is replaced
// by 0 to 70 bytes of strPad pieces.
void ExpectShapesSplitAlike(std::initializer_list<const char*> shapes, const std::string& strPad) {
    for (const char* pszShape : shapes) {
        for (std::size_t nPad = 0; nPad * strPad.size() <= 70; ++nPad) {
            // The input may end right after the head, or go on for 64 bytes.
            for (std::size_t nAfter : {0, 64}) {
                std::string strMarkup(pszShape);
                std::string strFill;
                for (std::size_t i = 0; i < nPad; ++i) {
                    strFill += strPad;
                }
                strMarkup.replace(strMarkup.find('%'), 1, strFill);
                strMarkup.append(nAfter, ' ');
                SCOPED_TRACE(strMarkup);
                const ReadOutcome inPlace = ReadStringOutcome(strMarkup);
                const ReadOutcome bySteps = ReadStringOutcome(strMarkup, ReadRoute::BySteps);
                EXPECT_EQ(inPlace.nResult, bySteps.nResult);
                EXPECT_EQ(inPlace.strReport, bySteps.strReport);
                EXPECT_EQ(inPlace.strTree, bySteps.strTree);
                EXPECT_EQ(inPlace.position, bySteps.position);
            }
        }
    }
}

TEST_F(ReadStepsTest, HeadsOfEveryLengthSplitAlike) {
    ExpectShapesSplitAlike(
        {"<t a='%' b=\"2\">v</t>", "<t a='%'b='2'/>", "<t a='%' b=2 />", "<t % a = '1'  >x</t>",
         "<t a='1' %>", "<t a='%>", "<t a=\"%'\" c='\"'/>", "<%/>",
         "<t\ta='%'\r\n b=\"2\"\n/>",               // white space of every kind
         "<t a='%'\x01b='1'/>", "<t%\x0B a='1'/>",  // control bytes that are no white space
         "<t a='%' b='x&lt;y'/>", "<t a='%&amp;'>v</t>",
         "<t&% a='1'/>"},  // entities, and an "&" that is none
        "x");
}

// The same with double-byte characters, whose second bytes may be any byte.
TEST_F(ReadStepsTest, DoubleByteHeadsOfEveryLengthSplitAlike) {
    CodePageScope shiftJis(ORVEL_CP_SHIFT_JIS);
    const std::initializer_list<const char*> shapes = {
        "<t\x82\x9F a='%' b=\"2\">v</t\x82\x9F>",  // a second byte in the lead-byte range
        "<t a='%\x81'' b='1'/>",                   // a lead byte takes the quote
        "<t\x81 a='%'/>",                          // ... the space that would end the name
        "<t a='%'\x81>/>",                         // ... a ">"
        "<t%\x81>a='1'/>",
        "<%\x81/>",                                // ... the empty-element mark
        "<t a\x81='%' b='\x82\xA0'>\x82\xA0</t>",  // ... an "="
        "<\xB1% a='1'/>",                          // half-width katakana: one byte each
    };
    ExpectShapesSplitAlike(shapes, "x");
    ExpectShapesSplitAlike(shapes, "\x82\xA0");
    ExpectShapesSplitAlike(shapes, "\x81\x40");
}

// A document that replaces only a step that a read never passes by.
class SpaceStep : public COrvelDocument1 {
protected:
    int IsSpace(const char* pChar) override { return COrvelDocument1::IsSpace(pChar); }
};

// A host that counts the bytes it reads and declares the read steps its own.
class CountingDocument : public ChunkedDocument {
public:
    long long nBytes = 0;
    CountingDocument() : ChunkedDocument(5) { KeepOwnSteps(OWN_READ_STEPS); }

protected:
    int ReadFileData(int nSize) override {
        const int nRead = ChunkedDocument::ReadFileData(nSize);
        nBytes += nRead > 0 ? nRead : 0;
        return nRead;
    }
};

// Reads the file into doc: the outcome.
ReadOutcome ReadFileInto(COrvelDocument1& doc, const std::string& strPath) {
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    return OutcomeOf(doc, doc.ReadFile(strPath.c_str()));
}

// Whatever class a document is of, and whether it declared the read steps its
// own or not, a read gives the same tree, report and position; a class that
// replaces a step gets every call of it, also when the class it derives from
// declared the steps its own.
TEST_F(ReadStepsTest, EveryClassReadsAlike) {
    ReadRouteScope chosen(ORVEL_READ_ROUTE_CHOSEN);  // also in the run that forces a route
    TempDir dir;
    for (const char* pszMarkup :
         {kMarkup, "<a x='1'><b>t</c></a>", "<r>\n  <s y=\"&amp;\"/>\n</r> x", "<a>v<"}) {
        SCOPED_TRACE(pszMarkup);
        const std::string strPath = dir.Write("in.tag", pszMarkup);
        COrvelDocument1 plain;
        const ReadOutcome expected = ReadFileInto(plain, strPath);
        ChunkedDocument chunked(3);
        EXPECT_EQ(ReadFileInto(chunked, strPath), expected);
        SpaceStep space;
        EXPECT_EQ(ReadFileInto(space, strPath), expected);
        CountingDocument counting;
        EXPECT_EQ(ReadFileInto(counting, strPath), expected);
        if (expected.nResult) {  // a read stops where its markup fails
            EXPECT_EQ(counting.nBytes, static_cast<long long>(std::strlen(pszMarkup)));
        }
        StepRelay<ChunkedDocument> relay(3);
        EXPECT_EQ(ReadFileInto(relay, strPath), expected);
        EXPECT_GT(relay.nGetTagName, 0);
        StepRelay<CountingDocument> countingRelay;
        EXPECT_EQ(ReadFileInto(countingRelay, strPath), expected);
        EXPECT_EQ(countingRelay.nGetTagName, relay.nGetTagName);
        if (expected.nResult) {
            EXPECT_EQ(countingRelay.nBytes, counting.nBytes);
        }
    }
}

// The base GetTagValue hands over the text as it stands; trimming is the driver's.
class RawValueStep : public COrvelDocument1 {
public:
    std::vector<std::string> values;

protected:
    int GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue) override {
        const int nResult = COrvelDocument1::GetTagValue(pos, static_cast<CString&&>(strName), strValue);
        values.emplace_back(strValue.GetString(), static_cast<std::size_t>(strValue.GetLength()));
        return nResult;
    }
};

TEST_F(ReadStepsTest, BaseGetTagValueGivesTheRawText) {
    RawValueStep doc;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    ASSERT_EQ(doc.ReadString("<a>  v  </a><b> </b><c>\r\n x <d/> y\t</c>"), 1);
    EXPECT_EQ(doc.values, (std::vector<std::string>{"  v  ", " ", "\r\n x  y\t"}));
    EXPECT_EQ(DumpTree(doc), "E[a] : [v]\nE[b]\nE[c] : [x  y]\n  E[d]\n");
}

// Each DataParse hands GetTagName an empty attribute array, also after a head
// that failed with attributes in it.
class AttrArrayStep : public COrvelDocument1 {
public:
    std::vector<int> counts;  // the records in the array as each call begins

protected:
    int GetTagName(ORVEL_TAGMODE& eMode, CString& strName, CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr,
                   int& bEmptyTag) override {
        counts.push_back(arrAttr.GetSize());
        if (!COrvelDocument1::GetTagName(eMode, strName, arrAttr, bEmptyTag)) {
            return 0;
        }
        if (strName == "a") {  // fills the array itself, for its own tag only
            COrvelTagAttr& attr = arrAttr.AddNew();
            attr.strName = "own";
            attr.strValue = "1";
        }
        return 1;
    }
};

TEST_F(ReadStepsTest, EveryTagStartsWithAnEmptyAttributeArray) {
    AttrArrayStep doc;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    EXPECT_EQ(doc.ReadString("<a x='1'/><b/><r><a y='2'><c/></a></r>"), 1);
    EXPECT_EQ(doc.counts, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(DumpTree(doc), "E[a] [x]=[1] [own]=[1]\nE[b]\nE[r]\n  E[a] [y]=[2] [own]=[1]\n    E[c]\n");
    doc.counts.clear();
    EXPECT_EQ(doc.ReadString("<f x='1' y=2/>"), 0);  // x is in the array when the head fails
    EXPECT_EQ(doc.ReadString("<g/>"), 1);
    EXPECT_EQ(doc.counts, (std::vector<int>{0, 0}));
}

// StartTagTermCheck called as a derived class may call it: a head of white
// space only has no name, whatever the name held before.
class TermCheckCaller : public COrvelDocument1 {
public:
    int Split(ORVEL_TAGMODE eMode, const char* pszHead, CString& strName,
              CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr) {
        return StartTagTermCheck(eMode, CString(pszHead), strName, arrAttr);
    }
};

TEST_F(ReadStepsTest, TermCheckOfWhiteSpaceOnlyLeavesTheNameEmpty) {
    const char* const kHeads[] = {" ", "\t", "\r\n", "  \t \n  ", "                    "};
    for (ORVEL_TAGMODE eMode : {ORVEL_TAGMODE_NORMAL, ORVEL_TAGMODE_CONTROL}) {
        for (const char* pszHead : kHeads) {
            SCOPED_TRACE(::testing::PrintToString(std::string(pszHead)) + " mode " + std::to_string(eMode));
            TermCheckCaller doc;
            doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
            CString strName("before");
            CArray<COrvelTagAttr, COrvelTagAttr&> arrAttr;
            doc.Split(eMode, pszHead, strName, arrAttr);
            EXPECT_EQ(strName.GetLength(), 0);
            EXPECT_STREQ(strName.GetString(), "");
            EXPECT_EQ(arrAttr.GetSize(), 0);
        }
    }
}

}  // namespace
