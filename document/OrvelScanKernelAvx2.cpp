// SPDX-License-Identifier: MIT
// The AVX2 kernel: 32 bytes a compare. Built with a target attribute for its
// functions alone, and chosen only where the processor and the system have AVX2.
#include "OrvelScanKernelParts.h"

#if ORVEL_TARGET_KERNELS
#include <immintrin.h>

// Goes on each function that uses AVX2 intrinsics, Bits included; OrvelAvx2Kernel goes without it
// because it runs before the processor is known to have AVX2.
#define ORVEL_TARGET_AVX2 __attribute__((target("avx2")))

namespace {
ORVEL_TARGET_AVX2 std::uint64_t Bits(__m256i mask) {
    // With byte 31 set the int mask is negative; widened directly, it would fill bits 32 to 63 and
    // spoil the other block's half. The unsigned step keeps them zero.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask));
}

// Two loads of 32 bytes cover the block, which must be readable to its 64th byte; no alignment is
// needed.
ORVEL_TARGET_AVX2 void Classify64Avx2(const char* p, OrvelBlockClasses& classes) {
    const __m256i space = _mm256_set1_epi8(' ');
    std::uint64_t nHigh = 0;
    std::uint64_t nSpace = 0;
    std::uint64_t nEq = 0;
    std::uint64_t nApos = 0;
    std::uint64_t nQuot = 0;
    for (int i = 0; i < 64; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const std::uint64_t nBlockHigh = Bits(bytes);
        // Most heads are one line: where no byte is below 0x20, the white space is the spaces.
        std::uint64_t nBlockSpace = Bits(_mm256_cmpeq_epi8(bytes, space));
        // A signed "space greater than byte", which also holds for bytes above 0x7F, hence the
        // mask. Only a control byte, such as a tab or line feed, leads to the four compares.
        if ((Bits(_mm256_cmpgt_epi8(space, bytes)) & ~nBlockHigh) != 0) {
            nBlockSpace =
                Bits(_mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, space),
                                                     _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t'))),
                                     _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')),
                                                     _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')))));
        }
        // Byte 5 of the second block (i = 32) becomes bit 37.
        nHigh |= nBlockHigh << i;
        nSpace |= nBlockSpace << i;
        nEq |= Bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('='))) << i;
        nApos |= Bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\''))) << i;
        nQuot |= Bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('"'))) << i;
    }
    classes = OrvelBlockClasses{nHigh, nSpace, nEq, nApos, nQuot};
}

// Each round returns a result or moves p on by 32 bytes, or 33 past a character that straddles the
// block's end.
ORVEL_TARGET_AVX2 const char* FindLtGtAvx2(const unsigned char* pClasses, const char* p, const char* pEnd) {
    while (pEnd - p >= 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const std::uint32_t nLtGt = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_or_si256(bytes, _mm256_set1_epi8(2)), _mm256_set1_epi8('>'))));
        const std::uint32_t nHigh = static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
        if (const char* q = OrvelTakeLtGt(pClasses, p, pEnd, nLtGt, nHigh, 32)) {
            return q;
        }
    }
    // Scans the last 0 to 31 bytes, or a short input whole; it returns pEnd when nothing is found.
    return OrvelFindLtGtScalar(pClasses, p, pEnd);
}

const OrvelScanKernel kAvx2Kernel = {"avx2", Classify64Avx2, FindLtGtAvx2};
}  // namespace

const OrvelScanKernel* OrvelAvx2Kernel() {
    // The address is given out only after this check, so callers need no test but the one for
    // null.
    return __builtin_cpu_supports("avx2") ? &kAvx2Kernel : nullptr;
}
#else
const OrvelScanKernel* OrvelAvx2Kernel() {
    return nullptr;
}
#endif
