/*
 * Counts what writing a document back would lose or change, prints one line on standard error for
 * each kind found, and decides whether an in-place write must be refused. ReportWriteLoss reads
 * the file's bytes a second time and scans them to give positions; where that read fails it walks
 * the tree instead. Both ways then add what the read recorded and the tags that would not read
 * back. Counting does not depend on printing, so a quiet run returns the same total, and
 * RefusesInPlace acts on such a total.
 */
#include "WriteLoss.h"

#include <cstdio>
#include <string>

#include "FileBytes.h"
#include "MarkupScan.h"
#include "ReadBack.h"
#include "TagWalk.h"

namespace {
// Holds a reference and bare pointers, so it must not outlive the context or the file label it was
// built from.
struct stLossReport {
    const CToolContext& context;
    const char* pszFile;
    const char* pszLevel;  // "warning" or "error"

    // "FILE[:LINE:COLUMN]: LEVEL: TEXT[ (N UNIT in all)]"; no position without a scan.
    void Line(const CMarkupScan* pScan, const stFinding& finding, const std::string& strText,
              const char* pszUnit) const {
        // Zero stands for no position: LineAt then prints "a.xml: warning: ..." instead of
        // "a.xml:3:5: warning: ...".
        long long nLine = 0;
        long long nColumn = 0;
        if (pScan != nullptr) {
            pScan->Position(finding.nOffset, nLine, nColumn);
        }
        LineAt(nLine, nColumn, finding.nCount, strText, pszUnit);
    }
    // The same at a line and column (none for 0).
    void LineAt(long long nLine, long long nColumn, long long nCount, const std::string& strText,
                const char* pszUnit) const {
        // Callers may pass a finding with a count of 0; the line is dropped here, after its text
        // has been built.
        if (nCount == 0 || context.options.bQuiet) {
            return;
        }
        std::string strLine = ShownFileName(pszFile);
        if (nLine > 0) {
            strLine += ':' + std::to_string(nLine) + ':' + std::to_string(nColumn);
        }
        strLine += std::string(": ") + pszLevel + ": " + strText;
        // The count includes the one described, so three findings end in "(3 elements in all)" and
        // a single one gets no suffix.
        if (nCount > 1) {
            strLine += " (" + std::to_string(nCount) + " " + pszUnit + " in all)";
        }
        // Pushes out buffered normal output first, so that the two streams keep their order when
        // they share a terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", strLine.c_str());
    }

    void LostText(const CMarkupScan* pScan, const stFinding& finding, const std::string& strName) const {
        Line(pScan, finding,
             "the text of <" + context.text.Document(strName) + "> beside its child elements is not written",
             "elements");
    }
};

// The elements of the tree whose value the writer leaves out, with the first
// one's name, for an input that cannot be looked at again.
stFinding LostTextInTree(COrvelTag1& root, std::string& strFirstName) {
    stFinding finding;
    CTagWalk walk(root);
    while (walk.Next()) {
        COrvelTag1& tag = walk.Tag();
        // Both children and a value are needed: <a>x<b/></a> counts, <a>x</a> does not.
        if (tag.GetTagMode() == ORVEL_TAGMODE_NORMAL && tag.GetTagCount(nullptr) > 0 &&
            !tag.GetValue().IsEmpty()) {
            if (finding.nCount == 0) {
                const CString strName = tag.GetName();
                strFirstName.assign(strName.GetString(), static_cast<std::size_t>(strName.GetLength()));
            }
            // The offset does not matter here: this finding is reported without a scan, and Line
            // then never reads it.
            finding.Add(0, 0, 0);
        }
    }
    return finding;
}
// What the read changed that the tree does not show, as the read recorded it:
// attribute values trimmed, attributes replaced by a later one of equal name.
long long ReportReadChanges(const stLossReport& report, const stOrvelReadRecord& record) {
    const CTerminalText& text = report.context.text;
    const auto names = [&text](const stOrvelFinding& finding) {
        return "the attribute " + text.Document(finding.strAttr.GetString(), finding.strAttr.GetLength()) +
               " of <" + text.Document(finding.strTag.GetString(), finding.strTag.GetLength()) + ">";
    };
    const stOrvelFinding& trimmed = record.aFinding[ORVEL_FINDING_TRIMMED_ATTR];
    report.LineAt(trimmed.nLine, trimmed.nColumn, trimmed.nCount,
                  "the value of " + names(trimmed) + " has white space at an end, which is not written",
                  "values");
    const stOrvelFinding& replaced = record.aFinding[ORVEL_FINDING_REPLACED_ATTR];
    report.LineAt(replaced.nLine, replaced.nColumn, replaced.nCount,
                  names(replaced) + " is given more than once: only its last value is written", "attributes");
    return trimmed.nCount + replaced.nCount;
}

// Tags whose markup would read back as another tree: reported without a position.
long long ReportUnreadableWrites(const stLossReport& report, COrvelTag1& root) {
    const stReadBackFinding unreadable = FindUnreadableWrites(root);
    stFinding finding;
    finding.nCount = unreadable.nCount;
    // The text is put together even when nothing was found, and adding a null pszWhy to a string
    // would be undefined, hence the fallback to "".
    report.Line(nullptr, finding,
                "<" + report.context.text.Document(unreadable.strFirstName) +
                    "> would not read back as written: " + (unreadable.pszWhy ? unreadable.pszWhy : ""),
                "tags");
    return unreadable.nCount;
}
}  // namespace

