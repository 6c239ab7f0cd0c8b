// SPDX-License-Identifier: MIT
// Windows only: the tool's temporary files (the copy of standard input, a
// replacement file), removed when the tool ends, also by Ctrl-C, Ctrl-Break
// or a closed console.
#pragma once

#include <string>

// Removes the file when the tool ends, unless KeepTemporaryFile said otherwise.
void RemoveWhenEnding(const std::wstring& strName);
// The file is no longer temporary (a replacement file that took its target's name).
void KeepTemporaryFile(const std::wstring& strName);
