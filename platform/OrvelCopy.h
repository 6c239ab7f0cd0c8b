// SPDX-License-Identifier: MIT
// Copies of short texts without a call. Most names, values and markup pieces
// that the writer appends are a few bytes long, where a call of memcpy costs
// more than the copy: up to 32 bytes are moved here with two loads and two
// stores of a width that covers them, longer texts go to memcpy.
#pragma once

#include <cstring>

#include "OrvelOutOfLine.h"

// Copies n bytes, Width <= n <= 2 * Width, as the first and the last Width
// bytes (which overlap when n is below 2 * Width), each in one load and store.
template <std::size_t Width>
ORVEL_ALWAYS_INLINE void OrvelCopyEnds(char* pDest, const char* pSrc, std::size_t n) {
    char aHead[Width];
    char aTail[Width];
    std::memcpy(aHead, pSrc, Width);
    std::memcpy(aTail, pSrc + n - Width, Width);
    std::memcpy(pDest, aHead, Width);
    std::memcpy(pDest + n - Width, aTail, Width);
}

// Copies n bytes from pSrc to pDest; the two must not overlap.
ORVEL_ALWAYS_INLINE void OrvelCopyBytes(char* pDest, const char* pSrc, std::size_t n) {
    if (n <= 16) {
        if (n >= 8) {
            OrvelCopyEnds<8>(pDest, pSrc, n);
        } else if (n >= 4) {
            OrvelCopyEnds<4>(pDest, pSrc, n);
        } else if (n > 0) {
            // 1 to 3 bytes: the first, the middle and the last (some of them the same).
            const char chFirst = pSrc[0];
            const char chMiddle = pSrc[n / 2];
            const char chLast = pSrc[n - 1];
            pDest[0] = chFirst;
            pDest[n / 2] = chMiddle;
            pDest[n - 1] = chLast;
        }
    } else if (n <= 32) {
        OrvelCopyEnds<16>(pDest, pSrc, n);
    } else {
        std::memcpy(pDest, pSrc, n);
    }
}
