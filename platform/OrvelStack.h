// Deep recursion without stack overflow: work that recurses once per nesting
// level runs through OrvelCallDeep, which continues it on a fresh stack segment
// (a helper thread that the caller waits for) whenever the current stack is
// nearly used up. An exception raised on the segment is raised again on the
// caller's stack, so callers see the same behaviour at any depth.
#pragma once

// True when the calling thread has less than a safe reserve of stack left.
bool OrvelStackIsLow() noexcept;
// Runs pfn(pArg) on a fresh stack segment and waits for it; raises again what
// it raised, or the memory exception when no segment can be made.
void OrvelRunOnFreshStack(void (*pfn)(void*), void* pArg);

template <class F>
void OrvelCallDeep(F& f) {
    if (!OrvelStackIsLow()) {
        f();
        return;
    }
    OrvelRunOnFreshStack([](void* p) { (*static_cast<F*>(p))(); }, &f);
}

// OrvelCallDeep for the level nDepth of work that counts its nesting: the
// stack is looked at every ORVEL_STACK_CHECK_INTERVAL levels only, since the
// levels between fit well in the reserve (and looking costs more than a level).
enum { ORVEL_STACK_CHECK_INTERVAL = 32 };
template <class F>
void OrvelCallNested(int nDepth, F& f) {
    if (nDepth % ORVEL_STACK_CHECK_INTERVAL != 0) {
        f();
        return;
    }
    OrvelCallDeep(f);
}
