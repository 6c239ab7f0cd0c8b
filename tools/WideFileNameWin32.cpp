#include <windows.h>

#include <cerrno>
#include <vector>

#include "OrvelCodePage.h"
#include "WideFileName.h"

std::wstring WideFileName(const char* pszName) {
    const UINT nCodePage = static_cast<UINT>(OrvelGetCodePage());
    const int nWide = MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pszName, -1, nullptr, 0);
    if (nWide <= 1) {
        return std::wstring();
    }
    std::vector<wchar_t> arrWide(static_cast<std::size_t>(nWide));
    MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pszName, -1, arrWide.data(), nWide);
    return std::wstring(arrWide.data());
}

bool CodePageFileName(const std::wstring& strWide, std::string& strName) {
    const UINT nCodePage = static_cast<UINT>(OrvelGetCodePage());
    const bool bUtf8 = nCodePage == CP_UTF8;
    const DWORD nFlags = bUtf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL bDefaultUsed = FALSE;
    BOOL* pDefaultUsed = bUtf8 ? nullptr : &bDefaultUsed;
    const int nLength = static_cast<int>(strWide.size());
    const int nOut =
        WideCharToMultiByte(nCodePage, nFlags, strWide.data(), nLength, nullptr, 0, nullptr, pDefaultUsed);
    if ((nOut <= 0 && nLength > 0) || bDefaultUsed) {
        return false;
    }
    strName.assign(static_cast<std::size_t>(nOut), '\0');
    WideCharToMultiByte(nCodePage, nFlags, strWide.data(), nLength, &strName[0], nOut, nullptr, nullptr);
    return true;
}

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
