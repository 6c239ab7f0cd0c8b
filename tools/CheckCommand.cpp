// SPDX-License-Identifier: MIT
// check FILE...: reads each file and says "FILE: ok, N tags" or why it failed.
// The read keeps no tree: what check tells comes from the read's record.
#include <algorithm>
#include <cstdio>

#include "LossReport.h"
#include "ToolCommands.h"
#include "ToolDocument.h"

namespace {
int CheckFile(const CToolContext& toolContext, const char* pszFile) {
    const CInputFile file = InputFile(pszFile);
    const CFileScope scope(toolContext, file);
    const CToolContext& context = scope.Context();
    int nStatus = 0;
    CToolDocumentPtr doc = ReadInputDocument(context, file, nStatus, kReadWithoutTree);
    if (!doc) {
        return nStatus;
    }
    if (ReportWriteLoss(context, *doc, file, context.options.bStrict) > 0 && context.options.bStrict) {
        return 1;
    }
    if (!context.options.bQuiet) {
        const long long nCount = doc->ReadRecord().nTags;
        std::printf("%s: ok, %lld %s\n", ShownFileName(file.strLabel).c_str(), nCount,
                    nCount == 1 ? "tag" : "tags");
    }
    return 0;
}
}  // namespace

int RunCheck(const CToolContext& context) {
    int nStatus = 0;
    for (const std::string& strFile : context.options.arrFiles) {
        // The largest status wins, and a file that fails does not keep the later ones from being
        // checked.
        nStatus = std::max(nStatus, CheckFile(context, strFile.c_str()));
    }
    return nStatus;
}
