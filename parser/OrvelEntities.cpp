// SPDX-License-Identifier: MIT
// The five predefined entities, converted in one pass in either direction.
// The result is that of replacing each entity in turn over the whole text
// (encoding "&" first, decoding "&amp;" last): no replacement can create a match
// for a later one, so one pass from the left gives the same text.
#include <cstdint>
#include <cstring>

#include "OrvelIntrinsics.h"
#if ORVEL_HAVE_SSE2
#include <emmintrin.h>
#endif

#include "OrvelDocument1.h"
#include "OrvelEntities.h"
#include "OrvelOutOfLine.h"

namespace {
struct Entity {
    const char* pszText;
    int nLength;
    char ch;
};
const Entity kEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'},
};

// The next "&" from p on, before pEnd; pEnd when none.
const char* FindAmpersand(const char* p, const char* pEnd) {
    const void* pHit = std::memchr(p, '&', static_cast<std::size_t>(pEnd - p));
    return pHit == nullptr ? pEnd : static_cast<const char*>(pHit);
}

// The character of the entity at p, with the entity's length; "&" of length 1
// when none of the five starts there.
const Entity& EntityAt(const char* p, const char* pEnd) {
    static const Entity kNone = {"&", 1, '&'};
    for (const Entity& entity : kEntities) {
        if (pEnd - p >= entity.nLength && std::memcmp(p, entity.pszText, entity.nLength) == 0) {
            return entity;
        }
    }
    return kNone;
}

void Decode(CString& strText) {
    const int n = strText.GetLength();
    if (!OrvelHasAmpersand(strText.GetString(), n)) {
        return;
    }
    strText.ReleaseBuffer(OrvelDecodeEntities(strText.GetBuffer(n), n));
}

// For each byte, 1 + the row of its entity, or 0; and the bytes its entity adds.
struct EncodeTable {
    unsigned char aRow[256];
    unsigned char aGrowth[256];
    EncodeTable() : aRow(), aGrowth() {
        for (int i = 0; i < 5; ++i) {
            const unsigned char c = static_cast<unsigned char>(kEntities[i].ch);
            aRow[c] = static_cast<unsigned char>(i + 1);
            aGrowth[c] = static_cast<unsigned char>(kEntities[i].nLength - 1);
        }
    }
};
const EncodeTable g_encode;

#if ORVEL_HAVE_SSE2
// One bit for each of the sixteen bytes in bytes that has an entity.
unsigned EncodedMask(__m128i bytes) {
    __m128i hits =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

unsigned EncodedMask(const char* p) {
    return EncodedMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The bytes of p[0, nHalf) and of pEnd[-nHalf, 0) side by side, nHalf being 8
// or 4: a text of nHalf to 2 * nHalf bytes looked at with one test.
__m128i BothHalves(const char* p, const char* pEnd, int nHalf) {
    if (nHalf == 8) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pEnd - 8)));
    }
    std::uint32_t nHead;
    std::uint32_t nTail;
    std::memcpy(&nHead, p, 4);
    std::memcpy(&nTail, pEnd - 4, 4);
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(nHead)),
                              _mm_cvtsi32_si128(static_cast<int>(nTail)));
}

// The first byte with an entity of a text of nHalf to 2 * nHalf bytes; pEnd when none.
const char* FindEncodedInHalves(const char* s, const char* pEnd, int nHalf) {
    const unsigned nMask = EncodedMask(BothHalves(s, pEnd, nHalf));
    if (nMask == 0) {
        return pEnd;
    }
    const unsigned nHeadMask = nMask & ((1u << nHalf) - 1);
    if (nHeadMask != 0) {
        return s + OrvelLowestBit(nHeadMask);
    }
    // Only in the last nHalf bytes; those they share with the first have none.
    return pEnd - nHalf + (OrvelLowestBit(nMask) - nHalf);
}
#endif

// The first byte from s on, before pEnd, that has an entity; pEnd when none.
// Most values hold none: sixteen bytes are looked at at once where the
// processor allows, and a shorter text, or the rest after the last whole block,
// in one test of bytes that overlap the ones already looked at.
const char* FindEncoded(const char* s, const char* pEnd) {
#if ORVEL_HAVE_SSE2
    if (pEnd - s >= 16) {
        for (; pEnd - s > 16; s += 16) {
            const unsigned nMask = EncodedMask(s);
            if (nMask != 0) {
                return s + OrvelLowestBit(nMask);
            }
        }
        const unsigned nMask = EncodedMask(pEnd - 16);
        return nMask == 0 ? pEnd : pEnd - 16 + OrvelLowestBit(nMask);
    }
    if (pEnd - s >= 4) {
        return FindEncodedInHalves(s, pEnd, pEnd - s >= 8 ? 8 : 4);
    }
#endif
    const unsigned char* aRow = g_encode.aRow;
    while (pEnd - s >= 4 &&
           !(aRow[static_cast<unsigned char>(s[0])] | aRow[static_cast<unsigned char>(s[1])] |
             aRow[static_cast<unsigned char>(s[2])] | aRow[static_cast<unsigned char>(s[3])])) {
        s += 4;
    }
    while (s < pEnd && aRow[static_cast<unsigned char>(*s)] == 0) {
        ++s;
    }
    return s;
}

// The last byte before pEnd that has an entity; pBegin has one, so there is one.
const char* FindEncodedBack([[maybe_unused]] const char* pBegin, const char* pEnd) {
#if ORVEL_HAVE_SSE2
    for (; pEnd - pBegin >= 16; pEnd -= 16) {
        const unsigned nMask = EncodedMask(pEnd - 16);
        if (nMask != 0) {
            return pEnd - 16 + OrvelHighestBit(nMask);
        }
    }
#endif
    while (g_encode.aRow[static_cast<unsigned char>(pEnd[-1])] == 0) {
        --pEnd;
    }
    return pEnd - 1;
}

