// SPDX-License-Identifier: MIT
// Reads and writes on small stacks, all on the caller's thread. The document's
// own routes keep their open elements on the heap: a million levels read and
// write on a 64 KB thread. Where a derived class's steps recurse, the depth is
// bounded by the stack the system reports (or by a small budget on a stack it
// does not report, such as a coroutine's): past it the read or write fails
// with ECT240, never with a crash or a hang.
#include <gtest/gtest.h>
#include <pthread.h>

#if !defined(_WIN32)
#include <ucontext.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "ReadOutcome.h"
#include "ReadRouteScope.h"
#include "ReportOf.h"
#include "StepRelay.h"
#include "TempFile.h"
#include "write_probe_document.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSanitizerFactor = 8;  // the sanitizer's frames are many times larger
#else
constexpr std::size_t kSanitizerFactor = 1;
#endif
constexpr std::size_t kSmallStack = 64 * 1024 * kSanitizerFactor;
constexpr int kMillion = 1000000;

// Runs fn on a new thread with a stack of nStack bytes (at least the system's
// least) and waits for it.
void RunOnThread(std::size_t nStack, const std::function<void()>& fn) {
#if defined(_WIN32)
    const long nSystemLeast = 0;  // Windows rounds a thread's stack up to what it needs
#else
    const long nSystemLeast = ::sysconf(_SC_THREAD_STACK_MIN);
#endif
    nStack = std::max<std::size_t>(nStack, nSystemLeast > 0 ? static_cast<std::size_t>(nSystemLeast) : 0);
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, nStack), 0);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)), 0);
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
}

std::string Nested(int nLevels) {
    std::string str;
    str.reserve(static_cast<std::size_t>(nLevels) * 7 + 4);
    for (int i = 0; i < nLevels; ++i) {
        str += "<a>";
    }
    str += "core";
    for (int i = 0; i < nLevels; ++i) {
        str += "</a>";
    }
    return str;
}

// The levels of the chain of elements from the root down.
int ChainLength(COrvelDocument1& doc) {
    COrvelTag1* pTag = nullptr;
    if (!doc.GetRootTag(&pTag)) {
        return -1;
    }
    int nLevels = 0;
    COrvelTag1* pChild = nullptr;
    while (pTag->GetTagCount(nullptr) == 1 && pTag->GetTag(0, &pChild)) {
        pTag->Release();
        pTag = pChild;
        ++nLevels;
    }
    pTag->Release();
    return nLevels;
}

class SmallStackTest : public LeakCheckedTest {
protected:
    TempDir m_dir;
};

