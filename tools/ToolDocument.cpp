// SPDX-License-Identifier: MIT
#include "ToolDocument.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ConstructNotes.h"
#include "FailureReasons.h"
#include "FileBytes.h"
#include "OrvelReportWords.h"

int CToolDocument::ReadFileData(int nSize) {
    // The base class does the reading; its result goes back unchanged, and zero or a negative
    // result leaves the count and the bar alone.
    const int nRead = COrvelDocument1::ReadFileData(nSize);
    if (nRead > 0) {
        m_nBytesRead += nRead;
        if (m_pProgress != nullptr) {
            m_pProgress->Add(nRead);
        }
    }
    return nRead;
}

int CToolDocument::WriteFileLineData(const char* pszLine) {
    const std::size_t nLength = std::strlen(pszLine);
    // With an output set, the base's own write is bypassed, so the line goes to one place only.
    // The bar advances only after a nonzero result, so a failed line is not counted.
    const int nResult = m_pOutput != nullptr ? m_pOutput->Write(pszLine, nLength)
                                             : COrvelDocument1::WriteFileLineData(pszLine);
    if (nResult && m_pProgress != nullptr) {
        m_pProgress->AddLine(static_cast<long long>(nLength));
    }
    return nResult;
}

CToolDocumentPtr NewToolDocument(const CToolContext& context) {
    CToolDocumentPtr doc(new CToolDocument);
    doc->SetReadThreads(context.options.nReadThreads);
    if (!doc->Initialize(context.options.bNoCase ? 1 : 0, ORVEL_SPACEMODE_TRIM)) {
        ReportDocumentFailure(context, *doc, "orveltag");
        return nullptr;
    }
    return doc;
}

bool ReadToolDocument(const CToolContext& context, CToolDocument& doc, const CInputFile& file) {
    const long long nSize = RegularFileSize(file.strPath.c_str());
    CProgressBar progress(CProgressBar::Wanted(context.options.bQuiet, nSize), "reading", nSize, false);
    doc.SetProgress(&progress);
    const int bRead = doc.ReadFile(file.strPath.c_str());
    // The bar lives in this function's frame, so the document must not keep its address after the
    // return.
    doc.SetProgress(nullptr);
    return bRead != 0;
}

namespace {
// After a markup error: "FILE: note: ..." where the input holds a construct
// that tag documents do not have.
void ReportConstructNote(const CToolContext& context, const COrvelDocument1& doc, const CInputFile& file) {
    CVornErrorInfo info;
    long long nOffset = 0;
    long long nLine = 0;
    long long nColumn = 0;
    if (context.options.bQuiet || !doc.GetVornErrorInfo(info) ||
        !doc.GetErrorPosition(nOffset, nLine, nColumn)) {
        return;
    }
    const std::string strNote = ConstructNote(info.strCode, nOffset, file);
    if (!strNote.empty()) {
        std::fprintf(stderr, "%s: note: %s\n", ShownFileName(file.strLabel).c_str(), strNote.c_str());
    }
}
}  // namespace

int ReportReadFailure(const CToolContext& context, const CToolDocument& doc, const CInputFile& file) {
    const char* pszLabel = file.strLabel.c_str();
    CVornErrorInfo info;
    if (doc.GetVornErrorInfo(info)) {
        // The library says that the file could not be opened; the system says why.
        const std::string strReason =
            info.strCode == "ECT020" ? ReadFailureReason(file.strPath.c_str()) : std::string();
        const int nStatus = ReportDocumentFailure(context, doc, pszLabel, strReason);
        ReportConstructNote(context, doc, file);
        return nStatus;
    }
    // A failure without a report: the file held nothing, or no memory was left for it.
    if (doc.BytesRead() == 0) {
        ReportToolFailure(context, pszLabel, "empty file, no tags to read");
        return 1;
    }
    ReportToolFailure(context, pszLabel, "read failed (out of memory)");
    return 2;
}

