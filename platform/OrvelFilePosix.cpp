// SPDX-License-Identifier: MIT
// Files on POSIX systems. The sharing modes are kept with advisory locks on
// regular files: a reader denies writers (a shared lock), a writer denies
// everyone (an exclusive lock); a conflict makes the open fail. Devices and
// pipes open without locks. Offsets are 64-bit on 32-bit systems too, so
// files over 2 GB open.
#define _FILE_OFFSET_BITS 64

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "OrvelFile.h"
#include "OrvelFileSystem.h"

const int kOrvelBadHandleError = EBADF;
const int kOrvelIoError = EIO;

OrvelFileHandle OrvelOpenFileHandle(const char* pszFileName, unsigned nOpenFlags) {
    const bool bWrite = (nOpenFlags & CFile::modeWrite) != 0;
    const bool bCreate = bWrite && (nOpenFlags & CFile::modeCreate) != 0;
    int nFlags = O_CLOEXEC | (bWrite ? O_WRONLY : O_RDONLY);
    if (bCreate) {
        nFlags |= O_CREAT;  // emptied below, once the lock is held
    }
    int fd;
    do {
        fd = ::open(pszFileName, nFlags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return kNoFileHandle;
    }
    struct stat st;
    bool bOk = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    if (bOk && S_ISREG(st.st_mode)) {
        const bool bDenyAll = bWrite || (nOpenFlags & CFile::shareExclusive) != 0;
        bOk = ::flock(fd, (bDenyAll ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
        if (bOk && bCreate) {
            bOk = ::ftruncate(fd, 0) == 0;
        }
    }
    if (!bOk) {
        ::close(fd);
        return kNoFileHandle;
    }
    return fd;
}

unsigned OrvelReadSome(OrvelFileHandle hFile, void* pBuffer, unsigned nCount) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(hFile), pBuffer, nCount);
        if (n >= 0) {
            return static_cast<unsigned>(n);
        }
        if (errno != EINTR) {
            OrvelThrowFileException(errno);
        }
    }
}

unsigned OrvelWriteSome(OrvelFileHandle hFile, const void* pBuffer, unsigned nCount) {
    for (;;) {
        const ssize_t n = ::write(static_cast<int>(hFile), pBuffer, nCount);
        if (n > 0) {
            return static_cast<unsigned>(n);
        }
        if (n == 0) {
            OrvelThrowFileException(EIO);
        }
        if (errno != EINTR) {
            OrvelThrowFileException(errno);
        }
    }
}

int OrvelCloseFileHandle(OrvelFileHandle hFile) noexcept {
    // After EINTR the descriptor is closed on Linux: it is not closed twice.
    return ::close(static_cast<int>(hFile)) != 0 && errno != EINTR ? errno : 0;
}

CFileException::Cause OrvelFileErrorCause(int nOsError) noexcept {
    switch (nOsError) {
        case ENOSPC:
            return CFileException::diskFull;
        case EFBIG:
            return CFileException::fileTooLarge;
        case EACCES:
        case EPERM:
            return CFileException::accessDenied;
        case EIO:
            return CFileException::hardIO;
        case EBADF:
            return CFileException::badHandle;
        default:
            return CFileException::generic;
    }
}
