#include "FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

bool ReadFileBytes(const char* pszFile, std::string& strBytes) {
    const int fd = OpenRegularFile(pszFile);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    bool bOk = fstat(fd, &st) == 0;
    strBytes.clear();
    if (bOk) {
        strBytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t nDone = 0;
        while (nDone < strBytes.size()) {
            const ssize_t nRead = read(fd, &strBytes[nDone], strBytes.size() - nDone);
            if (nRead < 0 && errno == EINTR) {
                continue;
            }
            if (nRead <= 0) {
                bOk = nRead == 0;
                strBytes.resize(nDone);  // shortened meanwhile
                break;
            }
            nDone += static_cast<std::size_t>(nRead);
        }
    }
    close(fd);
    return bOk;
}
