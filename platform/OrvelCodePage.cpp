// SPDX-License-Identifier: MIT
#include <atomic>
#include <cstdint>

#include "OrvelCodePageText.h"

namespace {

// Answers, for one code page number held for the whole process, which bytes open a double-byte
// character, how two texts compare, and in which encoding the library's own texts come out.
// Lead-byte questions are served from 256-entry flag tables filled by a constructor. Encoding
// decodes UTF-8 one character at a time and looks each non-ASCII one up in the Shift_JIS table by
// binary search; the way back scans the same table. The number is atomic with relaxed order
// because no other data is published through it.
std::atomic<int> g_nCodePage{ORVEL_CP_SHIFT_JIS};

// The arrays start zeroed and the loop sets only lead bytes, so 0x00-0x80 and 0xFF stay 0 in all
// three. In aShiftJis 0xA0-0xDF stay 0 as well: half-width katakana there are single bytes.
struct LeadTables {
    unsigned char aShiftJis[256];
    unsigned char aWide[256];
    unsigned char aNone[256];
    LeadTables() : aShiftJis(), aWide(), aNone() {
        for (int c = 0x81; c <= 0xFE; ++c) {
            aWide[c] = 1;
            aShiftJis[c] = (c <= 0x9F || (c >= 0xE0 && c <= 0xFC)) ? 1 : 0;
        }
    }
};

const LeadTables g_leadTables;

// Shift_JIS (code page 932) bytes of the characters that the library's own texts use.
struct SjisEntry {
    std::uint16_t nCodePoint;
    std::uint16_t nSjis;
};
const SjisEntry g_sjisTable[] = {
#include "OrvelSjisTable.inc"
};

// Finds the first entry not below nCodePoint, so the table must be in ascending order of
// nCodePoint. A character without an entry becomes a one-byte question mark.
unsigned LookupSjis(std::uint32_t nCodePoint) noexcept {
    unsigned lo = 0;
    unsigned hi = sizeof(g_sjisTable) / sizeof(g_sjisTable[0]);
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (g_sjisTable[mid].nCodePoint < nCodePoint) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // lo equals the table's length when nCodePoint lies above the last entry, so the bound is
    // tested before the entry is read.
    if (lo < sizeof(g_sjisTable) / sizeof(g_sjisTable[0]) && g_sjisTable[lo].nCodePoint == nCodePoint) {
        return g_sjisTable[lo].nSjis;
    }
    return '?';
}

// Decodes one UTF-8 character at p and advances p; the library's texts are valid UTF-8.
std::uint32_t NextCodePoint(const unsigned char*& p) noexcept {
    std::uint32_t c = *p++;
    int nMore = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (nMore > 0) {
        // Strips the length bits of the first byte: with two bytes to follow the mask is 0x0F. E3
        // 81 82 gives 3, then 0xC1, then 0x3042.
        c &= 0x3F >> nMore;
    }
    // Stopping at a byte that is no continuation byte keeps p from stepping over the terminating
    // zero of a text cut short.
    while (nMore-- > 0 && (*p & 0xC0) == 0x80) {
        c = (c << 6) | (*p++ & 0x3F);
    }
    return c;
}

int FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

}  // namespace

int OrvelSetCodePage(int nCodePage) {
    switch (nCodePage) {
        case ORVEL_CP_SHIFT_JIS:
        case ORVEL_CP_GBK:
        case ORVEL_CP_KOREAN:
        case ORVEL_CP_BIG5:
        case ORVEL_CP_UTF8:
            g_nCodePage.store(nCodePage, std::memory_order_relaxed);
            return 1;
        default:
            return 0;
    }
}

int OrvelGetCodePage() {
    return g_nCodePage.load(std::memory_order_relaxed);
}

const unsigned char* OrvelLeadByteTable(int nCodePage) {
    switch (nCodePage) {
        case ORVEL_CP_SHIFT_JIS:
            return g_leadTables.aShiftJis;
        case ORVEL_CP_UTF8:
            return g_leadTables.aNone;
        default:
            return g_leadTables.aWide;
    }
}

int OrvelIsLeadByte(unsigned char ch) {
    return OrvelLeadByteTable(OrvelGetCodePage())[ch];
}

