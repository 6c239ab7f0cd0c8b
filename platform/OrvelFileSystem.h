// SPDX-License-Identifier: MIT
// The system's side of CFile, one source per system (OrvelFilePosix.cpp,
// OrvelFileWin32.cpp). A handle is the system's own (a file descriptor, a
// HANDLE) kept in an integer; kNoFileHandle stands for none on every system.
#pragma once

#include <cstdint>

#include "OrvelExceptions.h"

using OrvelFileHandle = std::intptr_t;
constexpr OrvelFileHandle kNoFileHandle = -1;

// Opens pszFileName as CFile::Open's flags ask, with the sharing they name in
// force, binary, emptied when created for writing; kNoFileHandle when the file
// cannot be opened or shared so. Raises the memory exception where the system
// needs storage for the name (Windows: the name in UTF-16).
OrvelFileHandle OrvelOpenFileHandle(const char* pszFileName, unsigned nOpenFlags);
// Reads up to nCount bytes; 0 at the end of the file. Raises the file exception.
unsigned OrvelReadSome(OrvelFileHandle hFile, void* pBuffer, unsigned nCount);
// Writes 1 to nCount bytes and returns how many. Raises the file exception.
unsigned OrvelWriteSome(OrvelFileHandle hFile, const void* pBuffer, unsigned nCount);
// Closes the handle; 0, or the system's error number when closing failed.
int OrvelCloseFileHandle(OrvelFileHandle hFile) noexcept;

// The cause of one of the system's error numbers.
CFileException::Cause OrvelFileErrorCause(int nOsError) noexcept;
// The system's error numbers for a file that is not open and for a failed
// transfer, raised by CFile itself.
extern const int kOrvelBadHandleError;
extern const int kOrvelIoError;
