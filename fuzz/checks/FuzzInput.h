// SPDX-License-Identifier: MIT
// One fuzz input: its first byte chooses how the rest is read (code page,
// name comparison, file chunk size); the rest, up to its first zero byte, is
// the markup, since a string read stops there too. A file holds the rest whole,
// zero bytes and all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct OrvelFuzzInput {
    int nCodePage = 932;  // bit 0 of the first byte: 932 or 65001
    int bNoCase = 0;      // bit 1
    int nChunkSize = 1;   // bits 2-5: file chunks of 1 to 16 bytes
    std::string strText;
    std::string strBytes;  // every byte after the first, for a file
};

OrvelFuzzInput OrvelParseFuzzInput(const std::uint8_t* pData, std::size_t nSize);
