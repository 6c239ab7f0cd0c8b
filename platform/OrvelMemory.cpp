/*
 * Wraps malloc, realloc and free so that a failed request ends in the shared memory exception, or
 * in null from OrvelTryAlloc. In fault-injection builds allocations and resizes share one
 * countdown, file calls have another, and live blocks are counted. OrvelAlloc and OrvelRealloc are
 * common to both builds and reach the heap through the variant chosen above them.
 */
#include "OrvelMemory.h"

#include <cstdlib>

#include "OrvelExceptions.h"

#if defined(ORVELTAG_FAULT_INJECTION)
#include <atomic>

namespace {
std::atomic<long> g_nAllocCountdown{0};
std::atomic<long> g_nFileCountdown{0};
std::atomic<long> g_nLiveBlocks{0};

// True when the countdown reaches its target on this call.
bool Consume(std::atomic<long>& countdown) noexcept {
    long n = countdown.load(std::memory_order_relaxed);
    while (n > 0) {
        // A failed exchange reloads n, so among competing threads just one takes the step from 1
        // to 0. Set to 3, the countdown gives false, false, true, and then stays off at 0.
        if (countdown.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
            return n == 1;
        }
    }
    return false;
}
}  // namespace

void OrvelFaultFailAllocation(long nNth) noexcept {
    g_nAllocCountdown = nNth;
}
void OrvelFaultFailFileCall(long nNth) noexcept {
    g_nFileCountdown = nNth;
}
long OrvelFaultLiveBlocks() noexcept {
    return g_nLiveBlocks;
}
bool OrvelFaultFileCallFails() noexcept {
    return Consume(g_nFileCountdown);
}

void* OrvelTryAlloc(std::size_t nSize) noexcept {
    if (Consume(g_nAllocCountdown)) {
        return nullptr;
    }
    // malloc(0) may return null, which OrvelAlloc would take for exhaustion.
    void* p = std::malloc(nSize == 0 ? 1 : nSize);
    if (p != nullptr) {
        ++g_nLiveBlocks;
    }
    return p;
}

void OrvelFree(void* p) noexcept {
    if (p != nullptr) {
        --g_nLiveBlocks;
        std::free(p);
    }
}

namespace {
void* TryRealloc(void* p, std::size_t nSize) noexcept {
    if (Consume(g_nAllocCountdown)) {
        return nullptr;
    }
    return std::realloc(p, nSize == 0 ? 1 : nSize);
}
}  // namespace
#else
void* OrvelTryAlloc(std::size_t nSize) noexcept {
    return std::malloc(nSize == 0 ? 1 : nSize);
}
void OrvelFree(void* p) noexcept {
    std::free(p);
}

namespace {
void* TryRealloc(void* p, std::size_t nSize) noexcept {
    // Resizing to 0 could free the block and return null; one byte keeps it alive.
    return std::realloc(p, nSize == 0 ? 1 : nSize);
}
}  // namespace
#endif

void* OrvelAlloc(std::size_t nSize) {
    void* p = OrvelTryAlloc(nSize);
    if (p == nullptr) {
        OrvelThrowMemoryException();
    }
    return p;
}

void* OrvelRealloc(void* p, std::size_t nSize) {
    // Going through OrvelAlloc lets the new block enter the live count, which a resize leaves
    // alone.
    if (p == nullptr) {
        return OrvelAlloc(nSize);
    }
    void* pNew = TryRealloc(p, nSize);
    if (pNew == nullptr) {
        OrvelThrowMemoryException();
    }
    return pNew;
}
