#include "OutputFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
const std::size_t kWriteChunk = 1024 * 1024;
}  // namespace

void ReserveStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // Open the other way round, so that every use fails. The lowest
            // free number is fd itself, since the ones below it are taken.
            (void)open(NullDevicePath(), (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        }
    }
}

bool IsTerminal(int fd) {
    return isatty(fd) == 1;
}

bool WriteAll(int fd, const char* pData, std::size_t nLength, CProgressBar* pProgress) {
    while (nLength > 0) {
        const std::size_t nChunk = nLength < kWriteChunk ? nLength : kWriteChunk;
        const ssize_t nWritten = write(fd, pData, nChunk);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        pData += nWritten;
        nLength -= static_cast<std::size_t>(nWritten);
        if (pProgress != nullptr) {
            pProgress->Add(nWritten);
        }
    }
    return true;
}

bool CToolOutput::Write(const char* pData, std::size_t nLength) {
    if (m_nError != 0) {
        return false;
    }
    if (m_nBuffered + nLength > kBufferSize && !Flush()) {
        return false;
    }
    if (nLength >= kBufferSize) {
        if (!WriteAll(m_fd, pData, nLength, nullptr)) {
            m_nError = errno;
            return false;
        }
        return true;
    }
    std::memcpy(m_aBuffer + m_nBuffered, pData, nLength);
    m_nBuffered += nLength;
    return true;
}

bool CToolOutput::Flush() {
    if (m_nError != 0) {
        return false;
    }
    const bool bOk = WriteAll(m_fd, m_aBuffer, m_nBuffered, nullptr);
    m_nBuffered = 0;
    if (!bOk) {
        m_nError = errno;
    }
    return bOk;
}

std::string DescriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

const char* NullDevicePath() {
    return "/dev/null";
}

bool IsStandardOutput(const char* pszPath) {
    struct stat stPath;
    struct stat stOut;
    return stat(pszPath, &stPath) == 0 && fstat(kStandardOutput, &stOut) == 0 &&
           stPath.st_dev == stOut.st_dev && stPath.st_ino == stOut.st_ino;
}

int OpenOutputFile(const char* pszPath) {
    int fd;
    do {
        fd = open(pszPath, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        return fd;
    }
    if (S_ISREG(st.st_mode) && (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0)) {
        const int nError = errno;
        close(fd);
        errno = nError;
        return -1;
    }
    return fd;
}

bool CloseOutputFile(int fd) {
    return close(fd) == 0;
}
