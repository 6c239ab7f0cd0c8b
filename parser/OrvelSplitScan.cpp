// SPDX-License-Identifier: MIT
#include "OrvelSplitScan.h"

#include <cstdint>
#include <cstring>

#include "OrvelByteClass.h"
#include "OrvelCodePage.h"
#include "OrvelIntrinsics.h"

#if ORVEL_HAVE_SSE2
#include <emmintrin.h>
#endif

#if defined(ORVELTAG_FAULT_INJECTION)
#include <atomic>
#endif

namespace {
// More parts than this are not made, whatever the thread count.
constexpr int kMaxParts = 64;

#if defined(ORVELTAG_FAULT_INJECTION)
std::size_t g_aForcedSplits[kOrvelMaxForcedSplits];
std::atomic<int> g_nForcedSplits{0};
#endif

// Whether, under the current code page, a "<" or ">" after a byte below 0x80
// is always a character of its own.
bool CodePageKeepsDelimiters() {
    switch (OrvelGetCodePage()) {
        case ORVEL_CP_SHIFT_JIS:
        case ORVEL_CP_GBK:
        case ORVEL_CP_KOREAN:
        case ORVEL_CP_BIG5:
        case ORVEL_CP_UTF8:
            break;
        default:
            return false;
    }
    const unsigned char* pClasses = OrvelByteClasses();
    for (int c = 0; c < 0x80; ++c) {
        if (pClasses[c] & ORVEL_BC_LEAD) {
            return false;
        }
    }
    return true;
}

const char* Find(const char* p, const char* pEnd, char c) {
    return p >= pEnd ? nullptr
                     : static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(pEnd - p)));
}

// The ">" that ends a run opened at p and closed by "?>" (nTail 1) or "-->" (nTail 2).
const char* FindClose(const char* p, const char* pEnd, char cTail, int nTail) {
    for (const char* q = Find(p, pEnd, '>'); q != nullptr; q = Find(q + 1, pEnd, '>')) {
        if (q - p >= nTail && q[-1] == cTail && (nTail == 1 || q[-2] == cTail)) {
            return q;
        }
    }
    return nullptr;
}

bool IsSpaceByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A start tag's name as the reader takes it: white space right after "<"
// belongs to it, and it ends at the next white space or ">".
COrvelSplitName NameAt(const char* pName, const char* pEnd) {
    const char* q = pName;
    while (q < pEnd && IsSpaceByte(*q)) {
        ++q;
    }
    while (q < pEnd && !IsSpaceByte(*q) && *q != '>') {
        ++q;
    }
    COrvelSplitName name;
    name.p = pName;
    name.n = static_cast<int>(q - pName);
    return name;
}

// A segment's end tag: of an element opened in it, or of one open before it.
void Close(COrvelSegment& segment) {
    if (segment.arrOpen.GetSize() > 1) {
        segment.arrOpen.SetSize(segment.arrOpen.GetSize() - 1);
    } else if (segment.arrOpen.GetSize() == 1) {
        segment.arrOpen.Clear();  // keeps the storage: the next element needs it
    } else {
        ++segment.nClosed;
    }
}

// Past the comment or control tag whose "<" is at q (q + 1 before pEnd);
// null when it does not end.
const char* PassCommentOrControl(const char* q, const char* pEnd) {
    if (q[1] == '?') {
        const char* pClose = FindClose(q + 2, pEnd, '?', 1);
        return pClose == nullptr ? nullptr : pClose + 1;
    }
    if (pEnd - q < 4 || q[2] != '-' || q[3] != '-') {
        return nullptr;  // "<!" and no comment: the reader fails there
    }
    const char* pClose = FindClose(q + 4, pEnd, '-', 2);
    return pClose == nullptr ? nullptr : pClose + 1;
}

// The bits of the 64 bytes at p that are "<", ">" and "/", lowest byte first.
constexpr int kMaskBlock = 64;
void BlockMasks(const char* p, std::uint64_t& nLt, std::uint64_t& nGt, std::uint64_t& nSlash) {
#if ORVEL_HAVE_SSE2
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i slash = _mm_set1_epi8('/');
    for (int k = 0; k < kMaskBlock / 16; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const int nShift = 16 * k;
        nLt |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt))))
               << nShift;
        nGt |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, gt))))
               << nShift;
        nSlash |=
            static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, slash))))
            << nShift;
    }
#else
    for (int i = 0; i < kMaskBlock; ++i) {
        const std::uint64_t nBit = std::uint64_t(1) << i;
        nLt |= p[i] == '<' ? nBit : 0;
        nGt |= p[i] == '>' ? nBit : 0;
        nSlash |= p[i] == '/' ? nBit : 0;
    }
#endif
}

// Whether a part may begin at q: the "<" of a start tag, after a byte below 0x80.
bool IsCut(const char* p, const char* q, const char* pEnd) {
    return q > p && q + 1 < pEnd && static_cast<unsigned char>(q[-1]) < 0x80 && q[1] != '/' && q[1] != '?' &&
           q[1] != '!';
}
}  // namespace

