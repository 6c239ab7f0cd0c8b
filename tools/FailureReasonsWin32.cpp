// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "FailureReasons.h"
#include "WideFileName.h"

// Converts the name, rules out a directory, then tries the open and words its error. The directory
// check comes first because CreateFileW, called without backup semantics, refuses a directory as
// access denied, which would hide the real reason.
std::string ReadFailureReason(const char* pszPath) {
    const std::wstring strWide = WideFileName(pszPath);
    if (strWide.empty()) {
        return std::strerror(EINVAL);  // not a name in the code page
    }
    const DWORD nAttributes = GetFileAttributesW(strWide.c_str());
    if (nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::strerror(EISDIR);
    }
    // Shared as the library shares a file it reads.
    const HANDLE hFile = CreateFileW(strWide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        SetErrnoFromSystem(GetLastError());
        // EWOULDBLOCK gets its own text, since strerror's would not mention a lock.
        return errno == EWOULDBLOCK ? "locked by another program" : std::strerror(errno);
    }
    CloseHandle(hFile);
    return std::string();
}
