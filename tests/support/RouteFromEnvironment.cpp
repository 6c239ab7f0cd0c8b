// SPDX-License-Identifier: MIT
// Linked into every test program: ORVELTAG_READ_ROUTE=in-place or by-steps in
// the environment makes every read of the program take that route, so that
// the whole suite runs on both (tests/CMakeLists.txt registers both runs).
// ORVELTAG_READ_THREADS=N makes every read a parallel read of N threads, its
// input cut into N parts whatever its size.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "OrvelParallelRead.h"
#include "OrvelReadRoute.h"

namespace {
const bool g_bRouteForced = [] {
    const char* pszRoute = std::getenv("ORVELTAG_READ_ROUTE");
    if (pszRoute == nullptr) {
        return false;
    }
    if (std::strcmp(pszRoute, "in-place") == 0) {
        OrvelForceReadRoute(ORVEL_READ_ROUTE_IN_PLACE);
    } else if (std::strcmp(pszRoute, "by-steps") == 0) {
        OrvelForceReadRoute(ORVEL_READ_ROUTE_BY_STEPS);
    }
    return true;
}();

const bool g_bThreadsForced = [] {
    const char* pszThreads = std::getenv("ORVELTAG_READ_THREADS");
    if (pszThreads == nullptr) {
        return false;
    }
    OrvelForceReadThreads(std::atoi(pszThreads));
    if (std::getenv("ORVELTAG_READ_THREADS_REPORT") != nullptr) {
        std::atexit([] { std::fprintf(stderr, "parallel reads taken: %ld\n", OrvelParallelReadsTaken()); });
    }
    return true;
}();
}  // namespace