bool OrvelPlaceCuts(const char* p, std::size_t n, int nParts, CArray<std::size_t>& arrCuts) {
    arrCuts.Clear();
    if (!CodePageKeepsDelimiters()) {
        return false;
    }
#if defined(ORVELTAG_FAULT_INJECTION)
    const int nForced = g_nForcedSplits.load(std::memory_order_acquire);
    if (nForced > 0) {
        for (int i = 0; i < nForced; ++i) {
            arrCuts.Add(g_aForcedSplits[i]);
        }
        return true;
    }
#endif
    const char* pEnd = p + n;
    const char* q = p;
    for (int i = 1; i < nParts && i < kMaxParts; ++i) {
        const char* pTarget = p + n / static_cast<std::size_t>(nParts) * static_cast<std::size_t>(i);
        if (q < pTarget) {
            q = pTarget;
        }
        for (q = Find(q, pEnd, '<'); q != nullptr && !IsCut(p, q, pEnd); q = Find(q + 1, pEnd, '<')) {
        }
        if (q == nullptr) {
            break;
        }
        arrCuts.Add(static_cast<std::size_t>(q - p));
        ++q;
    }
    return arrCuts.GetSize() > 0;
}

void OrvelScanSegment(const char* pBegin, const char* pEnd, const char* pInputEnd, COrvelSegment& segment) {
    // In blocks of 64 bytes, by masks of "<", ">" and "/": each "<" is
    // classed by the byte after it, and an empty element ends at its "/>".
    // Comments and control tags are passed by their closing delimiters. The
    // scan works on a segment of its own, handed over at the end: segments
    // side by side in memory are scanned by several threads at once.
    COrvelSegment scan;
    struct HandOver {
        COrvelSegment& from;
        COrvelSegment& to;
        ~HandOver() {
            to.nClosed = from.nClosed;
            to.arrOpen.Swap(from.arrOpen);
        }
    } handOver{scan, segment};
    const char* q = pBegin;
    while (q < pEnd) {
        const char* pBlock = q;
        char aPad[kMaskBlock + 1] = {};
        if (pInputEnd - q <= kMaskBlock) {
            std::memcpy(aPad, q, static_cast<std::size_t>(pInputEnd - q));  // the input's last bytes
            pBlock = aPad;
        }
        std::uint64_t nLt = 0;
        std::uint64_t nGt = 0;
        std::uint64_t nSlash = 0;
        BlockMasks(pBlock, nLt, nGt, nSlash);
        const std::uint64_t nSlashBefore = q > pBegin && q[-1] == '/' ? 1 : 0;
        std::uint64_t nEvents = nLt | (nGt & ((nSlash << 1) | nSlashBefore));
        if (pEnd - q < kMaskBlock) {
            nEvents &= (std::uint64_t(1) << (pEnd - q)) - 1;  // the next segment's
        }
        const char* pNext = q + kMaskBlock;
        while (nEvents != 0) {
            const int i = OrvelLowestBit64(nEvents);
            nEvents &= nEvents - 1;
            if (pBlock[i] == '>') {
                Close(scan);  // "/>"
                continue;
            }
            const char cNext = pBlock[i + 1];
            if (cNext == '/') {
                Close(scan);
            } else if (cNext == '!' || cNext == '?') {
                pNext = q + i + 1 < pInputEnd ? PassCommentOrControl(q + i, pInputEnd) : nullptr;
                break;
            } else {
                scan.arrOpen.Add(q + i + 1);
            }
        }
        if (pNext == nullptr) {
            return;  // an unclosed comment or control tag
        }
        q = pNext;
    }
}

bool OrvelJoinSegments(const COrvelSegment* pSegments, const CArray<std::size_t>& arrCuts,
                       const char* pInputEnd, CArray<COrvelSplit>& arrSplits,
                       CArray<COrvelSplitName>& arrNames) {
    arrSplits.Clear();
    arrNames.Clear();
    CArray<const char*> arrStack;  // where the names of the elements open at the cut begin
    for (int i = 0; i < arrCuts.GetSize(); ++i) {
        const COrvelSegment& segment = pSegments[i];
        if (segment.nClosed > arrStack.GetSize()) {
            return false;
        }
        arrStack.SetSize(arrStack.GetSize() - segment.nClosed);
        for (int k = 0; k < segment.arrOpen.GetSize(); ++k) {
            arrStack.Add(segment.arrOpen[k]);
        }
        COrvelSplit& split = arrSplits.AddNew();
        split.nOffset = arrCuts[i];
        split.nFirstName = arrNames.GetSize();
        split.nOpen = arrStack.GetSize();
        for (int k = 0; k < arrStack.GetSize(); ++k) {
            arrNames.Add(NameAt(arrStack[k], pInputEnd));
        }
    }
    return true;
}

#if defined(ORVELTAG_FAULT_INJECTION)
void OrvelForceSplitPoints(const std::size_t* pOffsets, int nCount) noexcept {
    if (nCount > kOrvelMaxForcedSplits) {
        nCount = kOrvelMaxForcedSplits;
    }
    for (int i = 0; i < nCount; ++i) {
        g_aForcedSplits[i] = pOffsets[i];
    }
    g_nForcedSplits.store(nCount < 0 ? 0 : nCount, std::memory_order_release);
}

int OrvelForcedSplitCount() noexcept {
    return g_nForcedSplits.load(std::memory_order_acquire);
}
#endif
