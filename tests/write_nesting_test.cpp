// SPDX-License-Identifier: MIT
// Deep trees: the writer's own route walks the tree in one loop and must
// neither overflow an ordinary thread stack nor lose a byte, and a deep file
// write that stops early must unwind cleanly.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "ReadRouteScope.h"
#include "SystemDevices.h"
#include "write_file_limits.h"
#include "write_helpers.h"
#include "write_probe_document.h"

namespace {

using namespace write_test;

// Runs fn on a new thread with an 8 MB stack, the size of an ordinary thread.
void RunOnOrdinaryStack(const std::function<void()>& fn) {
    pthread_attr_t attr;
    ASSERT_EQ(0, pthread_attr_init(&attr));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attr, 8u << 20));
    pthread_t thread;
    auto run = [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(0, pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)));
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
}

// The markup of nLevels nested elements «d», the innermost with the value «x».
std::string NestedMarkup(int nLevels) {
    std::string strMarkup;
    strMarkup.reserve(static_cast<std::size_t>(nLevels) * 7 + 1);
    for (int i = 1; i < nLevels; ++i) {
        strMarkup += "<d>";
    }
    strMarkup += "<d>x</d>";
    for (int i = 1; i < nLevels; ++i) {
        strMarkup += "</d>";
    }
    return strMarkup;
}

// The same tree, built through handles one level at a time.
void BuildNested(COrvelDocument1& doc, int nLevels) {
    TagPtr tag = RootOf(doc);
    for (int i = 1; i < nLevels; ++i) {
        COrvelTag1* pChild = nullptr;
        ASSERT_EQ(1, tag->AddTag("d", &pChild));
        tag.reset(pChild);
    }
    ASSERT_EQ(1, tag->AddTag("d", "x", ORVEL_TAGMODE_NORMAL));
}

// Line nLine of the file form of NestedMarkup(nLevels) with CRLF: the start
// lines, the innermost element, the end lines.
bool IsNestedLine(int nLevels, int nLine, const char* pszLine) {
    const bool bStart = nLine < nLevels - 1;
    const bool bInner = nLine == nLevels - 1;
    const int nDepth = bStart || bInner ? nLine : 2 * nLevels - 2 - nLine;
    const char* pszTail = bStart ? "<d>\r\n" : bInner ? "<d>x</d>\r\n" : "</d>\r\n";
    const std::size_t nSpaces = static_cast<std::size_t>(nDepth) * 4;
    return std::strspn(pszLine, " ") == nSpaces && std::strcmp(pszLine + nSpaces, pszTail) == 0;
}

const int kStringLevels = 1000000;

TEST(WriteNestingTest, StringFormOfAMillionLevelsReadFromMarkup) {
    // The document's own route: by steps, the depth is bounded by the
    // caller's stack (small_stack_test).
    const ReadRouteScope ownRoute(ORVEL_READ_ROUTE_IN_PLACE);
    RunOnOrdinaryStack([] {
        const std::string strMarkup = NestedMarkup(kStringLevels);
        DocumentPtr doc = NewDocument();
        ASSERT_EQ(1, doc->ReadString(strMarkup.c_str()));
        CString strOut;
        EXPECT_EQ(1, doc->WriteString(strOut));
        EXPECT_TRUE(ToStd(strOut) == strMarkup);
    });
}

TEST(WriteNestingTest, StringFormOfAMillionLevelsBuiltThroughHandles) {
    RunOnOrdinaryStack([] {
        DocumentPtr doc = NewDocument();
        BuildNested(*doc, kStringLevels);
        CString strOut("<!--before-->");
        EXPECT_EQ(1, doc->WriteString(strOut));
        EXPECT_TRUE(ToStd(strOut) == "<!--before-->" + NestedMarkup(kStringLevels));
    });
}

