#include "OrvelStack.h"

#include <pthread.h>

#include <cstdint>
#include <exception>

#include "OrvelExceptions.h"

namespace {
constexpr std::uintptr_t kReserve = 256 * 1024;       // stack kept free below the limit
constexpr std::uintptr_t kAssumedStack = 512 * 1024;  // when the stack's bounds are unknown
constexpr std::size_t kSegmentSize = 32 * 1024 * 1024;

thread_local std::uintptr_t t_nLimit = 0;

std::uintptr_t Here() noexcept {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

std::uintptr_t ComputeLimit() noexcept {
    std::uintptr_t nHere = Here();
    std::uintptr_t nLow = nHere > kAssumedStack ? nHere - kAssumedStack : 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* pAddr = nullptr;
        std::size_t nSize = 0;
        if (pthread_attr_getstack(&attr, &pAddr, &nSize) == 0 && pAddr != nullptr) {
            std::uintptr_t nBottom = reinterpret_cast<std::uintptr_t>(pAddr);
            if (nBottom < nHere) {
                nLow = nBottom;
            }
        }
        pthread_attr_destroy(&attr);
    }
    return nLow + kReserve;
}

struct Segment {
    void (*pfn)(void*);
    void* pArg;
    std::exception_ptr error;
};

void* RunSegment(void* p) {
    Segment* pSegment = static_cast<Segment*>(p);
    try {
        pSegment->pfn(pSegment->pArg);
    } catch (...) {
        pSegment->error = std::current_exception();
    }
    return nullptr;
}
}  // namespace

bool OrvelStackIsLow() noexcept {
    if (t_nLimit == 0) {
        t_nLimit = ComputeLimit();
    }
    return Here() < t_nLimit;
}

void OrvelRunOnFreshStack(void (*pfn)(void*), void* pArg) {
    Segment segment{pfn, pArg, nullptr};
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        OrvelThrowMemoryException();
    }
    pthread_t thread;
    int nError = pthread_attr_setstacksize(&attr, kSegmentSize);
    if (nError == 0) {
        nError = pthread_create(&thread, &attr, RunSegment, &segment);
    }
    pthread_attr_destroy(&attr);
    if (nError != 0) {
        OrvelThrowMemoryException();
    }
    pthread_join(thread, nullptr);
    if (segment.error) {
        std::rethrow_exception(segment.error);
    }
}
