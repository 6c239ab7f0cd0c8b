// SPDX-License-Identifier: MIT
// The pre-scan of a parallel read: where its input may be cut into parts, and
// which elements are open at each cut.
//
// A cut is placed at the "<" of a start tag, after a byte below 0x80: under
// every code page the library knows, no lead byte is below 0x80 and no trail
// byte is "<" or ">", so such a "<" always starts a character and a tag. The
// segments between cuts are scanned at the same time, each as if it began in
// an element's content, following start tags, end tags, empty elements,
// comments and control tags by their delimiters only; then the segments'
// effects are joined in order. The scan need not be right about malformed or
// unusual markup (a comment that holds markup across a cut, say), because the
// parallel read checks each cut against what the reader itself found there
// (OrvelParallelRead.h).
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

// Where the cuts go: at the first "<" of a start tag after a byte below 0x80
// at or after each of n / nParts, 2n / nParts, ... (or, in test builds,
// exactly at the offsets forced). False when the code page's lead bytes are
// not known to keep "<" and ">" apart from characters, or when no cut was found.
bool OrvelPlaceCuts(const char* p, std::size_t n, int nParts, CArray<std::size_t>& arrCuts);

// What one segment of the input, from one cut to the next, does to the open
// elements, found by a scan that takes the segment to begin in content: it
// ends nClosed elements open before it, then leaves those of arrOpen open.
struct COrvelSegment {
    int nClosed = 0;
    CArray<const char*> arrOpen;  // where their names begin, outermost first
};
// Scans the segment [pBegin, pEnd) of the input that ends at pInputEnd.
void OrvelScanSegment(const char* pBegin, const char* pEnd, const char* pInputEnd, COrvelSegment& segment);
// The elements open at each cut, from the segments before it (pSegments[i]
// runs from cut i - 1, or the input's start, to cut i). False when a segment
// ends more elements than are open.
bool OrvelJoinSegments(const COrvelSegment* pSegments, const CArray<std::size_t>& arrCuts,
                       const char* pInputEnd, CArray<COrvelSplit>& arrSplits,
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
