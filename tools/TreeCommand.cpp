// SPDX-License-Identifier: MIT
// tree FILE [--find NAME]: an outline of what the parser made of the file, one
// tag a line, or only the paths of the tags of one name. After a markup error
// the outline shows the tags read before it, then the error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TagWalk.h"
#include "ToolCommands.h"
#include "ToolDocument.h"

namespace {
const std::size_t kShownValueBytes = 40;
// Deeper tags show their depth as a number instead of 2 spaces a level.
const int kMaxIndentedDepth = 100;

// A value, comment text or attribute value, shortened to kShownValueBytes
// without cutting a character, in double quotes.
std::string Quoted(const CTerminalText& text, const CString& strValue) {
    const std::size_t nLength = static_cast<std::size_t>(strValue.GetLength());
    const std::size_t nShown = text.DocumentPrefix(strValue.GetString(), nLength, kShownValueBytes);
    std::string strOut = "\"";
    strOut += text.Outline(strValue.GetString(), nShown, CTerminalText::EOutline::Quoted);
    strOut += nShown < nLength ? "...\"" : "\"";
    return strOut;
}

std::string Shown(const CTerminalText& text, const CString& strName) {
    return text.Outline(strName.GetString(), static_cast<std::size_t>(strName.GetLength()),
                        CTerminalText::EOutline::Name);
}

// "element NAME a="1" = "value"", "control NAME ...", "comment "text"".
std::string OutlineLine(const CTerminalText& text, COrvelTag1& tag, int nDepth) {
    std::string strLine = nDepth <= kMaxIndentedDepth
                              ? std::string(static_cast<std::size_t>(2 * (nDepth - 1)), ' ')
                              : std::to_string(nDepth) + ": ";
    const ORVEL_TAGMODE eMode = tag.GetTagMode();
    switch (eMode) {
        case ORVEL_TAGMODE_NORMAL:
            strLine += "element " + Shown(text, tag.GetName());
            break;
        case ORVEL_TAGMODE_CONTROL:
            strLine += "control " + Shown(text, tag.GetName());
            break;
        case ORVEL_TAGMODE_COMMENT:
            strLine += "comment " + Quoted(text, tag.GetName());
            break;
        default:
            strLine +=
                "tag of kind " + std::to_string(static_cast<int>(eMode)) + " " + Shown(text, tag.GetName());
            break;
    }
    CString strName;
    CString strValue;
    for (int i = 0; tag.GetAttr(i, strName, strValue); ++i) {
        strLine += " " + Shown(text, strName) + "=" + Quoted(text, strValue);
    }
    const CString strTagValue = tag.GetValue();
    if (!strTagValue.IsEmpty()) {
        strLine += " = " + Quoted(text, strTagValue);
    }
    return strLine;
}

void PrintOutline(const CTerminalText& text, COrvelTag1& root) {
    CTagWalk walk(root);
    while (walk.Next()) {
        const std::string strLine = OutlineLine(text, walk.Tag(), walk.Depth());
        std::fwrite(strLine.data(), 1, strLine.size(), stdout);
        std::fputc('\n', stdout);
    }
}

// Prints "/a/b/c" for each tag named strFind, compared as the document
// compares names: exactly, or without regard to case with --no-case. Returns
// the number of paths printed.
long long PrintPaths(const CToolContext& context, COrvelTag1& root, const std::string& strFind) {
    std::string strPath;               // the current tag's path, document bytes
    std::vector<std::size_t> arrEnds;  // end of each ancestor's part of strPath
    long long nFound = 0;
    CTagWalk walk(root);
    while (walk.Next()) {
        const std::size_t nDepth = static_cast<std::size_t>(walk.Depth());
        arrEnds.resize(nDepth);
        strPath.resize(nDepth > 1 ? arrEnds[nDepth - 2] : 0);
        const CString strName = walk.Tag().GetName();
        strPath += '/';
        strPath.append(strName.GetString(), static_cast<std::size_t>(strName.GetLength()));
        arrEnds[nDepth - 1] = strPath.size();
        const bool bMatch = context.options.bNoCase ? OrvelCompareNoCase(strName, strFind.c_str()) == 0
                                                    : std::strcmp(strName, strFind.c_str()) == 0;
        if (bMatch) {
            const std::string strShown = context.text.Document(strPath);
            std::fwrite(strShown.data(), 1, strShown.size(), stdout);
            std::fputc('\n', stdout);
            ++nFound;
        }
    }
    return nFound;
}
}  // namespace

// Exits 1 when --find finds nothing in a file read whole, as grep does.
int RunTree(const CToolContext& toolContext) {
    const CInputFile file = InputFile(toolContext.options.arrFiles[0].c_str());
    const CFileScope scope(toolContext, file);
    const CToolContext& context = scope.Context();
    CToolDocumentPtr doc = NewToolDocument(context);
    if (!doc) {
        return 2;
    }
    const bool bRead = ReadToolDocument(context, *doc, file);
    COrvelTag1* pRoot = nullptr;
    if (!doc->GetRootTag(&pRoot) || pRoot == nullptr) {
        return ReportDocumentFailure(context, *doc, file.strLabel.c_str());
    }
    CTagPtr root(pRoot);
    long long nFound = 1;
    if (context.options.bFind) {
        nFound = PrintPaths(context, *root, context.text.ToDocument(context.options.strFind.c_str()));
    } else {
        PrintOutline(context.text, *root);
    }
    if (!bRead) {
        return ReportReadFailure(context, *doc, file);
    }
    return nFound > 0 ? 0 : 1;
}
