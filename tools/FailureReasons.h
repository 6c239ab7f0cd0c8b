// SPDX-License-Identifier: MIT
// The system's reason why the library could not open a file for reading, for
// the line after its own report ("ECT020 ... (Permission denied)"). Found by
// opening the file again the way the library did, without changing anything
// (FailureReasonsPosix.cpp, FailureReasonsWin32.cpp).
#pragma once

#include <string>

// "Permission denied", "Is a directory", "No such file or directory", ...;
// empty when the file opens now.
std::string ReadFailureReason(const char* pszPath);
