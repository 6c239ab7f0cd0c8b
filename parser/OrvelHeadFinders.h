// SPDX-License-Identifier: MIT
// The two ways the attribute list parser finds bytes in a head by their class
// (white space, "=", a quote). HeadBlocks takes any head, and makes bit masks
// of it 64 bytes at a time as the finds go forward. HeadMasks holds the masks
// of a short head at the cursor, built while its ">" is found, and finds with
// one bit operation. Both answer with the index of the first byte found from
// an index (at most the head's length) on, or the head's length when there is
// none.
#pragma once

#include <cstdint>
#include <cstring>

#include "OrvelIntrinsics.h"
#if ORVEL_HAVE_SSE2
#include <emmintrin.h>
#endif

#include "OrvelByteClass.h"
#include "OrvelOutOfLine.h"
#include "OrvelScanKernel.h"

// Finds bytes of a head of any length through bit masks of 64 bytes at a time,
// made as the finds go forward: every find starts at or after the byte where
// the one before it started, so each block is made once, after the one before
// it. The bytes above 0x7F are walked as the characters they start (pClasses
// tells the lead bytes): the second byte of a double-byte character is never
// white space, "=" or a quote, and a lead byte in the last place takes the end
// of the head with it. The head's bytes may be read in blocks up to pReadEnd
// (at least s + n).
class HeadBlocks {
public:
    HeadBlocks(const unsigned char* pClasses, const char* s, int n, const char* pReadEnd)
        : m_pClasses(pClasses), m_s(s), m_pReadEnd(pReadEnd), m_n(n), m_nBase(-kBlock), m_nCarry(0) {
        Advance();
    }

    int SkipSpaces(int i) { return Next<kOther>(i); }
    // Whether byte i, a character's first, is white space or the head's end (i == n).
    bool IsSpaceOrEnd(int i) {
        Reach(i);
        return ((m_nSpace >> (i - m_nBase)) & 1) != 0;
    }
    // nStop is ORVEL_BC_SPACE or ORVEL_BC_EQ.
    int Find(int i, unsigned nStop) { return nStop == ORVEL_BC_SPACE ? Next<kSpace>(i) : Next<kEq>(i); }
    // The quote q (' or ") from i on.
    int FindQuote(int i, char q) { return q == '"' ? Next<kQuot>(i) : Next<kApos>(i); }

private:
    enum { kBlock = 64 };
    enum Mask { kSpace, kOther, kEq, kApos, kQuot };

    void Reach(int i) {
        if (i - m_nBase >= kBlock) {
            AdvanceTo(i);
        }
    }
    ORVEL_NOINLINE void AdvanceTo(int i) {
        do {
            Advance();
        } while (i - m_nBase >= kBlock);
    }
    // The first byte of the mask's class from i on; every block's mask has the
    // end's bit where the head ends in it, so one is always found.
    template <Mask kMask>
    int Next(int i) {
        Reach(i);
        for (;;) {
            const std::uint64_t nBits = (kMask == kSpace   ? m_nSpace
                                         : kMask == kOther ? m_nOther
                                         : kMask == kEq    ? m_nEq
                                         : kMask == kApos  ? m_nApos
                                                           : m_nQuot) >>
                                        (i - m_nBase);
            if (nBits != 0) {
                return i + OrvelLowestBit64(nBits);
            }
            i = m_nBase + kBlock;
            AdvanceTo(i);
        }
    }
    // The masks of the next block.
    void Advance() {
        m_nBase += kBlock;
        const int nLeft = m_n - m_nBase;  // the head's bytes in this block, if fewer than 64
        const char* p = m_s + m_nBase;
        char aCopy[kBlock];
        if (m_pReadEnd - p < kBlock) {
            // (Only the head's last block: a block with 64 bytes of it lies within it.)
            std::memset(aCopy, 0, sizeof(aCopy));
            std::memcpy(aCopy, p, static_cast<std::size_t>(nLeft));
            p = aCopy;
        }
        OrvelBlockClasses classes;
        OrvelScanKernelInUse().pfnClassify64(p, classes);
        const std::uint64_t nHigh = classes.nHigh;
        const std::uint64_t nSpace = classes.nSpace;
        const std::uint64_t nEnd = nLeft < kBlock ? std::uint64_t(1) << nLeft : 0;
        const std::uint64_t nHead = nEnd - 1;  // all ones for a whole block
        std::uint64_t nSecond = m_nCarry;
        m_nCarry = 0;
        for (std::uint64_t nWalk = nHigh & nHead & ~nSecond; nWalk != 0; nWalk &= nWalk - 1) {
            const int j = OrvelLowestBit64(nWalk);
            if (m_pClasses[static_cast<unsigned char>(p[j])] & ORVEL_BC_LEAD) {
                if (j == kBlock - 1) {
                    m_nCarry = 1;  // the next block's first byte
                } else {
                    nSecond |= std::uint64_t(2) << j;
                    nWalk &= ~(std::uint64_t(2) << j);
                }
            }
        }
        const std::uint64_t nPlain = nHead & ~nSecond;
        m_nSpace = (nSpace & nPlain) | nEnd;
        m_nOther = (~nSpace & nHead) | nSecond | nEnd;
        m_nEq = (classes.nEq & nPlain) | nEnd;
        m_nApos = (classes.nApos & nPlain) | nEnd;
        m_nQuot = (classes.nQuot & nPlain) | nEnd;
    }
    const unsigned char* m_pClasses;
    const char* m_s;
    const char* m_pReadEnd;
    int m_n;
    int m_nBase;             // the first byte of the current block
    std::uint64_t m_nCarry;  // 1 when the next block starts with a second byte
    std::uint64_t m_nSpace;
    std::uint64_t m_nOther;  // the bytes that are not white space
    std::uint64_t m_nEq;
    std::uint64_t m_nApos;
    std::uint64_t m_nQuot;
};

