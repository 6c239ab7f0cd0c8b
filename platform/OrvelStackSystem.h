// The system's side of the stack segments, one source per system
// (OrvelStackPosix.cpp, OrvelStackWin32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// The lowest address of the calling thread's stack and the address past its
// top; false when the system does not tell.
bool OrvelThreadStackBounds(std::uintptr_t& nLow, std::uintptr_t& nHigh) noexcept;
// Runs pfn(pArg) on a new thread with a stack of nStackSize bytes and waits for
// it to end; false when no such thread can be made (pfn has not run).
bool OrvelRunOnThread(void (*pfn)(void*), void* pArg, std::size_t nStackSize) noexcept;
