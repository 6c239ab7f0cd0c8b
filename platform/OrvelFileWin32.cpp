// SPDX-License-Identifier: MIT
// Files on Windows, through CreateFileW. The sharing modes are the system's
// own: a reader lets others read only (FILE_SHARE_READ), a writer lets nobody
// in (no share flag); a conflict makes the open fail. Handles are binary: no
// line end is ever translated. A file created for writing is opened as it
// stands (attributes, security and links kept) and emptied with
// SetEndOfFile once the handle, and with it the sharing, is held.
//
// File names are text of the library's current code page (OrvelGetCodePage:
// Shift_JIS by default, UTF-8 under 65001), converted to UTF-16 for the
// system. A name that is not valid text of that code page does not open.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "OrvelCodePage.h"
#include "OrvelFile.h"
#include "OrvelFileSystem.h"
#include "OrvelMemory.h"

const int kOrvelBadHandleError = ERROR_INVALID_HANDLE;
const int kOrvelIoError = ERROR_IO_DEVICE;

namespace {
HANDLE ToHandle(OrvelFileHandle hFile) {
    return reinterpret_cast<HANDLE>(hFile);
}

[[noreturn]] void ThrowLastError() {
    OrvelThrowFileException(static_cast<int>(GetLastError()));
}

// A file name as UTF-16, zero-terminated: in the object for names of up to
// MAX_PATH characters, in storage of the library's heap for longer ones.
class WideName {
public:
    // Raises the memory exception when a long name needs storage that cannot be had.
    explicit WideName(const char* pszFileName) {
        const UINT nCodePage = static_cast<UINT>(OrvelGetCodePage());
        if (MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pszFileName, -1, m_aShort, MAX_PATH) > 0) {
            m_pszWide = m_aShort;
            return;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return;  // not valid text of the code page
        }
        const int nWide = MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pszFileName, -1, nullptr, 0);
        m_pLong = static_cast<wchar_t*>(OrvelAlloc(static_cast<std::size_t>(nWide) * sizeof(wchar_t)));
        if (MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pszFileName, -1, m_pLong, nWide) == nWide) {
            m_pszWide = m_pLong;
        }
    }
    ~WideName() { OrvelFree(m_pLong); }
    WideName(const WideName&) = delete;
    WideName& operator=(const WideName&) = delete;

    // Null when the name is not valid text of the code page.
    const wchar_t* Get() const { return m_pszWide; }

private:
    wchar_t m_aShort[MAX_PATH];
    wchar_t* m_pLong = nullptr;
    const wchar_t* m_pszWide = nullptr;
};
}  // namespace

OrvelFileHandle OrvelOpenFileHandle(const char* pszFileName, unsigned nOpenFlags) {
    const bool bWrite = (nOpenFlags & CFile::modeWrite) != 0;
    const bool bCreate = bWrite && (nOpenFlags & CFile::modeCreate) != 0;
    const bool bDenyAll = bWrite || (nOpenFlags & CFile::shareExclusive) != 0;
    const WideName name(pszFileName);
    if (name.Get() == nullptr) {
        return kNoFileHandle;
    }
    HANDLE h = CreateFileW(name.Get(), bWrite ? GENERIC_WRITE : GENERIC_READ, bDenyAll ? 0 : FILE_SHARE_READ,
                           nullptr, bCreate ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return kNoFileHandle;
    }
    if (bCreate && GetFileType(h) == FILE_TYPE_DISK && !SetEndOfFile(h)) {
        CloseHandle(h);
        return kNoFileHandle;
    }
    return reinterpret_cast<OrvelFileHandle>(h);
}

unsigned OrvelReadSome(OrvelFileHandle hFile, void* pBuffer, unsigned nCount) {
    DWORD nRead = 0;
    if (!ReadFile(ToHandle(hFile), pBuffer, nCount, &nRead, nullptr)) {
        const DWORD nError = GetLastError();
        if (nError == ERROR_BROKEN_PIPE || nError == ERROR_PIPE_NOT_CONNECTED || nError == ERROR_HANDLE_EOF) {
            return 0;  // the writing end of a pipe has gone: the end of the input
        }
        OrvelThrowFileException(static_cast<int>(nError));
    }
    return nRead;
}

unsigned OrvelWriteSome(OrvelFileHandle hFile, const void* pBuffer, unsigned nCount) {
    DWORD nWritten = 0;
    if (!WriteFile(ToHandle(hFile), pBuffer, nCount, &nWritten, nullptr)) {
        ThrowLastError();
    }
    if (nWritten == 0) {
        OrvelThrowFileException(kOrvelIoError);
    }
    return nWritten;
}

int OrvelCloseFileHandle(OrvelFileHandle hFile) noexcept {
    return CloseHandle(ToHandle(hFile)) ? 0 : static_cast<int>(GetLastError());
}

CFileException::Cause OrvelFileErrorCause(int nOsError) noexcept {
    switch (nOsError) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return CFileException::diskFull;
        case ERROR_FILE_TOO_LARGE:
            return CFileException::fileTooLarge;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return CFileException::accessDenied;
        case ERROR_IO_DEVICE:
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
            return CFileException::hardIO;
        case ERROR_INVALID_HANDLE:
            return CFileException::badHandle;
        default:
            return CFileException::generic;
    }
}
