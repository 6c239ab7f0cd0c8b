// Deep recursion without stack overflow: work that recurses once per nesting
// level runs through OrvelCallDeep, which continues it on a fresh stack segment
// (a helper thread that the caller waits for) whenever the current stack is
// nearly used up. An exception raised on the segment is raised again on the
// caller's stack, so callers see the same behaviour at any depth.
//
// The room left is measured against the stack that the system reports for the
// calling thread. A frame outside that stack (a coroutine's or a fiber's, whose
// bounds the system does not know) is taken to have no more than
// ORVEL_STACK_FOREIGN_ROOM bytes left, which is below the reserve: the work
// goes on a fresh segment at once.
#pragma once

#include "OrvelApi.h"

enum {
    ORVEL_STACK_RESERVE = 256 * 1024,      // stack kept free below the limit
    ORVEL_STACK_FOREIGN_ROOM = 16 * 1024,  // assumed left on a stack the system does not report
};

// True when the calling frame has less than ORVEL_STACK_RESERVE bytes of stack below it.
bool OrvelStackIsLow() noexcept;
// Runs pfn(pArg) on a fresh stack segment and waits for it; raises again what
// it raised, or the memory exception when no segment can be made.
void OrvelRunOnFreshStack(void (*pfn)(void*), void* pArg);

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: the fresh stack segments made so far, by every thread.
ORVEL_API long OrvelFaultFreshStacks() noexcept;
#endif

template <class F>
void OrvelCallDeep(F& f) {
    if (!OrvelStackIsLow()) {
        f();
        return;
    }
    OrvelRunOnFreshStack([](void* p) { (*static_cast<F*>(p))(); }, &f);
}

// OrvelCallDeep for work that returns an int: its result.
template <class F>
int OrvelCallWithRoom(const F& f) {
    int nResult = 0;
    auto run = [&] { nResult = f(); };
    OrvelCallDeep(run);
    return nResult;
}

// OrvelCallDeep for the level nDepth (1 for the first) of work that counts its
// nesting: the stack is looked at on the first level and then every
// ORVEL_STACK_CHECK_INTERVAL levels, since the levels between fit well in the
// reserve (and looking costs more than a level).
enum { ORVEL_STACK_CHECK_INTERVAL = 32 };
template <class F>
void OrvelCallNested(int nDepth, F& f) {
    if (nDepth % ORVEL_STACK_CHECK_INTERVAL != 1) {
        f();
        return;
    }
    OrvelCallDeep(f);
}
