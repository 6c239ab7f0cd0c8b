// SPDX-License-Identifier: MIT
// The scans that look at 64 bytes or more at a time, in a kernel chosen once
// per process from the processor: AVX2 where the processor (and the system)
// has it, else SSE2 (always there on x86-64, and on 32-bit x86 where the
// processor has it), else plain C++. GCC and Clang (MinGW too) build the
// vector kernels with target attributes, so the library's baseline stays as
// it is; MSVC builds the SSE2 one where its baseline has SSE2. Shorter scans
// (most heads, texts and the white space between tags) stay inline where they
// are used: a call costs them more than a wider block saves.
#pragma once

#include <cstdint>

// Bit i tells the class of byte i of a block of 64.
struct OrvelBlockClasses {
    std::uint64_t nHigh;   // above 0x7F
    std::uint64_t nSpace;  // space, tab, carriage return, line feed
    std::uint64_t nEq;     // =
    std::uint64_t nApos;   // '
    std::uint64_t nQuot;   // "
};

struct OrvelScanKernel {
    const char* pszName;  // "avx2", "sse2" or "scalar"
    // The classes of the 64 bytes at p.
    void (*pfnClassify64)(const char* p, OrvelBlockClasses& classes);
    // As OrvelScanText(pClasses, p, pEnd, ORVEL_BC_LT | ORVEL_BC_GT): the first
    // "<" or ">" from p on (a character boundary) that is a character of its
    // own, a lead byte that is the last byte before pEnd, or pEnd.
    const char* (*pfnFindLtGt)(const unsigned char* pClasses, const char* p, const char* pEnd);
};

// The kernel of this process.
const OrvelScanKernel& OrvelScanKernelInUse();

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: makes the kernel of that name ("avx2", "sse2", "scalar")
// the one in use, or with null the process's own choice again; false, with
// nothing changed, when this build or this processor has no such kernel.
bool OrvelFaultForceScanKernel(const char* pszName) noexcept;
#endif
