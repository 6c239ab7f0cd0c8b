// SPDX-License-Identifier: MIT
// One lookup tells what a byte is to the scanners of the input: white space,
// a lead byte of the current code page, or one of the markup delimiters.
#pragma once

#include "OrvelIntrinsics.h"
#include "OrvelOutOfLine.h"
#if ORVEL_HAVE_SSE2
#include <emmintrin.h>
#endif

enum : unsigned char {
    ORVEL_BC_LEAD = 0x01,   // first byte of a double-byte character
    ORVEL_BC_SPACE = 0x02,  // space, tab, carriage return, line feed
    ORVEL_BC_LT = 0x04,     // <
    ORVEL_BC_GT = 0x08,     // >
    ORVEL_BC_QUEST = 0x10,  // ?
    ORVEL_BC_DASH = 0x20,   // -
    ORVEL_BC_EQ = 0x40,     // =
    ORVEL_BC_QUOTE = 0x80,  // ' and "
};

// The class of a byte apart from the lead-byte test: the same in every code
// page (no lead byte is a delimiter or white space). The vector scanners'
// constants are tied to it by static_assert.
constexpr unsigned char OrvelMarkupClass(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' ? ORVEL_BC_SPACE
           : c == '<'                                      ? ORVEL_BC_LT
           : c == '>'                                      ? ORVEL_BC_GT
           : c == '?'                                      ? ORVEL_BC_QUEST
           : c == '-'                                      ? ORVEL_BC_DASH
           : c == '='                                      ? ORVEL_BC_EQ
           : c == '\'' || c == '"'                         ? ORVEL_BC_QUOTE
                                                           : 0;
}

// The 256 byte classes of the current code page.
const unsigned char* OrvelByteClasses();

// The number of bytes right before q, back to pStart at most, that pass the
// lead-byte test. From a character boundary, a run of such bytes is read as
// pairs, and the byte after any other byte is a boundary: so q is a boundary
// when pStart is one and this number is even.
inline int OrvelLeadRunBefore(const unsigned char* pClasses, const char* pStart, const char* q) {
    const char* r = q;
    while (r > pStart && (pClasses[static_cast<unsigned char>(r[-1])] & ORVEL_BC_LEAD)) {
        --r;
    }
    return static_cast<int>(q - r);
}

// The first byte from p on, before pEnd, whose class has a bit of nStop and that
// is a character of its own: a double-byte character (a lead byte and the byte
// after it) is passed over whole. Stops also at a lead byte that is the last
// byte before pEnd (its character goes on in the next chunk), and at pEnd.
// *ppPairEnd, when given, is set to the byte found when the character before it
// is a double-byte character (and may be set to other ends of such characters).
// nStop may hold any classes but LEAD (no lead byte is a delimiter or white
// space); sixteen bytes are looked at at once where the processor allows.
// Inlined wherever it is used, so that the tests of nStop fold away.
ORVEL_ALWAYS_INLINE const char* OrvelScanText(const unsigned char* pClasses, const char* p, const char* pEnd,
                                              unsigned nStop, const char** ppPairEnd = nullptr) {
#if ORVEL_HAVE_SSE2
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i quest = _mm_set1_epi8('?');
    const __m128i dash = _mm_set1_epi8('-');
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i apos = _mm_set1_epi8('\'');
    const __m128i quot = _mm_set1_epi8('"');
    const __m128i aboveSpace = _mm_set1_epi8(0x21);
    // p is a character boundary at the start of every block.
    while (pEnd - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_setzero_si128();
        if (nStop & ORVEL_BC_LT)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, lt));
        if (nStop & ORVEL_BC_GT)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, gt));
        if (nStop & ORVEL_BC_QUEST)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, quest));
        if (nStop & ORVEL_BC_DASH)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, dash));
        if (nStop & ORVEL_BC_EQ)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, eq));
        if (nStop & ORVEL_BC_QUOTE)
            hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, apos), _mm_cmpeq_epi8(bytes, quot)));
        if (nStop & ORVEL_BC_SPACE)  // every byte up to 0x20 (and, signed, every high byte)
            hits = _mm_or_si128(hits, _mm_cmplt_epi8(bytes, aboveSpace));
        // Every byte with its high bit set may be a lead byte; no delimiter has it.
        const unsigned nHigh = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        unsigned nCandidates = static_cast<unsigned>(_mm_movemask_epi8(hits)) & ~nHigh;
        while (nCandidates != 0) {
            const char* q = p + OrvelLowestBit(nCandidates);
            nCandidates &= nCandidates - 1;
            if ((nStop & ORVEL_BC_SPACE) && !(pClasses[static_cast<unsigned char>(*q)] & nStop)) {
                continue;  // a byte below 0x21 that is no white space
            }
            if (nHigh == 0) {
                return q;
            }
            const int nRun = OrvelLeadRunBefore(pClasses, p, q);
            if (nRun & 1) {
                continue;  // the second byte of a double-byte character
            }
            if (ppPairEnd != nullptr && q > p && (OrvelLeadRunBefore(pClasses, p, q - 1) & 1) != 0) {
                *ppPairEnd = q;  // the byte before q is a second byte
            }
            return q;
        }
        if (nHigh == 0) {
            p += 16;
            continue;
        }
        // No stop in the block: the last byte may begin a double-byte character.
        const int nRun = OrvelLeadRunBefore(pClasses, p, p + 16);
        if (nRun & 1) {
            if (pEnd - (p + 15) < 2) {
                if (ppPairEnd != nullptr && (OrvelLeadRunBefore(pClasses, p, p + 14) & 1) != 0) {
                    *ppPairEnd = p + 15;
                }
                return p + 15;
            }
            p += 17;
            if (ppPairEnd != nullptr) {
                *ppPairEnd = p;
            }
        } else {
            if (ppPairEnd != nullptr && (OrvelLeadRunBefore(pClasses, p, p + 15) & 1) != 0) {
                *ppPairEnd = p + 16;
            }
            p += 16;
        }
    }
