// Stack bounds and segment threads through POSIX threads.
#include <pthread.h>

#include "OrvelStackSystem.h"

bool OrvelThreadStackBounds(std::uintptr_t& nLow, std::uintptr_t& nHigh) noexcept {
    bool bKnown = false;
    pthread_attr_t attr;
    // The attributes filled in here hold resources of their own, so they are destroyed even when
    // the stack query fails.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* pAddr = nullptr;
        std::size_t nSize = 0;
        if (pthread_attr_getstack(&attr, &pAddr, &nSize) == 0 && pAddr != nullptr) {
            nLow = reinterpret_cast<std::uintptr_t>(pAddr);
            // The address reported is the lowest one, so nHigh is one past the end: 0x10000 with
            // size 0x8000 gives 0x18000.
            nHigh = nLow + nSize;
            bKnown = true;
        }
        pthread_attr_destroy(&attr);
    }
    return bKnown;
}

namespace {
struct ThreadStart {
    void (*pfn)(void*);
    void* pArg;
};

void* RunThreadStart(void* p) {
    const ThreadStart* pStart = static_cast<const ThreadStart*>(p);
    pStart->pfn(pStart->pArg);
    return nullptr;
}
}  // namespace

// False means that pfn has not run. pfn must not throw, which RunSegment ensures by catching
// everything.
bool OrvelRunOnThread(void (*pfn)(void*), void* pArg, std::size_t nStackSize) noexcept {
    ThreadStart start{pfn, pArg};
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return false;
    }
    pthread_t thread;
    int nError = pthread_attr_setstacksize(&attr, nStackSize);
    if (nError == 0) {
        nError = pthread_create(&thread, &attr, RunThreadStart, &start);
    }
    pthread_attr_destroy(&attr);
    if (nError != 0) {
        return false;
    }
    // The new thread reads start from this frame, so the function must not return before the
    // thread has ended.
    pthread_join(thread, nullptr);
    return true;
}
