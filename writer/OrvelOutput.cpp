// SPDX-License-Identifier: MIT
// The public writes and the file under them.
#include <cstring>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelLineEnd.h"
#include "OrvelMessages.h"
#include "OrvelOperation.h"
#include "OrvelTagData1.h"
#include "OrvelWriter.h"

namespace {
// A file that a derived DataParseTerm left behind: given up before a write begins.
void GiveUpLeftFile(CFile*& pFile) {
    if (pFile != nullptr) {
        pFile->Abort();
        delete pFile;
        pFile = nullptr;
    }
}

// Ends a write that failed. The lines the file layer accepted before the
// failure still belong in the file, so its buffer is handed to the system once
// (an error there is ignored) before the file is closed at once.
void AbortKeepingLines(CFile& file) noexcept {
    try {
        file.Flush();
    } catch (CFileException* e) {
        e->Delete();
    }
    file.Abort();
}

// Lets the storage of a string that writes reuse go when a public write ends,
// however it ends, unless a write that encloses this one (from a derived step)
// is still using it: a moved-from string hands its storage over (assigning an
// empty one would keep it).
class ReusedString {
public:
    ReusedString(CString& str, const bool* pInUse) : m_str(str), m_pInUse(pInUse) {}
    ~ReusedString() {
        if (m_pInUse == nullptr || !*m_pInUse) {
            CString strDropped(static_cast<CString&&>(m_str));
        }
    }
    ReusedString(const ReusedString&) = delete;
    ReusedString& operator=(const ReusedString&) = delete;

private:
    CString& m_str;
    const bool* m_pInUse;  // null: the string is let go in any case
};

// The lines of WriteLines sent to its output while it writes, however it ends.
class LineOutput {
public:
    LineOutput(COrvelDocumentState& state, const COrvelDocumentState::stLineOutput& output) : m_state(state) {
        m_state.m_pLineOutput = &output;
    }
    ~LineOutput() { m_state.m_pLineOutput = nullptr; }
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

private:
    COrvelDocumentState& m_state;
};

// Gives up the file of a write that an exception leaves (a derived step's own,
// or one that no handler here takes): the file is closed and its lock released.
class FileEnd {
public:
    explicit FileEnd(CFile*& pFile) : m_pFile(pFile) {}
    ~FileEnd() {
        if (m_pFile != nullptr) {
            m_pFile->Abort();
            delete m_pFile;
            m_pFile = nullptr;
        }
    }
    FileEnd(const FileEnd&) = delete;
    FileEnd& operator=(const FileEnd&) = delete;

private:
    CFile*& m_pFile;
};
}  // namespace

int COrvelDocument1::WriteString(CString& strOut) {
    const COrvelOperation operation(m_pState, COrvelOperation::WRITE_STRING);
    if (operation.Refused()) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (!COrvelDocumentState::CheckReady(*this)) {
        return 0;
    }
    COrvelDocumentState& state = *m_pState;  // made with the tree
    const ReusedString valueCopy(state.m_strValueCopy, &state.m_bValueCopyInUse);
    COrvelTagPosition posRoot = m_pTagData->GetRootPosition();
    for (int i = 0; i < m_pTagData->GetTagCount(posRoot, nullptr); ++i) {
        if (!WriteStringData(m_pTagData->GetTagPosition(posRoot, i), strOut)) {
            return 0;
        }
    }
    return 1;
}

