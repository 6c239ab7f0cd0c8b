// Timing and peak memory of one operation.
#pragma once

#include <functional>
#include <string>

// Which clock times an operation: the CPU time of the process (user and
// system, of all its threads, so also of the stack segments that deep nesting
// runs on; the default, since other work on a busy machine does not inflate
// it) or the wall clock.
void UseWallClock(bool bWall);

// Median time over nReps runs of op; prepare runs untimed before each.
// bOk is false when any run of op returned false.
struct Timing {
    bool bOk = false;
    double dSeconds = 0;
};
Timing TimeMedian(int nReps, const std::function<void()>& prepare, const std::function<bool()>& op);

// One run of op in a forked child, on a thread with an 8 MiB stack (the
// default of a thread): setup runs first, then the child's resident-memory
// high-water mark is reset (/proc/self/clear_refs), then op runs. nPeakBytes
// is the high-water mark less the resident size at the reset: the most memory
// op held at once, including pages it touched of what setup built.
struct Measurement {
    bool bOk = false;           // op ran and returned true
    std::string strFailure;     // why not: "failed", "signal 11", "timeout", ...
    double dSeconds = 0;        // time of op
    long long nPeakBytes = -1;  // -1 when the kernel cannot reset the mark
};
Measurement MeasureInChild(const std::function<bool()>& setup, const std::function<bool()>& op,
                           int nTimeoutSeconds);
