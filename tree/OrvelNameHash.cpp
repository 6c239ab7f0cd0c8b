// SPDX-License-Identifier: MIT
#include "OrvelNameHash.h"

#include <chrono>
#include <random>

#include "OrvelCodePageText.h"

// Computes 64-bit name hashes and supplies the key they run under. A name of more than eight bytes
// goes through a loop over words, which starts again byte by byte when case is ignored and a byte
// above 0x7F turns up. Both routes begin with k0 xor the length and end in Finish with k1. Hashes
// can only be compared under the same key, which is drawn once per process unless a test build
// sets a fixed one.
std::uint64_t OrvelHashFoldedWide(const OrvelHashKey& key, const unsigned char* p, std::size_t n) {
    using namespace OrvelNameHashDetail;
    const unsigned char* lead = OrvelLeadByteTable(OrvelGetCodePage());
    std::uint64_t h = key.k0 ^ n;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned c = p[i];
        if (lead[c]) {
            h = Absorb(h, c);
            // A lead byte that ends the name has no second byte to read; it is already absorbed.
            if (++i == n) {
                break;
            }
            c = p[i];
        } else if (c >= 'A' && c <= 'Z') {
            c += 'a' - 'A';
        }
        h = Absorb(h, c);
    }
    return Finish(h, key.k1);
}

std::uint64_t OrvelHashLongName(const OrvelHashKey& key, const unsigned char* p, std::size_t n, int bNoCase) {
    using namespace OrvelNameHashDetail;
    std::uint64_t h = key.k0 ^ n;
    // For 11 bytes the words start at 0 and 3. Reading from n - 8 needs at least 8 bytes, which
    // OrvelHashName ensures.
    for (std::size_t i = 0;; i += 8) {
        // The last word ends with the name, overlapping the one before it.
        std::uint64_t m = Load64(p + (i + 8 < n ? i : n - 8));
        if (bNoCase) {
            if (m & kHigh) {
                // The words absorbed so far are dropped, so the result does not depend on where
                // the wide byte stood.
                return OrvelHashFoldedWide(key, p, n);
            }
            m = FoldWord(m);
        }
        h = Absorb(h, m);
        if (i + 8 >= n) {
            return Finish(h, key.k1);
        }
    }
}

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += OrvelNameHashDetail::kMul);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

OrvelHashKey DrawKey() {
    // The clock and an address of this process are mixed in, so that the key
    // still differs between processes where the random source fails.
    std::uint64_t nSeed =
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&nSeed));
    try {
        std::random_device source;
        nSeed ^= (static_cast<std::uint64_t>(source()) << 32) ^ source();
    } catch (...) {
    }
    // SplitMix advances nSeed, so the second call gives a different word for k1.
    const std::uint64_t k0 = SplitMix(nSeed);
    return OrvelHashKey{k0, SplitMix(nSeed)};
}

#if defined(ORVELTAG_FAULT_INJECTION)
bool g_bFixedKey = false;
OrvelHashKey g_fixedKey;
thread_local long g_nNameComparisons = 0;
#endif
}  // namespace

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
