// SPDX-License-Identifier: MIT
#include "FuzzInput.h"

#include <cstring>

// Splits a fuzz input into options and markup; an input without a byte keeps the defaults.
OrvelFuzzInput OrvelParseFuzzInput(const std::uint8_t* pData, std::size_t nSize) {
    OrvelFuzzInput input;
    if (nSize == 0) {
        return input;
    }
    // First byte 0x2D (binary 101101): code page 65001, bNoCase 0, chunks of 1 + 11 = 12 bytes.
    // Bits 6 and 7 change nothing.
    const unsigned nOptions = pData[0];
    input.nCodePage = (nOptions & 1) ? 65001 : 932;
    input.bNoCase = (nOptions >> 1) & 1;
    input.nChunkSize = 1 + static_cast<int>((nOptions >> 2) & 15);
    const char* pText = reinterpret_cast<const char*>(pData + 1);
    const void* pZero = std::memchr(pText, 0, nSize - 1);
    input.strText.assign(pText, pZero != nullptr ? static_cast<const char*>(pZero) - pText : nSize - 1);
    input.strBytes.assign(pText, nSize - 1);
    return input;
}
