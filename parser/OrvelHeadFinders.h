// The two ways the attribute list parser finds bytes in a head by their class
// (white space, "=", a quote). HeadScan scans from a start, character by
// character, and takes any head. HeadMasks holds a bit for each byte of a short
// head with no byte above 0x7F (every byte a character of its own) and finds
// with one bit operation. Both answer with the index of the first byte found
// from an index (at most the head's length) on, or the head's length when
// there is none.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "OrvelByteClass.h"

class HeadScan {
public:
    HeadScan(const unsigned char* pClasses, const char* s, int n) : m_pClasses(pClasses), m_s(s), m_n(n) {}

    int SkipSpaces(int i) const {
        return static_cast<int>(OrvelSkipSpaces(m_pClasses, m_s + i, m_s + m_n) - m_s);
    }
    // nStop is one of ORVEL_BC_SPACE, ORVEL_BC_EQ and ORVEL_BC_QUOTE. A lead
    // byte in the last place takes the end of the head with it.
    int Find(int i, unsigned nStop) const {
        const char* p = OrvelScanText(m_pClasses, m_s + i, m_s + m_n, nStop);
        if (p < m_s + m_n && (m_pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_LEAD)) {
            return m_n;
        }
        return static_cast<int>(p - m_s);
    }

private:
    const unsigned char* m_pClasses;
    const char* m_s;
    int m_n;
};

#if defined(__SSE2__)
class HeadMasks {
public:
    enum { kMaxLength = 63 };  // the bit after the last byte marks the end

    // Reads the head in blocks of sixteen bytes, which may run on past its end up
    // to pReadEnd; false when the head is too long for that or holds a byte above
    // 0x7F.
    bool Build(const char* s, int n, const char* pReadEnd) {
        if (n > kMaxLength || pReadEnd - s < ((n + 15) & ~15)) {
            return false;
        }
        std::uint64_t nHigh = 0;
        std::uint64_t nSpace = 0;
        std::uint64_t nEq = 0;
        std::uint64_t nQuote = 0;
        for (int i = 0; i < n; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                                                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
            const __m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')),
                                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
            nHigh |= Bits(bytes) << i;
            nSpace |= Bits(spaces) << i;
            nEq |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))) << i;
            nQuote |= Bits(quotes) << i;
        }
        const std::uint64_t nEnd = std::uint64_t(1) << n;
        const std::uint64_t nHead = nEnd - 1;
        if ((nHigh & nHead) != 0) {
            return false;
        }
        m_nSpace = (nSpace & nHead) | nEnd;
        m_nOther = (~nSpace & nHead) | nEnd;
        m_nEq = (nEq & nHead) | nEnd;
        m_nQuote = (nQuote & nHead) | nEnd;
        return true;
    }

    int SkipSpaces(int i) const { return Next(m_nOther, i); }
    int Find(int i, unsigned nStop) const {
        return Next(nStop == ORVEL_BC_SPACE ? m_nSpace : (nStop == ORVEL_BC_EQ ? m_nEq : m_nQuote), i);
    }

private:
    static std::uint64_t Bits(__m128i mask) { return static_cast<std::uint32_t>(_mm_movemask_epi8(mask)); }
    // Every mask has the end's bit, so one is always found.
    static int Next(std::uint64_t nMask, int i) { return i + __builtin_ctzll(nMask >> i); }

    std::uint64_t m_nSpace = 0;
    std::uint64_t m_nOther = 0;  // the bytes that are not white space
    std::uint64_t m_nEq = 0;
    std::uint64_t m_nQuote = 0;
};
#endif
