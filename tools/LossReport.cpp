// SPDX-License-Identifier: MIT
#include "LossReport.h"

#include <cstdio>
#include <string>

namespace {
// Turns the findings recorded while a document was read into at most one line per kind on standard
// error, and gives the caller their total. The struct holds what the lines of one report share,
// and its pointers are borrowed from the caller. ReportWriteLoss words each kind and hands it to
// Line, which decides whether it is shown. RefusesInPlace takes a number of losses and decides
// whether an in-place write must be refused.
struct stLossReport {
    const CToolContext& context;
    const char* pszFile;
    const char* pszLevel;  // "warning" or "error"

    // "FILE:LINE:COLUMN: LEVEL: TEXT[ (N UNIT in all)]" for a kind that has findings.
    void Line(const stOrvelFinding& finding, const std::string& strText, const char* pszUnit) const {
        // Quiet drops the line only: ReportWriteLoss adds up the counts itself, so its result is
        // the same either way.
        if (finding.nCount == 0 || context.options.bQuiet) {
            return;
        }
        std::string strLine = ShownFileName(pszFile) + ':' + std::to_string(finding.nLine) + ':' +
                              std::to_string(finding.nColumn) + ": " + pszLevel + ": " + strText;
        // The line describes one finding, so the total is added from two on: a count of 3 with
        // "tags" appends " (3 tags in all)".
        if (finding.nCount > 1) {
            strLine += " (" + std::to_string(finding.nCount) + " " + pszUnit + " in all)";
        }
        // Pushes out buffered standard output first, so that earlier output comes before this line
        // when both streams share a terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", strLine.c_str());
    }

    std::string Shown(const CString& str) const {
        return context.text.Document(str.GetString(), static_cast<std::size_t>(str.GetLength()));
    }
};

const char* WhyNotReadBack(int nWhy) {
    switch (nWhy) {
        case ORVEL_UNREADABLE_ATTR_LEAD:
            return "an attribute ends in the first byte of a double-byte character";
        case ORVEL_UNREADABLE_TEXT_LEAD:
            return "its text ends in the first byte of a double-byte character once trimmed";
        case ORVEL_UNREADABLE_NAME_SLASH:
            return "its name ends in \"/\", so its start tag reads as an empty tag";
        default:
            return "";
    }
}
}  // namespace

long long ReportWriteLoss(const CToolContext& context, const CToolDocument& doc, const CInputFile& file,
                          bool bAsErrors) {
    const stLossReport report{context, file.strLabel.c_str(), bAsErrors ? "error" : "warning"};
    const stOrvelReadRecord& record = doc.ReadRecord();
    const stOrvelFinding& lost = record.aFinding[ORVEL_FINDING_LOST_TEXT];
    report.Line(lost,
                "the text of <" + report.Shown(lost.strTag) + "> beside its child elements is not written",
                "elements");
    const stOrvelFinding& reference = record.aFinding[ORVEL_FINDING_CHANGED_REFERENCE];
    // The reference starts with its "&", which is written as "&amp;".
    const std::string strReference = report.Shown(reference.strText);
    // substr(1) throws on an empty string, and the argument is built before Line can check the
    // count, so this test has to come first. For "&nbsp;" the line says it is written as
    // "&amp;nbsp;".
    if (reference.nCount > 0) {
        report.Line(reference,
                    "the reference " + strReference + " is written as &amp;" + strReference.substr(1),
                    "references");
    }
    const auto names = [&report](const stOrvelFinding& finding) {
        return "the attribute " + report.Shown(finding.strAttr) + " of <" + report.Shown(finding.strTag) +
               ">";
    };
    const stOrvelFinding& trimmed = record.aFinding[ORVEL_FINDING_TRIMMED_ATTR];
    report.Line(trimmed,
                "the value of " + names(trimmed) + " has white space at an end, which is not written",
                "values");
    const stOrvelFinding& replaced = record.aFinding[ORVEL_FINDING_REPLACED_ATTR];
    report.Line(replaced, names(replaced) + " is given more than once: only its last value is written",
                "attributes");
    const stOrvelFinding& unreadable = record.aFinding[ORVEL_FINDING_UNREADABLE];
    report.Line(unreadable,
                "<" + report.Shown(unreadable.strTag) +
                    "> would not read back as written: " + WhyNotReadBack(unreadable.nWhy),
                "tags");
    // Counts findings, not lines printed: 3 lost texts and 2 trimmed values give 5 from two lines.
    return lost.nCount + reference.nCount + trimmed.nCount + replaced.nCount + unreadable.nCount;
}

bool RefusesInPlace(const CToolContext& context, const char* pszFile, long long nLosses) {
    if (!context.options.bInPlace || context.options.bForce || nLosses == 0) {
        return false;
    }
    ReportToolFailure(context, pszFile,
                      "left unchanged: the new text would lose or change text (--force writes it)");
    return true;
}