#if ORVEL_HAVE_SSE2
class HeadMasks {
public:
    enum { kMaxLength = 63 };  // the bit after the last byte marks the end

    // One pass over the input that finds a head and its bytes' classes at once:
    // from s, the first byte of a head, blocks of sixteen bytes up to pReadEnd
    // are read until one holds a "<" or ">" that is a character of its own. The
    // bytes above 0x7F before it are walked as the characters they start
    // (pClasses tells the lead bytes), so that the second byte of a double-byte
    // character is never taken for markup. True when that first "<" or ">" is
    // a ">" within kMaxLength bytes: its index is nGt, and the masks hold the
    // head's first nGt bytes (Limit cuts them shorter).
    bool BuildHead(const unsigned char* pClasses, const char* s, const char* pReadEnd, int& nGt) {
        std::uint64_t nSpace = 0;
        std::uint64_t nEq = 0;
        std::uint64_t nQuote = 0;
        std::uint64_t nSecond = 0;  // second bytes of double-byte characters
        std::uint64_t nAmpersand = 0;
        for (int i = 0; i < 64 && pReadEnd - s >= i + 16; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const std::uint64_t nBlockHigh = Bits(bytes);
            // Most heads are one line: where no byte is below 0x20, the white space is the spaces.
            const __m128i space = _mm_set1_epi8(' ');
            std::uint64_t nBlockSpace = Bits(_mm_cmpeq_epi8(bytes, space));
            if ((Bits(_mm_cmplt_epi8(bytes, space)) & ~nBlockHigh) != 0) {
                nBlockSpace = Bits(Spaces(bytes));
            }
            nSpace |= nBlockSpace << i;
            nEq |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))) << i;
            nQuote |= Bits(Quotes(bytes)) << i;
            nAmpersand |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))) << i;
            // "<" and ">" are the bytes that are ">" with their bit 1 set.
            std::uint64_t nStop =
                (Bits(_mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(2)), _mm_set1_epi8('>'))) << i) &
                ~nSecond;
            const std::uint64_t nHigh = nBlockHigh << i;
            if (nHigh != 0 && !WalkHighBytes(pClasses, s, nHigh, nStop, nSecond)) {
                return false;
            }
            if (nStop != 0) {
                nGt = OrvelLowestBit64(nStop);
                if (nGt >= kMaxLength || s[nGt] != '>') {
                    return false;
                }
                m_s = s;
                m_nSecond = nSecond;
                m_bAmpersand = (nAmpersand & ((std::uint64_t(1) << nGt) - 1)) != 0;
                Take(nSpace & ~nSecond, nEq & ~nSecond, nQuote & ~nSecond, nGt);
                return true;
            }
        }
        return false;
    }
    // BuildHead's walk of the bytes above 0x7F in nHigh (second bytes
    // already in nSecond aside) that come before the first stop in nStop: a
    // lead byte takes the byte after it, whatever it is, out of nStop and into
    // nSecond. False when a lead byte is the 64th byte.
    static ORVEL_NOINLINE bool WalkHighBytes(const unsigned char* pClasses, const char* s,
                                             std::uint64_t nHigh, std::uint64_t& nStop,
                                             std::uint64_t& nSecond) {
        nHigh &= ~nSecond;
        std::uint64_t nLeft = nHigh & ((nStop & (0 - nStop)) - 1);  // all of them with no stop
        while (nLeft != 0) {
            const int j = OrvelLowestBit64(nLeft);
            if (!(pClasses[static_cast<unsigned char>(s[j])] & ORVEL_BC_LEAD)) {
                nLeft &= nLeft - 1;
                continue;
            }
            if (j == 63) {
                return false;
            }
            const std::uint64_t nNext = std::uint64_t(2) << j;
            nSecond |= nNext;
            nLeft &= ~(nNext | (nNext >> 1));
            if ((nStop & nNext) != 0) {
                // The stop was a second byte: the walk goes on up to the next one.
                nStop &= ~nNext;
                nLeft = nHigh & ~nSecond & ((nStop & (0 - nStop)) - 1) & ~((nNext << 1) - 1);
            }
        }
        return true;
    }
    // Whether an "&" is among the head's bytes, so that a value may hold an entity (BuildHead only).
    bool HasAmpersand() const { return m_bAmpersand; }
    // Whether byte i is the second byte of a double-byte character (BuildHead only).
    bool IsSecondByte(int i) const { return ((m_nSecond >> i) & 1) != 0; }
    // Makes the masks those of their first n bytes (at most as many as they hold).
    void Limit(int n) {
        const std::uint64_t nEnd = std::uint64_t(1) << n;
        const std::uint64_t nHead = nEnd - 1;
        m_nSpace = (m_nSpace & nHead) | nEnd;
        m_nOther = (m_nOther & nHead) | nEnd;
        m_nEq = (m_nEq & nHead) | nEnd;
        m_nQuote = (m_nQuote & nHead) | nEnd;
    }

    int SkipSpaces(int i) const { return Next(m_nOther, i); }
    bool IsSpaceOrEnd(int i) const { return ((m_nSpace >> i) & 1) != 0; }
    int Find(int i, unsigned nStop) const { return Next(nStop == ORVEL_BC_SPACE ? m_nSpace : m_nEq, i); }
    // The quote q (' or ") from i on: the other quote is text here.
    int FindQuote(int i, char q) const {
        for (;;) {
            i = Next(m_nQuote, i);
            if (m_s[i] == q || ((m_nQuote >> i) >> 1) == 0) {
                return i;  // q, or the end, whose bit is the last
            }
            ++i;
        }
    }

private:
    static std::uint64_t Bits(__m128i mask) { return static_cast<std::uint32_t>(_mm_movemask_epi8(mask)); }
    static __m128i Spaces(__m128i bytes) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    }
    static __m128i Quotes(__m128i bytes) {
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')),
                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
    }
    // The masks of the n bytes whose white space, "=" and quotes are the bits given.
    void Take(std::uint64_t nSpace, std::uint64_t nEq, std::uint64_t nQuote, int n) {
        m_nSpace = nSpace;
        m_nOther = ~nSpace;
        m_nEq = nEq;
        m_nQuote = nQuote;
        Limit(n);
    }
    // Every mask has the end's bit, so one is always found.
    static int Next(std::uint64_t nMask, int i) { return i + OrvelLowestBit64(nMask >> i); }

    // No member is set before BuildHead: each is written before it is read.
    const char* m_s;
    std::uint64_t m_nSecond;
    std::uint64_t m_nSpace;
    std::uint64_t m_nOther;  // the bytes that are not white space
    std::uint64_t m_nEq;
    std::uint64_t m_nQuote;
    bool m_bAmpersand;
};
#endif
