// SPDX-License-Identifier: MIT
// The document object: its life, Initialize, GetRootTag and the reports that
// stay on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelFactory.h"
#include "OrvelTag1.h"
#include "ReportOf.h"
#include "ShiftJisText.h"
#include "TempFile.h"

namespace {

std::string Bytes(const CString& str) {
    // The CString's own length is used, so a zero byte would not cut the text short.
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

COrvelDocument1* NewDocument() {
    // The cast is valid because CID_DOCUMENT was asked for. The document comes back without
    // Initialize having been called, and the caller must Release it.
    CVornBaseClass* pObject = nullptr;
    OrvelCreateInstance(CID_DOCUMENT, &pObject);
    return static_cast<COrvelDocument1*>(pObject);
}

COrvelTag1* RootOf(COrvelDocument1* pDoc) {
    // The caller must release the returned handle. Starting from null matters, because a failing
    // GetRootTag leaves the pointer as it was.
    COrvelTag1* pRoot = nullptr;
    EXPECT_EQ(pDoc->GetRootTag(&pRoot), 1);
    return pRoot;
}

COrvelTag1* ChildOf(COrvelTag1* pTag, int nIndex) {
    COrvelTag1* pChild = nullptr;
    // The child comes with a reference of its own, independent of pTag, and the caller has to
    // release it.
    EXPECT_EQ(pTag->GetTag(nIndex, &pChild), 1);
    return pChild;
}

class DocumentTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so the document is created and released
        // between the two.
        LeakCheckedTest::SetUp();
        m_pDoc = NewDocument();
    }
    void TearDown() override {
        if (m_pDoc != nullptr) {
            m_pDoc->Release();
        }
        LeakCheckedTest::TearDown();
    }

    // The document's report is "初期化されていません。" without a code.
    void ExpectNotInitialized() const {
        // A failed ASSERT here leaves this helper alone, not the calling test. The line is just
        // checked to be positive, so its exact value is not fixed.
        Report report = ReportOf(*m_pDoc);
        ASSERT_TRUE(report.bHeld);
        EXPECT_EQ(report.strComponent, "VornTagDocument");
        EXPECT_EQ(report.strSource, "OrvelDocument");
        EXPECT_EQ(report.strMessage, MessageBytes("初期化されていません。"));
        EXPECT_EQ(report.strCode, "");
        EXPECT_GT(report.nLine, 0);
    }

    // The fixture owns one reference. A test that releases the document itself must set this to
    // null, or TearDown would release it again.
    COrvelDocument1* m_pDoc = nullptr;
};

TEST_F(DocumentTest, GetRootTagBeforeInitializeFailsAndLeavesThePointer) {
    // The message bytes depend on the code page, so the report is checked in UTF-8 and in
    // Shift_JIS.
    for (int nCodePage : {65001, 932}) {
        SCOPED_TRACE(nCodePage);
        CodePageScope codePage(nCodePage);
        // Its address marks the pointer as untouched. On failure GetRootTag does not even write
        // null, so callers cannot detect an error from a pointer they left uninitialized.
        COrvelTag1 sentinel;
        COrvelTag1* pRoot = &sentinel;
        EXPECT_EQ(m_pDoc->GetRootTag(&pRoot), 0);
        EXPECT_EQ(pRoot, &sentinel);
        ExpectNotInitialized();
    }
}

TEST_F(DocumentTest, ReadsAndWritesBeforeInitializeFail) {
    CodePageScope codePage(65001);
    TempDir dir;
    // The input file exists and is well formed, so the missing Initialize is the one reason left
    // for the read to fail.
    const std::string input = dir.Write("in.xml", "<a/>");
    const std::string output = dir.PathOf("out.xml");

    EXPECT_EQ(m_pDoc->ReadString("<a/>"), 0);
    ExpectNotInitialized();
    EXPECT_EQ(m_pDoc->ReadFile(input.c_str()), 0);
    ExpectNotInitialized();
    CString strOut("kept");
    EXPECT_EQ(m_pDoc->WriteString(strOut), 0);
    ExpectNotInitialized();
    EXPECT_EQ(Bytes(strOut), "kept");
    EXPECT_EQ(m_pDoc->WriteFile(output.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF), 0);
    ExpectNotInitialized();
    EXPECT_FALSE(std::filesystem::exists(output)) << "no file is created";
}

