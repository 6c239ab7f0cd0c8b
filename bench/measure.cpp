#include "measure.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
bool g_bWallClock = false;

double Now() {
    if (g_bWallClock) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    timespec now;
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A "VmXXX:" field of /proc/self/status in bytes; -1 when missing.
long long StatusBytes(const char* pszField) {
    std::FILE* pFile = std::fopen("/proc/self/status", "r");
    if (pFile == nullptr) {
        return -1;
    }
    char szLine[256];
    long long nBytes = -1;
    const std::size_t nField = std::strlen(pszField);
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        if (std::strncmp(szLine, pszField, nField) == 0) {
            nBytes = std::atoll(szLine + nField) * 1024;
            break;
        }
    }
    std::fclose(pFile);
    return nBytes;
}

bool ResetPeakMemory() {
    int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool bOk = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return bOk;
}

// What the child sends back through its pipe.
struct ChildReport {
    int bOk;
    int bPeakKnown;
    double dSeconds;
    long long nPeakBytes;
};

struct ChildWork {
    const std::function<bool()>* pSetup;
    const std::function<bool()>* pOp;
    ChildReport report;
};

void* RunChildWork(void* p) {
    ChildWork& work = *static_cast<ChildWork*>(p);
    work.report = ChildReport{0, 0, 0, 0};
    if (!(*work.pSetup)()) {
        return nullptr;
    }
    malloc_trim(0);  // free pages the setup left in the heap must fault in again to count
    long long nBase = 0;
    work.report.bPeakKnown = ResetPeakMemory() && (nBase = StatusBytes("VmRSS:")) >= 0;
    const double dStart = Now();
    work.report.bOk = (*work.pOp)() ? 1 : 0;
    work.report.dSeconds = Now() - dStart;
    if (work.report.bPeakKnown) {
        work.report.nPeakBytes = std::max(0LL, StatusBytes("VmHWM:") - nBase);
    }
    return nullptr;
}

const std::size_t kThreadStack = 8 * 1024 * 1024;
}  // namespace

void UseWallClock(bool bWall) {
    g_bWallClock = bWall;
}

Timing TimeMedian(int nReps, const std::function<void()>& prepare, const std::function<bool()>& op) {
    Timing timing;
    timing.bOk = true;
    std::vector<double> seconds;
    for (int i = 0; i < nReps; ++i) {
        prepare();
        const double dStart = Now();
        const bool bOk = op();
        seconds.push_back(Now() - dStart);
        timing.bOk = timing.bOk && bOk;
    }
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    timing.dSeconds = n == 0 ? 0 : (n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2);
    return timing;
}

Measurement MeasureInChild(const std::function<bool()>& setup, const std::function<bool()>& op,
                           int nTimeoutSeconds) {
    Measurement result;
    int aPipe[2];
    if (::pipe(aPipe) != 0) {
        result.strFailure = "no pipe";
        return result;
    }
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(aPipe[0]);
        ::close(aPipe[1]);
        result.strFailure = "no fork";
        return result;
    }
    if (pid == 0) {
        ::close(aPipe[0]);
        ::alarm(static_cast<unsigned>(nTimeoutSeconds));
        ChildWork work{&setup, &op, ChildReport{0, 0, 0, 0}};
        pthread_attr_t attr;
        pthread_t thread;
        if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kThreadStack) != 0 ||
            pthread_create(&thread, &attr, RunChildWork, &work) != 0) {
            ::_exit(3);
        }
        pthread_join(thread, nullptr);
        const bool bSent = ::write(aPipe[1], &work.report, sizeof(work.report)) == sizeof(work.report);
        ::_exit(bSent ? 0 : 4);  // no destructors: the document's teardown is not measured
    }
    ::close(aPipe[1]);
    ChildReport report{0, 0, 0, 0};
    const bool bReceived = ::read(aPipe[0], &report, sizeof(report)) == sizeof(report);
    ::close(aPipe[0]);
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    if (WIFSIGNALED(nStatus)) {
        const int nSignal = WTERMSIG(nStatus);
        result.strFailure = nSignal == SIGALRM ? "timeout" : "signal " + std::to_string(nSignal);
        return result;
    }
    if (!bReceived) {
        result.strFailure = "no report";
        return result;
    }
    result.bOk = report.bOk != 0;
    result.strFailure = result.bOk ? "" : "failed";
    result.dSeconds = report.dSeconds;
    result.nPeakBytes = report.bPeakKnown ? report.nPeakBytes : -1;
    return result;
}
