// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FailureReasons.h"

// Turns the outcome of a fresh open into words. A directory needs its own check because it opens
// for reading without an error, and the lock is only tried, never waited for.
std::string ReadFailureReason(const char* pszPath) {
    // Non-blocking: a FIFO without a writer must not hang the probe.
    const int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    std::string strReason;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        strReason = std::strerror(EISDIR);
    } else if (S_ISREG(st.st_mode) && flock(fd, LOCK_SH | LOCK_NB) != 0) {
        strReason = "locked by another program";
    }
    // Closing also gives back the shared lock, if the probe got it.
    close(fd);
    return strReason;
}
