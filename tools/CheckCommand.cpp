// check FILE...: reads each file and says "FILE: ok, N tags" or why it failed.
#include <algorithm>
#include <cstdio>

#include "TagWalk.h"
#include "ToolCommands.h"
#include "ToolDocument.h"
#include "WriteLoss.h"

namespace {
// Every tag of the tree, at every depth.
long long CountTags(COrvelTag1& root) {
    long long nCount = 0;
    CTagWalk walk(root);
    while (walk.Next()) {
        ++nCount;
    }
    return nCount;
}

int CheckFile(const CToolContext& toolContext, const char* pszFile) {
    const CInputFile file = InputFile(pszFile);
    const CFileScope scope(toolContext, file);
    const CToolContext& context = scope.Context();
    int nStatus = 0;
    CToolDocumentPtr doc = ReadInputDocument(context, file, nStatus);
    if (!doc) {
        return nStatus;
    }
    COrvelTag1* pRoot = nullptr;
    if (!doc->GetRootTag(&pRoot) || pRoot == nullptr) {
        return ReportDocumentFailure(context, *doc, file.strLabel.c_str());
    }
    CTagPtr root(pRoot);
    const long long nCount = CountTags(*root);
    if (ReportWriteLoss(context, *doc, file, context.options.bStrict) > 0 && context.options.bStrict) {
        return 1;
    }
    if (!context.options.bQuiet) {
        std::printf("%s: ok, %lld %s\n", ShownFileName(file.strLabel).c_str(), nCount,
                    nCount == 1 ? "tag" : "tags");
    }
    return 0;
}
}  // namespace

int RunCheck(const CToolContext& context) {
    int nStatus = 0;
    for (const std::string& strFile : context.options.arrFiles) {
        nStatus = std::max(nStatus, CheckFile(context, strFile.c_str()));
    }
    return nStatus;
}
