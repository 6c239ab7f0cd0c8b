// SPDX-License-Identifier: MIT
// Whole files in and out of memory.
#pragma once

#include <string>

// Appends the file's bytes to strText; false when it cannot be read.
bool ReadWholeFile(const std::string& strPath, std::string& strText);
// Writes strText as the whole file; false when it cannot be written.
bool WriteWholeFile(const std::string& strPath, const std::string& strText);
