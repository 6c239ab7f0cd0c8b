// Reads and writes on small stacks: a thread stack of the 16 KB a read needs at
// the call, and a coroutine's 128 KB stack (ucontext; on Windows a fiber),
// which the system does not report as the thread's stack. Deep markup overflows neither: the work
// goes on fresh stack segments, one a call for flat markup.
#include <gtest/gtest.h>
#include <pthread.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <ucontext.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelStack.h"
#include "ReadOutcome.h"
#include "StepRelay.h"
#include "TempFile.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSanitizerFactor = 8;  // the sanitizer's frames are many times larger
#else
constexpr std::size_t kSanitizerFactor = 1;
#endif
constexpr std::size_t kLeastReadStack = 16 * 1024 * kSanitizerFactor;  // what the README promises
constexpr std::size_t kCoroutineStack = 128 * 1024 * kSanitizerFactor;
constexpr int kLevels = 100000;

std::string Nested(int nLevels) {
    std::string str;
    for (int i = 0; i < nLevels; ++i) {
        str += "<a>";
    }
    str += "core";
    for (int i = 0; i < nLevels; ++i) {
        str += "</a>";
    }
    return str;
}

// Reads the markup from a string and from a file on both routes, and writes it
// back as a string and to a file; records what went wrong, for the test's own
// thread to check. With bOneSegmentEach, each call may make one fresh stack
// segment at most (flat markup needs no more than the one a call starts on).
struct StackWork {
    std::string strMarkup;
    std::string strPath;
    std::string strOutPath;
    bool bOneSegmentEach = false;
    std::vector<std::string> failures;

    void Run() {
        for (ReadRoute route : kReadRoutes) {
            COrvelDocument1 plain;
            StepRelay<COrvelDocument1> relay;
            COrvelDocument1& doc = route == ReadRoute::InPlace ? plain : relay;
            doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
            Expect(Call([&] { return doc.ReadString(strMarkup.c_str()); }), route, "ReadString");
            Expect(Call([&] { return doc.ReadFile(strPath.c_str()); }), route, "ReadFile");
            CString strOut;
            Expect(Call([&] { return doc.WriteString(strOut); }), route, "WriteString");
            Expect(std::string(strOut.GetString()) == strMarkup + strMarkup, route,
                   "the markup written back");
            if (bOneSegmentEach) {  // deep markup to a file would be gigabytes of indentation
                Expect(Call([&] {
                           return doc.WriteFile(strOutPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
                       }),
                       route, "WriteFile");
            }
        }
    }
    bool Call(const std::function<int()>& op) {
        const long nBefore = OrvelFaultFreshStacks();
        const bool bOk = op() == 1;
        return bOk && (!bOneSegmentEach || OrvelFaultFreshStacks() - nBefore <= 1);
    }
    void Expect(bool bOk, ReadRoute route, const char* pszWhat) {
        if (!bOk) {
            failures.push_back(std::string(pszWhat) + " " + RouteName(route));
        }
    }
};

std::string Flat(int nTags) {
    std::string str;
    for (int i = 0; i < nTags; ++i) {
        str += "<a><b/></a>";
    }
    return str;
}

struct StackCase {
    const char* pszName;
    std::string strMarkup;
    bool bOneSegmentEach;
};

void PrintTo(const StackCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

const StackCase kStackCases[] = {
    {"deep", Nested(kLevels), false},
    {"flat", Flat(2000), true},  // one segment a call, not one a top-level tag
};

class SmallStackTest : public LeakCheckedTest, public ::testing::WithParamInterface<StackCase> {
protected:
    void SetUp() override {
        LeakCheckedTest::SetUp();
        m_work.strMarkup = GetParam().strMarkup;
        m_work.bOneSegmentEach = GetParam().bOneSegmentEach;
        m_work.strPath = m_dir.Write("in.tag", m_work.strMarkup);
        m_work.strOutPath = m_dir.PathOf("out.tag");
    }
    void ExpectNoFailures() {
        for (const std::string& strFailure : m_work.failures) {
            ADD_FAILURE() << strFailure;
        }
    }

    TempDir m_dir;
    StackWork m_work;
};

TEST_P(SmallStackTest, ThreadStackOfTheLeastAReadNeeds) {
#if defined(_WIN32)
    const long nSystemLeast = 0;  // Windows rounds a thread's stack up to what it needs
#else
    const long nSystemLeast = ::sysconf(_SC_THREAD_STACK_MIN);
#endif
    const std::size_t nStack = std::max<std::size_t>(kLeastReadStack, nSystemLeast > 0 ? nSystemLeast : 0);
    if (nStack > kLeastReadStack) {
        std::printf("threads here need at least %zu bytes of stack: testing with that\n", nStack);
    }
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, nStack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      static_cast<StackWork*>(p)->Run();
                      return nullptr;
                  },
                  &m_work),
              0);
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
    ExpectNoFailures();
}

#if defined(_WIN32)
struct FiberStart {
    StackWork* pWork;
    void* pCaller;
};

void WINAPI RunFiber(void* p) {
    FiberStart* pStart = static_cast<FiberStart*>(p);
    pStart->pWork->Run();
    SwitchToFiber(pStart->pCaller);
}

TEST_P(SmallStackTest, CoroutineStack) {
    void* pCaller = ConvertThreadToFiber(nullptr);
    ASSERT_NE(pCaller, nullptr);
    FiberStart start{&m_work, pCaller};
    void* pFiber = CreateFiberEx(kCoroutineStack, kCoroutineStack, 0, RunFiber, &start);
    ASSERT_NE(pFiber, nullptr);
    SwitchToFiber(pFiber);
    DeleteFiber(pFiber);
    ConvertFiberToThread();
    ExpectNoFailures();
}
#else
ucontext_t g_caller;
ucontext_t g_coroutine;
StackWork* g_pCoroutineWork = nullptr;  // makecontext passes only ints

void RunCoroutine() {
    g_pCoroutineWork->Run();
}

TEST_P(SmallStackTest, CoroutineStack) {
    std::vector<char> stack(kCoroutineStack);
    ASSERT_EQ(getcontext(&g_coroutine), 0);
    g_coroutine.uc_stack.ss_sp = stack.data();
    g_coroutine.uc_stack.ss_size = stack.size();
    g_coroutine.uc_link = &g_caller;
    g_pCoroutineWork = &m_work;
    makecontext(&g_coroutine, RunCoroutine, 0);
    ASSERT_EQ(swapcontext(&g_caller, &g_coroutine), 0);
    ExpectNoFailures();
}
#endif

INSTANTIATE_TEST_SUITE_P(Markup, SmallStackTest, ::testing::ValuesIn(kStackCases),
                         [](const ::testing::TestParamInfo<StackCase>& info) { return info.param.pszName; });

}  // namespace