#endif
    while (p < pEnd) {
        const unsigned c = pClasses[static_cast<unsigned char>(*p)];
        if (!(c & (nStop | ORVEL_BC_LEAD))) {
            ++p;
        } else if ((c & nStop) || pEnd - p < 2) {
            return p;
        } else {
            p += 2;
            if (ppPairEnd != nullptr) {
                *ppPairEnd = p;
            }
        }
    }
    return p;
}

// The first byte from p on, before pEnd, that is not white space; pEnd when none.
ORVEL_ALWAYS_INLINE const char* OrvelSkipSpaces(const unsigned char* pClasses, const char* p,
                                                const char* pEnd) {
    if (p < pEnd && !(pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_SPACE)) {
        return p;  // the common case: no white space at all
    }
#if ORVEL_HAVE_SSE2
    // Indentation is spaces, tabs and line feeds: the bytes that are none of
    // them are found in one test, and a carriage return among them is passed.
    while (pEnd - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
        for (unsigned nOther = ~static_cast<unsigned>(_mm_movemask_epi8(spaces)) & 0xFFFFu; nOther != 0;
             nOther &= nOther - 1) {
            const char* q = p + OrvelLowestBit(nOther);
            if (*q != '\r') {
                return q;
            }
        }
        p += 16;
    }
#endif
    while (p < pEnd && (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_SPACE)) {
        ++p;
    }
    return p;
}

// The line feeds among the n bytes at p; nLast is set to the offset of the last
// one, or left as it is when there is none.
inline int OrvelCountLineFeeds(const char* p, int n, int& nLast) {
    int nCount = 0;
    int i = 0;
#if ORVEL_HAVE_SSE2
    // Sixteen bytes a step, four steps a turn: each line feed subtracts one
    // from its byte's counter, and the counters are summed before any of them
    // can overflow.
    const __m128i lf = _mm_set1_epi8('\n');
    const auto step = [p, lf](__m128i counts, int nAt) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + nAt));
        return _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, lf));
    };
    while (n - i >= 16) {
        __m128i counts = _mm_setzero_si128();
        const int nSteps = (n - i) / 16 < 255 ? (n - i) / 16 : 255;
        int k = 0;
        for (; k + 4 <= nSteps; k += 4, i += 64) {
            counts = step(step(step(step(counts, i), i + 16), i + 32), i + 48);
        }
        for (; k < nSteps; ++k, i += 16) {
            counts = step(counts, i);
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        nCount += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; i < n; ++i) {
        nCount += p[i] == '\n';
    }
    if (nCount > 0) {
        int j = n - 1;
        while (p[j] != '\n') {
            --j;
        }
        nLast = j;
    }
    return nCount;
}