int OrvelCompareNoCase(const char* pszA, const char* pszB) {
    // Fetched once, so a whole comparison runs under one code page.
    const unsigned char* lead = OrvelLeadByteTable(OrvelGetCodePage());
    const unsigned char* a = reinterpret_cast<const unsigned char*>(pszA);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(pszB);
    for (;;) {
        // Under Shift_JIS 83 41 and 83 61 differ, although 41 and 61 alone would fold to the same
        // letter; the result is -1. Two different lead bytes take the other branch, where folding
        // leaves them as they are and their difference decides.
        if (lead[*a] && *a == *b) {
            // A double-byte character: both bytes must match exactly.
            ++a;
            ++b;
            if (*a != *b) {
                return *a < *b ? -1 : 1;
            }
            // Both texts end right after a lead byte; going on would read past their zeros.
            if (*a == 0) {
                return 0;
            }
        } else {
            int ca = FoldAscii(*a);
            int cb = FoldAscii(*b);
            if (ca != cb) {
                return ca < cb ? -1 : 1;
            }
            if (ca == 0) {
                return 0;
            }
        }
        ++a;
        ++b;
    }
}

unsigned OrvelLocalizeText(const char* pszUtf8, char* pOut, unsigned nOut) noexcept {
    return OrvelEncodeOwnText(pszUtf8, OrvelGetCodePage() == ORVEL_CP_UTF8, pOut, nOut);
}

unsigned OrvelEncodeOwnText(const char* pszUtf8, bool bUtf8, char* pOut, unsigned nOut) noexcept {
    if (nOut == 0) {
        return 0;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszUtf8);
    unsigned n = 0;
    while (*p != 0) {
        const unsigned char* pStart = p;
        std::uint32_t c = NextCodePoint(p);
        const char* pBytes = reinterpret_cast<const char*>(pStart);
        unsigned nWidth = static_cast<unsigned>(p - pStart);
        char aSjis[2];
        if (!bUtf8) {
            // A two-byte code is stored high byte first: 0x3042 is looked up as 0x82A0 and written
            // as 82 A0. Values up to 0xFF, the question mark included, take one byte.
            const unsigned nSjis = c < 0x80 ? c : LookupSjis(c);
            nWidth = nSjis > 0xFF ? 2 : 1;
            aSjis[0] = static_cast<char>(nSjis > 0xFF ? nSjis >> 8 : nSjis);
            aSjis[1] = static_cast<char>(nSjis & 0xFF);
            pBytes = aSjis;
        }
        // One byte stays reserved for the zero. With nOut 4, a first two-byte character fits, a
        // second would need 4 of the 3 usable bytes, so the text ends at length 2.
        if (n + nWidth > nOut - 1) {
            break;  // never cut a character in two
        }
        for (unsigned i = 0; i < nWidth; ++i) {
            pOut[n++] = pBytes[i];
        }
    }
    pOut[n] = 0;
    return n;
}

namespace {
// Writes at most three bytes, which covers code points up to 0xFFFF; that is what bounds the
// output of OrvelSjisToUtf8 to three bytes per input byte.
char* PutUtf8(char* p, std::uint32_t nCodePoint) {
    if (nCodePoint < 0x80) {
        *p++ = static_cast<char>(nCodePoint);
    } else if (nCodePoint < 0x800) {
        *p++ = static_cast<char>(0xC0 | (nCodePoint >> 6));
        *p++ = static_cast<char>(0x80 | (nCodePoint & 0x3F));
    } else {
        *p++ = static_cast<char>(0xE0 | (nCodePoint >> 12));
        *p++ = static_cast<char>(0x80 | ((nCodePoint >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (nCodePoint & 0x3F));
    }
    return p;
}

// The code point of a double-byte character of the table; U+FFFD for any other.
std::uint32_t CodePointOfSjis(unsigned nSjis) {
    // A linear scan, since the table is ordered by code point and not by Shift_JIS code.
    for (const SjisEntry& entry : g_sjisTable) {
        if (entry.nSjis == nSjis) {
            return entry.nCodePoint;
        }
    }
    return 0xFFFD;
}
}  // namespace

unsigned long OrvelSjisToUtf8(const char* pSjis, unsigned long nLength, char* pUtf8) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pSjis);
    char* pOut = pUtf8;
    for (unsigned long i = 0; i < nLength; ++i) {
        const unsigned c = p[i];
        if (c < 0x80) {
            *pOut++ = static_cast<char>(c);
        } else if (c >= 0xA1 && c <= 0xDF) {
            // Byte 0xB1 gives 0xFF71, written as EF BD B1: one byte in, three out.
            pOut = PutUtf8(pOut, 0xFF61 + (c - 0xA1));  // half-width katakana
        } else if (g_leadTables.aShiftJis[c] && i + 1 < nLength) {
            // The second byte is consumed with its lead even when the pair is unknown, so a pair
            // yields one character. A lead byte at the very end has no partner and falls to the
            // replacement below.
            pOut = PutUtf8(pOut, CodePointOfSjis(c << 8 | p[++i]));
        } else {
            pOut = PutUtf8(pOut, 0xFFFD);
        }
    }
    return static_cast<unsigned long>(pOut - pUtf8);
}
