// SPDX-License-Identifier: MIT
// convert FILE --to CP [-o OUT | --in-place] [--eol ...]: the document in
// another code page, converted tag by tag through the tree (names, attribute
// names and values, values, comments) and written as format writes it; the
// encoding of its XML declaration follows. A character that the target
// cannot hold is an error with its place, and nothing is written.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CodePageConverter.h"
#include "CodePages.h"
#include "LossReport.h"
#include "ReplacementFile.h"
#include "TagWalk.h"
#include "ToolCommands.h"
#include "ToolDocument.h"

namespace {
// The texts of one tree in the target code page, up to the first that fails.
struct stConversion {
    CCodePageConverter& converter;
    int nSourceCodePage;
    bool bFailed = false;
    std::string strFailed;      // the first character that failed, as the source holds it
    long long nFailedTag = -1;  // the tag that holds it: its place in document order
    std::string strOut;

    // The text converted into strOut: true; false after noting the failure.
    bool Convert(const CString& strText) {
        const long long nBad =
            converter.Convert(strText.GetString(), static_cast<std::size_t>(strText.GetLength()), strOut);
        if (nBad < 0) {
            return true;
        }
        bFailed = true;
        const char* p = strText.GetString() + nBad;
        strFailed.assign(p, CharacterLength(p, static_cast<std::size_t>(strText.GetLength() - nBad)));
        return false;
    }

