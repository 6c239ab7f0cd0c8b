// SPDX-License-Identifier: MIT
#include "bench_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const Operation kAllOperations[] = {Operation::kReadString, Operation::kReadFile, Operation::kWalk,
                                    Operation::kWriteString, Operation::kWriteFile};

const char kUsage[] =
    "usage: orveltag_bench [options] CORPUS...\n"
    "  --reps N           timed runs per operation, median reported (5)\n"
    "  --out-dir DIR      where written files, hostile inputs and children's reports go (.)\n"
    "  --hostile-scale F  hostile rows at F times their sizes; 0 skips them (1)\n"
    "  --only LIBRARY     run one library only (OrvelTag, \"OrvelTag C++\", pugixml,\n"
    "                     RapidXML, tinyxml2, libxml2)\n"
    "  --ops LIST         comma-separated: ReadString,ReadFile,Walk,WriteString,WriteFile\n"
    "  --no-fresh         skip the runs in fresh processes (first-run time, peak memory)\n"
    "  --no-timing        skip every timed run (with --instructions: the counts alone)\n"
    "  --instructions     count instructions per MB of every corpus operation (cachegrind)\n"
    "  --jobs N           cachegrind processes at a time (4)\n"
    "  --timeout S        end a measured child after S seconds (900)\n"
    "  --wall-clock       time with the wall clock instead of the process's CPU time\n"
    "  --threads          also OrvelTag reading with 2, 4 and 8 threads (SetReadThreads; time them\n"
    "                     with --wall-clock)\n";

bool ParseOperations(const char* pszList, std::vector<Operation>& operations) {
    operations.clear();
    std::string strList(pszList);
    std::size_t nStart = 0;
    while (nStart <= strList.size()) {
        std::size_t nComma = strList.find(',', nStart);
        if (nComma == std::string::npos) {
            nComma = strList.size();
        }
        Operation eOperation;
        if (!ParseOperation(strList.substr(nStart, nComma - nStart).c_str(), eOperation)) {
            return false;
        }
        operations.push_back(eOperation);
        nStart = nComma + 1;
    }
    return true;
}
}  // namespace

const char* OperationName(Operation eOperation) {
    switch (eOperation) {
        case Operation::kReadString:
            return "ReadString";
        case Operation::kReadFile:
            return "ReadFile";
        case Operation::kWalk:
            return "Walk";
        case Operation::kWriteString:
            return "WriteString";
        case Operation::kWriteFile:
            return "WriteFile";
    }
    return "?";
}

bool NeedsDocument(Operation eOperation) {
    return eOperation != Operation::kReadString && eOperation != Operation::kReadFile;
}

bool ParseOperation(const char* pszName, Operation& eOperation) {
    for (Operation eEach : kAllOperations) {
        if (std::strcmp(pszName, OperationName(eEach)) == 0) {
            eOperation = eEach;
            return true;
        }
    }
    return false;
}

bool ParseBenchOptions(int argc, char** argv, BenchOptions& options) {
    options.operations.assign(std::begin(kAllOperations), std::end(kAllOperations));
    for (int i = 1; i < argc; ++i) {
        const char* pszArg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (std::strcmp(pszArg, "--reps") == 0 && bHasValue) {
            options.nReps = std::atoi(argv[++i]);
        } else if (std::strcmp(pszArg, "--out-dir") == 0 && bHasValue) {
            options.strOutDir = argv[++i];
        } else if (std::strcmp(pszArg, "--hostile-scale") == 0 && bHasValue) {
            options.dHostileScale = std::atof(argv[++i]);
        } else if (std::strcmp(pszArg, "--only") == 0 && bHasValue) {
            options.strOnly = argv[++i];
        } else if (std::strcmp(pszArg, "--ops") == 0 && bHasValue) {
            if (!ParseOperations(argv[++i], options.operations)) {
                std::fprintf(stderr, "unknown operation in %s\n%s", argv[i], kUsage);
                return false;
            }
        } else if (std::strcmp(pszArg, "--no-fresh") == 0) {
            options.bFresh = false;
        } else if (std::strcmp(pszArg, "--no-timing") == 0) {
            options.bTiming = false;
        } else if (std::strcmp(pszArg, "--instructions") == 0) {
            options.bInstructions = true;
        } else if (std::strcmp(pszArg, "--jobs") == 0 && bHasValue) {
            options.nJobs = std::atoi(argv[++i]);
        } else if (std::strcmp(pszArg, "--wall-clock") == 0) {
            options.bWallClock = true;
        } else if (std::strcmp(pszArg, "--threads") == 0) {
            options.bThreads = true;
        } else if (std::strcmp(pszArg, "--timeout") == 0 && bHasValue) {
            options.nTimeoutSeconds = std::atoi(argv[++i]);
        } else if (pszArg[0] == '-') {
            std::fprintf(stderr, "%s", kUsage);
            return false;
        } else {
            options.corpora.push_back(pszArg);
        }
    }
    if (options.nReps < 1 || options.nTimeoutSeconds < 1 || options.nJobs < 1 || options.dHostileScale < 0) {
        std::fprintf(stderr, "%s", kUsage);
        return false;
    }
    return true;
}