TEST(WriteNestingTest, FileFormOfTwentyThousandLevelsLineByLine) {
    // The document's own route: by steps, the depth is bounded by the
    // caller's stack (small_stack_test).
    const ReadRouteScope ownRoute(ORVEL_READ_ROUTE_IN_PLACE);
    RunOnOrdinaryStack([] {
        const int nLevels = 20000;
        ProbeDocument doc;
        ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
        ASSERT_EQ(1, doc.ReadString(NestedMarkup(nLevels).c_str()));
        int nWrong = 0;
        int nFirstWrong = -1;
        doc.onLine = [&](int nLine, const char* pszLine) {
            if (!IsNestedLine(nLevels, nLine, pszLine)) {
                nFirstWrong = nWrong++ == 0 ? nLine : nFirstWrong;
            }
            return true;
        };
        EXPECT_EQ(1, doc.WriteFile(kNullDevice, ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
        EXPECT_EQ(2 * nLevels - 1, doc.nLinesWritten);
        EXPECT_EQ(0, nWrong) << "first wrong line " << nFirstWrong;
    });
}

class DeepFileTest : public ::testing::Test {
protected:
    static constexpr int kLevels = 200000;
    TempDir m_dir;
};

TEST_F(DeepFileTest, LineRefusedDeepDownEndsTheWrite) {
    RunOnOrdinaryStack([] {
        ProbeDocument doc;
        ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
        BuildNested(doc, kLevels);
        const int nRefused = 25000;
        int nWrong = 0;
        doc.onLine = [&](int nLine, const char* pszLine) {
            nWrong += IsNestedLine(kLevels, nLine, pszLine) ? 0 : 1;
            return nLine < nRefused;
        };
        doc.bWriteThrough = false;
        EXPECT_EQ(0, doc.WriteFile(kNullDevice, ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
        EXPECT_EQ(nRefused + 1, doc.nLinesSeen);
        EXPECT_EQ(0, nWrong);
        // The next write starts at the top level again.
        doc.nLinesSeen = 0;
        doc.onLine = [&](int nLine, const char* pszLine) {
            nWrong += IsNestedLine(kLevels, nLine, pszLine) ? 0 : 1;
            return nLine < 2;
        };
        EXPECT_EQ(0, doc.WriteFile(kNullDevice, ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
        EXPECT_EQ(3, doc.nLinesSeen);
        EXPECT_EQ(0, nWrong);
    });
}

// The whole file form of kLevels levels would be some 160 GB: the system's
// size limit cuts it at 4 MB, and the test refuses every line past 8 MB itself,
// should that limit not hold.
TEST_F(DeepFileTest, SizeLimitDeepDownKeepsTheStartLines) {
    // The document's own route: by steps, the depth is bounded by the
    // caller's stack (small_stack_test).
    const ReadRouteScope ownRoute(ORVEL_READ_ROUTE_IN_PLACE);
    if (!kHaveFileSizeLimit) {
        GTEST_SKIP() << kNoFileSizeLimit;
    }
    const std::string strPath = m_dir.Path("deep.xml");
    RunOnOrdinaryStack([&strPath] {
        CodePageScope codePage(65001);
        ProbeDocument doc;
        ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
        ASSERT_EQ(1, doc.ReadString(NestedMarkup(kLevels).c_str()));
        const std::size_t nLimit = 4u << 20;
        std::size_t nOffered = 0;
        doc.onLine = [&](int, const char* pszLine) {
            nOffered += std::strlen(pszLine);
            return nOffered <= 2 * nLimit;
        };
        int nResult;
        {
            FileSizeLimit limit(nLimit);
            nResult = doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF);
        }
        EXPECT_EQ(0, nResult);
        EXPECT_LE(nOffered, 2 * nLimit) << "the system's size limit did not hold";
        EXPECT_TRUE(LastReportIs(doc, FileExceptionText(CFileException::fileTooLarge, EFBIG), ""));
        const std::string strFile = ReadBytes(strPath);
        EXPECT_EQ(nLimit, strFile.size());
        // Every complete line in the file is a start line at its depth.
        std::size_t nStart = 0;
        int nLine = 0;
        for (std::size_t nEnd; (nEnd = strFile.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1) {
            ASSERT_TRUE(IsNestedLine(kLevels, nLine, strFile.substr(nStart, nEnd + 1 - nStart).c_str()))
                << nLine;
            ++nLine;
        }
        EXPECT_GT(nLine, 1000);
    });
}

}  // namespace
