// SPDX-License-Identifier: MIT
// format FILE [-o OUT | --in-place] [--eol ...]: the file form, four spaces a
// level, made by the document's WriteFile. Its lines go to a descriptor the
// tool holds (CToolOutput), so that a failed write is told in the system's
// words, standard output is never opened again by name, and the replacement
// file of --in-place is reached through its descriptor only.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "LossReport.h"
#include "OutputFiles.h"
#include "ReplacementFile.h"
#include "ToolCommands.h"
#include "ToolDocument.h"

namespace {
const char kStdoutLabel[] = "standard output";

ORVEL_CHARCODE CharCode(const CToolContext& context) {
    return context.nCodePage == 65001 ? ORVEL_CHARCODE_UTF8 : ORVEL_CHARCODE_SJIS;
}

// Writes the document through WriteFile with its lines going to output (the
// library's own file is the null device); on failure reports it under
// pszLabel. A large input gets a bar of the bytes written, with the share of
// the lines written where the tree's line count is known: the output's size
// is known only at the end.
int WriteFormatted(const CToolContext& context, CToolDocument& doc, CToolOutput& output, const char* pszLabel,
                   bool bBarAllowed) {
    const bool bShow = bBarAllowed && CProgressBar::Wanted(context.options.bQuiet, doc.BytesRead());
    int bWritten;
    {
        CProgressBar progress(bShow, "writing", CProgressBar::kUnknownTotal, false);
        progress.CountLines(doc.LineCount());
        doc.SetProgress(&progress);
        doc.SetOutput(&output);
        bWritten =
            doc.WriteFile(NullDevicePath(), CharCode(context), context.options.eEndOfLine) && output.Flush();
        doc.SetOutput(nullptr);
        doc.SetProgress(nullptr);
    }
    if (bWritten) {
        return 0;
    }
    return output.Error() != 0 ? ReportWriteFailure(context, pszLabel, output.Error())
                               : ReportDocumentFailure(context, doc, pszLabel);
}

// Standard output, at its own offset: appended to a file the shell opened
// with >>, after what the tool printed before; never opened again by name.
int FormatToStdout(const CToolContext& context, CToolDocument& doc) {
    if (std::fflush(stdout) != 0) {
        return ReportWriteFailure(context, kStdoutLabel, errno);
    }
    CToolOutput output(kStandardOutput);
    // On a terminal the markup itself shows the progress.
    return WriteFormatted(context, doc, output, kStdoutLabel, !IsTerminal(kStandardOutput));
}

// -o OUT: opened, locked and emptied by the tool as WriteFile would.
int FormatToFile(const CToolContext& context, CToolDocument& doc, const char* pszOut) {
    if (std::strcmp(pszOut, "-") == 0 || IsStandardOutput(pszOut)) {
        return FormatToStdout(context, doc);
    }
    const int fd = OpenOutputFile(pszOut);
    if (fd < 0) {
        // The library tries the name itself, so that the failure is told in
        // its words (ECT030), with the system's reason after them.
        const std::string strReason =
            errno == EWOULDBLOCK ? "locked by another program" : std::strerror(errno);
        if (doc.WriteFile(pszOut, CharCode(context), context.options.eEndOfLine)) {
            return 0;
        }
        CVornErrorInfo info;
        doc.GetVornErrorInfo(info);
        return ReportDocumentFailure(context, doc, pszOut,
                                     info.strCode == "ECT030" ? strReason : std::string());
    }
    CToolOutput output(fd);
    int nStatus = WriteFormatted(context, doc, output, pszOut, true);
    if (!CloseOutputFile(fd) && nStatus == 0) {
        nStatus = ReportWriteFailure(context, pszOut, errno);
    }
    return nStatus;
}

}  // namespace

namespace {
// ReplaceWithText's status when another program changed the target meanwhile.
const int kTargetChanged = -1;

// Writes a new file beside the target and renames it over the target only
// after a complete write. Reports the cause of a failure.
int ReplaceWithText(const CToolContext& context, const CInPlaceTarget& target, const char* pszFile,
                    const CWriteNewText& write) {
    CReplacementFile replacement;
    if (!replacement.Create(target)) {
        ReportSystemFailure(context, pszFile, "cannot create a temporary file beside it");
        return 2;
    }
    CToolOutput output(replacement.Descriptor());
    const int nStatus = write(output);
    if (nStatus != 0) {
        return nStatus;
    }
    if (const char* pszFailed = replacement.Replace(target)) {
        if (replacement.TargetChanged()) {
            ReportToolFailure(context, pszFile,
                              std::string(pszFailed) + ": left as it is now, the new text is not written");
            return kTargetChanged;
        }
        ReportSystemFailure(context, pszFile, pszFailed);
        return 2;
    }
    return 0;
}
}  // namespace

int ReplaceInPlace(const CToolContext& context, const CInPlaceTarget& target, const char* pszFile,
                   const CWriteNewText& write) {
    const int nStatus = ReplaceWithText(context, target, pszFile, write);
    if (nStatus == kTargetChanged) {
        return 1;
    }
    if (nStatus != 0) {
        ReportToolFailure(context, pszFile, "left unchanged");
    }
    return nStatus;
}

bool OpenFormatInput(const CToolContext& context, const char* pszFile, CInPlaceTarget& target,
                     CInputFile& file, int& nStatus) {
    if (!context.options.bInPlace) {
        file = InputFile(pszFile);
        return true;
    }
    const CInPlaceTarget::EOpen eOpen = target.Open(pszFile);
    const int nOpenError = errno;
    switch (eOpen) {
        case CInPlaceTarget::kOpened:
            file = CInputFile{target.ReadPath(), pszFile, nullptr};
            return true;
        case CInPlaceTarget::kNotRegular:
            ReportToolFailure(context, pszFile,
                              std::string("not a regular file (") + target.Kind() + "), left unchanged");
            nStatus = 2;
            return false;
        case CInPlaceTarget::kFailed:
            break;
    }
    // Read by name, so that the library tells the failure; should the file
    // open now, it is still not replaced.
    if (ReadInputDocument(context, InputFile(pszFile), nStatus)) {
        errno = nOpenError;
        ReportSystemFailure(context, pszFile, "cannot look at the file");
        nStatus = 2;
    }
    return false;
}

int WriteFormattedDocument(const CToolContext& context, CToolDocument& doc, const CInPlaceTarget& target,
                           const char* pszFile) {
    const CToolOptions& options = context.options;
    if (options.bInPlace) {
        return ReplaceInPlace(context, target, pszFile, [&](CToolOutput& output) {
            return WriteFormatted(context, doc, output, pszFile, true);
        });
    }
    if (options.bHasOutput) {
        return FormatToFile(context, doc, options.strOutput.c_str());
    }
    return FormatToStdout(context, doc);
}

int RunFormat(const CToolContext& toolContext) {
    const char* pszFile = toolContext.options.arrFiles[0].c_str();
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
    return WriteFormattedDocument(context, *doc, target, pszFile);
}
