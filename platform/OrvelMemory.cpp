// SPDX-License-Identifier: MIT
#include "OrvelMemory.h"

#include <cstdlib>
#include <cstring>

#include "OrvelExceptions.h"

#if defined(ORVELTAG_FAULT_INJECTION)
#include <atomic>
#include <cstddef>

namespace {
// The countdowns hold how many calls are left up to the one that fails; 0 means none is due.
std::atomic<long> g_nAllocCountdown{0};
std::atomic<long> g_nFileCountdown{0};
std::atomic<long> g_nLiveBlocks{0};
std::atomic<long long> g_nLiveBytes{0};
std::atomic<long long> g_nPeakBytes{0};

// Test builds keep each block's size in front of it, so that the bytes live
// can be counted: a header as large as the strictest alignment keeps the
// block's own alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// True when the countdown reaches its target on this call.
bool Consume(std::atomic<long>& countdown) noexcept {
    // With 3 stored, the calls return false, false, true, and false from then on. A failed
    // exchange reloads n, so when threads race just one of them takes the step from 1 to 0.
    long n = countdown.load(std::memory_order_relaxed);
    while (n > 0) {
        if (countdown.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
            return n == 1;
        }
    }
    return false;
}

// nBytes is negative when a block shrinks. The peak only rises: a failed exchange reloads nPeak,
// and the loop ends once another thread has stored a peak at least as high.
void AddLiveBytes(long long nBytes) noexcept {
    const long long nLive = g_nLiveBytes += nBytes;
    long long nPeak = g_nPeakBytes.load(std::memory_order_relaxed);
    while (nLive > nPeak && !g_nPeakBytes.compare_exchange_weak(nPeak, nLive, std::memory_order_relaxed)) {
    }
}

// Takes the start of the whole block, not the pointer given to callers; BlockOf leads from one to
// the other.
std::size_t SizeOf(const void* pBlock) noexcept {
    std::size_t nSize;
    std::memcpy(&nSize, pBlock, sizeof nSize);
    return nSize;
}

void* Described(void* pBlock, std::size_t nSize) noexcept {
    std::memcpy(pBlock, &nSize, sizeof nSize);
    return static_cast<char*>(pBlock) + kHeader;
}

void* BlockOf(void* p) noexcept {
    return static_cast<char*>(p) - kHeader;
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
long long OrvelFaultLiveBytes() noexcept {
    return g_nLiveBytes;
}
long long OrvelFaultPeakBytes() noexcept {
    return g_nPeakBytes;
}
void OrvelFaultResetPeakBytes() noexcept {
    g_nPeakBytes = g_nLiveBytes.load();
}
bool OrvelFaultFileCallFails() noexcept {
    return Consume(g_nFileCountdown);
}

void* OrvelTryAlloc(std::size_t nSize) noexcept {
    // The countdown comes first, so a request too large to meet still uses up a call. The size
    // test keeps kHeader + nSize from wrapping round to a small block.
    if (Consume(g_nAllocCountdown) || nSize > static_cast<std::size_t>(-1) - kHeader) {
        return nullptr;
    }
    void* pBlock = std::malloc(kHeader + nSize);
    if (pBlock == nullptr) {
        return nullptr;
    }
    ++g_nLiveBlocks;
    AddLiveBytes(static_cast<long long>(nSize));
    return Described(pBlock, nSize);
}

void OrvelFree(void* p) noexcept {
    if (p != nullptr) {
        --g_nLiveBlocks;
        void* pBlock = BlockOf(p);
        // The size lies in the block itself, so it is read before the block is freed.
        g_nLiveBytes -= static_cast<long long>(SizeOf(pBlock));
        std::free(pBlock);
    }
}

namespace {
void* TryRealloc(void* p, std::size_t nSize) noexcept {
    if (Consume(g_nAllocCountdown) || nSize > static_cast<std::size_t>(-1) - kHeader) {
        return nullptr;
    }
    void* pBlock = BlockOf(p);
    // Read before realloc, which may release the old header. On failure the block and the counters
    // stay as they were; on success only the bytes change, since it is still one block.
    const std::size_t nOld = SizeOf(pBlock);
    void* pNew = std::realloc(pBlock, kHeader + nSize);
    if (pNew == nullptr) {
        return nullptr;
    }
    AddLiveBytes(static_cast<long long>(nSize) - static_cast<long long>(nOld));
    return Described(pNew, nSize);
}
}  // namespace
#else
void* OrvelTryAlloc(std::size_t nSize) noexcept {
    // malloc(0) may return null, which OrvelAlloc would take for exhausted memory.
    return std::malloc(nSize == 0 ? 1 : nSize);
}
void OrvelFree(void* p) noexcept {
    std::free(p);
}

namespace {
void* TryRealloc(void* p, std::size_t nSize) noexcept {
    // A size of 0 could make realloc free the block and return null; OrvelRealloc would then raise
    // while its caller still held p.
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
    // TryRealloc needs a real block: in test builds it steps back from p to the header.
    if (p == nullptr) {
        return OrvelAlloc(nSize);
    }
    void* pNew = TryRealloc(p, nSize);
    if (pNew == nullptr) {
        OrvelThrowMemoryException();
    }
    return pNew;
}
