// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "FileBytes.h"
#include "WideFileName.h"

int OpenRegularFile(const char* pszFile) {
    const std::wstring strWide = WideFileName(pszFile);
    if (strWide.empty()) {
        return -1;
    }
    // Shared as the library shares a file it reads: others may read, not write.
    const HANDLE hFile = CreateFileW(strWide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        return -1;
    }
    if (GetFileType(hFile) != FILE_TYPE_DISK) {
        CloseHandle(hFile);  // a device or a pipe
        return -1;
    }
    // On success the descriptor owns the handle and close(fd) closes both; on failure the handle
    // must be closed here. Binary mode keeps CR LF pairs and Ctrl-Z as they are, so the bytes read
    // match the size.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(hFile), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(hFile);
    }
    return fd;
}

long long OpenFileSize(int fd) {
    LARGE_INTEGER size;
    // The handle still belongs to fd and is not closed here.
    const HANDLE hFile = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return GetFileSizeEx(hFile, &size) ? static_cast<long long>(size.QuadPart) : -1;
}
