#include "OrvelStackRoom.h"

#if defined(_MSC_VER) && !defined(__clang__)
#define ORVEL_NOINLINE __declspec(noinline)
#else
#define ORVEL_NOINLINE __attribute__((noinline))
#endif

// Out of line, so that the local lies in a frame of its own below the caller's.
ORVEL_NOINLINE std::uintptr_t COrvelStackRoom::Here() noexcept {
    volatile char cHere = 0;
    return reinterpret_cast<std::uintptr_t>(&cHere);
}

void COrvelStackRoom::Measure() noexcept {
    std::uintptr_t nLow = 0;
    std::uintptr_t nHigh = 0;
    const std::uintptr_t nHere = Here();
    if (OrvelThreadStackBounds(nLow, nHigh) && nHere > nLow && nHere < nHigh) {
        m_eMode = BOUNDS;
        m_nLimit = nHigh - nLow > ORVEL_STACK_RESERVE ? nLow + ORVEL_STACK_RESERVE : nHigh;
    } else {
        m_eMode = BUDGET;  // a stack the system does not know: no guess at its size
    }
}
