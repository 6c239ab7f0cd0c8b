// SPDX-License-Identifier: MIT
// Driving the library's fault-injection hooks: arm the nth allocation or
// file-layer call to fail, run an operation, and learn afterwards whether the
// armed failure happened (the operation needed that many) or is still pending.
#pragma once

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dirent.h>
#endif

#include <functional>

#include "OrvelExceptions.h"
#include "OrvelMemory.h"

namespace fault {

// What one run of an operation with an armed failure gave.
struct Attempt {
    bool bFailed = false;  // the armed failure happened during the operation
    bool bRaised = false;  // the memory exception reached the caller
    int nResult = -1;      // the operation's result when it returned
};

// True when the failure armed for the nth allocation from the start of the
// operation has happened; disarms it either way. A pending one is at most
// nNth allocations away, so probing that many tells.
inline bool AllocationFailureHappened(long nNth) {
    bool bPending = false;
    for (long i = 0; i < nNth && !bPending; ++i) {
        void* p = OrvelTryAlloc(1);
        bPending = p == nullptr;
        OrvelFree(p);
    }
    OrvelFaultFailAllocation(0);
    return !bPending;
}

// The same for the nth file-layer call.
inline bool FileCallFailureHappened(long nNth) {
    bool bPending = false;
    for (long i = 0; i < nNth && !bPending; ++i) {
        bPending = OrvelFaultFileCallFails();
    }
    OrvelFaultFailFileCall(0);
    return !bPending;
}

// Runs op with its nth allocation failing; the memory exception it lets
// through is caught and deleted here.
inline Attempt WithFailingAllocation(long nNth, const std::function<int()>& op) {
    Attempt attempt;
    OrvelFaultFailAllocation(nNth);
    try {
        attempt.nResult = op();
    } catch (CMemoryException* e) {
        e->Delete();
        attempt.bRaised = true;
    }
    attempt.bFailed = AllocationFailureHappened(nNth);
    return attempt;
}

// Runs op with its nth file-layer call failing (allocations do not fail).
inline Attempt WithFailingFileCall(long nNth, const std::function<int()>& op) {
    Attempt attempt;
    OrvelFaultFailFileCall(nNth);
    try {
        attempt.nResult = op();
    } catch (CMemoryException* e) {
        e->Delete();
        attempt.bRaised = true;
    }
    attempt.bFailed = FileCallFailureHappened(nNth);
    return attempt;
}

// Calls attempt(n) for n = 1, 2, ... until it returns false (the operation ran
// without meeting the armed failure); returns the number of failing runs.
inline long ForEachFailurePoint(const std::function<bool(long)>& attempt, long nLimit = 100000) {
    long n = 1;
    while (n <= nLimit && attempt(n)) {
        ++n;
    }
    return n - 1;
}

// Descriptors (on Windows: handles) open in this process. Wine answers 0, so
// under Wine the comparisons of counts check nothing; the tests that open the
// file exclusively afterwards still find a handle left open.
inline int OpenDescriptorCount() {
#if defined(_WIN32)
    DWORD nHandles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &nHandles);
    return static_cast<int>(nHandles);
#else
    int nCount = 0;
    if (DIR* pDir = ::opendir("/proc/self/fd")) {
        while (::readdir(pDir) != nullptr) {
            ++nCount;
        }
        ::closedir(pDir);
    }
    return nCount;
#endif
}

}  // namespace fault
