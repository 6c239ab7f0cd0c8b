// Stack bounds and segment threads on Windows (8 or later).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "OrvelStackSystem.h"

bool OrvelThreadStackBounds(std::uintptr_t& nLow, std::uintptr_t& nHigh) noexcept {
    ULONG_PTR nLowLimit = 0;
    ULONG_PTR nHighLimit = 0;
    GetCurrentThreadStackLimits(&nLowLimit, &nHighLimit);
    nLow = nLowLimit;
    nHigh = nHighLimit;
    return nLowLimit != 0 && nLowLimit < nHighLimit;
}

namespace {
struct ThreadStart {
    void (*pfn)(void*);
    void* pArg;
};

DWORD WINAPI RunThreadStart(void* p) {
    const ThreadStart* pStart = static_cast<const ThreadStart*>(p);
    pStart->pfn(pStart->pArg);
    return 0;
}
}  // namespace

bool OrvelRunOnThread(void (*pfn)(void*), void* pArg, std::size_t nStackSize) noexcept {
    ThreadStart start{pfn, pArg};
    // The size reserves the address space; pages are committed as the stack grows.
    HANDLE hThread =
        CreateThread(nullptr, nStackSize, RunThreadStart, &start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (hThread == nullptr) {
        return false;
    }
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    return true;
}
