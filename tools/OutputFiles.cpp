// SPDX-License-Identifier: MIT
#include "OutputFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Writes bytes to a file descriptor, either directly in chunks or through the buffer of
// CToolOutput, which gathers small pieces until the next one no longer fits. The first error stays
// in m_nError and makes later Write and Flush calls fail at once.
const std::size_t kWriteChunk = 1024 * 1024;
}  // namespace

bool WriteAll(int fd, const char* pData, std::size_t nLength, CProgressBar* pProgress) {
    while (nLength > 0) {
        const std::size_t nChunk = nLength < kWriteChunk ? nLength : kWriteChunk;
        const auto nWritten = write(fd, pData, static_cast<unsigned>(nChunk));
        if (nWritten < 0) {
            // An interrupted call wrote nothing, so the same chunk is tried again.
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
    // Anything buffered was flushed above, since the sum then exceeds kBufferSize, so writing
    // directly keeps the bytes in order.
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

bool CloseOutputFile(int fd) {
    return close(fd) == 0;
}
