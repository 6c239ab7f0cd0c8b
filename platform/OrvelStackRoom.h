// SPDX-License-Identifier: MIT
// How deep a derived class's steps may recurse on the calling thread's stack.
// The document's own read and write routes keep their open elements on the
// heap and need no stack of their own; where a derived class replaces a step,
// each nesting level is one more level of that step's calls (DataParse through
// GetTagValue, WriteFileData or WriteStringData for each child), on the
// caller's thread. Before such a level goes deeper, HasRoom tells whether the
// stack still has room for it:
// - where the system reports the calling thread's stack and the calling frame
//   lies inside it, while more than ORVEL_STACK_RESERVE bytes are left below
//   the frame (the reserve is room for the level's own frames and a derived
//   step's);
// - elsewhere (a coroutine's or signal handler's stack, which the system does
//   not report, or a system that reports none), for ORVEL_STACK_BUDGET_LEVELS
//   levels, which fit a 64 KB stack together with the reserve.
// Stacks grow towards lower addresses on every processor the library is built for.
#pragma once

#include <cstdint>

enum {
    ORVEL_STACK_RESERVE = 24 * 1024,   // bytes kept free below the deepest level
    ORVEL_STACK_BUDGET_LEVELS = 64,    // levels where the stack's bounds are unknown
    ORVEL_STACK_UNCHECKED_LEVELS = 8,  // levels taken before the stack is first looked at
};

// The lowest address of the calling thread's stack and the address past its
// top, as the system reports them; false when it reports none.
bool OrvelThreadStackBounds(std::uintptr_t& nLow, std::uintptr_t& nHigh) noexcept;

// The room of one operation (a read or a write). The system is asked once, when
// the operation first goes ORVEL_STACK_UNCHECKED_LEVELS levels deep; after that
// a level costs one comparison.
class COrvelStackRoom {
public:
    // Starts a new operation.
    void Reset() noexcept { m_eMode = UNKNOWN; }
    // Whether a level at nDepth (1 for the first below the operation) fits.
    bool HasRoom(int nDepth) noexcept {
        if (nDepth <= ORVEL_STACK_UNCHECKED_LEVELS) {
            return true;
        }
        if (m_eMode == UNKNOWN) {
            Measure();
        }
        const char cHere = 0;  // in the calling frame: HasRoom is inlined
        return m_eMode == BUDGET ? nDepth <= ORVEL_STACK_BUDGET_LEVELS : AddressOf(&cHere) > m_nLimit;
    }

private:
    enum Mode { UNKNOWN, BOUNDS, BUDGET };
    // A local's address, as a number to compare with the stack's bounds.
    static std::uintptr_t AddressOf(const char* pLocal) noexcept {
        return reinterpret_cast<std::uintptr_t>(pLocal);
    }
    void Measure() noexcept;

    Mode m_eMode = UNKNOWN;
    std::uintptr_t m_nLimit = 0;  // BOUNDS: the lowest frame address with room for a level
};

// One level deeper while it lasts, also when an exception passes.
class COrvelDepthLevel {
public:
    explicit COrvelDepthLevel(int& nDepth) noexcept : m_nDepth(nDepth) { ++m_nDepth; }
    ~COrvelDepthLevel() { --m_nDepth; }
    COrvelDepthLevel(const COrvelDepthLevel&) = delete;
    COrvelDepthLevel& operator=(const COrvelDepthLevel&) = delete;

private:
    int& m_nDepth;
};
