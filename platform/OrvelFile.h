// SPDX-License-Identifier: MIT
// CFile: a file opened by name, read and written in bytes exactly as stored
// (binary: no line-end translation on any system). A reader denies writers, a
// writer denies everyone; a conflict makes Open fail. On POSIX systems the
// sharing is kept with advisory locks on regular files (devices and pipes open
// without), on Windows by the system's share modes. On Windows the name is
// text of the current code page (OrvelSetCodePage: Shift_JIS by default, UTF-8
// under 65001), converted to UTF-16 for the system; a name that is not valid
// text of that code page does not open. Writes are buffered and reach the
// system in large requests; Flush and Close report what the buffer could not
// write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "OrvelApi.h"

namespace orvel {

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
    // it once the sharing is held. Returns 1, or 0 when the file cannot be
    // opened; raises the memory exception when the name needs storage the
    // system cannot give (Windows: the name in UTF-16).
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
    bool IsOpen() const { return m_hFile != -1; }

    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;

private:
    void WriteThrough(const char* p, unsigned nCount);

    enum { kBufferSize = 64 * 1024 };
    std::intptr_t m_hFile = -1;  // the system's descriptor or handle; -1 when closed
    unsigned m_nBuffered = 0;
    char m_aBuffer[kBufferSize];
};

}  // namespace orvel

#if !defined(ORVELTAG_NO_GLOBAL_NAMES)
using orvel::CFile;
#endif
