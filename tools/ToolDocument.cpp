#include "ToolDocument.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int CToolDocument::ReadFileData(int nSize) {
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
    const int nResult = COrvelDocument1::WriteFileLineData(pszLine);
    if (nResult && m_pProgress != nullptr) {
        m_pProgress->Add(static_cast<long long>(std::strlen(pszLine)));
    }
    return nResult;
}

CToolDocumentPtr NewToolDocument(const CToolContext& context) {
    CToolDocumentPtr doc(new CToolDocument);
    if (!doc->Initialize(context.options.bNoCase ? 1 : 0, ORVEL_SPACEMODE_TRIM)) {
        ReportDocumentFailure(context, *doc, "orveltag");
        return nullptr;
    }
    return doc;
}

bool ReadToolDocument(const CToolContext& context, CToolDocument& doc, const char* pszFile) {
    struct stat st;
    const long long nSize = stat(pszFile, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    CProgressBar progress(CProgressBar::Wanted(context.options.bQuiet, nSize), "reading", nSize, false);
    doc.SetProgress(&progress);
    const int bRead = doc.ReadFile(pszFile);
    doc.SetProgress(nullptr);
    return bRead != 0;
}

int ReportReadFailure(const CToolContext& context, const CToolDocument& doc, const char* pszFile) {
    CVornErrorInfo info;
    if (doc.GetVornErrorInfo(info)) {
        return ReportDocumentFailure(context, doc, pszFile);
    }
    // A failure without a report: the file held nothing, or no memory was left for it.
    if (doc.BytesRead() == 0) {
        ReportToolFailure(context, pszFile, "empty file, no tags to read");
        return 1;
    }
    ReportToolFailure(context, pszFile, "read failed (out of memory)");
    return 2;
}

int ReportDocumentFailure(const CToolContext& context, const COrvelDocument1& doc, const char* pszLabel) {
    CVornErrorInfo info;
    doc.GetVornErrorInfo(info);
    const CString& strCode = info.strCode;
    const bool bFileOrSystem =
        strCode.IsEmpty() || strCode == "ECT010" || strCode == "ECT020" || strCode == "ECT030";
    if (context.options.bQuiet) {
        return bFileOrSystem ? 2 : 1;
    }
    std::string strLine = pszLabel;
    long long nOffset = 0;
    int nLine = 0;
    int nColumn = 0;
    if (doc.GetErrorPosition(nOffset, nLine, nColumn)) {
        strLine += ':' + std::to_string(nLine) + ':' + std::to_string(nColumn);
    }
    strLine += ": ";
    if (!strCode.IsEmpty()) {
        strLine.append(strCode.GetString(), static_cast<std::size_t>(strCode.GetLength()));
        strLine += ' ';
    }
    strLine += context.text.Message(info.strMessage);
    std::fflush(stdout);  // keeps the order of the lines when both streams go to one place
    std::fprintf(stderr, "%s\n", strLine.c_str());
    return bFileOrSystem ? 2 : 1;
}

void ReportToolFailure(const CToolContext& context, const char* pszLabel, const std::string& strText) {
    if (!context.options.bQuiet) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", pszLabel, strText.c_str());
    }
}

void ReportSystemFailure(const CToolContext& context, const char* pszLabel, const char* pszWhat) {
    ReportToolFailure(context, pszLabel, std::string(pszWhat) + ": " + std::strerror(errno));
}

CToolDocumentPtr ReadInputDocument(const CToolContext& context, const char* pszFile, int& nStatus) {
    CToolDocumentPtr doc = NewToolDocument(context);
    if (!doc) {
        nStatus = 2;
        return nullptr;
    }
    if (!ReadToolDocument(context, *doc, pszFile)) {
        nStatus = ReportReadFailure(context, *doc, pszFile);
        return nullptr;
    }
    nStatus = 0;
    return doc;
}
