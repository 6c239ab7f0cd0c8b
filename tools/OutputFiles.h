// SPDX-License-Identifier: MIT
// Where the written markup goes: a descriptor the tool holds (a file it opened,
// standard output, or a replacement file), written through a buffer that
// remembers the system's error of the first failed write. The system calls of
// writing live here, in OutputFilesPosix.cpp or OutputFilesWin32.cpp, and in
// the replacement file's sources.
#pragma once

#include <cstddef>
#include <string>

#include "ProgressBar.h"

// The descriptors of standard input, output and error.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
// Gives standard input, output and error that the tool was started without a
// descriptor on the null device, open the other way round (input for writing,
// output for reading), so that no file the tool opens takes their place and
// every use of them fails (EBADF) as before. On Windows, puts the three in
// binary mode instead, so that bytes pass unchanged (no CRLF for LF).
void PrepareStandardDescriptors();
// A write beyond the file size limit fails with EFBIG and is reported,
// instead of ending the tool (SIGXFSZ ignored; Windows has no such limit).
void ReportOversizedWrites();
// Whether fd is a terminal (on Windows: a console).
bool IsTerminal(int fd);

// Writes every byte to fd, advancing the progress bar: true; false with errno set.
bool WriteAll(int fd, const char* pData, std::size_t nLength, CProgressBar* pProgress);

// A buffered writer onto a descriptor it does not own. After a failure it
// writes nothing more and Error() holds the system's error number.
class CToolOutput {
public:
    explicit CToolOutput(int fd) : m_fd(fd) {}
    CToolOutput(const CToolOutput&) = delete;
    CToolOutput& operator=(const CToolOutput&) = delete;

    // Buffers or writes nLength bytes: true; false after a failure, now or before.
    bool Write(const char* pData, std::size_t nLength);
    // Hands every buffered byte to the system: true; false after a failure.
    bool Flush();
    int Error() const { return m_nError; }

private:
    enum { kBufferSize = 64 * 1024 };
    int m_fd;
    int m_nError = 0;
    std::size_t m_nBuffered = 0;
    char m_aBuffer[kBufferSize];
};

// A name that opens the file behind fd again (/proc/self/fd/N), for the
// library's ReadFile, which takes a name. POSIX only: Windows has no such name.
std::string DescriptorPath(int fd);
// The null device. The library's WriteFile is given it when the tool's
// document writes its lines to the tool's own descriptor.
const char* NullDevicePath();

// True when pszPath names the file that standard output is (/dev/stdout, or
// the very file the shell redirected it to). Writing there goes through
// standard output's own descriptor: a new open by name would start at offset 0
// and empty a regular file, even one the shell opened for appending.
bool IsStandardOutput(const char* pszPath);

// Opens pszPath for writing as the library's WriteFile opens a file: created
// if missing (mode 0666 less the umask), and a regular file held exclusively
// (an advisory lock) and emptied. The descriptor, or -1 with errno set
// (EWOULDBLOCK: another program holds a lock on it).
int OpenOutputFile(const char* pszPath);
// Closes a descriptor OpenOutputFile gave: true; false with errno set.
bool CloseOutputFile(int fd);
