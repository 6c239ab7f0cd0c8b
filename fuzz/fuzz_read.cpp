// SPDX-License-Identifier: MIT
// Markup read from a string under code pages 932 and 65001, exact or case-blind.
#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return OrvelRunFuzzCheck(OrvelCheckRead, pData, nSize);
}
