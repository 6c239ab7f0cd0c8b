// SPDX-License-Identifier: MIT
// Files for one test: a fresh directory under the system's temporary
// directory, removed with everything in it when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "CheckedWrite.h"
#include "UniqueDir.h"

class TempDir {
public:
    TempDir() : m_path(MakeUniqueDir("orveltag-")) {}
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of a file in the directory (not created).
    std::string PathOf(const std::string& strName) const { return (m_path / strName).string(); }

    // Writes the bytes to a file of the directory and returns its path.
    std::string Write(const std::string& strName, const std::string& strBytes) const {
        std::string strPath = PathOf(strName);
        WriteCheckedFile(strPath, strBytes);
        return strPath;
    }

private:
    std::filesystem::path m_path;
};

// The whole content of a file.
inline std::string ReadBytes(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
