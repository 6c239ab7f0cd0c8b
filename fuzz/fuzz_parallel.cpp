// SPDX-License-Identifier: MIT
// Markup read on several threads, cut at every offset of a short input, against the serial read.
#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return OrvelRunFuzzCheck(OrvelCheckParallelRead, pData, nSize);
}
