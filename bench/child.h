// SPDX-License-Identifier: MIT
// One measurement in a fresh process: orveltag_bench runs itself again with
// --child, so that every library starts from a new heap and new pages.
#pragma once

#include <string>
#include <vector>

#include "bench_options.h"

// What a child measures: one operation of one library on one input, run
// nTimes (reads each into a document of its own, kept to the end; walks and
// writes on one document read first, untimed).
struct ChildRequest {
    std::string strLibrary;
    Operation eOperation = Operation::kReadString;
    std::string strSource;  // a corpus file, or "hostile:CASE:COUNT"
    int nTimes = 1;         // 0: the setup alone, for a count of instructions to subtract
    std::string strOutDir;  // where written files go
    int nTimeoutSeconds = 900;
    bool bWallClock = false;  // time with the wall clock, not the process's CPU time
};

struct ChildResult {
    bool bOk = false;
    std::string strFailure;        // why not: "failed", "signal 11", "timeout", ...
    double dSeconds = 0;           // time of the first run
    long long nPeakBytes = -1;     // most memory the first run held at once; -1 when unknown
    long long nInstructions = -1;  // instructions of the whole process, when counted
};

// The command line of the child that measures request.
std::vector<std::string> ChildArguments(const ChildRequest& request);

// Runs the child side: argv as ChildArguments made it, from "--child" on.
// Prints "ok SECONDS PEAK" or "failed REASON" and returns the exit code.
int RunChild(int argc, char** argv);
