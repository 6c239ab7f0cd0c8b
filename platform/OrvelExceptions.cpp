// SPDX-License-Identifier: MIT
#include "OrvelExceptions.h"

#include "OrvelCodePageText.h"
#include "OrvelExceptionTexts.h"
#include "OrvelFileSystem.h"

namespace {
// The exception texts of the platform layer, one per cause, in Japanese and in English.
const OrvelExceptionText kMemoryText = {"メモリが不足しています。", "out of memory"};
// The rows stand in the order of CFileException::Cause, because GetErrorMessage uses m_eCause as
// the index.
const OrvelExceptionText kFileTexts[] = {
    {"ファイルの読み書き中にエラーが発生しました。", "the file could not be read or written"},  // generic
    {"ディスクに空き領域がありません。", "no space left on the disk"},                          // diskFull
    {"ファイルサイズの上限を超えたため書き込めません。", "the file size limit is reached"},    // fileTooLarge
    {"ファイルへのアクセスが拒否されました。", "access to the file is denied"},                // accessDenied
    {"ファイルの読み書き中に入出力エラーが発生しました。", "input/output error on the file"},  // hardIO
    {"ファイルが開かれていません。", "the file is not open"},                                  // badHandle
};
const int kFileTextCount = static_cast<int>(sizeof(kFileTexts) / sizeof(kFileTexts[0]));
// Catches a cause added at the end without its text; it can't notice two rows exchanged.
static_assert(kFileTextCount == CFileException::badHandle + 1, "a text for every cause");

// Returns 0 and leaves the buffer alone when there is no room even for the zero; a text that had
// to be cut still counts as copied.
int CopyText(const char* pszUtf8, char* pszError, unsigned nMaxError) {
    if (pszError == nullptr || nMaxError == 0) {
        return 0;
    }
    OrvelLocalizeText(pszUtf8, pszError, nMaxError);
    return 1;
}
// The memory exception's shared objects (its constructor is protected).
struct SharedMemoryException : CMemoryException {};

// The address of this one object is its identity: OrvelThrowTooLong raises it and OrvelIsTooLong
// compares against it.
CMemoryException* TooLongException() {
    static SharedMemoryException s_exception;
    return &s_exception;
}
}  // namespace

CException::~CException() = default;

void CException::Delete() {
    // Shared exceptions are static objects and must not be freed; one made with new ends here, and
    // its pointer is dead afterwards.
    if (m_bAutoDelete) {
        delete this;
    }
}

int CMemoryException::GetErrorMessage(char* pszError, unsigned nMaxError) const {
    return CopyText(kMemoryText.pszJapanese, pszError, nMaxError);
}

int CFileException::GetErrorMessage(char* pszError, unsigned nMaxError) const {
    return CopyText(kFileTexts[m_eCause].pszJapanese, pszError, nMaxError);
}

void OrvelThrowMemoryException() {
    // A different object from the one in TooLongException, so OrvelIsTooLong answers false for
    // plain memory exhaustion.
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

const OrvelExceptionText* OrvelExceptionTextAt(int nIndex) {
    if (nIndex == 0) {
        return &kMemoryText;
    }
    // Index 1 is the generic cause and 6 is badHandle; 7 and negative numbers give null, which
    // ends a caller's walk through the texts.
    return nIndex > 0 && nIndex <= kFileTextCount ? &kFileTexts[nIndex - 1] : nullptr;
}