    // The bytes of the character at p, at most n.
    std::size_t CharacterLength(const char* p, std::size_t n) const {
        const unsigned char c = static_cast<unsigned char>(*p);
        std::size_t nLength = 1;
        if (nSourceCodePage == 65001) {
            nLength = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        } else if (OrvelIsLeadByte(c)) {
            nLength = 2;
        }
        return nLength < n ? nLength : n;
    }
};

// Sets the tag's attributes from the source's, converted; with pszEncoding,
// as the XML declaration's: version first, then the encoding, then the rest.
bool CopyAttributes(COrvelTag1& source, COrvelTag1& target, stConversion& conversion,
                    const char* pszEncoding) {
    CString strName;
    CString strValue;
    if (pszEncoding != nullptr) {
        if (source.IsAttrExist("version")) {
            target.SetAttr("version", source.GetAttr("version"));
        }
        target.SetAttr("encoding", pszEncoding);
    }
    for (int i = 0; source.GetAttr(i, strName, strValue); ++i) {
        if (pszEncoding != nullptr &&
            (std::strcmp(strName, "version") == 0 || std::strcmp(strName, "encoding") == 0)) {
            continue;
        }
        if (!conversion.Convert(strName)) {
            return false;
        }
        const std::string strTargetName = conversion.strOut;
        if (!conversion.Convert(strValue)) {
            return false;
        }
        target.SetAttr(strTargetName.c_str(), conversion.strOut.c_str());
    }
    return true;
}

bool IsDeclaration(COrvelTag1& tag) {
    return tag.GetTagMode() == ORVEL_TAGMODE_CONTROL && std::strcmp(tag.GetName(), "xml") == 0;
}

// Whether a top-level tag is an XML declaration (<?xml ...?>), first or not.
bool HasDeclaration(COrvelTag1& root) {
    bool bDeclared = false;
    COrvelTag1* pTag = nullptr;
    for (int i = 0; !bDeclared && root.GetTag(i, &pTag); ++i) {
        bDeclared = IsDeclaration(*pTag);
        pTag->Release();
    }
    return bDeclared;
}

// Builds under targetRoot the converted copy of the tree under sourceRoot: true;
// false at the first text the target cannot hold. The value of an element
// with children, which is not written, is left out. Each top-level XML
// declaration names the target's encoding; a document without one gets one
// first, unless the target is UTF-8.
bool CopyConverted(COrvelTag1& sourceRoot, COrvelTag1& targetRoot, stConversion& conversion,
                   const stCodePage& target) {
    if (!HasDeclaration(sourceRoot) && target.nNumber != 65001) {
        // UTF-8 is what a document without a declaration is taken to be.
        COrvelTag1* pDeclaration = nullptr;
        if (targetRoot.AddTag("xml", &pDeclaration)) {
            CTagPtr declaration(pDeclaration);
            declaration->SetTagMode(ORVEL_TAGMODE_CONTROL);
            declaration->SetAttr("version", "1.0");
            declaration->SetAttr("encoding", target.pszDeclared);
        }
    }
    targetRoot.AddRef();
    std::vector<CTagPtr> arrOpen;  // the target's tags open at each depth, its root first
    arrOpen.emplace_back(&targetRoot);
    CTagWalk walk(sourceRoot);
    for (long long nTag = 0; walk.Next(); ++nTag) {
        conversion.nFailedTag = nTag;
        COrvelTag1& source = walk.Tag();
        arrOpen.resize(static_cast<std::size_t>(walk.Depth()));
        const ORVEL_TAGMODE eMode = source.GetTagMode();
        if (!conversion.Convert(source.GetName())) {
            return false;
        }
        COrvelTag1* pTag = nullptr;
        if (!arrOpen.back()->AddTag(conversion.strOut.c_str(), &pTag)) {
            return false;
        }
        CTagPtr tag(pTag);
        tag->SetTagMode(eMode);
        const bool bDeclaration = walk.Depth() == 1 && IsDeclaration(source);
        if (!CopyAttributes(source, *tag, conversion, bDeclaration ? target.pszDeclared : nullptr)) {
            return false;
        }
        if (eMode == ORVEL_TAGMODE_NORMAL && source.GetTagCount(nullptr) == 0) {
            if (!conversion.Convert(source.GetValue())) {
                return false;
            }
            tag->SetValue(conversion.strOut.c_str());
        }
        arrOpen.push_back(std::move(tag));
    }
    return true;
}

// The first character from nOffset on that the conversion refuses, in the
// input looked at again block by block: its offset, and its bytes in
// strCharacter; -1 when none is found.
long long FindUnconvertible(const CInputFile& file, long long nOffset, const stConversion& conversion,
                            std::string& strCharacter) {
    std::vector<char> arrBlock(64 * 1024);
    std::string strScratch;
    for (;;) {
        const long long nRead = ReadInputBytes(file, nOffset, arrBlock.data(), arrBlock.size());
        if (nRead <= 0) {
            return -1;
        }
        const std::size_t n = static_cast<std::size_t>(nRead);
        strScratch.clear();
        const long long nBad = conversion.converter.Convert(arrBlock.data(), n, strScratch);
        const bool bWhole = n < arrBlock.size();  // the input ends in this block
        if (nBad >= 0 && (bWhole || n - static_cast<std::size_t>(nBad) > 4)) {
            const char* p = arrBlock.data() + nBad;
            strCharacter.assign(p, conversion.CharacterLength(p, n - static_cast<std::size_t>(nBad)));
            return nOffset + nBad;
        }
        if (bWhole) {
            return -1;
        }
        // A character that the block's end may cut is looked at again in the next.
        nOffset += nBad >= 0 ? nBad : nRead;
    }
}

// The 1-based line and byte column of an offset of the input, its line feeds
// counted block by block.
bool InputPlace(const CInputFile& file, long long nOffset, long long& nLine, long long& nColumn) {
    std::vector<char> arrBlock(64 * 1024);
    long long nAt = 0;
    long long nLineStart = 0;
    nLine = 1;
    while (nAt < nOffset) {
        const std::size_t nAsk = static_cast<std::size_t>(
            std::min<long long>(nOffset - nAt, static_cast<long long>(arrBlock.size())));
        const long long nRead = ReadInputBytes(file, nAt, arrBlock.data(), nAsk);
        if (nRead <= 0) {
            return false;
        }
        for (long long i = 0; i < nRead; ++i) {
            if (arrBlock[static_cast<std::size_t>(i)] == '\n') {
                ++nLine;
                nLineStart = nAt + i + 1;
            }
        }
        nAt += nRead;
    }
    nColumn = nOffset - nLineStart + 1;
    return true;
}

// Says where the first character the target cannot hold stands: in the tag
// that holds it, from the offset the read kept of it, else without a place.
int ReportUnconvertible(const CToolContext& context, const CToolDocument& source, const CInputFile& file,
                        stConversion& conversion, const stCodePage& target) {
    if (context.options.bQuiet) {
        return 1;
    }
    std::string strPlace = ShownFileName(file.strLabel);
    std::string strCharacter = conversion.strFailed;
    const CArray<long long>& arrStart = source.ReadRecord().arrTagStart;
    if (conversion.nFailedTag >= 0 && conversion.nFailedTag < arrStart.GetSize()) {
        std::string strFound;
        const long long nAt =
            FindUnconvertible(file, arrStart[static_cast<int>(conversion.nFailedTag)], conversion, strFound);
        long long nLine = 0;
        long long nColumn = 0;
        if (nAt >= 0 && InputPlace(file, nAt, nLine, nColumn)) {
            strPlace += ':' + std::to_string(nLine) + ':' + std::to_string(nColumn);
            strCharacter = strFound;
        }
    }
    // Not even a character of the source, or one the target has no form for.
    CCodePageConverter toUtf8(conversion.nSourceCodePage, 65001);
    std::string strUtf8;
    const bool bValid =
        toUtf8.IsOpen() && toUtf8.Convert(strCharacter.data(), strCharacter.size(), strUtf8) < 0;
    const std::string strShown = "\"" + context.text.Document(strCharacter) + "\"";
    const std::string strText =
        bValid ? strShown + " cannot be written in code page " + std::to_string(target.nNumber) + " (" +
                     target.pszDeclared + ")"
               : strShown + " is not a character of code page " + std::to_string(conversion.nSourceCodePage);
    ReportToolFailure(context, strPlace.c_str(), "error: " + strText + "; nothing written");
    return 1;
}
}  // namespace

