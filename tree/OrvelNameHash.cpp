#include "OrvelNameHash.h"

#include <chrono>
#include <cstring>
#include <random>

// The rounds are a few instructions each: inlined, whatever the optimizer's
// estimate of their count.
#if defined(__GNUC__) || defined(__clang__)
#define ORVEL_SIP_ROUND inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define ORVEL_SIP_ROUND __forceinline
#else
#define ORVEL_SIP_ROUND inline
#endif

namespace {
inline std::uint64_t Rotl(std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    explicit SipState(const OrvelHashKey& key)
        : v0(key.k0 ^ 0x736f6d6570736575ull),
          v1(key.k1 ^ 0x646f72616e646f6dull),
          v2(key.k0 ^ 0x6c7967656e657261ull),
          v3(key.k1 ^ 0x7465646279746573ull) {}

    ORVEL_SIP_ROUND void Round() {
        v0 += v1;
        v1 = Rotl(v1, 13);
        v1 ^= v0;
        v0 = Rotl(v0, 32);
        v2 += v3;
        v3 = Rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotl(v1, 17);
        v1 ^= v2;
        v2 = Rotl(v2, 32);
    }
};

// Every ASCII capital letter of the eight bytes in x made small, without a branch.
inline std::uint64_t FoldWord(std::uint64_t x) {
    const std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low7 = x & ~kHigh;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t capital = atLeastA & ~pastZ & ~x & kHigh;
    return x | (capital >> 2);
}

// The message is read as little-endian words on every machine (the compilers
// make one load of a whole word).
inline std::uint64_t LoadWord(const unsigned char* p) {
    std::uint64_t x = 0;
    for (int i = 0; i < 8; ++i) {
        x |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    }
    return x;
}

// The last n < 8 bytes, read with at most two loads of four, two and one bytes.
inline std::uint64_t LoadTail(const unsigned char* p, std::size_t n) {
    std::uint64_t x = 0;
    std::size_t i = 0;
    if (n & 4) {
        x = static_cast<std::uint64_t>(p[0]) | static_cast<std::uint64_t>(p[1]) << 8 |
            static_cast<std::uint64_t>(p[2]) << 16 | static_cast<std::uint64_t>(p[3]) << 24;
        i = 4;
    }
    if (n & 2) {
        x |= (static_cast<std::uint64_t>(p[i]) | static_cast<std::uint64_t>(p[i + 1]) << 8) << (8 * i);
        i += 2;
    }
    if (n & 1) {
        x |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    }
    return x;
}

template <int kCompressionRounds, int kFinalRounds, bool kFold>
std::uint64_t SipHash(const OrvelHashKey& key, const void* pData, std::size_t n) {
    SipState s(key);
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    const std::size_t nWhole = n & ~static_cast<std::size_t>(7);
    for (std::size_t i = 0; i < nWhole; i += 8) {
        std::uint64_t m = LoadWord(p + i);
        if (kFold) {
            m = FoldWord(m);
        }
        s.v3 ^= m;
        for (int r = 0; r < kCompressionRounds; ++r) {
            s.Round();
        }
        s.v0 ^= m;
    }
    std::uint64_t m = LoadTail(p + nWhole, n - nWhole);
    if (kFold) {
        m = FoldWord(m);
    }
    m |= static_cast<std::uint64_t>(n & 0xff) << 56;
    s.v3 ^= m;
    for (int r = 0; r < kCompressionRounds; ++r) {
        s.Round();
    }
    s.v0 ^= m;
    s.v2 ^= 0xff;
    for (int r = 0; r < kFinalRounds; ++r) {
        s.Round();
    }
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

OrvelHashKey DrawKey() {
    // The clock and an address of this process are mixed in, so that the key
    // still differs between processes where the random source fails.
    std::uint64_t aSeed[2] = {
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()),
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&aSeed))};
    try {
        std::random_device source;
        for (std::uint64_t& k : aSeed) {
            k ^= (static_cast<std::uint64_t>(source()) << 32) ^ source();
        }
    } catch (...) {
    }
    const OrvelHashKey mix = {aSeed[0], aSeed[1]};
    return OrvelHashKey{SipHash<2, 4, false>(mix, "k0", 2), SipHash<2, 4, false>(mix, "k1", 2)};
}

#if defined(ORVELTAG_FAULT_INJECTION)
bool g_bFixedKey = false;
OrvelHashKey g_fixedKey;
thread_local long g_nNameComparisons = 0;
#endif
}  // namespace

std::uint64_t OrvelSipHash13(const OrvelHashKey& key, const void* p, std::size_t n) {
    return SipHash<1, 3, false>(key, p, n);
}

std::uint64_t OrvelSipHash24(const OrvelHashKey& key, const void* p, std::size_t n) {
    return SipHash<2, 4, false>(key, p, n);
}

std::uint64_t OrvelHashName(const OrvelHashKey& key, const char* pszName, int bNoCase) {
    // Most names end within their first word: it is read byte by byte up to
    // the zero, with no strlen, and hashed as SipHash's last block at once.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszName);
    std::uint64_t m = 0;
    std::size_t n = 0;
    for (; n < 8 && p[n] != 0; ++n) {
        m |= static_cast<std::uint64_t>(p[n]) << (8 * n);
    }
    if (n == 8) {
        n += std::strlen(pszName + 8);
        return bNoCase ? SipHash<1, 3, true>(key, pszName, n) : SipHash<1, 3, false>(key, pszName, n);
    }
    if (bNoCase) {
        m = FoldWord(m);
    }
    m |= static_cast<std::uint64_t>(n) << 56;
    SipState s(key);
    s.v3 ^= m;
    s.Round();
    s.v0 ^= m;
    s.v2 ^= 0xff;
    s.Round();
    s.Round();
    s.Round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

OrvelHashKey OrvelProcessHashKey() {
#if defined(ORVELTAG_FAULT_INJECTION)
    if (g_bFixedKey) {
        return g_fixedKey;
    }
#endif
    static const OrvelHashKey key = DrawKey();  // drawn once, safely across threads
    return key;
}

#if defined(ORVELTAG_FAULT_INJECTION)
void OrvelFaultSetHashKey(const OrvelHashKey* pKey) noexcept {
    g_bFixedKey = pKey != nullptr;
    if (pKey != nullptr) {
        g_fixedKey = *pKey;
    }
}

long OrvelFaultNameComparisons() noexcept {
    return g_nNameComparisons;
}

void OrvelFaultCountNameComparison() noexcept {
    ++g_nNameComparisons;
}
#endif
