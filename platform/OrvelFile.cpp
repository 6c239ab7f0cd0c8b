#include "OrvelFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "OrvelExceptions.h"
#include "OrvelMemory.h"

namespace {
#if defined(ORVELTAG_FAULT_INJECTION)
bool InjectedFailure() {
    return OrvelFaultFileCallFails();
}
#else
constexpr bool InjectedFailure() {
    return false;
}
#endif
}  // namespace

void* CFile::operator new(std::size_t nSize) {
    return OrvelAlloc(nSize);
}
void CFile::operator delete(void* p) noexcept {
    OrvelFree(p);
}

CFile::~CFile() {
    Abort();
}

int CFile::Open(const char* pszFileName, unsigned nOpenFlags) {
    Abort();
    if (pszFileName == nullptr || InjectedFailure()) {
        return 0;
    }
    const bool bWrite = (nOpenFlags & modeWrite) != 0;
    int nFlags = O_CLOEXEC | (bWrite ? O_WRONLY : O_RDONLY);
    if (bWrite && (nOpenFlags & modeCreate) != 0) {
        nFlags |= O_CREAT;  // emptied below, once the lock is held
    }
    int fd;
    do {
        fd = ::open(pszFileName, nFlags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return 0;
    }
    struct stat st;
    bool bOk = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    if (bOk && S_ISREG(st.st_mode)) {
        const bool bDenyAll = bWrite || (nOpenFlags & shareExclusive) != 0;
        bOk = ::flock(fd, (bDenyAll ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
        if (bOk && bWrite && (nOpenFlags & modeCreate) != 0) {
            bOk = ::ftruncate(fd, 0) == 0;
        }
    }
    if (!bOk) {
        ::close(fd);
        return 0;
    }
    m_fd = fd;
    m_nBuffered = 0;
    return 1;
}

unsigned CFile::Read(void* pBuffer, unsigned nCount) {
    if (m_fd < 0) {
        OrvelThrowFileException(EBADF);
    }
    if (InjectedFailure()) {
        OrvelThrowFileException(EIO);
    }
    char* p = static_cast<char*>(pBuffer);
    unsigned nDone = 0;
    while (nDone < nCount) {
        ssize_t n = ::read(m_fd, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            OrvelThrowFileException(errno);
        }
        if (n == 0) {
            break;
        }
        nDone += static_cast<unsigned>(n);
    }
    return nDone;
}

void CFile::WriteThrough(const char* p, unsigned nCount) {
    while (nCount > 0) {
        ssize_t n = ::write(m_fd, p, nCount);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            OrvelThrowFileException(errno);
        }
        p += n;
        nCount -= static_cast<unsigned>(n);
    }
}

void CFile::Write(const void* pBuffer, unsigned nCount) {
    if (m_fd < 0) {
        OrvelThrowFileException(EBADF);
    }
    if (InjectedFailure()) {
        OrvelThrowFileException(EIO);
    }
    const char* p = static_cast<const char*>(pBuffer);
    if (m_nBuffered + nCount > kBufferSize) {
        Flush();
        if (nCount >= kBufferSize) {
            WriteThrough(p, nCount);
            return;
        }
    }
    std::memcpy(m_aBuffer + m_nBuffered, p, nCount);
    m_nBuffered += nCount;
}

void CFile::Flush() {
    if (m_fd < 0 || m_nBuffered == 0) {
        return;
    }
    if (InjectedFailure()) {
        OrvelThrowFileException(EIO);
    }
    unsigned n = m_nBuffered;
    m_nBuffered = 0;  // what fails to be written is dropped, never written twice
    WriteThrough(m_aBuffer, n);
}

void CFile::Close() {
    if (m_fd < 0) {
        return;
    }
    Flush();
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        OrvelThrowFileException(errno);
    }
    if (InjectedFailure()) {
        OrvelThrowFileException(EIO);
    }
}

void CFile::Abort() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_nBuffered = 0;
}
