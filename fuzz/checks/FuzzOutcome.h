// SPDX-License-Identifier: MIT
// Everything a read leaves that a host can observe: the result, the report,
// the error position and the tree. Two outcomes compare field by field.
#pragma once

#include <string>
#include <vector>

#include "TreeSnapshot.h"

struct OrvelReadOutcome {
    int nResult = 0;
    int bReported = 0;
    std::string strSource;
    long nReportLine = 0;
    std::string strMessage;
    std::string strCode;
    int bHasPosition = 0;
    long long nOffset = 0;
    int nLine = 0;
    int nColumn = 0;
    std::vector<OrvelTagRecord> tree;
};

OrvelReadOutcome OrvelOutcomeOf(COrvelDocument1& doc, int nResult);

// The first difference between the two outcomes, or empty when there is none.
std::string OrvelCompareOutcomes(const OrvelReadOutcome& a, const OrvelReadOutcome& b);

// The first difference between two trees, or empty when there is none.
std::string OrvelCompareTrees(const std::vector<OrvelTagRecord>& a, const std::vector<OrvelTagRecord>& b);
