// SPDX-License-Identifier: MIT
// Writing a test's own input file, checked to the end: the bytes reach the
// file only when the stream is closed, so a full disk or a size limit shows
// there. A failure raises an exception that names the file and the system's
// reason, instead of leaving an empty or cut file for the test to misread.
#pragma once

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

inline void WriteCheckedFile(const std::string& strPath, const std::string& strBytes) {
    errno = 0;
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    out.close();
    if (!out) {
        const int nError = errno;
        throw std::runtime_error("the test cannot write its file " + strPath + ": " +
                                 (nError != 0 ? std::strerror(nError) : "unknown reason"));
    }
}
