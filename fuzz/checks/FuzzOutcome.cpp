// SPDX-License-Identifier: MIT
#include "FuzzOutcome.h"

// Records what a finished read left in its document and compares two such records. The read comes
// first, since its result is passed in and the document is then asked for its report, position and
// tree. A comparison returns the first difference as text, so an empty string means equal.
OrvelReadOutcome OrvelOutcomeOf(COrvelDocument1& doc, int nResult) {
    OrvelReadOutcome outcome;
    outcome.nResult = nResult;
    CVornErrorInfo info;
    outcome.bReported = doc.GetVornErrorInfo(info);
    // Without a report these fields keep their defaults, so two reads that both reported nothing
    // agree in them.
    if (outcome.bReported) {
        outcome.strSource = OrvelToStd(info.strSource);
        outcome.nReportLine = info.nLine;
        outcome.strMessage = OrvelToStd(info.strMessage);
        outcome.strCode = OrvelToStd(info.strCode);
    }
    outcome.bHasPosition = doc.GetErrorPosition(outcome.nOffset, outcome.nLine, outcome.nColumn);
    outcome.tree = OrvelSnapshotTree(doc);
    return outcome;
}

namespace {
template <class T>
std::string Differs(const std::string& strWhat, const T& a, const T& b) {
    if (a == b) {
        return std::string();
    }
    return strWhat + " differs";
}
}  // namespace

std::string OrvelCompareTrees(const std::vector<OrvelTagRecord>& a, const std::vector<OrvelTagRecord>& b) {
    // Runs to the end of the longer list: with 2 and 3 tags, index 2 compares "(none)" with a
    // description and differs. Only what OrvelDescribeTag puts into its text is compared.
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        std::string strA = i < a.size() ? OrvelDescribeTag(a[i]) : "(none)";
        std::string strB = i < b.size() ? OrvelDescribeTag(b[i]) : "(none)";
        if (strA != strB) {
            return "tag " + std::to_string(i) + ": " + strA + " / " + strB;
        }
    }
    return std::string();
}

std::string OrvelCompareOutcomes(const OrvelReadOutcome& a, const OrvelReadOutcome& b) {
    // The order decides which difference is named: a differing result comes before the report and
    // position that follow from it, and the trees are compared only when all of these agree.
    const std::string checks[] = {
        Differs("result", a.nResult, b.nResult),
        Differs("report presence", a.bReported, b.bReported),
        Differs("report source", a.strSource, b.strSource),
        Differs("report line", a.nReportLine, b.nReportLine),
        Differs("report message", a.strMessage, b.strMessage),
        Differs("report code (" + a.strCode + " / " + b.strCode + ")", a.strCode, b.strCode),
        Differs("error position presence", a.bHasPosition, b.bHasPosition),
        Differs("error offset (" + std::to_string(a.nOffset) + " / " + std::to_string(b.nOffset) + ")",
                a.nOffset, b.nOffset),
        Differs("error line", a.nLine, b.nLine),
        Differs("error column", a.nColumn, b.nColumn),
    };
    for (const std::string& check : checks) {
        if (!check.empty()) {
            return check;
        }
    }
    return OrvelCompareTrees(a.tree, b.tree);
}
