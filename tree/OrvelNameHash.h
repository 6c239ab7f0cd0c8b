// Keyed hashing of names, so that no input can make the store's lookup tables
// slow: SipHash (Aumasson and Bernstein) with a key drawn once per process,
// which a document's author cannot know.
#pragma once

#include <cstddef>
#include <cstdint>

struct OrvelHashKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

// SipHash-1-3, the form the store uses, and SipHash-2-4, the reference form,
// of n bytes.
std::uint64_t OrvelSipHash13(const OrvelHashKey& key, const void* p, std::size_t n);
std::uint64_t OrvelSipHash24(const OrvelHashKey& key, const void* p, std::size_t n);

// SipHash-1-3 of a zero-terminated name. Under bNoCase every ASCII letter is
// hashed as its small letter, the second byte of a double-byte character too:
// names that compare equal without regard to case share a hash in every code
// page (names that differ only in such a second byte merely collide).
std::uint64_t OrvelHashName(const OrvelHashKey& key, const char* pszName, int bNoCase);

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
