// The pre-scan of a parallel read: where its input may be cut into parts, and
// which elements are open at each cut.
//
// A cut is placed at the "<" of a start tag in an element's content, after a
// byte below 0x80: under every code page the library knows, no lead byte is
// below 0x80 and no trail byte is "<" or ">", so such a "<" always starts a
// character and a tag. The scan follows start tags, end tags, empty elements,
// comments and control tags by their delimiters only; it need not be right
// about malformed or unusual markup, because the parallel read checks each cut
// against what the reader itself found there (OrvelParallelRead.h).
#pragma once

#include <cstddef>

#include "OrvelArray.h"

// The name of an element open at a cut, where it stands in the input.
struct COrvelSplitName {
    const char* p = nullptr;
    int n = 0;
};

// One cut: a part begins at nOffset, inside nOpen open elements, whose names are
// arrNames[nFirstName] to arrNames[nFirstName + nOpen - 1], outermost first.
struct COrvelSplit {
    std::size_t nOffset = 0;
    int nFirstName = 0;
    int nOpen = 0;
};

// Finds up to nParts - 1 cuts in the n bytes at p, one at or after each of
// n / nParts, 2n / nParts, ... (or, in test builds, exactly at the offsets
// forced). False when the code page's lead bytes are not known to keep "<"
// and ">" apart from characters, or when no cut was found.
bool OrvelFindSplits(const char* p, std::size_t n, int nParts, CArray<COrvelSplit>& arrSplits,
                     CArray<COrvelSplitName>& arrNames);

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: the cuts of every parallel read from now on are exactly at
// these offsets, whatever lies there (up to kOrvelMaxForcedSplits of them,
// ascending; nCount 0 ends the forcing). Every read with a thread count above
// 1 is cut so, whatever its size.
enum { kOrvelMaxForcedSplits = 16 };
void OrvelForceSplitPoints(const std::size_t* pOffsets, int nCount) noexcept;
// The number of cuts forced, 0 when none.
int OrvelForcedSplitCount() noexcept;
#endif
