// SPDX-License-Identifier: MIT
// Hostile inputs: one dimension of the markup pushed far, the rest minimal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench_options.h"

struct HostileCase {
    const char* pszKey;   // short name, for the command line of a child
    const char* pszName;  // what grows
    long long nCount;     // N at scale 1; the timed rows use N and 2N
    long long nCounted;   // n of the counted rows, n and 2n, at any scale
    std::string (*pfnMake)(long long nCount);
    std::vector<Operation> operations;  // what is measured on it
    // Null: the read must succeed. Otherwise it must fail, at this line.
    long long (*pfnErrorLine)(long long nCount);
};

extern const std::vector<HostileCase> kHostileCases;

// The case with that key, or null.
const HostileCase* FindHostileCase(const std::string& strKey);
// Where its input of nCount is written for ReadFile.
std::string HostileFilePath(const std::string& strOutDir, const HostileCase& hostile, long long nCount);
