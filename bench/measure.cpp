// SPDX-License-Identifier: MIT
#include "measure.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {
// Reads either the process CPU clock or the steady wall clock, chosen by one flag for the whole
// process, and builds a median timing on it. The flag must not change between two readings that
// are subtracted, since the clocks have unrelated origins.
bool g_bWallClock = false;
}  // namespace

void UseWallClock(bool bWall) {
    g_bWallClock = bWall;
}

double ClockSeconds() {
    if (g_bWallClock) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    timespec now;
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Timing TimeMedian(int nReps, const std::function<void()>& prepare, const std::function<bool()>& op) {
    Timing timing;
    timing.bOk = true;
    std::vector<double> seconds;
    for (int i = 0; i < nReps; ++i) {
        prepare();
        const double dStart = ClockSeconds();
        const bool bOk = op();
        seconds.push_back(ClockSeconds() - dStart);
        // A failure is remembered, but the remaining repetitions still run and are timed.
        timing.bOk = timing.bOk && bOk;
    }
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    // An even number of runs averages the middle two: 1, 2, 3 and 10 give 2.5.
    timing.dSeconds = n == 0 ? 0 : (n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2);
    return timing;
}