namespace {
// A report in English: the library's English words, then what the message
// quotes of the document (an end tag's name, an attribute). Empty when the
// message is not one of the library's.
std::string EnglishMessage(const CTerminalText& text, const CVornErrorInfo& info) {
    const char* pszMessage = info.strMessage;
    stOrvelReportWords words;
    if (!OrvelFindReportWords(info.strCode, pszMessage, &words)) {
        return std::string();
    }
    std::string strOut = words.pszEnglish;
    const std::size_t nLength = std::strlen(pszMessage);
    const std::size_t nQuoted = static_cast<std::size_t>(words.nQuoted);
    if (static_cast<std::size_t>(words.nOwn) < nLength) {
        strOut += ": ";
        strOut += words.pszLabelEnglish;
        strOut += text.Document(pszMessage + nQuoted, nLength - nQuoted);
    }
    return strOut;
}

// The message as the terminal shows it: the library's Japanese, or English
// where the terminal cannot show Japanese (unless --raw-messages).
std::string ShownMessage(const CToolContext& context, const CVornErrorInfo& info) {
    if (!context.options.bRawMessages && !context.text.ShowsJapanese()) {
        const std::string strEnglish = EnglishMessage(context.text, info);
        if (!strEnglish.empty()) {
            return strEnglish;
        }
    }
    return context.text.Message(info.strMessage);
}
}  // namespace

int ReportDocumentFailure(const CToolContext& context, const COrvelDocument1& doc, const char* pszLabel,
                          const std::string& strReason) {
    CVornErrorInfo info;
    doc.GetVornErrorInfo(info);
    const CString& strCode = info.strCode;
    const bool bFileOrSystem =
        strCode.IsEmpty() || strCode == "ECT010" || strCode == "ECT020" || strCode == "ECT030";
    if (context.options.bQuiet) {
        return bFileOrSystem ? 2 : 1;
    }
    std::string strLine = ShownFileName(pszLabel);
    long long nOffset = 0;
    long long nLine = 0;
    long long nColumn = 0;
    if (doc.GetErrorPosition(nOffset, nLine, nColumn)) {
        strLine += ':' + std::to_string(nLine) + ':' + std::to_string(nColumn);
    }
    strLine += ": ";
    // The system's reason first: the library's text for a file that cannot be
    // opened ("file not found") does not tell a folder from a missing file.
    if (!strReason.empty()) {
        strLine += strReason + ": ";
    }
    if (!strCode.IsEmpty()) {
        strLine.append(strCode.GetString(), static_cast<std::size_t>(strCode.GetLength()));
        strLine += ' ';
    }
    strLine += ShownMessage(context, info);
    std::fflush(stdout);  // keeps the order of the lines when both streams go to one place
    std::fprintf(stderr, "%s\n", strLine.c_str());
    return bFileOrSystem ? 2 : 1;
}

void ReportToolFailure(const CToolContext& context, const char* pszLabel, const std::string& strText) {
    if (!context.options.bQuiet) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", ShownFileName(pszLabel).c_str(), strText.c_str());
    }
}

// Reads errno itself, so call it right after the failed call, before anything else can change
// errno.
void ReportSystemFailure(const CToolContext& context, const char* pszLabel, const char* pszWhat) {
    ReportToolFailure(context, pszLabel, std::string(pszWhat) + ": " + std::strerror(errno));
}

// Takes the error number as an argument, so the caller can save it at the failure and report it
// later, whatever errno holds by then.
int ReportWriteFailure(const CToolContext& context, const char* pszLabel, int nError) {
    ReportToolFailure(context, pszLabel, std::string("write failed: ") + std::strerror(nError));
    return 2;
}

CToolDocumentPtr ReadInputDocument(const CToolContext& context, const CInputFile& file, int& nStatus,
                                   EReadAs eReadAs) {
    CToolDocumentPtr doc = NewToolDocument(context);
    if (!doc) {
        nStatus = 2;
        return nullptr;
    }
    if (eReadAs == kReadWithoutTree) {
        doc->ReadWithoutTree();
    } else if (eReadAs == kReadTreeAndTagStarts) {
        doc->KeepTagStarts();
    }
    if (!ReadToolDocument(context, *doc, file)) {
        nStatus = ReportReadFailure(context, *doc, file);
        return nullptr;
    }
    nStatus = 0;
    return doc;
}
