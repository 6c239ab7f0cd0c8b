// SPDX-License-Identifier: MIT
#include "OrvelStackRoom.h"

void COrvelStackRoom::Measure() noexcept {
    std::uintptr_t nLow = 0;
    std::uintptr_t nHigh = 0;
    const char cHere = 0;
    const std::uintptr_t nHere = AddressOf(&cHere);
    if (OrvelThreadStackBounds(nLow, nHigh) && nHere > nLow && nHere < nHigh) {
        m_eMode = BOUNDS;
        m_nLimit = nHigh - nLow > ORVEL_STACK_RESERVE ? nLow + ORVEL_STACK_RESERVE : nHigh;
    } else {
        m_eMode = BUDGET;  // a stack the system does not know: no guess at its size
    }
}
