// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "OutputFiles.h"
#include "WideFileName.h"

namespace {
// The file behind a handle, as the system tells it apart from every other.
bool FileIdentity(HANDLE hFile, BY_HANDLE_FILE_INFORMATION& info) {
    // Pipes and consoles have no volume and file index to compare, so they count as having no
    // identity.
    return hFile != INVALID_HANDLE_VALUE && GetFileType(hFile) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(hFile, &info);
}
}  // namespace

void PrepareStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        (void)_setmode(fd, _O_BINARY);
    }
}

void ReportOversizedWrites() {}

bool IsTerminal(int fd) {
    DWORD nMode;
    // The call succeeds for console handles only, so a file, a pipe or the NUL device gives false.
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &nMode) != 0;
}

const char* NullDevicePath() {
    return "NUL";
}

bool IsStandardOutput(const char* pszPath) {
    BY_HANDLE_FILE_INFORMATION out;
    // Standard output is looked at first: when it is not a disk file, the path is never opened.
    if (!FileIdentity(reinterpret_cast<HANDLE>(_get_osfhandle(kStandardOutput)), out)) {
        return false;
    }
    const std::wstring strWide = WideFileName(pszPath);
    if (strWide.empty()) {
        return false;
    }
    // Opened for no access, shared every way: looks at the file, changes nothing.
    const HANDLE hFile =
        CreateFileW(strWide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION path;
    // The file index is unique only within a volume, so the serial number is compared too.
    // FileIdentity must stay first, since path is filled in only when it succeeds. The handle
    // stays open until the comparison is done.
    const bool bSame = FileIdentity(hFile, path) && path.dwVolumeSerialNumber == out.dwVolumeSerialNumber &&
                       path.nFileIndexHigh == out.nFileIndexHigh && path.nFileIndexLow == out.nFileIndexLow;
    if (hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(hFile);
    }
    return bSame;
}

int OpenOutputFile(const char* pszPath) {
    const std::wstring strWide = WideFileName(pszPath);
    if (strWide.empty()) {
        errno = EINVAL;
        return -1;
    }
    // Held exclusively, as the library's WriteFile holds the file it writes.
    const HANDLE hFile =
        CreateFileW(strWide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        // Taken before GetFileAttributesW, which can overwrite the thread's last error.
        const DWORD nError = GetLastError();
        const DWORD nAttributes = GetFileAttributesW(strWide.c_str());
        const bool bFolder =
            nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        SetErrnoFromSystem(nError);
        // Opening a folder this way fails as a plain access error, so the clearer EISDIR replaces
        // it. This must follow SetErrnoFromSystem, which would otherwise overwrite it.
        if (bFolder) {
            errno = EISDIR;
        }
        return -1;
    }
    // OPEN_ALWAYS keeps the bytes of an existing file. The new handle's position is 0, so setting
    // the end there empties it.
    if (GetFileType(hFile) == FILE_TYPE_DISK && !SetEndOfFile(hFile)) {
        SetErrnoFromSystem(GetLastError());
        CloseHandle(hFile);
        return -1;
    }
    // On success the descriptor owns the handle, and closing the descriptor closes both. On
    // failure the handle is still this function's to close.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(hFile), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(hFile);
        errno = EMFILE;
    }
    return fd;
}
