// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileBytes.h"

// Checks the type by name before opening and again on the descriptor, since the name may lead
// elsewhere by then; O_NONBLOCK keeps a FIFO put there from blocking the open.
int OpenRegularFile(const char* pszFile) {
    struct stat st;
    if (stat(pszFile, &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    const int fd = open(pszFile, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);  // replaced meanwhile
        return -1;
    }
    return fd;
}

long long OpenFileSize(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}
