// A regular file's bytes read into memory, for a second look at an input the
// library has read (a pipe cannot be read twice). Read, not mapped: a file
// that another program shortens meanwhile cannot end the tool.
#pragma once

#include <string>

// Opens the file for reading when it is a regular file: the descriptor, or
// -1. Anything else is not opened at all: an open of a FIFO would be seen by
// its writer.
int OpenRegularFile(const char* pszFile);

// Reads the whole file into strBytes: true; false when it is not a regular
// file or cannot be read.
bool ReadFileBytes(const char* pszFile, std::string& strBytes);
