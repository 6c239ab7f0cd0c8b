// SPDX-License-Identifier: MIT
#include "Utf8Check.h"

#include <cstring>

// State lives in the members, so a sequence may start in one block and end in the next; once a
// byte is refused, later calls return false without looking at their bytes.
bool CUtf8Check::Add(const char* pData, std::size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData);
    const unsigned char* const pEnd = p + n;
    while (m_bValid && p < pEnd) {
        if (m_nPending == 0) {
            // Runs of ASCII, eight bytes at a time.
            while (pEnd - p >= 8) {
                unsigned long long nWord;
                // Copied rather than read through a cast pointer, since p may be unaligned. The
                // mask tests the top bit of each byte, so byte order does not matter.
                std::memcpy(&nWord, p, sizeof(nWord));
                if ((nWord & 0x8080808080808080ull) != 0) {
                    break;
                }
                p += 8;
            }
            if (p == pEnd) {
                break;
            }
            const unsigned char c = *p++;
            if (c < 0x80) {
                continue;
            }
            m_bHigh = true;
            m_nLow = 0x80;
            m_nHigh = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                m_nPending = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_nPending = 2;
                m_nLow = c == 0xE0 ? 0xA0 : 0x80;   // no shorter form
                m_nHigh = c == 0xED ? 0x9F : 0xBF;  // no surrogate
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_nPending = 3;
                m_nLow = c == 0xF0 ? 0x90 : 0x80;
                m_nHigh = c == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
            } else {
                // A stray continuation byte (80 to BF), C0, C1 or F5 and above cannot start a
                // character.
                m_bValid = false;
            }
            continue;
        }
        const unsigned char c = *p++;
        if (c < m_nLow || c > m_nHigh) {
            m_bValid = false;
            break;
        }
        --m_nPending;
        // Only the first continuation byte has a narrowed range: E0 80 is refused, E0 A0 80
        // passes.
        m_nLow = 0x80;
        m_nHigh = 0xBF;
    }
    return m_bValid;
}