// Encodes the text from byte nFirst on, the first that has an entity.
ORVEL_NOINLINE void EncodeFrom(CString& strText, int nFirst) {
    const char* s = strText;
    const int n = strText.GetLength();
    int nGrowth = 0;
    for (const char* p = s + nFirst; p < s + n; p = FindEncoded(p + 1, s + n)) {
        nGrowth += g_encode.aGrowth[static_cast<unsigned char>(*p)];
    }
    // Encoding only lengthens the text: it is rewritten in place, back to front,
    // a run of plain bytes at a time, down to the first byte that changes.
    char* pBuffer = strText.GetBuffer(n + nGrowth);
    const char* pFirst = pBuffer + nFirst;
    char* pWrite = pBuffer + n + nGrowth;
    for (const char* pRead = pBuffer + n; pRead > pFirst;) {
        const char* pHit = FindEncodedBack(pFirst, pRead);
        const std::size_t nRun = static_cast<std::size_t>(pRead - (pHit + 1));
        pWrite -= nRun;
        std::memmove(pWrite, pHit + 1, nRun);
        const Entity& entity = kEntities[g_encode.aRow[static_cast<unsigned char>(*pHit)] - 1];
        pWrite -= entity.nLength;
        std::memcpy(pWrite, entity.pszText, static_cast<std::size_t>(entity.nLength));
        pRead = pHit;
    }
    strText.ReleaseBuffer(n + nGrowth);
}

void Encode(CString& strText) {
    const char* s = strText;
    const int n = strText.GetLength();
    const int nFirst = static_cast<int>(FindEncoded(s, s + n) - s);
    if (nFirst < n) {
        EncodeFrom(strText, nFirst);
    }
}
}  // namespace

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A byte of an entity reference's name: letters, "_", ":" and every byte of
// 0x80 or more; digits, "." and "-" after the first.
bool IsNameByte(char c, bool bFirst) {
    const bool bStart = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
                        static_cast<unsigned char>(c) >= 0x80;
    return bStart || (!bFirst && (IsDigit(c) || c == '.' || c == '-'));
}

// The length of the reference at the "&" at p, or 0 when none begins there.
int ReferenceLength(const char* p, const char* pEnd) {
    const char* q = p + 1;
    const char* pFirst = q;
    if (q < pEnd && *q == '#') {
        const bool bHex = ++q < pEnd && (*q == 'x' || *q == 'X');
        q += bHex ? 1 : 0;
        pFirst = q;
        while (q < pEnd && (bHex ? IsHexDigit(*q) : IsDigit(*q))) {
            ++q;
        }
    } else {
        while (q < pEnd && IsNameByte(*q, q == pFirst)) {
            ++q;
        }
    }
    return q > pFirst && q < pEnd && *q == ';' ? static_cast<int>(q + 1 - p) : 0;
}
}  // namespace

int OrvelFindChangedReferences(const char* p, int n, int& nFirst, int& nFirstLength) {
    const char* pEnd = p + n;
    int nCount = 0;
    for (const char* pAmp = FindAmpersand(p, pEnd); pAmp < pEnd; pAmp = FindAmpersand(pAmp + 1, pEnd)) {
        const int nLength = ReferenceLength(pAmp, pEnd);
        if (nLength == 0 || EntityAt(pAmp, pEnd).nLength == nLength) {
            continue;  // no reference, or one of the five
        }
        if (nCount++ == 0) {
            nFirst = static_cast<int>(pAmp - p);
            nFirstLength = nLength;
        }
    }
    return nCount;
}

int OrvelDecodeEntities(char* s, int n) {
    const char* pEnd = s + n;
    const char* pAmp = FindAmpersand(s, pEnd);
    // Decoding only shortens the text: it is rewritten in place, front to back,
    // a run of plain bytes at a time.
    const char* pRead = pAmp;
    char* pWrite = s + (pAmp - s);
    while (pRead < pEnd) {
        const Entity& entity = EntityAt(pRead, pEnd);
        *pWrite++ = entity.ch;
        pRead += entity.nLength;
        const char* pNext = FindAmpersand(pRead, pEnd);
        std::memmove(pWrite, pRead, static_cast<std::size_t>(pNext - pRead));
        pWrite += pNext - pRead;
        pRead = pNext;
    }
    return static_cast<int>(pWrite - s);
}

long long OrvelEncodedLength(const char* p, int n) {
    const char* pEnd = p + n;
    long long nLength = n;
    for (const char* pHit = FindEncoded(p, pEnd); pHit < pEnd; pHit = FindEncoded(pHit + 1, pEnd)) {
        nLength += g_encode.aGrowth[static_cast<unsigned char>(*pHit)];
    }
    return nLength;
}

char* OrvelPutEncoded(char* pDest, const char* p, int n) {
    const char* pEnd = p + n;
    for (;;) {
        const char* pHit = FindEncoded(p, pEnd);
        std::memcpy(pDest, p, static_cast<std::size_t>(pHit - p));
        pDest += pHit - p;
        if (pHit == pEnd) {
            return pDest;
        }
        const Entity& entity = kEntities[g_encode.aRow[static_cast<unsigned char>(*pHit)] - 1];
        std::memcpy(pDest, entity.pszText, static_cast<std::size_t>(entity.nLength));
        pDest += entity.nLength;
        p = pHit + 1;
    }
}

int COrvelDocument1::ReplacePredefinedEntities(CString& strText, int nDirection) {
    if (nDirection != 0) {
        Decode(strText);
    } else {
        Encode(strText);
    }
    return 1;
}
