// SPDX-License-Identifier: MIT
#include "InputFile.h"

#include <cstring>

#include "FileBytes.h"

// Reads from the file by name, or from a pipe's held bytes, where an offset at or past their end
// gives -1, not 0.
long long ReadInputBytes(const CInputFile& file, long long nOffset, char* pBuffer, std::size_t nMax) {
    if (file.pHeld == nullptr) {
        return ReadFileRange(file.strPath.c_str(), nOffset, pBuffer, nMax);
    }
    const std::string& strHead = file.pHeld->strHead;
    if (nOffset < 0 || static_cast<unsigned long long>(nOffset) >= strHead.size()) {
        return -1;
    }
    const std::size_t nAt = static_cast<std::size_t>(nOffset);
    // With 100 bytes held, offset 90 and nMax 64, 10 are copied.
    const std::size_t n = strHead.size() - nAt < nMax ? strHead.size() - nAt : nMax;
    std::memcpy(pBuffer, strHead.data() + nAt, n);
    return static_cast<long long>(n);
}
