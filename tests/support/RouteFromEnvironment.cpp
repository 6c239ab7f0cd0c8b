// Linked into every test program: ORVELTAG_READ_ROUTE=in-place or by-steps in
// the environment makes every read of the program take that route, so that
// the whole suite runs on both (tests/CMakeLists.txt registers both runs).
#include <cstdlib>
#include <cstring>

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
}  // namespace
