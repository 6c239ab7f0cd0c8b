// A file to read, as the user names it on the command line: "-" is standard input.
#pragma once

#include <string>

// The name the library and the tool open it by, and the name messages give it.
struct CInputFile {
    std::string strPath;
    std::string strLabel;
};

// "-": standard input (its descriptor, /proc/self/fd/0; on Windows a
// temporary copy of its bytes), "standard input"; any
// other name as it is.
CInputFile InputFile(const char* pszFile);
