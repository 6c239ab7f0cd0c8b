// SPDX-License-Identifier: MIT
#include "OrvelScanKernel.h"

#include <atomic>
#include <cstring>

#include "OrvelScanKernelParts.h"
#if ORVEL_TARGET_KERNELS || ORVEL_HAVE_SSE2
#include <emmintrin.h>
#endif

#if ORVEL_TARGET_KERNELS
// Here the SSE2 code is compiled whatever the build's baseline is, so HasSse2 has to be asked
// before any of it runs.
#define ORVEL_SSE2_KERNEL 1
#define ORVEL_TARGET_SSE2 __attribute__((target("sse2")))
#elif ORVEL_HAVE_SSE2
#define ORVEL_SSE2_KERNEL 1
#define ORVEL_TARGET_SSE2
#else
#define ORVEL_SSE2_KERNEL 0
#endif

namespace {

// The plain form of the classification: byte i sets bit i of each mask it belongs to, so "=" at
// p[3] gives nEq bit 3, the value 8. All 64 bytes must be readable; there is no end pointer.
void Classify64Scalar(const char* p, OrvelBlockClasses& classes) {
    // The loop only ORs bits in, so masks left from an earlier block must be cleared first.
    classes = OrvelBlockClasses();
    for (int i = 0; i < 64; ++i) {
        // Plain char may be signed; without the cast no byte would then compare as 0x80 or more.
        const unsigned char c = static_cast<unsigned char>(p[i]);
        const unsigned nClass = OrvelMarkupClass(c);
        const std::uint64_t nBit = std::uint64_t(1) << i;
        classes.nHigh |= c >= 0x80 ? nBit : 0;
        classes.nSpace |= (nClass & ORVEL_BC_SPACE) ? nBit : 0;
        classes.nEq |= c == '=' ? nBit : 0;
        classes.nApos |= c == '\'' ? nBit : 0;
        classes.nQuot |= c == '"' ? nBit : 0;
    }
}

const OrvelScanKernel kScalarKernel = {"scalar", Classify64Scalar, OrvelFindLtGtScalar};

#if ORVEL_SSE2_KERNEL
ORVEL_TARGET_SSE2 std::uint64_t Bits(__m128i mask) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(mask));
}

// Takes four unaligned loads of 16 bytes and joins their 16-bit masks into the 64-bit ones.
ORVEL_TARGET_SSE2 void Classify64Sse2(const char* p, OrvelBlockClasses& classes) {
    const __m128i space = _mm_set1_epi8(' ');
    std::uint64_t nHigh = 0;
    std::uint64_t nSpace = 0;
    std::uint64_t nEq = 0;
    std::uint64_t nApos = 0;
    std::uint64_t nQuot = 0;
    for (int i = 0; i < 64; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // The mask takes the top bit of each byte, so the bytes themselves give the ones above
        // 0x7F.
        const std::uint64_t nBlockHigh = Bits(bytes);
        // Most heads are one line: where no byte is below 0x20, the white space is the spaces.
        std::uint64_t nBlockSpace = Bits(_mm_cmpeq_epi8(bytes, space));
        // The compare is signed, so bytes above 0x7F count as negative and below a space; they are
        // masked out. 0xE3 (-29) is dropped, while a tab (9) stays and brings on the full compare.
        if ((Bits(_mm_cmplt_epi8(bytes, space)) & ~nBlockHigh) != 0) {
            nBlockSpace = Bits(_mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
        }
        // Byte 5 of the block at i = 32 lands in bit 37.
        nHigh |= nBlockHigh << i;
        nSpace |= nBlockSpace << i;
        nEq |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))) << i;
        nApos |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\''))) << i;
        nQuot |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))) << i;
    }
    classes = OrvelBlockClasses{nHigh, nSpace, nEq, nApos, nQuot};
}

// p stays on a character boundary: OrvelTakeLtGt either returns the result or moves p by 16 bytes,
// or by 17 when a two-byte character straddles the block's end.
ORVEL_TARGET_SSE2 const char* FindLtGtSse2(const unsigned char* pClasses, const char* p, const char* pEnd) {
    while (pEnd - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Setting bit 1 turns "<" (0x3C) into ">" (0x3E) and leaves ">" as it is, so one compare
        // finds both.
        const std::uint32_t nLtGt = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(2)), _mm_set1_epi8('>'))));
        const std::uint32_t nHigh = static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
        if (const char* q = OrvelTakeLtGt(pClasses, p, pEnd, nLtGt, nHigh, 16)) {
            return q;
        }
    }
    // Fewer than 16 bytes are left, too few for another load without reading past pEnd.
    return OrvelFindLtGtScalar(pClasses, p, pEnd);
}

const OrvelScanKernel kSse2Kernel = {"sse2", Classify64Sse2, FindLtGtSse2};

bool HasSse2() {
#if ORVEL_TARGET_KERNELS && !defined(__SSE2__)
    return __builtin_cpu_supports("sse2");
#else
    return true;  // the build's baseline
#endif
}
#endif

// The best kernel that this build has and the processor can run.
const OrvelScanKernel* ChooseKernel() {
    // The widest kernel is asked for first; null moves the choice on to the next.
    if (const OrvelScanKernel* pAvx2 = OrvelAvx2Kernel()) {
        return pAvx2;
    }
#if ORVEL_SSE2_KERNEL
    if (HasSse2()) {
        return &kSse2Kernel;
    }
#endif
    return &kScalarKernel;
}

#if defined(ORVELTAG_FAULT_INJECTION)
// Null means that nothing is forced. Relaxed order is enough, since the pointer only leads to
// constant tables.
std::atomic<const OrvelScanKernel*> g_pForcedKernel{nullptr};
#endif
}  // namespace

const OrvelScanKernel& OrvelScanKernelInUse() {
#if defined(ORVELTAG_FAULT_INJECTION)
    // Looked up on each call, before the cached choice, so forcing works even after pChosen is
    // set.
    if (const OrvelScanKernel* pForced = g_pForcedKernel.load(std::memory_order_relaxed)) {
        return *pForced;
    }
#endif
    static const OrvelScanKernel* const pChosen = ChooseKernel();  // once, safely across threads
    return *pChosen;
}

#if defined(ORVELTAG_FAULT_INJECTION)
bool OrvelFaultForceScanKernel(const char* pszName) noexcept {
    if (pszName == nullptr) {
        g_pForcedKernel.store(nullptr, std::memory_order_relaxed);
        return true;
    }
    const OrvelScanKernel* pKernel = nullptr;
    if (std::strcmp(pszName, "scalar") == 0) {
        pKernel = &kScalarKernel;
    }
#if ORVEL_SSE2_KERNEL
    // A kernel the processor cannot run stays null here and is refused below, not stored.
    if (std::strcmp(pszName, "sse2") == 0 && HasSse2()) {
        pKernel = &kSse2Kernel;
    }
#endif
    if (std::strcmp(pszName, "avx2") == 0) {
        pKernel = OrvelAvx2Kernel();
    }
    if (pKernel == nullptr) {
        return false;
    }
    g_pForcedKernel.store(pKernel, std::memory_order_relaxed);
    return true;
}
#endif
