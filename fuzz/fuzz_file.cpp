// SPDX-License-Identifier: MIT
// A file read in chunks of 1 to 16 bytes against a string read of the same bytes.
#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return OrvelRunFuzzCheck(OrvelCheckFileRead, pData, nSize);
}
