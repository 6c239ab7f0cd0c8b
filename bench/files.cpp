// SPDX-License-Identifier: MIT
#include "files.h"

#include <cstdio>

bool ReadWholeFile(const std::string& strPath, std::string& strText) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) {
        return false;
    }
    char aBuffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(aBuffer, 1, sizeof(aBuffer), pFile)) > 0) {
        strText.append(aBuffer, n);
    }
    const bool bOk = !std::ferror(pFile);
    std::fclose(pFile);
    return bOk;
}

bool WriteWholeFile(const std::string& strPath, const std::string& strText) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr) {
        return false;
    }
    const bool bWritten = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
    // Closing comes first so it happens even after a short write; it also flushes, so a write
    // error may show only here.
    return std::fclose(pFile) == 0 && bWritten;
}
