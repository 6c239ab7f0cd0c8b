// SPDX-License-Identifier: MIT
// A file to read, as the user names it on the command line: "-" is standard input.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The first bytes of an input that cannot be read twice (a pipe), kept as the
// tool passes the input on to the library (InputFilePosix.cpp).
struct CHeldInput {
    std::string strHead;
    bool bWhole = false;  // the input ended within them
};

// The name the library and the tool open it by, and the name messages give it.
struct CInputFile {
    std::string strPath;
    std::string strLabel;
    std::shared_ptr<const CHeldInput> pHeld;  // null for a file, which is looked at by name
};

// "-": standard input (its descriptor, /proc/self/fd/0, for a file; a pipe
// through one of the tool's own, whose first bytes it holds; on Windows a
// temporary copy of its bytes), "standard input"; any other name as it is.
CInputFile InputFile(const char* pszFile);

// Up to nMax bytes of the input from nOffset, looked at again: from the file
// by name, or from the bytes held of a pipe. How many; -1 when they cannot be had.
long long ReadInputBytes(const CInputFile& file, long long nOffset, char* pBuffer, std::size_t nMax);
