// A derived document that replaces a step of reading a tag gets every call of
// it, and what it returns is what the tree gets: replacing any one step of head
// recognition, head splitting, element content or entity decoding turns off
// taking heads and values where they stand in the input.
#include <gtest/gtest.h>

#include <string>

#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "ReadOutcome.h"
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
// matters at every place: splitting in place reads short heads in blocks of
// sixteen bytes where the input goes on far enough, the steps scan them, and
// both must give the same tree and report.
TEST_F(ReadStepsTest, HeadsOfEveryLengthSplitAlike) {
    const char* const kShapes[] = {
        "<t a='%' b=\"2\">v</t>",
        "<t a='%'b='2'/>",
        "<t a='%' b=2 />",
        "<t % a = '1'  >x</t>",
        "<t a='1' %>",
        "<t a='%>",
        "<t a=\"%'\" c='\"'/>",
        "<%/>",
    };
    for (const char* pszShape : kShapes) {
        for (int nPad = 0; nPad <= 70; ++nPad) {
            // The input may end right after the head, or go on for 64 bytes.
            for (std::size_t nAfter : {0, 64}) {
                std::string strMarkup(pszShape);
                strMarkup.replace(strMarkup.find('%'), 1, std::string(static_cast<std::size_t>(nPad), 'x'));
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

}  // namespace
