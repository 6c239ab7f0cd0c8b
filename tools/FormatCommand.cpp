// format FILE [-o OUT | --in-place] [--eol ...]: the file form, four spaces a
// level, written by the document's WriteFile.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "OutputFiles.h"
#include "ToolCommands.h"
#include "ToolDocument.h"

namespace {
const char kStdoutLabel[] = "standard output";

// Writes the document to pszTarget; on failure reports it under pszLabel. The
// input's size stands in for the output's, which is known only at the end.
int WriteFormatted(const CToolContext& context, CToolDocument& doc, const char* pszTarget,
                   const char* pszLabel, bool bBarAllowed) {
    const long long nEstimate = doc.BytesRead();
    const bool bShow = bBarAllowed && CProgressBar::Wanted(context.options.bQuiet, nEstimate);
    int bWritten;
    {
        CProgressBar progress(bShow, "writing", nEstimate, true);
        doc.SetProgress(&progress);
        const ORVEL_CHARCODE eCharCode =
            context.options.nCodePage == 65001 ? ORVEL_CHARCODE_UTF8 : ORVEL_CHARCODE_SJIS;
        bWritten = doc.WriteFile(pszTarget, eCharCode, context.options.eEndOfLine);
        doc.SetProgress(nullptr);
    }
    return bWritten ? 0 : ReportDocumentFailure(context, doc, pszLabel);
}

int FormatToStdout(const CToolContext& context, CToolDocument& doc) {
    std::fflush(stdout);
    // On a terminal the markup itself shows the progress.
    const bool bBarAllowed = isatty(STDOUT_FILENO) != 1;
    if (StdoutReopensByName()) {
        return WriteFormatted(context, doc, "/dev/stdout", kStdoutLabel, bBarAllowed);
    }
    // A regular file (or a socket): written through a temporary file, then
    // appended at standard output's own offset.
    const char* pszTempFolder = getenv("TMPDIR");
    CTempFile temp;
    if (!temp.Create(pszTempFolder != nullptr && *pszTempFolder != 0 ? pszTempFolder : "/tmp", "orveltag")) {
        ReportSystemFailure(context, kStdoutLabel, "cannot create a temporary file");
        return 2;
    }
    const int nStatus = WriteFormatted(context, doc, temp.Path().c_str(), kStdoutLabel, bBarAllowed);
    if (nStatus != 0) {
        return nStatus;
    }
    if (!CopyFileTo(temp.Path().c_str(), STDOUT_FILENO)) {
        ReportSystemFailure(context, kStdoutLabel, "write failed");
        return 2;
    }
    return 0;
}

// Gives the new file the old one's owner and group where the system allows
// it (as root: both; otherwise the group, if the user is in it). Where it does
// not, the file becomes the user's, as any rewrite by the user would make it.
// True when the owner and the group were kept.
bool KeepOwner(const char* pszPath, const struct stat& st) {
    return chown(pszPath, st.st_uid, st.st_gid) == 0 ||
           (chown(pszPath, static_cast<uid_t>(-1), st.st_gid) == 0 && st.st_uid == geteuid());
}

// Writes beside the file and renames over it only after a complete write.
// Reports the cause of a failure.
int ReplaceFormatted(const CToolContext& context, CToolDocument& doc, const char* pszFile) {
    char szReal[PATH_MAX];
    const std::string strTarget =
        realpath(pszFile, szReal) != nullptr ? szReal : pszFile;  // through symlinks
    struct stat st;
    if (stat(strTarget.c_str(), &st) != 0) {
        ReportSystemFailure(context, pszFile, "cannot look at the file");
        return 2;
    }
    CTempFile temp;
    if (!temp.Create(FolderOf(strTarget), "." + NameOf(strTarget))) {
        ReportSystemFailure(context, pszFile, "cannot create a temporary file beside it");
        return 2;
    }
    const int nStatus = WriteFormatted(context, doc, temp.Path().c_str(), pszFile, true);
    if (nStatus != 0) {
        return nStatus;
    }
    if (chmod(temp.Path().c_str(), st.st_mode & 07777) != 0) {
        ReportSystemFailure(context, pszFile, "cannot give the new file the old one's mode");
        return 2;
    }
    KeepOwner(temp.Path().c_str(), st);
    if (!temp.RenameTo(strTarget)) {
        ReportSystemFailure(context, pszFile, "cannot rename the new file over it");
        return 2;
    }
    return 0;
}

// --in-place: a failure leaves the original as it was, and says so.
int FormatInPlace(const CToolContext& context, CToolDocument& doc, const char* pszFile) {
    const int nStatus = ReplaceFormatted(context, doc, pszFile);
    if (nStatus != 0) {
        ReportToolFailure(context, pszFile, "left unchanged");
    }
    return nStatus;
}
}  // namespace

int RunFormat(const CToolContext& context) {
    const CToolOptions& options = context.options;
    const char* pszFile = options.arrFiles[0].c_str();
    int nStatus = 0;
    CToolDocumentPtr doc = ReadInputDocument(context, pszFile, nStatus);
    if (!doc) {
        return nStatus;
    }
    if (options.bInPlace) {
        return FormatInPlace(context, *doc, pszFile);
    }
    if (options.bHasOutput) {
        return WriteFormatted(context, *doc, options.strOutput.c_str(), options.strOutput.c_str(), true);
    }
    return FormatToStdout(context, *doc);
}
