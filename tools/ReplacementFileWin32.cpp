// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include "ReplacementFile.h"
#include "TemporaryFiles.h"
#include "WideFileName.h"
#include "WideText.h"

struct stTargetState {
    std::wstring strFullPath;  // with its drive or share, through symbolic links
    const char* pszKind = nullptr;
    HANDLE hFile = INVALID_HANDLE_VALUE;
};

namespace {
// The UTF-16 names of replacement files are kept as UTF-8, which holds every
// one made of whole characters.
bool Utf8(const std::wstring& strWide, std::string& strOut) {
    strOut.clear();
    return AppendFromWide(CP_UTF8, strWide.data(), strWide.size(), strOut);
}

std::wstring FromUtf8(const std::string& str) {
    std::wstring strWide;
    ToWide(CP_UTF8, str.data(), str.size(), strWide);  // made by Utf8: always converts
    return strWide;
}

// Where the file's name starts in a full path: after its last separator.
std::size_t NameStart(const std::wstring& strPath) {
    const std::size_t nSeparator = strPath.find_last_of(L"\\/");
    return nSeparator == std::wstring::npos ? 0 : nSeparator + 1;
}

// What the file of a handle is, when it is not a file on a disk.
const char* HandleKind(HANDLE hFile) {
    switch (GetFileType(hFile)) {
        case FILE_TYPE_DISK:
            return nullptr;
        case FILE_TYPE_CHAR:
            return "a character device";
        case FILE_TYPE_PIPE:
            return "a FIFO or pipe";
        default:
            return "not a regular file";
    }
}
}  // namespace

CInPlaceTarget::CInPlaceTarget() : m_pState(new stTargetState) {}

CInPlaceTarget::~CInPlaceTarget() {
    if (m_pState->hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_pState->hFile);
    }
}

CInPlaceTarget::EOpen CInPlaceTarget::Open(const char* pszFile) {
    const std::wstring strWide = WideFileName(pszFile);
    if (strWide.empty()) {
        errno = EINVAL;
        return kFailed;
    }
    const DWORD nFull = GetFullPathNameW(strWide.c_str(), 0, nullptr, nullptr);
    std::vector<wchar_t> arrFull(nFull + 1);
    if (nFull == 0 || GetFullPathNameW(strWide.c_str(), nFull + 1, arrFull.data(), nullptr) == 0) {
        SetErrnoFromSystem(GetLastError());
        return kFailed;
    }
    m_pState->strFullPath = arrFull.data();
    const DWORD nAttributes = GetFileAttributesW(m_pState->strFullPath.c_str());
    if (nAttributes == INVALID_FILE_ATTRIBUTES) {
        SetErrnoFromSystem(GetLastError());
        return kFailed;
    }
    if ((nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        m_pState->pszKind = "a directory";
        return kNotRegular;
    }
    // Others may read it, not write it, until it is replaced (which needs
    // the file's deletion allowed).
    m_pState->hFile =
        CreateFileW(m_pState->strFullPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_pState->hFile == INVALID_HANDLE_VALUE) {
        SetErrnoFromSystem(GetLastError());
        return kFailed;
    }
    m_pState->pszKind = HandleKind(m_pState->hFile);
    if (m_pState->pszKind != nullptr) {
        return kNotRegular;
    }
    // Through symbolic links: the file replaced is the one opened, the link stays.
    const DWORD nFinal = GetFinalPathNameByHandleW(m_pState->hFile, nullptr, 0, FILE_NAME_NORMALIZED);
    std::vector<wchar_t> arrFinal(nFinal + 1);
    if (nFinal == 0 ||
        GetFinalPathNameByHandleW(m_pState->hFile, arrFinal.data(), nFinal + 1, FILE_NAME_NORMALIZED) == 0) {
        SetErrnoFromSystem(GetLastError());
        return kFailed;
    }
    m_pState->strFullPath = arrFinal.data();
    return kOpened;
}

const char* CInPlaceTarget::Kind() const {
    return m_pState->pszKind != nullptr ? m_pState->pszKind : "not a regular file";
}

std::string CInPlaceTarget::ReadPath() const {
    std::string strPath;
    return CodePageFileName(m_pState->strFullPath, strPath) ? strPath : std::string();
}

CReplacementFile::~CReplacementFile() {
    if (m_fd >= 0) {
        close(m_fd);
    }
    if (!m_strName.empty()) {
        DeleteFileW(FromUtf8(m_strName).c_str());
        ForgetName();
    }
}

bool CReplacementFile::Create(const CInPlaceTarget& target) {
    const std::wstring& strTarget = target.m_pState->strFullPath;
    const std::size_t nNameStart = NameStart(strTarget);
    // "FOLDER\.NAME.xxxxxxxx", beside the target.
    const std::wstring strPrefix =
        strTarget.substr(0, nNameStart) + L"." + strTarget.substr(nNameStart) + L".";
    std::random_device random;
    for (int nTry = 0; nTry < 100; ++nTry) {
        wchar_t szSuffix[16];
        std::swprintf(szSuffix, 16, L"%08x", static_cast<unsigned>(random()));
        const std::wstring strName = strPrefix + szSuffix;
        std::string strKept;
        if (!Utf8(strName, strKept)) {
            errno = EINVAL;  // a folder name that is not whole UTF-16 characters
            return false;
        }
        RemoveWhenEnding(strName);
        // Deletion shared, so that Ctrl-C can remove it while it is open.
        const HANDLE hFile = CreateFileW(strName.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE) {
            const DWORD nError = GetLastError();
            KeepTemporaryFile(strName);
            if (nError == ERROR_FILE_EXISTS) {
                continue;
            }
            SetErrnoFromSystem(nError);
            return false;
        }
        m_strName = strKept;
        m_fd = _open_osfhandle(reinterpret_cast<intptr_t>(hFile), _O_WRONLY | _O_BINARY);
        if (m_fd < 0) {
            CloseHandle(hFile);
            errno = EMFILE;
            return false;
        }
        return true;
    }
    errno = EEXIST;
    return false;
}

const char* CReplacementFile::Replace(const CInPlaceTarget& target) {
    const HANDLE hFile = reinterpret_cast<HANDLE>(_get_osfhandle(m_fd));
    if (!FlushFileBuffers(hFile)) {
        SetErrnoFromSystem(GetLastError());
        return "write failed";
    }
    close(m_fd);
    m_fd = -1;
    // A file that is open cannot be replaced, even with its deletion shared:
    // the original is let go first.
    CloseHandle(target.m_pState->hFile);
    target.m_pState->hFile = INVALID_HANDLE_VALUE;
    const std::wstring strName = FromUtf8(m_strName);
    if (!MoveFileExW(strName.c_str(), target.m_pState->strFullPath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        SetErrnoFromSystem(GetLastError());
        return "cannot rename the new file over it";
    }
    KeepTemporaryFile(strName);
    m_strName.clear();
    return nullptr;
}

void CReplacementFile::ForgetName() {
    KeepTemporaryFile(FromUtf8(m_strName));
    m_strName.clear();
}
