// SPDX-License-Identifier: MIT
// The library frame: the factory, the message table and the base class with
// its reference count and error report.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelFactory.h"
#include "OrvelMessages.h"
#include "OrvelReportText.h"
#include "OrvelTag1.h"
#include "OrvelTagData1.h"
#include "ReportOf.h"
#include "ShiftJisText.h"
#include "VornBase.h"

namespace {

// Maps a null pointer to an empty string, so a message without a code can be compared with
// EXPECT_EQ like one that has a code. The price is that null and "" count as equal in the checks
// that use it.
std::string Bytes(const char* psz) {
    return psz == nullptr ? std::string() : std::string(psz);
}

// ---------------------------------------------------------------- factory

using FactoryTest = LeakCheckedTest;

// The match is by dynamic_cast, so an object of a class derived from the expected one passes too.
// A null object or an id outside the three cases gives false.
bool IsOfClass(CIDTAGDOCUMENT eClassId, CVornBaseClass* pObject) {
    switch (eClassId) {
        case CID_DOCUMENT:
            return dynamic_cast<COrvelDocument1*>(pObject) != nullptr;
        case CID_TAG:
            return dynamic_cast<COrvelTag1*>(pObject) != nullptr;
        case CID_TAGDATA:
            return dynamic_cast<COrvelTagData1*>(pObject) != nullptr;
    }
    return false;
}

TEST_F(FactoryTest, EachClassIdGivesANewObjectWithOneReference) {
    for (CIDTAGDOCUMENT eClassId : {CID_DOCUMENT, CID_TAG, CID_TAGDATA}) {
        SCOPED_TRACE(eClassId);
        CVornBaseClass* pFirst = nullptr;
        CVornBaseClass* pSecond = nullptr;
        ASSERT_EQ(OrvelCreateInstance(eClassId, &pFirst), 1);
        // The second object is made while the first is still alive, so two different addresses
        // prove that two objects exist.
        ASSERT_EQ(OrvelCreateInstance(eClassId, &pSecond), 1);
        ASSERT_NE(pFirst, nullptr);
        EXPECT_NE(pFirst, pSecond);
        EXPECT_TRUE(IsOfClass(eClassId, pFirst));
        // AddRef returns the count after adding: 2 here means the object came out of the factory
        // holding exactly 1. The two releases then take it through 1 to 0.
        EXPECT_EQ(pFirst->AddRef(), 2u) << "the factory adds no reference of its own";
        EXPECT_EQ(pFirst->Release(), 1u);
        EXPECT_EQ(pFirst->Release(), 0u) << "the creator's release destroys the object";
        EXPECT_EQ(pSecond->Release(), 0u);
    }
}

// 0, 4 and -1 are values of the class id type only when it is a 32-bit int.
static_assert(std::is_same<std::underlying_type<CIDTAGDOCUMENT>::type, int>::value, "class id is an int");

TEST_F(FactoryTest, OtherClassIdsCreateNothing) {
    const long nBefore = OrvelFaultLiveBlocks();
    for (int nClassId : {0, 4, -1}) {
        // A stack object gives the pointer a known value that is not null, so both a new object
        // and a reset to null would be noticed. It must not be released through pObject, since it
        // was not made with new.
        CVornBaseClass sentinel;
        CVornBaseClass* pObject = &sentinel;
        EXPECT_EQ(OrvelCreateInstance(static_cast<CIDTAGDOCUMENT>(nClassId), &pObject), 0) << nClassId;
        EXPECT_EQ(pObject, &sentinel) << "the pointer is left as it was";
    }
    EXPECT_EQ(OrvelFaultLiveBlocks(), nBefore);
}

TEST_F(FactoryTest, MemoryExceptionPassesToTheCaller) {
    CVornBaseClass sentinel;
    CVornBaseClass* pObject = &sentinel;
    OrvelFaultFailAllocation(1);
    EXPECT_THROW(OrvelCreateInstance(CID_DOCUMENT, &pObject), CMemoryException*);
    // The out pointer must still hold its old value after the throw, so a caller that catches the
    // exception has nothing to release.
    EXPECT_EQ(pObject, &sentinel);
}

// ---------------------------------------------------------------- message table

struct MessageCase {
    OrvelMessageId eId;
    const char* pszCode;  // null: no code
    const char* pszText;  // UTF-8
};

// Each row carries its own id, so the order of rows is free. The size check below only compares
// the number of rows with ORVEL_MSG_COUNT, so each id must stand here once: a repeated row would
// hide a missing one.
const MessageCase kMessages[] = {
    {ORVEL_MSG_ECT010, "ECT010", "ファイル名を正しく指定してください。"},
    {ORVEL_MSG_ECT020, "ECT020", "ファイルが見つかりません。"},
    {ORVEL_MSG_ECT030, "ECT030", "ファイルオープンに失敗しました。"},
    {ORVEL_MSG_ECT100, "ECT100", "開始タグの「>」が見つからない、または「>」の前に「<」があります。"},
    {ORVEL_MSG_ECT110, "ECT110", "終了タグが見つかりません。"},
    {ORVEL_MSG_ECT120, "ECT120", "終了タグの「>」が見つかりません。"},
    {ORVEL_MSG_ECT130, "ECT130", "終了タグの名前が開始タグと一致しません。"},
    {ORVEL_MSG_ECT140, "ECT140", "制御タグの「?>」が見つかりません。"},
    {ORVEL_MSG_ECT150, "ECT150", "コメントタグの「-->」が見つかりません。"},
    {ORVEL_MSG_ECT160, "ECT160", "開始タグが見つかりません。"},
    {ORVEL_MSG_ECT170, "ECT170", "無効なタグが見つかりました。"},
    {ORVEL_MSG_ECT200, "ECT200", "タグ属性の値が、「'」または「\"」で始まっていません。"},
    {ORVEL_MSG_ECT210, "ECT210", "タグ属性の値が、「'」または「\"」で終わっていません。"},
    {ORVEL_MSG_ECT220, "ECT220",
     "タグ属性の値終了の「'」または「\"」の後に空白・タグ終了以外の文字があります。"},
    {ORVEL_MSG_ECT230, "ECT230", "無効なタグ属性が見つかりました。"},
    {ORVEL_MSG_ECT240, "ECT240", "タグの入れ子が深すぎます。"},
    {ORVEL_MSG_ECT250, "ECT250", "ファイルにNUL文字(0x00)が含まれています。"},
    {ORVEL_MSG_ECT260, "ECT260", "データが大きすぎます。"},
    {ORVEL_MSG_ECT270, "ECT270", "ドキュメントの読み込み中または書き込み中には実行できません。"},
    {ORVEL_MSG_INIT_FAILED, nullptr, "初期化に失敗しました。"},
    {ORVEL_MSG_NOT_INITIALIZED, nullptr, "初期化されていません。"},
    {ORVEL_MSG_CREATE_FAILED, nullptr, "インスタンス生成に失敗しました。"},
    {ORVEL_MSG_BAD_TAGMODE, nullptr, "異常なタグモード取得されました。"},
    {ORVEL_MSG_ATTR_SUFFIX, nullptr, "属性="},
};

TEST(MessageTableTest, EveryMessageHasItsCodeAndExactText) {
    static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == ORVEL_MSG_COUNT, "every message is checked");
    for (const MessageCase& m : kMessages) {
        SCOPED_TRACE(m.pszText);
        EXPECT_EQ(Bytes(OrvelGetMessage(m.eId).pszCode), Bytes(m.pszCode));
        EXPECT_EQ(Bytes(OrvelGetMessage(m.eId).pszText), m.pszText);
    }
}

