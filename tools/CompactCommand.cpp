// SPDX-License-Identifier: MIT
// compact FILE [-o OUT]: the string form, the whole document on one line.
// OUT receives exactly the markup; standard output gets a final line feed, as
// a line of text on a terminal or in a pipe should have.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "LossReport.h"
#include "OutputFiles.h"
#include "ReplacementFile.h"
#include "ToolCommands.h"
#include "ToolDocument.h"

namespace {
const char kStdoutLabel[] = "standard output";

// Writes the markup and, for standard output, a line feed after it.
int WriteMarkup(const CToolContext& context, const CString& strMarkup, int fd, bool bLineFeed,
                const char* pszLabel) {
    const long long nLength = strMarkup.GetLength();
    bool bOk;
    {
        CProgressBar progress(CProgressBar::Wanted(context.options.bQuiet, nLength), "writing", nLength,
                              false);
        bOk = WriteAll(fd, strMarkup.GetString(), static_cast<std::size_t>(nLength), &progress) &&
              (!bLineFeed || WriteAll(fd, "\n", 1, nullptr));
    }
    return bOk ? 0 : ReportWriteFailure(context, pszLabel, errno);
}

int WriteToStdout(const CToolContext& context, const CString& strMarkup) {
    if (std::fflush(stdout) != 0) {
        return ReportWriteFailure(context, kStdoutLabel, errno);
    }
    return WriteMarkup(context, strMarkup, kStandardOutput, true, kStdoutLabel);
}

// -o OUT: exactly the markup; "-" or another name of standard output writes
// there, at its own offset.
int WriteToFile(const CToolContext& context, const CString& strMarkup, const char* pszOut) {
    if (std::strcmp(pszOut, "-") == 0 || IsStandardOutput(pszOut)) {
        return WriteToStdout(context, strMarkup);
    }
    const int fd = OpenOutputFile(pszOut);
    if (fd < 0) {
        ReportSystemFailure(context, pszOut, "cannot open for writing");
        return 2;
    }
    int nStatus = WriteMarkup(context, strMarkup, fd, false, pszOut);
    if (!CloseOutputFile(fd) && nStatus == 0) {
        nStatus = ReportWriteFailure(context, pszOut, errno);
    }
    return nStatus;
}

// --in-place: exactly the markup, as -o writes it, replacing the file as format --in-place does.
int WriteInPlace(const CToolContext& context, const CString& strMarkup, const CInPlaceTarget& target,
                 const char* pszFile) {
    return ReplaceInPlace(context, target, pszFile, [&](CToolOutput& output) {
        const bool bWritten =
            output.Write(strMarkup.GetString(), static_cast<std::size_t>(strMarkup.GetLength())) &&
            output.Flush();
        return bWritten ? 0 : ReportWriteFailure(context, pszFile, output.Error());
    });
}
}  // namespace

int RunCompact(const CToolContext& toolContext) {
    const CToolOptions& options = toolContext.options;
    const char* pszFile = options.arrFiles[0].c_str();
    CInPlaceTarget target;
    CInputFile file;
    int nStatus = 0;
    if (!OpenFormatInput(toolContext, pszFile, target, file, nStatus)) {
        return nStatus;
    }
    const CFileScope scope(toolContext, file);
    const CToolContext& context = scope.Context();
    CToolDocumentPtr doc = ReadInputDocument(context, file, nStatus);
    if (!doc) {
        return nStatus;
    }
    if (RefusesInPlace(context, pszFile, ReportWriteLoss(context, *doc, file, false))) {
        return 1;
    }
    CString strMarkup;
    if (!doc->WriteString(strMarkup)) {
        return ReportDocumentFailure(context, *doc, file.strLabel.c_str());
    }
    if (options.bInPlace) {
        return WriteInPlace(context, strMarkup, target, pszFile);
    }
    return options.bHasOutput ? WriteToFile(context, strMarkup, options.strOutput.c_str())
                              : WriteToStdout(context, strMarkup);
}
