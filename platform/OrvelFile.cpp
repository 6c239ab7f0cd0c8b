// SPDX-License-Identifier: MIT
// CFile on every system: buffering, the loops over partial transfers and the
// fault-injection hook; the system calls are in OrvelFileSystem.h.
#include "OrvelFile.h"

#include <cstring>

#include "OrvelExceptions.h"
#include "OrvelFileSystem.h"
#include "OrvelMemory.h"

namespace {
#if defined(ORVELTAG_FAULT_INJECTION)
// Moves bytes between a caller and one open file, collecting small writes in a buffer inside the
// object while reads go straight to the system. The handle and the count of buffered bytes are the
// shared state: Open sets them, Write fills the buffer, Flush empties it and Close flushes before
// giving the handle back. A writer has to call Close to keep its last bytes, because the
// destructor aborts and drops them. Builds with fault injection can make these operations fail on
// demand.
bool InjectedFailure() {
    return OrvelFaultFileCallFails();
}
#else
constexpr bool InjectedFailure() {
    return false;
}
#endif
}  // namespace

void* CFile::operator new(std::size_t nSize) {
    return OrvelAlloc(nSize);
}
void CFile::operator delete(void* p) noexcept {
    OrvelFree(p);
}

CFile::~CFile() {
    Abort();
}

int CFile::Open(const char* pszFileName, unsigned nOpenFlags) {
    // A file still open is given up first, its buffered bytes lost, even when the new name then
    // fails to open.
    Abort();
    if (pszFileName == nullptr || InjectedFailure()) {
        return 0;
    }
    const OrvelFileHandle hFile = OrvelOpenFileHandle(pszFileName, nOpenFlags);
    if (hFile == kNoFileHandle) {
        return 0;
    }
    m_hFile = hFile;
    m_nBuffered = 0;
    return 1;
}

unsigned CFile::Read(void* pBuffer, unsigned nCount) {
    if (!IsOpen()) {
        OrvelThrowFileException(kOrvelBadHandleError);
    }
    if (InjectedFailure()) {
        OrvelThrowFileException(kOrvelIoError);
    }
    char* p = static_cast<char*>(pBuffer);
    unsigned nDone = 0;
    // The system may deliver less than asked for, so the loop goes on until the count is met or a
    // read of 0 bytes marks the end.
    while (nDone < nCount) {
        const unsigned n = OrvelReadSome(m_hFile, p + nDone, nCount - nDone);
        if (n == 0) {
            break;
        }
        nDone += n;
    }
    return nDone;
}

void CFile::WriteThrough(const char* p, unsigned nCount) {
    while (nCount > 0) {
        const unsigned n = OrvelWriteSome(m_hFile, p, nCount);
        p += n;
        nCount -= n;
    }
}

void CFile::Write(const void* pBuffer, unsigned nCount) {
    if (!IsOpen()) {
        OrvelThrowFileException(kOrvelBadHandleError);
    }
    if (InjectedFailure()) {
        OrvelThrowFileException(kOrvelIoError);
    }
    const char* p = static_cast<const char*>(pBuffer);
    // With 65000 bytes buffered, 1000 more exceed 65536: the old bytes are flushed and the new
    // ones buffered. A block of 65536 or more bypasses the buffer, after the flush so that the
    // order in the file holds.
    if (m_nBuffered + nCount > kBufferSize) {
        Flush();
        if (nCount >= kBufferSize) {
            WriteThrough(p, nCount);
            return;
        }
    }
    std::memcpy(m_aBuffer + m_nBuffered, p, nCount);
    m_nBuffered += nCount;
}

void CFile::Flush() {
    if (!IsOpen() || m_nBuffered == 0) {
        return;
    }
    if (InjectedFailure()) {
        OrvelThrowFileException(kOrvelIoError);
    }
    unsigned n = m_nBuffered;
    m_nBuffered = 0;  // what fails to be written is dropped, never written twice
    WriteThrough(m_aBuffer, n);
}

void CFile::Close() {
    if (!IsOpen()) {
        return;
    }
    // If this raises, the file stays open and the destructor or Abort still releases the handle.
    Flush();
    const OrvelFileHandle hFile = m_hFile;
    // Cleared before the handle is closed, so that a reported error leaves the object closed and
    // Abort can't close the same handle twice.
    m_hFile = kNoFileHandle;
    // An injected failure closes the file and fails as a delayed write error would.
    const bool bInjected = InjectedFailure();
    const int nError = OrvelCloseFileHandle(hFile);
    if (bInjected || nError != 0) {
        OrvelThrowFileException(bInjected ? kOrvelIoError : nError);
    }
}

void CFile::Abort() noexcept {
    if (IsOpen()) {
        OrvelCloseFileHandle(m_hFile);
        m_hFile = kNoFileHandle;
    }
    m_nBuffered = 0;
}
