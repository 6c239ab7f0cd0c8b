// Copies of short texts without a call. Most names, values and markup pieces
// that the writer appends are a few bytes long, where a call of memcpy costs
// more than the copy: up to 32 bytes are moved here with two loads and two
// stores of a width that covers them, longer texts go to memcpy.
#pragma once

#include <cstdint>
#include <cstring>

// Copies n bytes from pSrc to pDest; the two must not overlap.
inline void OrvelCopyBytes(char* pDest, const char* pSrc, std::size_t n) {
    if (n <= 16) {
        if (n >= 8) {
            std::uint64_t nHead;
            std::uint64_t nTail;
            std::memcpy(&nHead, pSrc, 8);
            std::memcpy(&nTail, pSrc + n - 8, 8);
            std::memcpy(pDest, &nHead, 8);
            std::memcpy(pDest + n - 8, &nTail, 8);
        } else if (n >= 4) {
            std::uint32_t nHead;
            std::uint32_t nTail;
            std::memcpy(&nHead, pSrc, 4);
            std::memcpy(&nTail, pSrc + n - 4, 4);
            std::memcpy(pDest, &nHead, 4);
            std::memcpy(pDest + n - 4, &nTail, 4);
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
        // The first and the last 16 bytes, which overlap when n is below 32.
        char aHead[16];
        char aTail[16];
        std::memcpy(aHead, pSrc, 16);
        std::memcpy(aTail, pSrc + n - 16, 16);
        std::memcpy(pDest, aHead, 16);
        std::memcpy(pDest + n - 16, aTail, 16);
    } else {
        std::memcpy(pDest, pSrc, n);
    }
}
