// The five predefined entities, converted in one pass in either direction.
// The result is that of replacing each entity in turn over the whole text
// (encoding "&" first, decoding "&amp;" last): no replacement can create a match
// for a later one, so one pass from the left gives the same text.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "OrvelDocument1.h"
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

void Decode(CString& strText) {
    const int n = strText.GetLength();
    const char* pAmp =
        static_cast<const char*>(std::memchr(strText.GetString(), '&', static_cast<std::size_t>(n)));
    if (pAmp == nullptr) {
        return;
    }
    // Decoding only shortens the text: it is rewritten in place, front to back.
    char* s = strText.GetBuffer(n);
    const char* pEnd = s + n;
    const char* pRead = s + (pAmp - strText.GetString());
    char* pWrite = s + (pAmp - strText.GetString());
    while (pRead < pEnd) {
        if (*pRead != '&') {
            *pWrite++ = *pRead++;
            continue;
        }
        char ch = '&';
        int nLength = 1;
        for (const Entity& entity : kEntities) {
            if (pEnd - pRead >= entity.nLength && std::memcmp(pRead, entity.pszText, entity.nLength) == 0) {
                ch = entity.ch;
                nLength = entity.nLength;
                break;
            }
        }
        *pWrite++ = ch;
        pRead += nLength;
    }
    strText.ReleaseBuffer(static_cast<int>(pWrite - s));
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

// The first byte from s on, before pEnd, that has an entity; pEnd when none.
// Most values hold none: sixteen bytes are looked at at once where the
// processor allows.
const char* FindEncoded(const char* s, const char* pEnd) {
#if defined(__SSE2__)
    while (pEnd - s >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')),
                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
        const unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (nMask != 0) {
            return s + __builtin_ctz(nMask);
        }
        s += 16;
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

// Encodes the text from byte nFirst on, the first that has an entity.
ORVEL_NOINLINE void EncodeFrom(CString& strText, int nFirst) {
    const char* s = strText;
    const int n = strText.GetLength();
    int nGrowth = 0;
    for (int i = nFirst; i < n; ++i) {
        nGrowth += g_encode.aGrowth[static_cast<unsigned char>(s[i])];
    }
    // Encoding only lengthens the text: it is rewritten in place, back to front,
    // down to the first byte that changes.
    char* pBuffer = strText.GetBuffer(n + nGrowth);
    char* pWrite = pBuffer + n + nGrowth;
    for (const char* pRead = pBuffer + n; pRead > pBuffer + nFirst;) {
        char ch = *--pRead;
        unsigned nRow = g_encode.aRow[static_cast<unsigned char>(ch)];
        if (nRow == 0) {
            *--pWrite = ch;
        } else {
            const Entity& entity = kEntities[nRow - 1];
            pWrite -= entity.nLength;
            std::memcpy(pWrite, entity.pszText, static_cast<std::size_t>(entity.nLength));
        }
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

int COrvelDocument1::ReplacePredefinedEntities(CString& strText, int nDirection) {
    if (nDirection != 0) {
        Decode(strText);
    } else {
        Encode(strText);
    }
    return 1;
}
