// SPDX-License-Identifier: MIT
// Linked into every test program: ORVELTAG_SCAN_KERNEL=avx2, sse2 or scalar in
// the environment makes the program's scans use that kernel, so that the scan
// tests run on each (tests/CMakeLists.txt registers the runs). A kernel this
// build or processor lacks is said on stderr, and the process's own is kept.
#include <cstdio>
#include <cstdlib>

#include "OrvelScanKernel.h"

namespace {
const bool g_bKernelForced = [] {
    const char* pszKernel = std::getenv("ORVELTAG_SCAN_KERNEL");
    if (pszKernel == nullptr) {
        return false;
    }
    if (!OrvelFaultForceScanKernel(pszKernel)) {
        std::fprintf(stderr, "no scan kernel %s here: %s is used\n", pszKernel,
                     OrvelScanKernelInUse().pszName);
        return false;
    }
    return true;
}();
}  // namespace
