// Parts of hot functions that are kept in functions of their own, out of line
// whatever the optimizer (link-time optimization included) would inline, so
// that the common case runs without the registers and handlers they need.
// ORVEL_COLD: a rare part (a new block, a long text, a lookup table).
// ORVEL_NOINLINE: a part that runs often, but not in the common case.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ORVEL_COLD __attribute__((cold, noinline))
#define ORVEL_NOINLINE __attribute__((noinline))
#else
#define ORVEL_COLD
#define ORVEL_NOINLINE
#endif
