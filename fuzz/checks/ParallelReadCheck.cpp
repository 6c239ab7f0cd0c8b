// SPDX-License-Identifier: MIT
#include <string>

#include "FuzzChecks.h"
#include "FuzzInput.h"
#include "FuzzOutcome.h"
#include "OrvelParallelRead.h"
#include "OrvelSplitScan.h"
#include "ReadRouteScope.h"

namespace {
// Inputs up to this size are cut at every offset; longer ones where the pre-scan cuts them.
constexpr std::size_t kCutEverywhere = 512;

// The outcome of a read of the text with nThreads threads (1: serial), cut at
// nCut (0: where the pre-scan cuts).
OrvelReadOutcome ReadWith(const OrvelFuzzInput& input, int nThreads, std::size_t nCut) {
    ReadRouteScope inPlace(ORVEL_READ_ROUTE_IN_PLACE);
    const int nPrevious = OrvelForceReadThreads(nThreads);
    OrvelForceSplitPoints(&nCut, nCut == 0 ? 0 : 1);
    COrvelDocument1 doc;
    OrvelReadOutcome outcome;
    if (doc.Initialize(input.bNoCase, ORVEL_SPACEMODE_TRIM)) {
        outcome = OrvelOutcomeOf(doc, doc.ReadString(input.strText.c_str()));
    }
    OrvelForceSplitPoints(nullptr, 0);
    OrvelForceReadThreads(nPrevious);
    return outcome;
}
}  // namespace

std::string OrvelCheckParallelRead(const std::uint8_t* pData, std::size_t nSize) {
    const OrvelFuzzInput input = OrvelParseFuzzInput(pData, nSize);
    OrvelSetCodePage(input.nCodePage);
    const OrvelReadOutcome serial = ReadWith(input, 1, 0);
    const std::size_t n = input.strText.size();
    if (n <= kCutEverywhere) {
        for (std::size_t nCut = 1; nCut < n; ++nCut) {
            const std::string strDifference = OrvelCompareOutcomes(ReadWith(input, 2, nCut), serial);
            if (!strDifference.empty()) {
                return "cut at " + std::to_string(nCut) + ": " + strDifference;
            }
        }
    }
    for (int nThreads : {2, 3, 8}) {
        const std::string strDifference = OrvelCompareOutcomes(ReadWith(input, nThreads, 0), serial);
        if (!strDifference.empty()) {
            return std::to_string(nThreads) + " threads: " + strDifference;
        }
    }
    return std::string();
}