TEST(MessageTableTest, ReportTextIsUtf8Under65001AndShiftJisUnderTheOthers) {
    for (int nCodePage : {65001, 932, 936, 949, 950}) {
        CodePageScope codePage(nCodePage);
        for (const MessageCase& m : kMessages) {
            SCOPED_TRACE(testing::Message() << nCodePage << ": " << m.pszText);
            OrvelReportText text(m.eId);
            // Only 65001 expects the UTF-8 bytes of the table above. 936, 949 and 950 expect
            // Shift-JIS just as 932 does, not an encoding of their own.
            const std::string expected = nCodePage == 65001 ? std::string(m.pszText) : ToShiftJis(m.pszText);
            EXPECT_EQ(Bytes(text), expected);
            EXPECT_EQ(Bytes(text.Code()), Bytes(m.pszCode));
        }
    }
}

TEST(MessageTableTest, SuffixesKeepInputBytesAsTheyAre) {
    CodePageScope codePage(932);
    OrvelReportText text(ORVEL_MSG_ECT200);
    // The middle piece is three bytes, 0x83 0x41 and "x": the hex escape ends at "x", which is no
    // hex digit. AppendOwn adds a text from the message table, while AppendRaw must pass its bytes
    // through unconverted. That is why the expected value adds them after ToShiftJis and not
    // inside its argument.
    text.AppendOwn(ORVEL_MSG_ATTR_SUFFIX).AppendRaw("\"", 1).AppendRaw("\x83\x41x", 3).AppendRaw("\"", 1);
    EXPECT_EQ(Bytes(text),
              ToShiftJis("タグ属性の値が、「'」または「\"」で始まっていません。属性=\"") + "\x83\x41x\"");
    // The appended suffix message has no code of its own and must not clear the code of the
    // message the text began with.
    EXPECT_EQ(Bytes(text.Code()), "ECT200");
}

