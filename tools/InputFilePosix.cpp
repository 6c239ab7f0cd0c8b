// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "InputFile.h"
#include "OutputFiles.h"

namespace {
// Bytes of a pipe held before it is read: enough for any declaration, and a
// fair sample for telling UTF-8 from a double-byte code page.
const std::size_t kHeldBytes = 1024 * 1024;

// Standard input when it is not a file (a pipe, a socket, a terminal): its
// first bytes are read and held, so that they can be looked at (the
// declaration, UTF-8) before the library reads, and are then passed on to the
// library, with the rest, through a pipe of the tool's own. A thread passes
// them, as fast as the library reads, and stops when the library's end of the
// pipe is closed, also while it waits for input.
class CPipeRelay : public CHeldInput {
public:
    CPipeRelay() = default;
    CPipeRelay(const CPipeRelay&) = delete;
    CPipeRelay& operator=(const CPipeRelay&) = delete;
    ~CPipeRelay() {
        if (m_fdRead >= 0) {
            close(m_fdRead);
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Reads the first bytes and starts passing them on: the name the library
    // reads the pipe by; empty when nothing could be read (standard input closed).
    std::string Start() {
        strHead.resize(kHeldBytes);
        std::size_t nHeld = 0;
        bool bFailed = false;
        while (nHeld < kHeldBytes) {
            const ssize_t nRead = read(kStandardInput, &strHead[nHeld], kHeldBytes - nHeld);
            if (nRead < 0 && errno == EINTR) {
                continue;
            }
            bFailed = nRead < 0;
            if (nRead <= 0) {
                bWhole = true;
                break;
            }
            nHeld += static_cast<std::size_t>(nRead);
        }
        strHead.resize(nHeld);
        int fds[2];
        if ((bFailed && nHeld == 0) || pipe(fds) != 0) {
            return std::string();
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        m_fdRead = fds[0];
        const int fdWrite = fds[1];
        m_thread = std::thread([this, fdWrite] { Pass(fdWrite); });
        return DescriptorPath(m_fdRead);
    }

private:
    // Writes every byte to fd: false once the reading end is closed.
    static bool WriteAll(int fd, const char* p, std::size_t n) {
        while (n > 0) {
            const ssize_t nWritten = write(fd, p, n);
            if (nWritten < 0 && errno == EINTR) {
                continue;
            }
            if (nWritten <= 0) {
                return false;
            }
            p += nWritten;
            n -= static_cast<std::size_t>(nWritten);
        }
        return true;
    }

    // The thread: the held bytes, then the rest of standard input.
    void Pass(int fdWrite) {
        // A closed reading end is a failed write (EPIPE), not a signal.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        bool bOpen = WriteAll(fdWrite, strHead.data(), strHead.size()) && !bWhole;
        char aBuffer[64 * 1024];
        while (bOpen) {
            // Waits for input, or for the reading end to close (POLLERR).
            pollfd aPoll[2] = {{kStandardInput, POLLIN, 0}, {fdWrite, 0, 0}};
            if (poll(aPoll, 2, -1) < 0) {
                bOpen = errno == EINTR;
                continue;
            }
            if ((aPoll[1].revents & (POLLERR | POLLHUP)) != 0) {
                break;
            }
            if (aPoll[0].revents == 0) {
                continue;
            }
            const ssize_t nRead = read(kStandardInput, aBuffer, sizeof(aBuffer));
            if (nRead < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            bOpen = nRead > 0 && WriteAll(fdWrite, aBuffer, static_cast<std::size_t>(nRead));
        }
        close(fdWrite);
    }

    int m_fdRead = -1;
    std::thread m_thread;
};
}  // namespace

CInputFile InputFile(const char* pszFile) {
    if (std::strcmp(pszFile, "-") != 0) {
        return {pszFile, pszFile, nullptr};
    }
    struct stat st;
    if (fstat(kStandardInput, &st) == 0 && S_ISREG(st.st_mode)) {
        return {DescriptorPath(kStandardInput), "standard input", nullptr};  // looked at by name
    }
    auto pRelay = std::make_shared<CPipeRelay>();
    const std::string strPath = pRelay->Start();
    if (strPath.empty()) {
        return {DescriptorPath(kStandardInput), "standard input", nullptr};
    }
    return {strPath, "standard input", std::move(pRelay)};
}
