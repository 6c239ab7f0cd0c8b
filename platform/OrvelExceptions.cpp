#include "OrvelExceptions.h"

#include "OrvelCodePageText.h"
#include "OrvelFileSystem.h"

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
// The memory exception's shared objects (its constructor is protected).
struct SharedMemoryException : CMemoryException {};

CMemoryException* TooLongException() {
    static SharedMemoryException s_exception;
    return &s_exception;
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
    static SharedMemoryException s_exception;
    throw static_cast<CMemoryException*>(&s_exception);
}

void OrvelThrowTooLong() {
    throw TooLongException();
}

bool OrvelIsTooLong(const CException* e) {
    return e == TooLongException();
}

void OrvelThrowFileException(int nOsError) {
    // Without memory for the exception object the memory exception is raised instead.
    throw new CFileException(OrvelFileErrorCause(nOsError), nOsError);
}
