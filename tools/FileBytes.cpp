// SPDX-License-Identifier: MIT
#include "FileBytes.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {
// Reads into p until nMax bytes or the end: how many; -1 on a failure.
long long ReadUpTo(int fd, char* p, std::size_t nMax) {
    std::size_t nDone = 0;
    while (nDone < nMax) {
        // The count is passed as unsigned, so one call asks for 1 GiB at most; 3 GiB take at least
        // three rounds.
        const std::size_t nAsk = nMax - nDone < (1u << 30) ? nMax - nDone : (1u << 30);
        const auto nRead = read(fd, p + nDone, static_cast<unsigned>(nAsk));
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        if (nRead < 0) {
            return -1;
        }
        if (nRead == 0) {
            break;
        }
        // A short read is not yet the end; the loop goes on behind the bytes it has.
        nDone += static_cast<std::size_t>(nRead);
    }
    return static_cast<long long>(nDone);
}
}  // namespace

long long ReadFileRange(const char* pszFile, long long nOffset, char* pBuffer, std::size_t nMax) {
    const int fd = OpenRegularFile(pszFile);
    if (fd < 0) {
        return -1;
    }
    // Where off_t has 32 bits, an offset of 5 GiB would turn into 1 GiB; the comparison below
    // catches this before anything is read.
    const off_t nAt = static_cast<off_t>(nOffset);
    const long long nRead =
        nAt == nOffset && lseek(fd, nAt, SEEK_SET) == nAt ? ReadUpTo(fd, pBuffer, nMax) : -1;
    close(fd);
    return nRead;
}

bool ScanFileBlocks(const char* pszFile, const std::function<bool(const char*, std::size_t)>& take) {
    const int fd = OpenRegularFile(pszFile);
    if (fd < 0) {
        return false;
    }
    std::vector<char> arrBlock(256 * 1024);
    long long nRead;
    while ((nRead = ReadUpTo(fd, arrBlock.data(), arrBlock.size())) > 0 &&
           take(arrBlock.data(), static_cast<std::size_t>(nRead))) {
    }
    close(fd);
    // When take stops the scan, nRead is still positive, so an early stop counts as success; only
    // a failed read leaves -1.
    return nRead >= 0;
}

long long RegularFileSize(const char* pszFile) {
    const int fd = OpenRegularFile(pszFile);
    if (fd < 0) {
        return 0;
    }
    const long long nSize = OpenFileSize(fd);
    close(fd);
    // An unknown size (-1) becomes 0, so callers cannot tell it from an empty file.
    return nSize > 0 ? nSize : 0;
}