// The own routes: a million levels read from a string and from a file and
// written back as a string on a 64 KB thread. The file form of a million
// levels would be terabytes of indentation: it is written until a line deep
// down is refused, and a tree of 1,500 levels is written whole to a file.
TEST_F(SmallStackTest, OwnRoutesTakeAMillionLevelsOnA64KbThread) {
    const ReadRouteScope ownRoute(ORVEL_READ_ROUTE_IN_PLACE);
    const std::string strMarkup = Nested(kMillion);
    const std::string strPath = m_dir.Write("deep.tag", strMarkup);
    const std::string strOut = m_dir.PathOf("out.tag");
    RunOnThread(kSmallStack, [&] {
        COrvelDocument1 doc;
        ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
        EXPECT_EQ(doc.ReadString(strMarkup.c_str()), 1) << ReportLine(doc);
        EXPECT_EQ(ChainLength(doc), kMillion);
        CString strWritten;
        EXPECT_EQ(doc.WriteString(strWritten), 1) << ReportLine(doc);
        EXPECT_TRUE(strMarkup == strWritten.GetString());

        ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
        EXPECT_EQ(doc.ReadFile(strPath.c_str()), 1) << ReportLine(doc);
        EXPECT_EQ(ChainLength(doc), kMillion);

        write_test::ProbeDocument probe;  // its own write route, each line through its step
        ASSERT_EQ(probe.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
        ASSERT_EQ(probe.ReadString(strMarkup.c_str()), 1) << ReportLine(probe);
        const int nRefused = 20000;
        probe.bWriteThrough = false;
        probe.onLine = [](int nLine, const char* pszLine) {
            return nLine < nRefused && std::strspn(pszLine, " ") == 4u * static_cast<unsigned>(nLine);
        };
        EXPECT_EQ(probe.WriteFile(strOut.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF), 0);
        EXPECT_EQ(probe.nLinesSeen, nRefused + 1);

        const int nWhole = 1500;
        ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
        ASSERT_EQ(doc.ReadString(Nested(nWhole).c_str()), 1);
        ASSERT_EQ(doc.WriteFile(strOut.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF), 1)
            << ReportLine(doc);
        const std::string strFile = ReadBytes(strOut);
        EXPECT_EQ(std::count(strFile.begin(), strFile.end(), '\n'), 2 * nWhole - 1);
        EXPECT_EQ(strFile.substr(strFile.size() - 5), "</a>\n");
        ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
        EXPECT_EQ(doc.ReadFile(strOut.c_str()), 1);
        EXPECT_EQ(ChainLength(doc), nWhole);
    });
}

// A document whose write steps are its own, a derived class's.
class StepWriter : public COrvelDocument1 {
protected:
    int WriteStringData(COrvelTagPosition pos, CString& strOut) override {
        return COrvelDocument1::WriteStringData(pos, strOut);
    }
    int WriteFileData(COrvelTagPosition pos) override { return COrvelDocument1::WriteFileData(pos); }
};

// Host steps on a 64 KB thread and on an ordinary 8 MB one: a million levels
// are too deep for either; the read fails with ECT240 at the refused tag, with
// every level above it read, and the write fails with ECT240 too.
TEST_F(SmallStackTest, HostStepsPastTheStackFailWithEct240) {
    const ReadRouteScope chosen(ORVEL_READ_ROUTE_CHOSEN);
    const std::string strMarkup = Nested(kMillion);
    COrvelDocument1 plain;  // the deep tree, read through the own route
    ASSERT_EQ(plain.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    ASSERT_EQ(plain.ReadString(strMarkup.c_str()), 1);
    CString strPlain;
    ASSERT_EQ(plain.WriteString(strPlain), 1);
    const std::string strOut = m_dir.PathOf("out.tag");
    for (std::size_t nStack : {kSmallStack, std::size_t{8} << 20}) {
        SCOPED_TRACE(nStack);
        RunOnThread(nStack, [&] {
            StepRelay<COrvelDocument1> relay;
            ASSERT_EQ(relay.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
            EXPECT_EQ(relay.ReadString(strMarkup.c_str()), 0);
            EXPECT_EQ(ReportLine(relay), ExpectedReport("ECT240"));
            const int nRead = ChainLength(relay);
            EXPECT_GT(nRead, 8);
            EXPECT_LT(nRead, kMillion);
            const ErrorPosition position = ErrorPositionOf(relay);
            EXPECT_EQ(position.nFound, 1);
            EXPECT_EQ(position.nOffset, 3LL * nRead) << "at the refused start tag";

            StepWriter writer;
            ASSERT_EQ(writer.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
            {
                const ReadRouteScope ownRoute(ORVEL_READ_ROUTE_IN_PLACE);  // it replaces no read step
                ASSERT_EQ(writer.ReadString(strMarkup.c_str()), 1);
            }
            CString strWritten;
            EXPECT_EQ(writer.WriteString(strWritten), 0);
            EXPECT_EQ(ReportLine(writer), ExpectedReport("ECT240"));
            const std::string strGot = strWritten.GetString();
            EXPECT_EQ(std::string(strPlain.GetString(), strGot.size()), strGot)
                << "what was written is right";
            EXPECT_EQ(writer.WriteFile(strOut.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF), 0);
            EXPECT_EQ(ReportLine(writer), ExpectedReport("ECT240"));
        });
    }
}

// A host whose steps record the thread they run on and take the host's own
// recursive lock, which the host holds around each read and write.
class LockingSteps : public COrvelDocument1 {
public:
    std::recursive_mutex mutex;
    std::vector<std::thread::id> threads;

protected:
    int GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue) override {
        const std::lock_guard<std::recursive_mutex> lock(mutex);
        threads.push_back(std::this_thread::get_id());
        return COrvelDocument1::GetTagValue(pos, static_cast<CString&&>(strName), strValue);
    }
    int WriteStringData(COrvelTagPosition pos, CString& strOut) override {
        const std::lock_guard<std::recursive_mutex> lock(mutex);
        threads.push_back(std::this_thread::get_id());
        return COrvelDocument1::WriteStringData(pos, strOut);
    }
};

// Every call of a host's step runs on the thread that called the read or write:
// at two levels on a 128 KB thread, and at 1,000 and 30,000 levels on an 8 MB
// one (past the stack's room: ECT240), it never waits for itself.
TEST_F(SmallStackTest, HostStepsRunOnTheCallersThread) {
    const ReadRouteScope chosen(ORVEL_READ_ROUTE_CHOSEN);
    const struct {
        std::size_t nStack;
        int nLevels;
    } kCases[] = {
        {128 * 1024 * kSanitizerFactor, 2}, {std::size_t{8} << 20, 1000}, {std::size_t{8} << 20, 30000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nLevels);
        RunOnThread(c.nStack, [&] {
            const std::thread::id self = std::this_thread::get_id();
            LockingSteps doc;
            ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
            const std::lock_guard<std::recursive_mutex> lock(doc.mutex);
            const int nRead = doc.ReadString(Nested(c.nLevels).c_str());
            CString strOut;
            const int nWritten = doc.WriteString(strOut);
            if (c.nLevels <= 1000) {
                EXPECT_EQ(nRead, 1) << ReportLine(doc);
                EXPECT_EQ(nWritten, 1) << ReportLine(doc);
                EXPECT_TRUE(Nested(c.nLevels) == strOut.GetString());
            } else {
                EXPECT_EQ(nRead, 0);
                EXPECT_EQ(ReportLine(doc), ExpectedReport("ECT240"));
            }
            EXPECT_GE(doc.threads.size(), static_cast<std::size_t>(std::min(c.nLevels, 1000)));
            EXPECT_EQ(std::count(doc.threads.begin(), doc.threads.end(), self),
                      static_cast<std::ptrdiff_t>(doc.threads.size()));
        });
    }
}

#if !defined(_WIN32)
// A coroutine's stack, which the system does not report as the thread's: the
// steps there are held to the small budget, and the own routes take any depth.
constexpr std::size_t kCoroutineStack = 64 * 1024 * kSanitizerFactor;
ucontext_t g_caller;
ucontext_t g_coroutine;
const std::function<void()>* g_pCoroutineBody = nullptr;  // makecontext passes only ints

void RunCoroutineBody() {
    (*g_pCoroutineBody)();
}

void RunOnCoroutine(const std::function<void()>& body) {
    std::vector<char> stack(kCoroutineStack);
    ASSERT_EQ(getcontext(&g_coroutine), 0);
    g_coroutine.uc_stack.ss_sp = stack.data();
    g_coroutine.uc_stack.ss_size = stack.size();
    g_coroutine.uc_link = &g_caller;
    g_pCoroutineBody = &body;
    makecontext(&g_coroutine, RunCoroutineBody, 0);
    ASSERT_EQ(swapcontext(&g_caller, &g_coroutine), 0);
}

TEST_F(SmallStackTest, CoroutineStackTheSystemDoesNotReport) {
    const ReadRouteScope chosen(ORVEL_READ_ROUTE_CHOSEN);
    const std::string strDeep = Nested(kMillion);
    std::vector<std::string> failures;
    const std::function<void()> body = [&] {
        for (int nLevels : {10, 60, 200, 100000}) {
            StepRelay<COrvelDocument1> relay;
            relay.Initialize(0, ORVEL_SPACEMODE_TRIM);
            const std::string strMarkup = Nested(nLevels);
            const int nResult = relay.ReadString(strMarkup.c_str());
            const bool bClean =
                nResult == 1 ? ChainLength(relay) == nLevels : ReportLine(relay) == ExpectedReport("ECT240");
            if (!bClean || (nLevels <= 60 && nResult != 1)) {
                failures.push_back("by steps, " + std::to_string(nLevels) + " levels: " + ReportLine(relay));
            }
        }
        COrvelDocument1 doc;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        CString strOut;
        if (!doc.ReadString(strDeep.c_str()) || !doc.WriteString(strOut) || strDeep != strOut.GetString()) {
            failures.push_back("own routes, a million levels: " + ReportLine(doc));
        }
    };
    RunOnCoroutine(body);
    for (const std::string& strFailure : failures) {
        ADD_FAILURE() << strFailure;
    }
}
#endif

}  // namespace
