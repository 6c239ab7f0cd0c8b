// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "OutputFiles.h"

void PrepareStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // F_GETFD only asks about the number and changes nothing, so a descriptor the tool was
        // started with stays as it is.
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // Open the other way round, so that every use fails. The lowest
            // free number is fd itself, since the ones below it are taken.
            (void)open(NullDevicePath(), (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        }
    }
}

void ReportOversizedWrites() {
    std::signal(SIGXFSZ, SIG_IGN);
}

bool IsTerminal(int fd) {
    return isatty(fd) == 1;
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
    // An inode number is unique only within its device, so both must match. A path that does not
    // exist yet fails stat and gives false.
    return stat(pszPath, &stPath) == 0 && fstat(kStandardOutput, &stOut) == 0 &&
           stPath.st_dev == stOut.st_dev && stPath.st_ino == stOut.st_ino;
}

int OpenOutputFile(const char* pszPath) {
    int fd;
    do {
        // There is no O_TRUNC here, because the file may be emptied only once its lock is held; a
        // file locked by another program keeps its bytes.
        fd = open(pszPath, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        return fd;
    }
    // The lock comes before the truncation, and LOCK_NB makes a held lock fail at once instead of
    // waiting. Pipes and devices skip both.
    if (S_ISREG(st.st_mode) && (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0)) {
        // close can set errno itself, so the error that the caller is to see is kept across it.
        const int nError = errno;
        close(fd);
        errno = nError;
        return -1;
    }
    return fd;
}
