// SPDX-License-Identifier: MIT
// A FIFO fed from a thread of its own, so that tests can read inputs of
// gigabytes that need no disk and no memory. On POSIX
// systems the FIFO is made at the path given; on Windows it is a named pipe
// (\\.\pipe\...), which has no place in a folder: read it at Path().
#pragma once

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Makes a FIFO and feeds it strHead, nRepeat bytes cRepeat and strTail; or
// pieces, each a text followed by a byte repeated.
class FifoFeed {
public:
    struct Piece {
        std::string strText;
        char cRepeat;
        long long nRepeat;
    };

    FifoFeed(const std::string& strPath, std::string strHead, char cRepeat, long long nRepeat,
             std::string strTail)
        : FifoFeed(strPath, {{std::move(strHead), cRepeat, nRepeat}, {std::move(strTail), 0, 0}}) {}
    FifoFeed(const std::string& strPath, std::vector<Piece> pieces) {
#if defined(_WIN32)
        static std::atomic<int> s_nPipes{0};
        (void)strPath;
        m_strPath = "\\\\.\\pipe\\orveltag-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++s_nPipes);
        m_hPipe = CreateNamedPipeA(m_strPath.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   kBlock, 0, 0, nullptr);
        m_bMade = m_hPipe != INVALID_HANDLE_VALUE;
        m_strError = m_bMade ? "" : "CreateNamedPipe failed with " + std::to_string(GetLastError());
#else
        m_strPath = strPath;
        m_bMade = ::mkfifo(strPath.c_str(), 0600) == 0;
        m_strError = m_bMade ? "" : std::strerror(errno);
#endif
        if (m_bMade) {
            m_thread = std::thread([this, pieces] { Feed(pieces); });
        }
    }
    ~FifoFeed() {
        if (!m_bMade) {
            return;
        }
        // Unblocks a writer still waiting for a reader; it then fails to write and ends.
#if defined(_WIN32)
        HANDLE hReader = CreateFileA(m_strPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hReader != INVALID_HANDLE_VALUE) {
            CloseHandle(hReader);
        }
        m_thread.join();
        if (m_hPipe != INVALID_HANDLE_VALUE) {
            CloseHandle(m_hPipe);
        }
#else
        int fd = ::open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK);
        m_thread.join();
        if (fd >= 0) {
            ::close(fd);
        }
#endif
    }
    FifoFeed(const FifoFeed&) = delete;
    FifoFeed& operator=(const FifoFeed&) = delete;

    bool Made() const {
        return m_bMade;
    }
    const std::string& Error() const {
        return m_strError;
    }
    const std::string& Path() const {
        return m_strPath;
    }

private:
    enum { kBlock = 1 << 20 };

    void Feed(const std::vector<Piece>& pieces) {
        if (!Connect()) {
            return;
        }
        bool bOk = true;
        for (const Piece& piece : pieces) {
            bOk = bOk && WriteAll(piece.strText.data(), piece.strText.size());
            const std::string strBlock(piece.nRepeat > 0 ? kBlock : 0, piece.cRepeat);
            for (long long nLeft = piece.nRepeat; nLeft > 0 && bOk;) {
                std::size_t n = static_cast<std::size_t>(std::min<long long>(nLeft, strBlock.size()));
                bOk = WriteAll(strBlock.data(), n);
                nLeft -= static_cast<long long>(n);
            }
        }
        Disconnect();
    }

#if defined(_WIN32)
    bool Connect() {
        return ConnectNamedPipe(m_hPipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    }
    // Waits until the reader has taken every byte, then closes: the reader meets the end.
    void Disconnect() {
        FlushFileBuffers(m_hPipe);
        CloseHandle(m_hPipe);
        m_hPipe = INVALID_HANDLE_VALUE;
    }
    bool WriteAll(const char* p, std::size_t n) {
        while (n > 0) {
            DWORD nDone = 0;
            if (!WriteFile(m_hPipe, p, static_cast<DWORD>(n), &nDone, nullptr) || nDone == 0) {
                return false;
            }
            p += nDone;
            n -= nDone;
        }
        return true;
    }

    HANDLE m_hPipe = INVALID_HANDLE_VALUE;
#else
    bool Connect() {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a reader that stops early gives EPIPE
        m_fd = ::open(m_strPath.c_str(), O_WRONLY);
        return m_fd >= 0;
    }
    void Disconnect() {
        ::close(m_fd);
    }
    bool WriteAll(const char* p, std::size_t n) {
        while (n > 0) {
            ssize_t nDone = ::write(m_fd, p, n);
            if (nDone < 0 && errno == EINTR) {
                continue;
            }
            if (nDone <= 0) {
                return false;
            }
            p += nDone;
            n -= static_cast<std::size_t>(nDone);
        }
        return true;
    }

    int m_fd = -1;
#endif

    std::string m_strPath;
    std::string m_strError;
    bool m_bMade = false;
    std::thread m_thread;
};
