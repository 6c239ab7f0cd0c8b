// SPDX-License-Identifier: MIT
#include <set>

#include "FuzzChecks.h"
#include "FuzzInput.h"
#include "FuzzOutcome.h"
#include "ReadRouteScope.h"
#include "StepRelay.h"

namespace {
// Reads one input's markup in place and checks what the read leaves: a success neither report nor
// position, a failure a code of this set and a position that fits the text. A relay then reads the
// same text by steps and must give the same outcome, and at the end the first document is written.
// Codes outside the set, such as those for opening a file, count as violations when a string read
// reports them.
const std::set<std::string> kMarkupCodes = {"ECT100", "ECT110", "ECT120", "ECT130", "ECT140",
                                            "ECT150", "ECT160", "ECT170", "ECT200", "ECT210",
                                            "ECT220", "ECT230", "ECT240"};

// The line and column of nOffset in strText, counted as the error position counts them.
std::string CheckPosition(const OrvelReadOutcome& outcome, const std::string& strText) {
    if (!outcome.bHasPosition) {
        return "a markup error without an error position";
    }
    // An offset equal to the length is valid: the error may lie at the end of the text.
    if (outcome.nOffset < 0 || outcome.nOffset > static_cast<long long>(strText.size())) {
        return "error offset " + std::to_string(outcome.nOffset) + " outside the input";
    }
    int nLine = 1;
    long long nLastLineFeed = -1;
    for (long long i = 0; i < outcome.nOffset; ++i) {
        if (strText[static_cast<std::size_t>(i)] == '\n') {
            ++nLine;
            nLastLineFeed = i;
        }
    }
    if (outcome.nLine != nLine || outcome.nColumn != outcome.nOffset - nLastLineFeed) {
        return "error line/column " + std::to_string(outcome.nLine) + "/" + std::to_string(outcome.nColumn) +
               " for offset " + std::to_string(outcome.nOffset);
    }
    return std::string();
}
}  // namespace

std::string OrvelCheckRead(const std::uint8_t* pData, std::size_t nSize) {
    const OrvelFuzzInput input = OrvelParseFuzzInput(pData, nSize);
    OrvelSetCodePage(input.nCodePage);
    COrvelDocument1 doc;
    if (!doc.Initialize(input.bNoCase, ORVEL_SPACEMODE_TRIM)) {
        return "Initialize failed";
    }
    OrvelReadOutcome outcome;
    {
        ReadRouteScope inPlace(ORVEL_READ_ROUTE_IN_PLACE);
        outcome = OrvelOutcomeOf(doc, doc.ReadString(input.strText.c_str()));
    }
    if (outcome.nResult == 1 && (outcome.bReported || outcome.bHasPosition)) {
        return "a successful read left a report: " + outcome.strCode;
    }
    if (outcome.nResult != 1) {
        // Results other than 0 and 1 are violations even with a proper report.
        if (outcome.nResult != 0 || !outcome.bReported || kMarkupCodes.count(outcome.strCode) == 0) {
            return "a failed read without a markup report: result " + std::to_string(outcome.nResult) +
                   " code \"" + outcome.strCode + "\"";
        }
        std::string strPosition = CheckPosition(outcome, input.strText);
        if (!strPosition.empty()) {
            return strPosition;
        }
    }
    // A derived class that replaces the read steps gets them all called (the
    // route by steps): the same outcome.
    ReadRouteScope chosen(ORVEL_READ_ROUTE_CHOSEN);
    StepRelay<COrvelDocument1> relay;
    relay.Initialize(input.bNoCase, ORVEL_SPACEMODE_TRIM);
    const std::string strDifference =
        OrvelCompareOutcomes(outcome, OrvelOutcomeOf(relay, relay.ReadString(input.strText.c_str())));
    if (!strDifference.empty()) {
        return "read in place and read by steps: " + strDifference;
    }
    // Reached after a refused read as well, so whatever tree that read left must also be writable.
    CString strOut;
    if (!doc.WriteString(strOut)) {
        return "WriteString failed on a tree that was read";
    }
    return std::string();
}
