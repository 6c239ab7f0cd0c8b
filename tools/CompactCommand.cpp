// compact FILE [-o OUT]: the string form, the whole document on one line.
// OUT receives exactly the markup; standard output gets a final line feed, as
// a line of text on a terminal or in a pipe should have.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "OutputFiles.h"
#include "ToolCommands.h"
#include "ToolDocument.h"

namespace {
int WriteToFile(const CToolContext& context, const CString& strMarkup, const char* pszOut) {
    const int fd = open(pszOut, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        ReportSystemFailure(context, pszOut, "cannot open for writing");
        return 2;
    }
    const long long nLength = strMarkup.GetLength();
    bool bOk;
    {
        CProgressBar progress(CProgressBar::Wanted(context.options.bQuiet, nLength), "writing", nLength,
                              false);
        bOk = WriteAll(fd, strMarkup.GetString(), static_cast<std::size_t>(nLength), &progress);
    }
    if (!bOk) {
        const int nError = errno;
        close(fd);
        errno = nError;
    } else {
        bOk = close(fd) == 0;
    }
    if (!bOk) {
        ReportSystemFailure(context, pszOut, "write failed");
        return 2;
    }
    return 0;
}

int WriteToStdout(const CToolContext& context, const CString& strMarkup) {
    std::fflush(stdout);
    if (!WriteAll(STDOUT_FILENO, strMarkup.GetString(), static_cast<std::size_t>(strMarkup.GetLength()),
                  nullptr) ||
        !WriteAll(STDOUT_FILENO, "\n", 1, nullptr)) {
        ReportSystemFailure(context, "standard output", "write failed");
        return 2;
    }
    return 0;
}
}  // namespace

int RunCompact(const CToolContext& context) {
    const CToolOptions& options = context.options;
    const char* pszFile = options.arrFiles[0].c_str();
    int nStatus = 0;
    CToolDocumentPtr doc = ReadInputDocument(context, pszFile, nStatus);
    if (!doc) {
        return nStatus;
    }
    CString strMarkup;
    if (!doc->WriteString(strMarkup)) {
        return ReportDocumentFailure(context, *doc, pszFile);
    }
    return options.bHasOutput ? WriteToFile(context, strMarkup, options.strOutput.c_str())
                              : WriteToStdout(context, strMarkup);
}
