// The public writes and the file under them.
#include <cstring>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelLineEnd.h"
#include "OrvelMessages.h"
#include "OrvelOperation.h"
#include "OrvelTagData1.h"

namespace {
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
        Report(__LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (!CheckReady()) {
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

int COrvelDocument1::WriteFile(const char* pszFileName, ORVEL_CHARCODE eCharCode,
                               ORVEL_ENDOFLINE eEndOfLine) {
    const COrvelOperation operation(m_pState, COrvelOperation::WRITE_FILE);
    if (operation.Refused()) {
        Report(__LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    if (pszFileName == nullptr || *pszFileName == 0) {
        Report(__LINE__, ORVEL_MSG_ECT010);
        return 0;
    }
    if (!CheckReady()) {
        return 0;
    }
    COrvelDocumentState& state = *m_pState;  // made with the tree
    if (m_pFile != nullptr) {                // left behind by a derived DataParseTerm
        m_pFile->Abort();
        delete m_pFile;
        m_pFile = nullptr;
    }
    const FileEnd fileEnd(m_pFile);
    m_pFile = new CFile;
    int nResult = 0;
    const ReusedString line(state.m_strLine, nullptr);
    const ReusedString valueCopy(state.m_strValueCopy, &state.m_bValueCopyInUse);
    try {
        if (!m_pFile->Open(pszFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary |
                                            CFile::shareExclusive)) {
            Report(__LINE__, ORVEL_MSG_ECT030);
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
            if (!CloseOutput()) {
                nResult = 0;
            }
        }
    } catch (CMemoryException* e) {
        AbortKeepingLines(*m_pFile);
        ReportException(__LINE__, e);
        nResult = 0;
    }
    delete m_pFile;
    m_pFile = nullptr;
    return nResult;
}

int COrvelDocument1::CloseOutput() {
    // The file layer buffers lines: what it could not write yet is reported
    // here exactly as a line that failed, and never escapes from the close.
    try {
        m_pFile->Close();
    } catch (CFileException* e) {
        m_pFile->Abort();
        ReportException(__LINE__, e);
        return 0;
    }
    return 1;
}

int COrvelDocument1::WriteFileLineData(const char* pszLine) {
    return PutLine(pszLine, static_cast<unsigned>(std::strlen(pszLine)));
}

int COrvelDocument1::PutLine(const char* pLine, unsigned nLength) {
    if (m_pFile == nullptr) {
        return 0;
    }
    try {
        m_pFile->Write(pLine, nLength);
    } catch (CFileException* e) {
        AbortKeepingLines(*m_pFile);
        ReportException(__LINE__, e);
        return 0;
    }
    return 1;
}

CString COrvelDocument1::GetEndOfLineString(ORVEL_ENDOFLINE eEndOfLine) {
    const LineEnd lineEnd = OrvelLineEnd(eEndOfLine);
    return CString(lineEnd.pText, lineEnd.nLength);
}
