// SPDX-License-Identifier: MIT
// Hashing of names for the store's lookup tables: a few multiplications a
// word, with a key drawn once per process. The hash makes no promise against
// names chosen to collide: a table whose probes run long gives way to an
// ordered tree (OrvelAttrIndex.cpp), which bounds every tag at n log n
// comparisons whatever the names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "OrvelOutOfLine.h"

struct OrvelHashKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

namespace OrvelNameHashDetail {
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;  // odd, 2^64 over the golden ratio
constexpr std::uint64_t kFinalMul = 0xD6E8FEB86659FD93ull;

// One word of the name into the hash: the product carries each bit of the
// word into the bits above it, the shift brings the high half down again.
inline std::uint64_t Absorb(std::uint64_t h, std::uint64_t m) {
    h = (h ^ m) * kMul;
    return h ^ (h >> 29);
}
// The table takes its slot from the low bits and keeps the high half beside
// it: both depend on every bit of the name and of the key.
inline std::uint64_t Finish(std::uint64_t h, std::uint64_t k1) {
    h = (h ^ k1) * kFinalMul;
    return h ^ (h >> 32);
}
// Every ASCII capital letter of the eight bytes in x made small, without a branch.
inline std::uint64_t FoldWord(std::uint64_t x) {
    const std::uint64_t low7 = x & ~kHigh;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t capital = atLeastA & ~pastZ & ~x & kHigh;
    return x | (capital >> 2);
}
// Unaligned loads (one instruction each where the machine has them).
inline std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof(x));
    return x;
}
inline std::uint64_t Load32(const unsigned char* p) {
    std::uint32_t x;
    std::memcpy(&x, p, sizeof(x));
    return x;
}
}  // namespace OrvelNameHashDetail

// A name with a byte above 0x7F under bNoCase, hashed as the comparison walks
// it: a lead byte and the byte after it as they stand, every other byte
// folded. A name equal to it without regard to case has the same bytes above
// 0x7F in the same places, so it is hashed here too.
std::uint64_t OrvelHashFoldedWide(const OrvelHashKey& key, const unsigned char* p, std::size_t n);

// OrvelHashName of a name of more than 8 bytes.
std::uint64_t OrvelHashLongName(const OrvelHashKey& key, const unsigned char* p, std::size_t n, int bNoCase);

// The hash of the n bytes of a name. Under bNoCase the name is hashed as
// OrvelCompareNoCase compares it in the current code page: single-byte
// capitals as small letters, the two bytes of a double-byte character as they
// stand. Names that compare equal share a hash; names that differ only in the
// case of a second byte do not. Inline for names of up to 8 bytes (most
// names): two loads that may overlap, and two multiplications.
ORVEL_ALWAYS_INLINE std::uint64_t OrvelHashName(const OrvelHashKey& key, const char* pName, std::size_t n,
                                                int bNoCase) {
    using namespace OrvelNameHashDetail;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pName);
    if (n > 8) {
        return OrvelHashLongName(key, p, n, bNoCase);
    }
    std::uint64_t m;
    if (n >= 4) {
        m = Load32(p) | Load32(p + n - 4) << 32;
    } else {
        m = n == 0 ? 0
                   : p[0] | static_cast<std::uint64_t>(p[n >> 1]) << 8 |
                         static_cast<std::uint64_t>(p[n - 1]) << 16;
    }
    if (bNoCase) {
        if (m & kHigh) {
            return OrvelHashFoldedWide(key, p, n);
        }
        m = FoldWord(m);
    }
    // The words may overlap: the length tells them apart.
    return Finish(Absorb(key.k0 ^ n, m), key.k1);
}

// The key of this process, drawn from the system's random source at first use.
OrvelHashKey OrvelProcessHashKey();

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: stores made from now on use this key (null: the process's
// own again), so that a test can make names that collide.
void OrvelFaultSetHashKey(const OrvelHashKey* pKey) noexcept;
// Test builds only: stored names this thread has compared with a name looked
// for, one for each name compared or lookup-table slot examined.
long OrvelFaultNameComparisons() noexcept;
void OrvelFaultCountNameComparison() noexcept;
#define ORVEL_COUNT_NAME_COMPARISON() OrvelFaultCountNameComparison()
#else
#define ORVEL_COUNT_NAME_COMPARISON() ((void)0)
#endif
