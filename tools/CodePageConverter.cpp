// SPDX-License-Identifier: MIT
#include "CodePageConverter.h"

// On failure strOut keeps what converted before the returned offset; n of 0 gives -1.
long long CCodePageConverter::Convert(const char* p, std::size_t n, std::string& strOut) const {
    strOut.clear();
    const std::size_t nConverted = Append(p, n, strOut);
    return nConverted == n ? -1 : static_cast<long long>(nConverted);
}