TEST(MessageTableTest, ComponentAndSources) {
    EXPECT_EQ(Bytes(kOrvelComponent), "VornTagDocument");
    EXPECT_EQ(Bytes(kOrvelSourceDocument), "OrvelDocument");
    EXPECT_EQ(Bytes(kOrvelSourceTag), "OrvelTag");
}

// ---------------------------------------------------------------- base class

// A base-class object whose reports tests can make, and that tells when it is destroyed.
class Probe : public CVornBaseClass {
public:
    explicit Probe(int* pDestroyed = nullptr) : m_pDestroyed(pDestroyed) {}
    // The memberwise copy takes m_pDestroyed along, so a copy adds to the same counter as its
    // source when it is destroyed. The last test's totals depend on this.
    Probe(const Probe&) = default;
    Probe& operator=(const Probe&) = default;
    ~Probe() override {
        if (m_pDestroyed != nullptr) {
            ++*m_pDestroyed;
        }
    }
    using CVornBaseClass::ClearVornErrorInfo;
    using CVornBaseClass::SetVornErrorInfo;

private:
    // Not owned. The counter must outlive every probe that points to it, copies included; null
    // means the destruction is not counted.
    int* m_pDestroyed;
};

using BaseClassTest = LeakCheckedTest;

TEST_F(BaseClassTest, LastReleaseDestroysThroughTheVirtualDestructor) {
    int nDestroyed = 0;
    // Held through the base type, so the counter in ~Probe moves only if the base class destroys
    // the object virtually.
    CVornBaseClass* pObject = new Probe(&nDestroyed);
    EXPECT_EQ(pObject->AddRef(), 2u);
    EXPECT_EQ(pObject->AddRef(), 3u);
    EXPECT_EQ(pObject->Release(), 2u);
    EXPECT_EQ(pObject->Release(), 1u);
    EXPECT_EQ(nDestroyed, 0);
    EXPECT_EQ(pObject->Release(), 0u);
    EXPECT_EQ(nDestroyed, 1);
}

TEST_F(BaseClassTest, NoReportBeforeTheFirst) {
    // Lives on the stack and is therefore never released: a release that reached zero would
    // destroy an object that new did not make.
    Probe probe;
    EXPECT_FALSE(ReportOf(probe).bHeld);
}

