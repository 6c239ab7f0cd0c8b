// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "OrvelCodePage.h"
#include "WideFileName.h"
#include "WideText.h"

std::wstring WideFileName(const char* pszName) {
    std::wstring strWide;
    // ToWide leaves strWide undefined when it fails, so a fresh empty string is returned then. An
    // empty name gives the same result, so callers cannot tell the two apart.
    return ToWide(static_cast<unsigned>(OrvelGetCodePage()), pszName, std::strlen(pszName), strWide)
               ? strWide
               : std::wstring();
}

bool CodePageFileName(const std::wstring& strWide, std::string& strName) {
    // AppendFromWide adds to what is there and adds nothing on failure, so after a false return
    // strName is empty.
    strName.clear();
    return AppendFromWide(static_cast<unsigned>(OrvelGetCodePage()), strWide.data(), strWide.size(), strName);
}

// Call it only after a failure: errno is set whatever the code, and even 0 (success) falls to the
// default and becomes EIO. Several codes share one errno value, so the system's own code cannot be
// recovered from it.
void SetErrnoFromSystem(unsigned long nError) {
    switch (nError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            errno = EACCES;
            break;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            errno = EWOULDBLOCK;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            errno = ENAMETOOLONG;
            break;
        case ERROR_INVALID_NAME:
        case ERROR_NO_UNICODE_TRANSLATION:
            errno = EINVAL;
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            errno = ENOMEM;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        default:
            errno = EIO;
    }
}
