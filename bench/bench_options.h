// SPDX-License-Identifier: MIT
// What one run of the benchmark does, from its command line.
#pragma once

#include <string>
#include <vector>

enum class Operation { kReadString, kReadFile, kWalk, kWriteString, kWriteFile };
const char* OperationName(Operation eOperation);
// True for the operations on a document read first: the walk and the writes.
bool NeedsDocument(Operation eOperation);
// The operation of that name; false for none.
bool ParseOperation(const char* pszName, Operation& eOperation);

struct BenchOptions {
    int nReps = 5;                      // timed runs per operation; the median is reported
    std::string strOutDir = ".";        // where written files, hostile inputs and children's reports go
    std::vector<std::string> corpora;   // corpus files, one table each
    double dHostileScale = 1;           // sizes of the hostile rows, times this; 0: none
    std::string strOnly;                // only this library (for profiling); empty: all
    std::vector<Operation> operations;  // the operations to run; all by default
    bool bTiming = true;                // time the operations (repeated, and first in a fresh process)
    bool bFresh = true;                 // the first run in a fresh process, with its peak memory
    bool bInstructions = false;         // count instructions per MB of the corpus operations
    int nJobs = 4;                      // processes counted by cachegrind at a time
    int nTimeoutSeconds = 900;          // a measured child is ended after this
    bool bWallClock = false;            // time with the wall clock, not the process's CPU time
    bool bThreads = false;              // also OrvelTag reading with 2, 4 and 8 threads
};

// Fills options from argv; false with a message on stderr for a bad command line.
bool ParseBenchOptions(int argc, char** argv, BenchOptions& options);