int RunConvert(const CToolContext& toolContext) {
    const CToolOptions& options = toolContext.options;
    const char* pszFile = options.arrFiles[0].c_str();
    CInPlaceTarget inPlace;
    CInputFile file;
    int nStatus = 0;
    if (!OpenFormatInput(toolContext, pszFile, inPlace, file, nStatus)) {
        return nStatus;
    }
    const CFileScope scope(toolContext, file);
    const CToolContext& context = scope.Context();
    const stCodePage* pTarget = FindCodePage(options.nTargetCodePage);
    CCodePageConverter converter(context.nCodePage, options.nTargetCodePage);
    if (pTarget == nullptr || !converter.IsOpen()) {
        ReportToolFailure(context, file.strLabel.c_str(),
                          "cannot convert from code page " + std::to_string(context.nCodePage) + " to " +
                              std::to_string(options.nTargetCodePage));
        return 2;
    }
    CToolDocumentPtr source = ReadInputDocument(context, file, nStatus, kReadTreeAndTagStarts);
    if (!source) {
        return nStatus;
    }
    if (RefusesInPlace(context, pszFile, ReportWriteLoss(context, *source, file, false))) {
        return 1;
    }
    CToolDocumentPtr target = NewToolDocument(context);
    COrvelTag1* pSourceRoot = nullptr;
    COrvelTag1* pTargetRoot = nullptr;
    if (!target || !source->GetRootTag(&pSourceRoot) || pSourceRoot == nullptr) {
        return ReportDocumentFailure(context, *source, file.strLabel.c_str());
    }
    CTagPtr sourceRoot(pSourceRoot);
    if (!target->GetRootTag(&pTargetRoot) || pTargetRoot == nullptr) {
        return ReportDocumentFailure(context, *target, file.strLabel.c_str());
    }
    CTagPtr targetRoot(pTargetRoot);
    target->TakeSizesOf(*source);
    stConversion conversion{converter, context.nCodePage, false, std::string(), -1, std::string()};
    if (!CopyConverted(*sourceRoot, *targetRoot, conversion, *pTarget)) {
        return conversion.bFailed ? ReportUnconvertible(context, *source, file, conversion, *pTarget) : 2;
    }
    // Written as the target's bytes; the messages stay those of the source's code page.
    const CToolContext targetContext{context.options, context.text, pTarget->nNumber};
    return WriteFormattedDocument(targetContext, *target, inPlace, pszFile);
}
