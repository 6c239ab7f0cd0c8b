// CFile: a file opened by name, read and written in bytes exactly as stored.
// Sharing modes are kept with advisory locks on regular files: a reader denies
// writers, a writer denies everyone; a conflict makes Open fail. Devices and
// pipes open without locks. Writes are buffered and reach the system in large
// requests; Flush and Close report what the buffer could not write.
#pragma once

#include <cstddef>

#include "OrvelApi.h"

class ORVEL_API CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile();  // aborts a file still open

    // Opens pszFileName; modeCreate with modeWrite creates the file or empties
    // it once the lock is held. Returns 1, or 0 when the file cannot be opened.
    int Open(const char* pszFileName, unsigned nOpenFlags);
    // Reads up to nCount bytes, fewer only at the end of the file; raises the file exception.
    unsigned Read(void* pBuffer, unsigned nCount);
    // Writes nCount bytes (buffered); raises the file exception.
    void Write(const void* pBuffer, unsigned nCount);
    // Hands the buffered bytes to the system; raises the file exception.
    void Flush();
    // Flushes and closes; raises the file exception. Nothing happens when not open.
    void Close();
    // Closes at once, dropping buffered bytes and ignoring every error.
    void Abort() noexcept;
    bool IsOpen() const { return m_fd >= 0; }

    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;

private:
    void WriteThrough(const char* p, unsigned nCount);

    enum { kBufferSize = 64 * 1024 };
    int m_fd = -1;
    unsigned m_nBuffered = 0;
    char m_aBuffer[kBufferSize];
};
