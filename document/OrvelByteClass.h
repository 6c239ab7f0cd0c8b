// One lookup tells what a byte is to the scanners of the input: white space,
// a lead byte of the current code page, or one of the markup delimiters.
#pragma once

#if defined(__SSE2__)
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

// The 256 byte classes of the current code page.
const unsigned char* OrvelByteClasses();

// The first byte from p on, before pEnd, whose class has a bit of nStop and that
// is a character of its own: a double-byte character (a lead byte and the byte
// after it) is passed over whole. Stops also at a lead byte that is the last
// byte before pEnd (its character goes on in the next chunk), and at pEnd.
// *ppPairEnd, when given, is set to the end of each double-byte character
// passed over. nStop may hold any classes but LEAD (no lead byte is a
// delimiter or white space); sixteen bytes are looked at at once where the
// processor allows.
inline const char* OrvelScanText(const unsigned char* pClasses, const char* p, const char* pEnd,
                                 unsigned nStop, const char** ppPairEnd = nullptr) {
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i quest = _mm_set1_epi8('?');
    const __m128i dash = _mm_set1_epi8('-');
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i apos = _mm_set1_epi8('\'');
    const __m128i quot = _mm_set1_epi8('"');
    const __m128i aboveSpace = _mm_set1_epi8(0x21);
    while (pEnd - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Candidates: the delimiters asked for, and every byte with its high bit set
        // (a lead byte is one of those; the table tells).
        __m128i hits = bytes;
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
        unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        const char* pNext = p + 16;
        while (nMask != 0) {
            const int i = __builtin_ctz(nMask);
            const char* q = p + i;
            const unsigned c = pClasses[static_cast<unsigned char>(*q)];
            if (c & nStop) {
                return q;
            }
            if (!(c & ORVEL_BC_LEAD)) {
                nMask &= nMask - 1;  // a candidate of no class asked for, and no lead byte
                continue;
            }
            if (pEnd - q < 2) {
                return q;
            }
            if (ppPairEnd != nullptr) {
                *ppPairEnd = q + 2;
            }
            if (i == 15) {
                pNext = q + 2;  // the second byte is the next block's first
                break;
            }
            nMask &= ~(3u << i);
        }
        p = pNext;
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
inline const char* OrvelSkipSpaces(const unsigned char* pClasses, const char* p, const char* pEnd) {
    if (p < pEnd && !(pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_SPACE)) {
        return p;  // the common case: no white space at all
    }
#if defined(__SSE2__)
    while (pEnd - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i spaces = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        spaces = _mm_or_si128(spaces, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
        spaces = _mm_or_si128(spaces, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
        unsigned nOther = ~static_cast<unsigned>(_mm_movemask_epi8(spaces)) & 0xFFFFu;
        if (nOther != 0) {
            return p + __builtin_ctz(nOther);
        }
        p += 16;
    }
#endif
    while (p < pEnd && (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_SPACE)) {
        ++p;
    }
    return p;
}