int COrvelDocument1::WriteLines(ORVEL_ENDOFLINE eEndOfLine, PFN_ORVEL_LINE pfnLine, void* pContext) {
    const COrvelOperation operation(m_pState, COrvelOperation::WRITE_FILE);
    if (operation.Refused()) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (!COrvelDocumentState::CheckReady(*this)) {
        return 0;
    }
    COrvelDocumentState& state = *m_pState;  // made with the tree
    GiveUpLeftFile(m_pFile);
    const COrvelDocumentState::stLineOutput output{pfnLine, pContext};
    const LineOutput lineOutput(state, output);
    const ReusedString line(state.m_strLine, nullptr);
    const ReusedString valueCopy(state.m_strValueCopy, &state.m_bValueCopyInUse);
    try {
        COrvelTagPosition posRoot = m_pTagData->GetRootPosition();
        m_nIndent = 0;
        m_eEndOfLine = eEndOfLine;
        for (int i = 0; i < m_pTagData->GetTagCount(posRoot, nullptr); ++i) {
            if (!WriteFileData(m_pTagData->GetTagPosition(posRoot, i))) {
                return 0;
            }
        }
    } catch (CMemoryException* e) {
        COrvelDocumentState::ReportException(*this, __LINE__, e);
        return 0;
    }
    return 1;
}

int COrvelDocument1::WriteFile(const char* pszFileName, ORVEL_CHARCODE eCharCode,
                               ORVEL_ENDOFLINE eEndOfLine) {
    const COrvelOperation operation(m_pState, COrvelOperation::WRITE_FILE);
    if (operation.Refused()) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (pszFileName == nullptr || *pszFileName == 0) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT010);
        return 0;
    }
    if (!COrvelDocumentState::CheckReady(*this)) {
        return 0;
    }
    COrvelDocumentState& state = *m_pState;  // made with the tree
    GiveUpLeftFile(m_pFile);
    const FileEnd fileEnd(m_pFile);
    m_pFile = new CFile;
    int nResult = 0;
    const ReusedString line(state.m_strLine, nullptr);
    const ReusedString valueCopy(state.m_strValueCopy, &state.m_bValueCopyInUse);
    try {
        if (!m_pFile->Open(pszFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary |
                                            CFile::shareExclusive)) {
            COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT030);
        } else {
            COrvelTagPosition posRoot = m_pTagData->GetRootPosition();
            m_eCharCode = eCharCode;
            m_nIndent = 0;
            m_eEndOfLine = eEndOfLine;
            nResult = 1;
            for (int i = 0; i < m_pTagData->GetTagCount(posRoot, nullptr); ++i) {
                if (!WriteFileData(m_pTagData->GetTagPosition(posRoot, i))) {
                    nResult = 0;
                    break;
                }
            }
            if (!OrvelCloseOutput(*this, *m_pFile)) {
                nResult = 0;
            }
        }
    } catch (CMemoryException* e) {
        AbortKeepingLines(*m_pFile);
        COrvelDocumentState::ReportException(*this, __LINE__, e);
        nResult = 0;
    }
    delete m_pFile;
    m_pFile = nullptr;
    return nResult;
}

int OrvelCloseOutput(COrvelDocument1& doc, CFile& file) {
    try {
        file.Close();
    } catch (CFileException* e) {
        file.Abort();
        COrvelDocumentState::ReportException(doc, __LINE__, e);
        return 0;
    }
    return 1;
}

int COrvelDocument1::WriteFileLineData(const char* pszLine) {
    return OrvelPutLine(*this, m_pFile, pszLine, static_cast<unsigned>(std::strlen(pszLine)));
}

int OrvelPutLine(COrvelDocument1& doc, CFile* pFile, const char* pLine, unsigned nLength) {
    if (pFile == nullptr) {
        const COrvelDocumentState::stLineOutput* pOutput = COrvelDocumentState::Of(doc).m_pLineOutput;
        return pOutput != nullptr && pOutput->pfnLine(pOutput->pContext, pLine, nLength) ? 1 : 0;
    }
    try {
        pFile->Write(pLine, nLength);
    } catch (CFileException* e) {
        AbortKeepingLines(*pFile);
        COrvelDocumentState::ReportException(doc, __LINE__, e);
        return 0;
    }
    return 1;
}

CString COrvelDocument1::GetEndOfLineString(ORVEL_ENDOFLINE eEndOfLine) {
    const LineEnd lineEnd = OrvelLineEnd(eEndOfLine);
    return CString(lineEnd.pText, lineEnd.nLength);
}
