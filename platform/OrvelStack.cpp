/*
 * Measures how much stack the calling thread has left and, when asked, runs work on a helper
 * thread with a stack of its own. The bounds are read on a thread's first check and kept in
 * thread-local storage, so a helper thread measures its own stack. OrvelRunOnFreshStack blocks
 * until the work has ended, which lets the shared Segment live on the caller's stack.
 */
#include "OrvelStack.h"

#include <atomic>
#include <cstdint>
#include <exception>

#include "OrvelExceptions.h"
#include "OrvelIntrinsics.h"
#include "OrvelStackSystem.h"

namespace {
constexpr std::uintptr_t kAssumedStack = 512 * 1024;  // when the stack's bounds are unknown
constexpr std::size_t kSegmentSize = 32 * 1024 * 1024;

// The calling thread's stack as the system reports it, read once per thread.
struct StackBounds {
    bool bRead = false;
    std::uintptr_t nLow = 0;
    std::uintptr_t nHigh = 0;
};
thread_local StackBounds t_bounds;

std::uintptr_t Here() noexcept {
    return ORVEL_FRAME_ADDRESS();
}

void ReadBounds(StackBounds& bounds) noexcept {
    if (!OrvelThreadStackBounds(bounds.nLow, bounds.nHigh)) {
        // Unknown bounds: a stack of kAssumedStack below the first frame seen.
        const std::uintptr_t nHere = Here();
        // Of the assumed 512 KiB, the 256 KiB reserve leaves about 256 KiB to use below this frame
        // before the stack counts as low; the subtraction is kept from wrapping below 0.
        bounds.nLow = nHere > kAssumedStack ? nHere - kAssumedStack : 0;
        bounds.nHigh = UINTPTR_MAX;
    }
    bounds.bRead = true;
}

struct Segment {
    void (*pfn)(void*);
    void* pArg;
    std::exception_ptr error;
};

// An exception leaving a thread's function would end the process, so it is stored for the waiting
// caller to raise.
void RunSegment(void* p) {
    Segment* pSegment = static_cast<Segment*>(p);
    try {
        pSegment->pfn(pSegment->pArg);
    } catch (...) {
        pSegment->error = std::current_exception();
    }
}
}  // namespace

bool OrvelStackIsLow() noexcept {
    StackBounds& bounds = t_bounds;
    if (!bounds.bRead) {
        ReadBounds(bounds);
    }
    const std::uintptr_t nHere = Here();
    // Stacks grow downwards here, so the room is the distance to the low end.
    const std::uintptr_t nRoom = nHere >= bounds.nLow && nHere < bounds.nHigh
                                     ? nHere - bounds.nLow
                                     : std::uintptr_t{ORVEL_STACK_FOREIGN_ROOM};
    return nRoom < ORVEL_STACK_RESERVE;
}

#if defined(ORVELTAG_FAULT_INJECTION)
namespace {
std::atomic<long> g_nFreshStacks{0};
}  // namespace

long OrvelFaultFreshStacks() noexcept {
    return g_nFreshStacks;
}
#endif

void OrvelRunOnFreshStack(void (*pfn)(void*), void* pArg) {
#if defined(ORVELTAG_FAULT_INJECTION)
    ++g_nFreshStacks;
#endif
    Segment segment{pfn, pArg, nullptr};
    if (!OrvelRunOnThread(RunSegment, &segment, kSegmentSize)) {
        OrvelThrowMemoryException();
    }
    if (segment.error) {
        std::rethrow_exception(segment.error);
    }
}
