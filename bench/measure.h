// SPDX-License-Identifier: MIT
// Timing of an operation repeated in this process.
#pragma once

#include <functional>

// Which clock times an operation: the CPU time of the process (user and
// system, of all its threads; the default, since other work on a busy machine
// does not inflate it) or the wall clock.
void UseWallClock(bool bWall);
// The time of that clock, in seconds.
double ClockSeconds();

// Median time over nReps runs of op; prepare runs untimed before each.
// bOk is false when any run of op returned false.
struct Timing {
    bool bOk = false;
    double dSeconds = 0;
};
Timing TimeMedian(int nReps, const std::function<void()>& prepare, const std::function<bool()>& op);
