// SPDX-License-Identifier: MIT
// Parts of hot functions that are kept in functions of their own, out of line
// whatever the optimizer (link-time optimization included) would inline, so
// that the common case runs without the registers and handlers they need.
// ORVEL_COLD: a rare part (a new block, a long text, a lookup table).
// ORVEL_NOINLINE: a part that runs often, but not in the common case.
// And the other way round, ORVEL_ALWAYS_INLINE: a few instructions of a hot
// path that the optimizer would leave in a call once their caller has grown.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ORVEL_COLD __attribute__((cold, noinline))
#define ORVEL_NOINLINE __attribute__((noinline))
#define ORVEL_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define ORVEL_COLD __declspec(noinline)
#define ORVEL_NOINLINE __declspec(noinline)
#define ORVEL_ALWAYS_INLINE __forceinline
#else
#define ORVEL_COLD
#define ORVEL_NOINLINE
#define ORVEL_ALWAYS_INLINE inline
#endif
