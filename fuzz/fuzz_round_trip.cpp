// SPDX-License-Identifier: MIT
// Read, write, read again, write again: the same tree and the same bytes.
#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return OrvelRunFuzzCheck(OrvelCheckRoundTrip, pData, nSize);
}
