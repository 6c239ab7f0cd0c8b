// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdio>

#include "files.h"
#include "fresh.h"
#include "hostile.h"
#include "rows.h"
#include "table.h"

namespace {
// Builds the rows for hostile inputs in up to two tables: time and peak memory, then instruction
// counts when valgrind is found. Both start from kHostileCases, write the files that a ReadFile
// operation needs, describe each run as a ChildRequest and remove the files once the runs that
// read them are over. Timed rows are made and run case by case, while counted rows gather every
// request first and hand them over in one batch. Each table returns its number of problems, and
// RunHostileRows adds them up.
bool ReadsFile(const HostileCase& hostile) {
    for (Operation eOperation : hostile.operations) {
        if (eOperation == Operation::kReadFile) {
            return true;
        }
    }
    return false;
}

// Writes the file of each size that a case's ReadFile reads; false when one cannot be written.
bool WriteInputs(const HostileCase& hostile, const long long (&aCounts)[2], const std::string& strOutDir) {
    for (long long nCount : aCounts) {
        // ReadsFile is tested first, so a case without a ReadFile operation neither builds its
        // markup here nor touches the disk, and the function still returns true.
        if (ReadsFile(hostile) &&
            !WriteWholeFile(HostileFilePath(strOutDir, hostile, nCount), hostile.pfnMake(nCount))) {
            std::printf("cannot write %s\n\n", HostileFilePath(strOutDir, hostile, nCount).c_str());
            return false;
        }
    }
    return true;
}

// Called for every case, including those for which WriteInputs wrote nothing. The result of unlink
// is ignored, so a path that does not exist is no problem.
void RemoveInputs(const HostileCase& hostile, const long long (&aCounts)[2], const std::string& strOutDir) {
    for (long long nCount : aCounts) {
        ::unlink(HostileFilePath(strOutDir, hostile, nCount).c_str());
    }
}

// Describes one run for a child process. The input travels as text, not as markup: a case with key
// k at 2000 becomes "hostile:k:2000".
ChildRequest Request(const HostileCase& hostile, long long nCount, Operation eOperation,
                     const BenchOptions& options) {
    ChildRequest request;
    request.strLibrary = "OrvelTag";
    request.eOperation = eOperation;
    request.strSource = std::string("hostile:") + hostile.pszKey + ":" + std::to_string(nCount);
    request.strOutDir = options.strOutDir;
    request.nTimeoutSeconds = options.nTimeoutSeconds;
    request.bWallClock = options.bWallClock;
    return request;
}

// A failed run puts its failure text in the cell where the time would stand, so the table itself
// tells why. A run of 0.0125 seconds is formatted from 12.5.
std::string Milliseconds(const ChildResult& result) {
    return result.bOk ? FormatNumber(result.dSeconds * 1e3) : result.strFailure;
}

// Gives "-" when either run failed or the smaller value is not positive, which also keeps the
// division away from zero. Values 0.2 and 0.5 give 2.5.
std::string Ratio(double dSmall, double dLarge, bool bOk) {
    return bOk && dSmall > 0 ? FormatRatio(dLarge / dSmall) : "-";
}

// Time and peak memory of every case's operations at N and 2N, each run alone in a fresh process.
int TimeHostileRows(const BenchOptions& options) {
    std::printf(
        "Time and peak memory (each run alone in a fresh process, on a thread with an 8 MiB stack):\n\n");
    Table table({"Input", ">N", "Operation", ">ms at N", ">ms at 2N", ">time 2N/N", ">peak MB at N",
                 ">peak MB at 2N", ">peak 2N/N"});
    int nProblems = 0;
    for (const HostileCase& hostile : kHostileCases) {
        // The scale is applied in floating point and the fraction dropped. With nCount 1000, a
        // scale of 0.25 gives rows at 250 and 500, while 0.0005 gives 0.5, hence 0, and the case
        // is left out of the table.
        const long long nCount =
            static_cast<long long>(static_cast<double>(hostile.nCount) * options.dHostileScale);
        if (nCount < 1) {
            continue;
        }
        const long long aCounts[2] = {nCount, 2 * nCount};
        if (!WriteInputs(hostile, aCounts, options.strOutDir)) {
            return nProblems + 1;
        }
        // The two input files serve all operations of the case, so they are removed only after
        // this loop.
        for (Operation eOperation : hostile.operations) {
            const ChildResult small = RunFresh(Request(hostile, aCounts[0], eOperation, options));
            const ChildResult large = RunFresh(Request(hostile, aCounts[1], eOperation, options));
            const bool bBoth = small.bOk && large.bOk;
            // Every failed run counts by itself, so one timed row can add 0, 1 or 2 problems. A
            // counted row adds at most one.
            nProblems += (small.bOk ? 0 : 1) + (large.bOk ? 0 : 1);
            table.AddRow({hostile.pszName, std::to_string(nCount), OperationName(eOperation),
                          Milliseconds(small), Milliseconds(large),
                          Ratio(small.dSeconds, large.dSeconds, bBoth),
                          FormatMegabytes(small.bOk ? small.nPeakBytes : -1),
                          FormatMegabytes(large.bOk ? large.nPeakBytes : -1),
                          Ratio(static_cast<double>(small.nPeakBytes), static_cast<double>(large.nPeakBytes),
                                bBoth && small.nPeakBytes >= 0)});
        }
        RemoveInputs(hostile, aCounts, options.strOutDir);
    }
    table.Print();
    return nProblems;
}

// Instructions of every case's operations at n and 2n. A ratio above this is
// growth faster than linear (linear gives 2.0) and fails the row.
const double kMostLinearRatio = 2.5;
// Works in three passes: write all inputs and collect the requests, count them together, then turn
// each pair of results into a row with a verdict. The sizes come from nCounted, so dHostileScale
// has no effect here.
int CountHostileRows(const BenchOptions& options) {
    std::printf(
        "Instructions of one run (cachegrind --cache-sim=no: a process that runs it once less one that only "
        "sets up), at sizes that keep cachegrind quick; a 2n/n ratio above %s fails the row:\n\n",
        FormatNumber(kMostLinearRatio).c_str());
    // What a table row needs once the results are back. The pointer refers to an element of
    // kHostileCases, which outlives the rows.
    struct Row {
        const HostileCase* pHostile;
        long long nCount;
        Operation eOperation;
    };
    std::vector<Row> rows;
    std::vector<ChildRequest> requests;
    for (const HostileCase& hostile : kHostileCases) {
        const long long nCount = hostile.nCounted;
        const long long aCounts[2] = {nCount, 2 * nCount};
        if (!WriteInputs(hostile, aCounts, options.strOutDir)) {
            return 1;
        }
        for (Operation eOperation : hostile.operations) {
            // One row goes with exactly two requests, n first and 2n second. The indexing of the
            // results below depends on this order.
            rows.push_back(Row{&hostile, nCount, eOperation});
            requests.push_back(Request(hostile, aCounts[0], eOperation, options));
            requests.push_back(Request(hostile, aCounts[1], eOperation, options));
        }
    }
    // The requests of all cases run in this one call, so the input files of every case must exist
    // until it returns. That is why removal has a loop of its own afterwards.
    const std::vector<ChildResult> counted = CountInstructions(requests, 0, 1, options.nJobs);
    for (const HostileCase& hostile : kHostileCases) {
        const long long aCounts[2] = {hostile.nCounted, 2 * hostile.nCounted};
        RemoveInputs(hostile, aCounts, options.strOutDir);
    }
    Table table({"Input", ">n", "Operation", ">M instructions at n", ">at 2n", ">2n/n", "Verdict"});
    int nProblems = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Row r owns results 2r and 2r + 1: row 3 reads entries 6 and 7. This relies on the
        // results coming back in the order of the requests.
        const ChildResult& small = counted[2 * r];
        const ChildResult& large = counted[2 * r + 1];
        const bool bBoth = small.nInstructions > 0 && large.nInstructions > 0;
        // The 0 only fills the gap when a count is missing. The verdict tests bBoth before it
        // looks at the ratio, so 0 is never judged as linear.
        const double dRatio =
            bBoth ? static_cast<double>(large.nInstructions) / static_cast<double>(small.nInstructions) : 0;
        std::string strVerdict = "linear";
        if (!bBoth) {
            // When both runs failed, the failure of the smaller one is shown.
            strVerdict = "FAILED: " + (small.bOk ? large.strFailure : small.strFailure);
        } else if (dRatio > kMostLinearRatio) {
            // Only a ratio strictly above the limit fails: 10 and 25 million instructions give 2.5
            // and pass, 10 and 26 million give 2.6 and fail.
            strVerdict = "FAILED: faster than linear";
        }
        // The verdict text decides the count, so a new wording for a passing row has to be changed
        // here too.
        nProblems += strVerdict == "linear" ? 0 : 1;
        table.AddRow({rows[r].pHostile->pszName, std::to_string(rows[r].nCount),
                      OperationName(rows[r].eOperation),
                      bBoth ? FormatNumber(static_cast<double>(small.nInstructions) / 1e6) : "-",
                      bBoth ? FormatNumber(static_cast<double>(large.nInstructions) / 1e6) : "-",
                      bBoth ? FormatRatio(dRatio) : "-", strVerdict});
    }
    table.Print();
    return nProblems;
}
}  // namespace

// Returns the problems of both tables together. Without valgrind the second table is replaced by a
// note, which does not count as a problem.
int RunHostileRows(const BenchOptions& options) {
    std::printf("## Hostile inputs (OrvelTag)\n\n");
    int nProblems = options.bTiming ? TimeHostileRows(options) : 0;
    if (HaveValgrind()) {
        nProblems += CountHostileRows(options);
    } else {
        std::printf("Instructions not counted: valgrind was not found.\n\n");
    }
    return nProblems;
}
