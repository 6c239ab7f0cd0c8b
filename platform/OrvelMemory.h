// SPDX-License-Identifier: MIT
// Every allocation of the library goes through these two functions, so that
// memory exhaustion is reported in one way and tests can fail allocations.
#pragma once

#include <cstddef>

#include "OrvelApi.h"

// Returns a block of nSize bytes; raises the memory exception when none can be had.
ORVEL_API void* OrvelAlloc(std::size_t nSize);
// Returns a block of nSize bytes, or null when none can be had.
ORVEL_API void* OrvelTryAlloc(std::size_t nSize) noexcept;
// Frees a block of either function; null is allowed.
ORVEL_API void OrvelFree(void* p) noexcept;
// Resizes a block of these functions to nSize bytes, keeping its bytes up to
// the smaller size; raises the memory exception, leaving the block as it was,
// when no room can be had. Large blocks grow without a copy where the system
// allows.
ORVEL_API void* OrvelRealloc(void* p, std::size_t nSize);

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: the nth allocation from now fails (1 = the next one); 0 turns it off.
ORVEL_API void OrvelFaultFailAllocation(long nNth) noexcept;
// Test builds only: the nth file-layer call from now (open, read, write, close) fails.
ORVEL_API void OrvelFaultFailFileCall(long nNth) noexcept;
// Test builds only: number of blocks allocated and not yet freed.
ORVEL_API long OrvelFaultLiveBlocks() noexcept;
// Test builds only: bytes asked for in blocks not yet freed, and the most of
// them live at once since the last reset (which starts it at the bytes live).
ORVEL_API long long OrvelFaultLiveBytes() noexcept;
ORVEL_API long long OrvelFaultPeakBytes() noexcept;
ORVEL_API void OrvelFaultResetPeakBytes() noexcept;
// Consumes one file-layer call; true when it is the one told to fail.
bool OrvelFaultFileCallFails() noexcept;
#endif
