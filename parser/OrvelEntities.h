// SPDX-License-Identifier: MIT
// Decoding of the five predefined entities on bytes in place, as
// ReplacePredefinedEntities decodes a string, and the test whether a text
// needs it; encoding of bytes into a place of the caller's, as
// ReplacePredefinedEntities encodes a string; and the references other than
// the five, which a write changes (their "&" is written as "&amp;").
#pragma once

#include <cstring>

#include "OrvelIntrinsics.h"
#include "OrvelOutOfLine.h"
#if ORVEL_HAVE_SSE2
#include <emmintrin.h>
#endif

// Whether the n bytes at p hold an "&", with which an entity begins. Most texts
// are a few bytes long, which a loop looks at faster than a call of memchr;
// one of 16 to 32 bytes is looked at as its first and last sixteen where the
// processor allows.
inline bool OrvelHasAmpersand(const char* p, int n) {
#if ORVEL_HAVE_SSE2
    if (n >= 16 && n <= 32) {
        const __m128i amp = _mm_set1_epi8('&');
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), amp),
                         _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), amp));
        return _mm_movemask_epi8(hits) != 0;
    }
#endif
    if (n > 16) {
        return std::memchr(p, '&', static_cast<std::size_t>(n)) != nullptr;
    }
    for (int i = 0; i < n; ++i) {
        if (p[i] == '&') {
            return true;
        }
    }
    return false;
}

// OrvelHasAmpersand for bytes of the input, which may be read on up to pReadEnd
// (null: not past the text): a short text is then looked at in one block.
ORVEL_ALWAYS_INLINE bool OrvelHasAmpersand(const char* p, int n, const char* pReadEnd) {
#if ORVEL_HAVE_SSE2
    if (n <= 16 && pReadEnd != nullptr && pReadEnd - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned nHits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))));
        return (nHits & ((1u << n) - 1)) != 0;
    }
#endif
    static_cast<void>(pReadEnd);
    return OrvelHasAmpersand(p, n);
}

// Decodes the n bytes at s in place and returns their new length (never more).
int OrvelDecodeEntities(char* s, int n);

// The length of the n bytes at p once the five characters are encoded (up to
// six times n, so more than an int may hold).
long long OrvelEncodedLength(const char* p, int n);
// Puts the n bytes at p, the five characters encoded, at pDest, which has room
// for OrvelEncodedLength(p, n) bytes; returns the end of what it put.
char* OrvelPutEncoded(char* pDest, const char* p, int n);

// The references other than the five predefined entities among the n bytes at
// p, found at each "&" as decoding meets them: character references
// ("&#8211;", "&#x2013;") and entity references ("&nbsp;", "&AMP;"). How many;
// the first one's place and length in nFirst and nFirstLength when there is one.
int OrvelFindChangedReferences(const char* p, int n, int& nFirst, int& nFirstLength);