TEST_F(DocumentTest, InitializeGivesAnEmptyRoot) {
    ASSERT_EQ(m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    EXPECT_FALSE(ReportOf(*m_pDoc).bHeld);
    COrvelTag1* pRoot = RootOf(m_pDoc);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(Bytes(pRoot->GetName()), "");
    EXPECT_EQ(Bytes(pRoot->GetValue()), "");
    EXPECT_EQ(pRoot->GetTagMode(), ORVEL_TAGMODE_NORMAL);
    EXPECT_EQ(pRoot->GetTagCount(nullptr), 0);
    EXPECT_EQ(pRoot->GetAttrCount(), 0);
    // Release returns the remaining count. Zero shows that the document keeps no reference on the
    // handle it gave out.
    EXPECT_EQ(pRoot->Release(), 0u) << "the caller owns the handle's one reference";
}

TEST_F(DocumentTest, EachGetRootTagGivesANewHandleOnTheSameRoot) {
    m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
    COrvelTag1* pFirst = RootOf(m_pDoc);
    COrvelTag1* pSecond = RootOf(m_pDoc);
    EXPECT_NE(pFirst, pSecond);
    // The tag is added through one handle and then read through the other and through the
    // document, so all three work on one tree and not on copies.
    pFirst->AddTag("a", "1", ORVEL_TAGMODE_NORMAL);
    pFirst->Release();
    EXPECT_EQ(Bytes(pSecond->GetTagValue("a", 0)), "1");
    CString strOut;
    EXPECT_EQ(m_pDoc->WriteString(strOut), 1);
    EXPECT_EQ(Bytes(strOut), "<a>1</a>");
    pSecond->Release();
}

TEST_F(DocumentTest, SecondInitializeStartsAnEmptyTreeAndOldHandlesKeepTheOld) {
    m_pDoc->Initialize(1, ORVEL_SPACEMODE_TRIM);
    ASSERT_EQ(m_pDoc->ReadString("<a x='1'>v<b/></a>"), 1);
    COrvelTag1* pOldRoot = RootOf(m_pDoc);

    ASSERT_EQ(m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    // Taken before the next read, this handle still sees c afterwards: ReadString adds to the
    // current tree in place, while Initialize replaces it.
    COrvelTag1* pNewRoot = RootOf(m_pDoc);
    EXPECT_EQ(pNewRoot->GetTagCount(nullptr), 0);
    ASSERT_EQ(m_pDoc->ReadString("<c/>"), 1);
    EXPECT_EQ(pNewRoot->GetTagCount(nullptr), 1);

    ASSERT_EQ(pOldRoot->GetTagCount(nullptr), 1) << "the old tree saw nothing of the new one";
    COrvelTag1* pA = ChildOf(pOldRoot, 0);
    EXPECT_EQ(Bytes(pA->GetName()), "a");
    // The attribute is written x and asked for as X. It is found although the document now
    // compares exactly, so the mode belongs to the tree and not to the document.
    EXPECT_EQ(Bytes(pA->GetAttr("X")), "1") << "the old tree keeps its own comparison mode";
    EXPECT_EQ(Bytes(pA->GetValue()), "v");
    EXPECT_EQ(pA->IsTagExist("b", 0), 1);
    pA->Release();
    pOldRoot->Release();
    pNewRoot->Release();
}

TEST_F(DocumentTest, ReadsAddAfterTheTagsAlreadyThere) {
    m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
    ASSERT_EQ(m_pDoc->ReadString("<a/>"), 1);
    ASSERT_EQ(m_pDoc->ReadString("<b/><c/>"), 1);
    COrvelTag1* pRoot = RootOf(m_pDoc);
    CString strName;
    CString strValue;
    std::string names;
    // The call returns 0 for the index after the last tag, which ends the loop. The joined names
    // prove both the number of tags and their order.
    for (int i = 0; pRoot->GetTagNameAndValue(i, strName, strValue); ++i) {
        names += Bytes(strName);
    }
    EXPECT_EQ(names, "abc");
    pRoot->Release();
}

TEST_F(DocumentTest, HandlesStayUsableAfterTheDocumentIsReleased) {
    m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
    ASSERT_EQ(m_pDoc->ReadString("<list><item id='7'>seven</item></list>"), 1);
    COrvelTag1* pRoot = RootOf(m_pDoc);
    COrvelTag1* pList = ChildOf(pRoot, 0);
    // From here on the tree is kept by the handles alone. The member is cleared so that TearDown
    // does not release the document a second time.
    m_pDoc->Release();
    m_pDoc = nullptr;

    COrvelTag1* pItem = nullptr;
    ASSERT_EQ(pList->GetTag("item", &pItem), 1);
    EXPECT_EQ(Bytes(pItem->GetAttr("id")), "7");
    EXPECT_EQ(Bytes(pItem->GetValue()), "seven");
    pItem->SetValue("edited");
    // The root and the parent go first, so the item's handle alone must keep its tag, and the edit
    // made to it, alive.
    pRoot->Release();
    pList->Release();
    EXPECT_EQ(Bytes(pItem->GetValue()), "edited");
    pItem->Release();  // the last reference on the tree
}

TEST_F(DocumentTest, ComparisonModeOfInitializeRulesLookupsThroughHandles) {
    struct Case {
        int bNoCase;
        const char* pszQuery;
        bool bFound;
    };
    // The tag is spelled Item. Without case all three spellings find it; with exact comparison
    // just the third one does.
    const Case cases[] = {
        {1, "ITEM", true},  {1, "item", true},  {1, "Item", true},
        {0, "ITEM", false}, {0, "item", false}, {0, "Item", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bNoCase << " " << c.pszQuery);
        // Initialize starts an empty tree in every round, so the count stays at 1 and does not
        // grow with each read.
        ASSERT_EQ(m_pDoc->Initialize(c.bNoCase, ORVEL_SPACEMODE_TRIM), 1);
        ASSERT_EQ(m_pDoc->ReadString("<Item Id='1'/>"), 1);
        COrvelTag1* pRoot = RootOf(m_pDoc);
        COrvelTag1* pItem = nullptr;
        EXPECT_EQ(pRoot->GetTag(c.pszQuery, &pItem) == 1, c.bFound);
        EXPECT_EQ(pRoot->GetTagCount(c.pszQuery), c.bFound ? 1 : 0);
        if (pItem != nullptr) {
            EXPECT_EQ(Bytes(pItem->GetAttr(c.bNoCase ? "ID" : "Id")), "1");
            // The attribute is spelled Id, so asking for ID succeeds exactly when case is ignored,
            // and the expected answer equals the flag.
            EXPECT_EQ(pItem->IsAttrExist("ID"), c.bNoCase);
            pItem->Release();
        }
        pRoot->Release();
    }
}

TEST_F(DocumentTest, AReportStaysAcrossLaterSuccesses) {
    m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
    EXPECT_EQ(m_pDoc->ReadString("x"), 0);
    const Report failed = ReportOf(*m_pDoc);
    ASSERT_TRUE(failed.bHeld);
    EXPECT_NE(failed.strCode, "");

    // None of the successful calls that follow clears the report. Callers must go by the return
    // value, because a held report may belong to an earlier failure.
    EXPECT_EQ(m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    COrvelTag1* pRoot = RootOf(m_pDoc);
    EXPECT_EQ(m_pDoc->ReadString("<a/>"), 1);
    CString strOut;
    EXPECT_EQ(m_pDoc->WriteString(strOut), 1);
    pRoot->Release();

    const Report kept = ReportOf(*m_pDoc);
    ASSERT_TRUE(kept.bHeld);
    EXPECT_EQ(kept.strMessage, failed.strMessage);
    EXPECT_EQ(kept.strCode, failed.strCode);
    EXPECT_EQ(kept.nLine, failed.nLine);
}

TEST_F(DocumentTest, ConstructedDirectlyLikeFromTheFactory) {
    // A new document starts with one reference, as the final Release returning 0 shows, and it
    // needs Initialize just like one from the factory.
    COrvelDocument1* pDoc = new COrvelDocument1;
    COrvelTag1* pRoot = nullptr;
    EXPECT_EQ(pDoc->GetRootTag(&pRoot), 0);
    EXPECT_EQ(pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    EXPECT_EQ(pDoc->GetRootTag(&pRoot), 1);
    pRoot->Release();
    EXPECT_EQ(pDoc->Release(), 0u);
}

// Every allocation of Initialize and GetRootTag failing in turn: the memory
// exception passes to the caller or is reported, nothing leaks, and the
// document works after the next Initialize.
// What IsSpace gives a derived class: 1 for the four white-space bytes only,
// 0 for every other byte, the zero byte included, and 0 for null.
TEST(IsSpaceTest, FourWhiteSpaceBytesAndNothingElse) {
    // Deriving gives the test access to IsSpace. The probe lives on the stack and so must not be
    // released.
    struct SpaceProbe : COrvelDocument1 {
        int Ask(const char* p) { return IsSpace(p); }
    } probe;
    EXPECT_EQ(probe.Ask(nullptr), 0);
    for (int c = 0; c < 256; ++c) {
        // Where char is signed, values from 128 up become negative, so the loop covers those too.
        // The pointer leads to a single byte without a terminator, so IsSpace may read no further
        // than that.
        const char ch = static_cast<char>(c);
        const int nExpected = (c == ' ' || c == '\t' || c == '\r' || c == '\n') ? 1 : 0;
        EXPECT_EQ(probe.Ask(&ch), nExpected) << "byte " << c;
    }
}

TEST_F(DocumentTest, EveryAllocationOfInitializeAndGetRootTagMayFail) {
    long nFail = 1;
    for (;; ++nFail) {
        SCOPED_TRACE(nFail);
        // Created before the failure is armed, so the factory's own allocations are not counted.
        COrvelDocument1* pDoc = NewDocument();
        bool bFailed = false;
        COrvelTag1* pRoot = nullptr;
        OrvelFaultFailAllocation(nFail);
        try {
            // If Initialize fails, GetRootTag is not called. A return of 0 and an exception both
            // count as a failed pass.
            bFailed = pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM) == 0 || pDoc->GetRootTag(&pRoot) == 0;
        } catch (CMemoryException* e) {
            e->Delete();
            bFailed = true;
        }
        // Disarmed before anything else: in a pass that made fewer allocations, the pending
        // failure would otherwise hit the checks below.
        OrvelFaultFailAllocation(0);
        if (pRoot != nullptr) {
            pRoot->Release();
            pRoot = nullptr;
        }
        // The document must recover from whatever state the failure left, so a new Initialize, a
        // read and a lookup all have to work.
        EXPECT_EQ(pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
        EXPECT_EQ(pDoc->ReadString("<a>1</a>"), 1);
        pRoot = RootOf(pDoc);
        EXPECT_EQ(Bytes(pRoot->GetTagValue("a", 0)), "1");
        pRoot->Release();
        pDoc->Release();
        if (!bFailed) {
            break;
        }
    }
    // The loop stops at the first pass in which nothing failed, so nFail ends one above the number
    // of failing passes.
    EXPECT_GE(nFail, 3) << "the store, its first record block and the handle";
}

}  // namespace
