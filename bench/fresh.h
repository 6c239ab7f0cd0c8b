// SPDX-License-Identifier: MIT
// Fresh processes: the benchmark runs itself again as a child for each
// measurement, plainly or under valgrind's cachegrind to count instructions.
#pragma once

#include <vector>

#include "child.h"

// Runs request in a fresh process and waits for it.
ChildResult RunFresh(const ChildRequest& request);

// True when valgrind can be run.
bool HaveValgrind();

// The instructions of one run of each request's operation: cachegrind
// (--cache-sim=no) counts a process that runs it nMore times and one that runs
// it nFewer times, and the difference is divided by nMore - nFewer, so that
// start-up, loading the input and the setup cancel. nJobs processes at a time
// (instruction counts do not depend on the machine's load). nInstructions is
// -1 where a process failed.
std::vector<ChildResult> CountInstructions(const std::vector<ChildRequest>& requests, int nFewer, int nMore,
                                           int nJobs);
