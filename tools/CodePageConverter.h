// SPDX-License-Identifier: MIT
// Text from one encoding to another through the system's converter (iconv on
// POSIX, CodePageConverterPosix.cpp; the Win32 code-page functions on Windows,
// CodePageConverterWin32.cpp), refusing what the target cannot hold: never a
// silent "?". The one place the tool converts text.
#pragma once

#include <cstddef>
#include <string>

class CCodePageConverter {
public:
    // Stands for the terminal's encoding: the locale's codeset on POSIX; on
    // Windows the console's output code page, or the ANSI code page where the
    // tool has no console.
    static constexpr int kTerminal = 0;

    // Between two code pages the tool knows (CodePages.h), or kTerminal.
    CCodePageConverter(int nFrom, int nTo);
    ~CCodePageConverter();
    CCodePageConverter(const CCodePageConverter&) = delete;
    CCodePageConverter& operator=(const CCodePageConverter&) = delete;

    // Whether the system converts between the two.
    bool IsOpen() const { return m_pState != nullptr; }
    // Appends to strOut the converted form of the n bytes at p up to the first
    // character that is invalid in the source, cut off at its end, or has no
    // form in the target, and returns that character's offset; n when all of
    // them converted. Each call starts afresh. Not open: 0, nothing appended.
    std::size_t Append(const char* p, std::size_t n, std::string& strOut) const;
    // Converts n bytes at p to strOut: -1; or the offset in them of the first
    // character that does not convert.
    long long Convert(const char* p, std::size_t n, std::string& strOut) const;

private:
    void* m_pState;  // the system's converter, null when it could not be opened
};
