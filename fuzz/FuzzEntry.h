// SPDX-License-Identifier: MIT
// The libFuzzer entry of a target: runs one property and stops the run, as a
// crash, with the violation on stderr.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "FuzzChecks.h"

inline int OrvelRunFuzzCheck(std::string (*pfnCheck)(const std::uint8_t*, std::size_t),
                             const std::uint8_t* pData, std::size_t nSize) {
    const std::string strViolation = pfnCheck(pData, nSize);
    if (!strViolation.empty()) {
        std::fprintf(stderr, "property violated: %s\n", strViolation.c_str());
        std::abort();
    }
    return 0;
}
