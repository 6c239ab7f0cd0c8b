#include "OrvelExceptions.h"

#include <cerrno>

#include "OrvelCodePageText.h"

namespace {
// The exception texts of the platform layer, one per cause.
const char* const kMemoryText = "メモリが不足しています。";
const char* const kFileTexts[] = {
    "ファイルの読み書き中にエラーが発生しました。",        // generic
    "ディスクに空き領域がありません。",                    // diskFull
    "ファイルサイズの上限を超えたため書き込めません。",    // fileTooLarge
    "ファイルへのアクセスが拒否されました。",              // accessDenied
    "ファイルの読み書き中に入出力エラーが発生しました。",  // hardIO
    "ファイルが開かれていません。",                        // badHandle
};

int CopyText(const char* pszUtf8, char* pszError, unsigned nMaxError) {
    if (pszError == nullptr || nMaxError == 0) {
        return 0;
    }
    OrvelLocalizeText(pszUtf8, pszError, nMaxError);
    return 1;
}

CFileException::Cause CauseOf(int nOsError) {
    switch (nOsError) {
        case ENOSPC:
            return CFileException::diskFull;
        case EFBIG:
            return CFileException::fileTooLarge;
        case EACCES:
        case EPERM:
            return CFileException::accessDenied;
        case EIO:
            return CFileException::hardIO;
        case EBADF:
            return CFileException::badHandle;
        default:
            return CFileException::generic;
    }
}
}  // namespace

CException::~CException() = default;

void CException::Delete() {
    if (m_bAutoDelete) {
        delete this;
    }
}

int CMemoryException::GetErrorMessage(char* pszError, unsigned nMaxError) const {
    return CopyText(kMemoryText, pszError, nMaxError);
}

int CFileException::GetErrorMessage(char* pszError, unsigned nMaxError) const {
    return CopyText(kFileTexts[m_eCause], pszError, nMaxError);
}

void OrvelThrowMemoryException() {
    static CMemoryException s_exception;
    throw &s_exception;
}

void OrvelThrowFileException(int nOsError) {
    // Without memory for the exception object the memory exception is raised instead.
    throw new CFileException(CauseOf(nOsError), nOsError);
}
