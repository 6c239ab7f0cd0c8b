// SPDX-License-Identifier: MIT
// The calling thread's stack on POSIX systems: pthread_getattr_np (Linux and
// other systems with the GNU extension), pthread_get_stackaddr_np (macOS).
// Other systems report none.
#include <pthread.h>

#include <cstddef>

#include "OrvelStackRoom.h"

bool OrvelThreadStackBounds(std::uintptr_t& nLow, std::uintptr_t& nHigh) noexcept {
#if defined(__APPLE__)
    const pthread_t self = pthread_self();
    const std::uintptr_t nTop = reinterpret_cast<std::uintptr_t>(pthread_get_stackaddr_np(self));
    const std::size_t nSize = pthread_get_stacksize_np(self);
    if (nTop == 0 || nSize == 0 || nSize > nTop) {
        return false;
    }
    nLow = nTop - nSize;
    nHigh = nTop;
    return true;
#elif defined(__linux__) || defined(__GLIBC__)
    // On a main thread this reads /proc/self/maps: without it, no bounds.
    bool bKnown = false;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* pAddr = nullptr;
        std::size_t nSize = 0;
        if (pthread_attr_getstack(&attr, &pAddr, &nSize) == 0 && pAddr != nullptr && nSize > 0) {
            nLow = reinterpret_cast<std::uintptr_t>(pAddr);
            nHigh = nLow + nSize;
            bKnown = true;
        }
        pthread_attr_destroy(&attr);
    }
    return bKnown;
#else
    static_cast<void>(nLow);
    static_cast<void>(nHigh);
    return false;
#endif
}
