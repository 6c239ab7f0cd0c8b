// SPDX-License-Identifier: MIT
// The compiler's own operations under one name for every compiler: bit scans,
// and whether the processor's 16-byte vector instructions (SSE2) may be used.
// GCC and Clang name them __builtin_* and __SSE2__; MSVC names them
// _BitScanForward* and _M_X64 / _M_IX86_FP.
#pragma once

#include <cstdint>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define ORVEL_MSVC 1
#else
#define ORVEL_MSVC 0
#endif

// 1 when SSE2 is there to use: always on x86-64, on 32-bit x86 when the build asks for it.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define ORVEL_HAVE_SSE2 1
#else
#define ORVEL_HAVE_SSE2 0
#endif

// The index of the lowest set bit; nMask must not be 0.
inline int OrvelLowestBit(std::uint32_t nMask) noexcept {
#if ORVEL_MSVC
    unsigned long nIndex;
    _BitScanForward(&nIndex, nMask);
    return static_cast<int>(nIndex);
#else
    return __builtin_ctz(nMask);
#endif
}

// The index of the lowest set bit; nMask must not be 0.
inline int OrvelLowestBit64(std::uint64_t nMask) noexcept {
#if ORVEL_MSVC && defined(_M_X64)
    unsigned long nIndex;
    _BitScanForward64(&nIndex, nMask);
    return static_cast<int>(nIndex);
#elif ORVEL_MSVC
    const std::uint32_t nLow = static_cast<std::uint32_t>(nMask);
    return nLow != 0 ? OrvelLowestBit(nLow) : 32 + OrvelLowestBit(static_cast<std::uint32_t>(nMask >> 32));
#else
    return __builtin_ctzll(nMask);
#endif
}

// The index of the highest set bit; nMask must not be 0.
inline int OrvelHighestBit(std::uint32_t nMask) noexcept {
#if ORVEL_MSVC
    unsigned long nIndex;
    _BitScanReverse(&nIndex, nMask);
    return static_cast<int>(nIndex);
#else
    return 31 - __builtin_clz(nMask);
#endif
}
