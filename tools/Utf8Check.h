// SPDX-License-Identifier: MIT
// Whether a text is valid UTF-8, told block by block: shortest forms only, no
// surrogates, nothing above U+10FFFF. For a document without a declared
// encoding, whose bytes alone tell whether it is UTF-8 (ToolContext.cpp).
#pragma once

#include <cstddef>

class CUtf8Check {
public:
    // Takes the next n bytes: false from the first byte that no valid text
    // holds there on (a sequence may go on in the next block).
    bool Add(const char* p, std::size_t n);
    // Whether the bytes taken are valid UTF-8, also at their end (bCut: the
    // end is not the text's, so that a sequence may still be cut there).
    bool Valid(bool bCut) const { return m_bValid && (bCut || m_nPending == 0); }
    // Whether a byte of 0x80 or more was taken: else the text is ASCII,
    // which every code page reads alike.
    bool HasHighBytes() const { return m_bHigh; }

private:
    bool m_bValid = true;
    bool m_bHigh = false;
    int m_nPending = 0;           // continuation bytes still due
    unsigned char m_nLow = 0x80;  // the range of the next continuation byte
    unsigned char m_nHigh = 0xBF;
};
