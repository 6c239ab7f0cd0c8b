// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstring>

#include "InputFile.h"
#include "TemporaryFiles.h"
#include "WideFileName.h"

namespace {
// Standard input has no name on Windows, and the library reads by name: its
// bytes are copied into a temporary file, removed when the tool ends. Empty
// when no copy can be made.
std::string StandardInputCopy() {
    wchar_t szFolder[MAX_PATH + 1];
    wchar_t szName[MAX_PATH + 1];
    const DWORD nFolder = GetTempPathW(MAX_PATH + 1, szFolder);
    if (nFolder == 0 || nFolder > MAX_PATH || GetTempFileNameW(szFolder, L"otg", 0, szName) == 0) {
        return std::string();
    }
    RemoveWhenEnding(szName);
    const HANDLE hCopy = CreateFileW(szName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (hCopy == INVALID_HANDLE_VALUE) {
        return std::string();
    }
    const HANDLE hInput = GetStdHandle(STD_INPUT_HANDLE);
    char aBuffer[64 * 1024];
    DWORD nRead = 0;
    bool bCopied = true;
    while (ReadFile(hInput, aBuffer, sizeof(aBuffer), &nRead, nullptr) && nRead > 0) {
        DWORD nWritten = 0;
        if (!WriteFile(hCopy, aBuffer, nRead, &nWritten, nullptr) || nWritten != nRead) {
            bCopied = false;
            break;
        }
    }
    CloseHandle(hCopy);
    std::string strName;
    wchar_t szShort[MAX_PATH + 1];
    // A folder whose name the code page cannot hold is reached by its short name.
    if (!bCopied ||
        (!CodePageFileName(szName, strName) &&
         (GetShortPathNameW(szName, szShort, MAX_PATH + 1) == 0 || !CodePageFileName(szShort, strName)))) {
        return std::string();
    }
    return strName;
}
}  // namespace

CInputFile InputFile(const char* pszFile) {
    if (std::strcmp(pszFile, "-") == 0) {
        return {StandardInputCopy(), "standard input", nullptr};
    }
    return {pszFile, pszFile, nullptr};
}
