// SPDX-License-Identifier: MIT
// The calling thread's stack on Windows (8 or later): the limits of the
// current thread's or fiber's stack.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "OrvelStackRoom.h"

bool OrvelThreadStackBounds(std::uintptr_t& nLow, std::uintptr_t& nHigh) noexcept {
    ULONG_PTR nLowLimit = 0;
    ULONG_PTR nHighLimit = 0;
    GetCurrentThreadStackLimits(&nLowLimit, &nHighLimit);
    nLow = nLowLimit;
    nHigh = nHighLimit;
    return nLowLimit != 0 && nLowLimit < nHighLimit;
}
