// SPDX-License-Identifier: MIT
// Windows only: file names between the tool's text and the system's UTF-16,
// and the system's errors as errno values for the tool's messages.
#pragma once

#include <string>

// A file name in the library's code page (as the library's own file functions
// take it) in UTF-16; empty when it does not convert.
std::wstring WideFileName(const char* pszName);
// A UTF-16 name in the library's code page: true; false when it has no form there.
bool CodePageFileName(const std::wstring& strWide, std::string& strName);
// Sets errno from a Win32 error code (ENOENT, EACCES, EWOULDBLOCK for a file
// another program holds, ENOSPC, ...; EIO for the rest).
void SetErrnoFromSystem(unsigned long nError);
