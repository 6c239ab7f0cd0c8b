// SPDX-License-Identifier: MIT
// Deeply nested markup through the document's own route: a million levels
// read on an ordinary 8 MB thread stack, from a string and from a file; more
// than 2,000,000 levels are refused with ECT240. (By steps, the caller's stack
// bounds the depth: small_stack_test.)
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "CodePageScope.h"
#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "ReadOutcome.h"
#include "ReadRouteScope.h"
#include "ReportOf.h"
#include "TempFile.h"

namespace {

// Runs fn on a new thread with a stack of nStackSize bytes and waits for it.
void RunOnStack(std::size_t nStackSize, const std::function<void()>& fn) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, nStackSize), 0);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)), 0);
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
}

constexpr std::size_t kOrdinaryStack = 8 * 1024 * 1024;
constexpr int kMillion = 1000000;
constexpr int kMaxLevels = 2000000;

std::string Repeat(const std::string& strPiece, int nCount) {
    std::string strOut;
    strOut.reserve(strPiece.size() * static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        strOut += strPiece;
    }
    return strOut;
}

// The number of levels of elements named "a" from the top down, each the only
// child of the one above; strInnermost gets the value of the deepest.
int CountChain(COrvelDocument1& doc, std::string& strInnermost) {
    COrvelTag1* pTag = nullptr;
    if (!doc.GetRootTag(&pTag)) {
        return -1;
    }
    int nLevels = 0;
    COrvelTag1* pChild = nullptr;
    while (pTag->GetTagCount(nullptr) == 1 && pTag->GetTag(0, &pChild)) {
        pTag->Release();
        pTag = pChild;
        if (pTag->GetName() != "a") {
            break;
        }
        ++nLevels;
    }
    CString strValue = pTag->GetValue();
    strInnermost.assign(strValue.GetString(), strValue.GetLength());
    pTag->Release();
    return nLevels;
}

class NestingTest : public LeakCheckedTest {
protected:
    CodePageScope m_codePage{ORVEL_CP_UTF8};
    ReadRouteScope m_ownRoute{ORVEL_READ_ROUTE_IN_PLACE};
};

TEST_F(NestingTest, MillionLevelsFromString) {
    std::string strInput = Repeat("<a>", kMillion) + "x" + Repeat("</a>", kMillion);
    RunOnStack(kOrdinaryStack, [&] {
        COrvelDocument1 doc;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        EXPECT_EQ(doc.ReadString(strInput.c_str()), 1) << ReportLine(doc);
        std::string strInnermost;
        EXPECT_EQ(CountChain(doc, strInnermost), kMillion);
        EXPECT_EQ(strInnermost, "x");
    });
}

TEST_F(NestingTest, MillionLevelsFromFile) {
    TempDir dir;
    std::string strPath = dir.Write("deep.tag", Repeat("<a>", kMillion) + "x" + Repeat("</a>\n", kMillion));
    RunOnStack(kOrdinaryStack, [&] {
        COrvelDocument1 doc;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        EXPECT_EQ(doc.ReadFile(strPath.c_str()), 1) << ReportLine(doc);
        std::string strInnermost;
        EXPECT_EQ(CountChain(doc, strInnermost), kMillion);
        EXPECT_EQ(strInnermost, "x");
    });
}

TEST_F(NestingTest, DeeperThanLimitIsEct240) {
    std::string strInput = Repeat("<a>", kMaxLevels + 1) + Repeat("</a>", kMaxLevels + 1);
    RunOnStack(kOrdinaryStack, [&] {
        COrvelDocument1 doc;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        EXPECT_EQ(doc.ReadString(strInput.c_str()), 0);
        Report report = ReportOf(doc);
        EXPECT_EQ(report.strCode, "ECT240");
        EXPECT_EQ(report.strMessage, "タグの入れ子が深すぎます。");
        ErrorPosition position = ErrorPositionOf(doc);
        EXPECT_EQ(position.nFound, 1);
        EXPECT_EQ(position.nOffset, 3LL * kMaxLevels) << "at the refused start tag";
        std::string strInnermost;
        EXPECT_EQ(CountChain(doc, strInnermost), kMaxLevels) << "every level up to the limit is read";
    });
}

// Content that ends in "<" at the end of the input: the child's head is
// missing, ECT160 at the end, however deep the content lies.
class NestingLtAtEndTest : public NestingTest, public ::testing::WithParamInterface<int> {};

TEST_P(NestingLtAtEndTest, IsEct160AtTheEnd) {
    const int nDepth = GetParam();
    std::string strInput = Repeat("<a>", nDepth) + "<";
    RunOnStack(kOrdinaryStack, [&] {
        COrvelDocument1 doc;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        EXPECT_EQ(doc.ReadString(strInput.c_str()), 0);
        EXPECT_EQ(ReportOf(doc).strCode, "ECT160");
        EXPECT_EQ(ErrorPositionOf(doc).nOffset, static_cast<long long>(strInput.size()));
        std::string strInnermost;
        EXPECT_EQ(CountChain(doc, strInnermost), nDepth);
    });
}

INSTANTIATE_TEST_SUITE_P(Depths, NestingLtAtEndTest,
                         ::testing::Values(1, 2, 17, 1000, kMaxLevels - 1, kMaxLevels));

}  // namespace
