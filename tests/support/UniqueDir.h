// SPDX-License-Identifier: MIT
// A new folder of a unique name under the system's temporary folder, made on
// every system the same way (POSIX mkdtemp has no Windows twin).
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

inline std::filesystem::path MakeUniqueDir(const std::string& strPrefix) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int nTry = 0; nTry < 100; ++nTry) {
        const std::filesystem::path path = base / (strPrefix + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) {
            return path;
        }
    }
    throw std::runtime_error("cannot create a temporary folder under " + base.string());
}