TEST_F(BaseClassTest, ReportKeepsItsFiveFieldsUntilReplaced) {
    Probe probe;
    const std::string kLongMessage(300, 'm');
    probe.SetVornErrorInfo("VornTagDocument", "OrvelDocument", 123, kLongMessage.c_str(), "ECT010");
    Report report = ReportOf(probe);
    ASSERT_TRUE(report.bHeld);
    EXPECT_EQ(report.strComponent, "VornTagDocument");
    EXPECT_EQ(report.strSource, "OrvelDocument");
    EXPECT_EQ(report.nLine, 123);
    EXPECT_EQ(report.strMessage, kLongMessage);
    EXPECT_EQ(report.strCode, "ECT010");

    // A shorter message and a null code follow a 300-character message and "ECT010", so anything
    // left over from the first report would show.
    probe.SetVornErrorInfo("VornTagDocument", "OrvelTag", 7, "short", nullptr);
    report = ReportOf(probe);
    EXPECT_EQ(report.strSource, "OrvelTag");
    EXPECT_EQ(report.nLine, 7);
    EXPECT_EQ(report.strMessage, "short");
    EXPECT_EQ(report.strCode, "") << "a report without a code";

    probe.ClearVornErrorInfo();
    EXPECT_FALSE(ReportOf(probe).bHeld);
}

TEST_F(BaseClassTest, ReportIsMadeAlsoWhenMemoryRunsOut) {
    Probe probe;
    OrvelFaultFailAllocation(1);
    // The message needs memory from the heap and meets the failing allocation. The call must
    // swallow that failure and still record the line and the code.
    EXPECT_NO_THROW(probe.SetVornErrorInfo("VornTagDocument", "OrvelDocument", 5,
                                           "a message too long to be kept inside the string", "ECT020"));
    // Zero turns the failure off again before the report is read back.
    OrvelFaultFailAllocation(0);
    Report report = ReportOf(probe);
    ASSERT_TRUE(report.bHeld);
    EXPECT_EQ(report.nLine, 5);
    EXPECT_EQ(report.strCode, "ECT020");
    EXPECT_EQ(report.strMessage, "") << "the part that did not fit stays empty";
}

TEST_F(BaseClassTest, CopiesHaveTheirOwnReferenceCountAndReport) {
    int nDestroyed = 0;
    Probe* pSource = new Probe(&nDestroyed);
    pSource->SetVornErrorInfo("VornTagDocument", "OrvelTag", 1, "source report", "ECT100");
    pSource->AddRef();
    pSource->AddRef();  // three references

    Probe* pCopy = new Probe(*pSource);
    EXPECT_EQ(ReportOf(*pCopy).strMessage, "source report") << "the report is copied";
    // Had the copy taken over the source's three references, this would return 4.
    EXPECT_EQ(pCopy->AddRef(), 2u) << "the copy starts with a single reference";
    pCopy->SetVornErrorInfo("VornTagDocument", "OrvelTag", 2, "copy report", nullptr);
    // The copy's new report must not show in the source, so the two cannot share one report.
    EXPECT_EQ(ReportOf(*pSource).strMessage, "source report");

    Probe* pAssigned = new Probe(&nDestroyed);
    *pAssigned = *pSource;
    EXPECT_EQ(ReportOf(*pAssigned).strCode, "ECT100");
    // Had assignment carried over the source's count of 3, this release would return 2 and the
    // object would live on.
    EXPECT_EQ(pAssigned->Release(), 0u) << "assignment keeps the target's own count";

    EXPECT_EQ(pCopy->Release(), 1u);
    EXPECT_EQ(pCopy->Release(), 0u);
    // The assigned probe and the copy are gone by now. The source still holds its three
    // references, which the releases below count down through 2 and 1 to 0.
    EXPECT_EQ(nDestroyed, 2);
    EXPECT_EQ(pSource->Release(), 2u);
    EXPECT_EQ(pSource->Release(), 1u);
    EXPECT_EQ(pSource->Release(), 0u);
    EXPECT_EQ(nDestroyed, 3);
}

}  // namespace
