// SPDX-License-Identifier: MIT
// A regular file's bytes, looked at again in pieces where the library has read
// the input (a pipe cannot be read twice). Read, not mapped: a file that
// another program shortens meanwhile cannot end the tool. Opening is the
// system's (FileBytesPosix.cpp, FileBytesWin32.cpp), reading is shared.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Opens the file for reading when it is a regular file: the descriptor, or
// -1. Anything else is not opened at all: an open of a FIFO would be seen by
// its writer.
int OpenRegularFile(const char* pszFile);
// The size of the regular file open at fd; -1 when it cannot be told.
long long OpenFileSize(int fd);

// Reads up to nMax bytes of a regular file from nOffset: how many; -1 when it
// is not a regular file or cannot be read there.
long long ReadFileRange(const char* pszFile, long long nOffset, char* pBuffer, std::size_t nMax);
// Hands the bytes of a regular file to take(p, n), block by block, until
// take returns false or the file ends: false when it is not a regular file
// or cannot be read.
bool ScanFileBlocks(const char* pszFile, const std::function<bool(const char*, std::size_t)>& take);
// The size of a regular file; 0 for anything else or a file that cannot be read.
long long RegularFileSize(const char* pszFile);
