// Copies of a few bytes without a library call: most names and values of a
// document are short, and for them the call costs more than the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// GCC inlines this into callers that copy a short literal and then warns about
// the branches for longer counts, which cannot run there; the pragmas keep such
// callers (hosts built with -Werror too) quiet.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if __GNUC__ >= 11
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
#endif
inline void OrvelCopyBytes(char* pDest, const char* pSource, std::size_t nCount) {
    if (nCount > 16) {
        std::memcpy(pDest, pSource, nCount);
    } else if (nCount >= 8) {
        // Two overlapping words cover 8 to 16 bytes; nothing outside the range is touched.
        std::uint64_t nHead;
        std::uint64_t nTail;
        std::memcpy(&nHead, pSource, 8);
        std::memcpy(&nTail, pSource + nCount - 8, 8);
        std::memcpy(pDest, &nHead, 8);
        std::memcpy(pDest + nCount - 8, &nTail, 8);
    } else if (nCount >= 4) {
        std::uint32_t nHead;
        std::uint32_t nTail;
        std::memcpy(&nHead, pSource, 4);
        std::memcpy(&nTail, pSource + nCount - 4, 4);
        std::memcpy(pDest, &nHead, 4);
        std::memcpy(pDest + nCount - 4, &nTail, 4);
    } else if (nCount > 0) {
        pDest[0] = pSource[0];
        pDest[nCount / 2] = pSource[nCount / 2];
        pDest[nCount - 1] = pSource[nCount - 1];
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
