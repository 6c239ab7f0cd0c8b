// Files for one test: a fresh directory under the system's temporary
// directory, removed with everything in it when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "orveltag-XXXXXX").string();
        if (::mkdtemp(&strTemplate[0]) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        m_path = strTemplate;
    }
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
        std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
        out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + strPath);
        }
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