// Call it after the read, whose record it uses. A document without a root tag gives 0 and no
// message.
long long ReportWriteLoss(const CToolContext& context, CToolDocument& doc, const CInputFile& file,
                          bool bAsErrors) {
    const stLossReport report{context, file.strLabel.c_str(), bAsErrors ? "error" : "warning"};
    COrvelTag1* pRoot = nullptr;
    if (!doc.GetRootTag(&pRoot) || pRoot == nullptr) {
        return 0;
    }
    CTagPtr root(pRoot);
    std::string strInput;
    // Taken when the input cannot be read again, as with a pipe. Changed references are neither
    // reported nor counted on this path.
    if (!ReadFileBytes(file.strPath.c_str(), strInput)) {
        std::string strName;
        const stFinding lost = LostTextInTree(*root, strName);
        report.LostText(nullptr, lost, strName);
        return lost.nCount + ReportReadChanges(report, doc.ReadRecord()) +
               ReportUnreadableWrites(report, *root);
    }
    // The scan is given a pointer to strInput's bytes, so strInput must stay unchanged while scan
    // is in use.
    CMarkupScan scan(strInput.data(), strInput.size());
    // The line count is handed on only when the scan succeeds; what it found is reported either
    // way.
    if (scan.Run()) {
        doc.SetLineCount(scan.Lines());
    }
    report.LostText(&scan, scan.LostText(), scan.Text(scan.LostText()));
    const stFinding& references = scan.ChangedReferences();
    // The guard also protects substr(1) below, which throws on an empty string.
    if (references.nCount > 0) {
        // The reference starts with its "&", which is written as "&amp;".
        const std::string strReference = context.text.Document(scan.Text(references));
        // For example, &nbsp; is reported as written &amp;nbsp; since substr(1) drops the "&" that
        // "&amp;" replaces.
        report.Line(&scan, references,
                    "the reference " + strReference + " is written as &amp;" + strReference.substr(1),
                    "references");
    }
    return scan.LostText().nCount + references.nCount + ReportReadChanges(report, doc.ReadRecord()) +
           ReportUnreadableWrites(report, *root);
}

// True tells the caller not to write. Without --in-place, with --force or with no losses it
// returns false and prints nothing.
bool RefusesInPlace(const CToolContext& context, const char* pszFile, long long nLosses) {
    if (!context.options.bInPlace || context.options.bForce || nLosses == 0) {
        return false;
    }
    ReportToolFailure(context, pszFile,
                      "left unchanged: the new text would lose or change text (--force writes it)");
    return true;
}
