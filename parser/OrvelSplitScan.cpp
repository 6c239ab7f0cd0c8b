#include "OrvelSplitScan.h"

#include <cstring>

#include "OrvelByteClass.h"
#include "OrvelCodePage.h"

#if defined(ORVELTAG_FAULT_INJECTION)
#include <atomic>
#endif

namespace {
// Open elements deeper than this at a cut make the cut wait for a shallower
// point: each costs a stand-in record and a comparison.
constexpr int kMaxOpenAtSplit = 64;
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

class CSplitScan {
public:
    CSplitScan(const char* p, std::size_t n, CArray<COrvelSplit>& arrSplits,
               CArray<COrvelSplitName>& arrNames)
        : m_p(p), m_pEnd(p + n), m_arrSplits(arrSplits), m_arrNames(arrNames) {}

    // Cuts at or after each of the nTargets offsets (ascending); with bExact,
    // exactly at them.
    void Run(const std::size_t* pTargets, int nTargets, bool bExact) {
        int nNext = 0;
        const char* q = m_p;
        while (nNext < nTargets) {
            q = Find(q, m_pEnd, '<');
            if (q == nullptr || q + 1 >= m_pEnd) {
                break;
            }
            const std::size_t nAt = static_cast<std::size_t>(q - m_p);
            if (bExact) {
                while (nNext < nTargets && pTargets[nNext] <= nAt) {
                    Cut(pTargets[nNext++]);
                }
            } else if (nAt >= pTargets[nNext] && q[1] != '/' && q[1] != '?' && q[1] != '!' &&
                       static_cast<unsigned char>(q[-1]) < 0x80 && m_arrOpen.GetSize() <= kMaxOpenAtSplit) {
                Cut(nAt);
                ++nNext;
            }
            q = PassTag(q);
            if (q == nullptr) {
                break;
            }
        }
        while (bExact && nNext < nTargets) {
            Cut(pTargets[nNext++]);
        }
    }

private:
    // Past the tag whose "<" is at q, following the open elements; null where
    // the scan cannot go on (the reader will fail there, or see it otherwise).
    const char* PassTag(const char* q) {
        switch (q[1]) {
            case '/':
                if (m_arrOpen.GetSize() > 0) {
                    m_arrOpen.SetSize(m_arrOpen.GetSize() - 1);
                }
                return q + 2;
            case '?': {
                const char* pClose = FindClose(q + 2, m_pEnd, '?', 1);
                return pClose == nullptr ? nullptr : pClose + 1;
            }
            case '!': {
                if (m_pEnd - q < 4 || q[2] != '-' || q[3] != '-') {
                    return nullptr;
                }
                const char* pClose = FindClose(q + 4, m_pEnd, '-', 2);
                return pClose == nullptr ? nullptr : pClose + 1;
            }
            default: {
                const char* pGt = Find(q + 1, m_pEnd, '>');
                if (pGt == nullptr) {
                    return nullptr;
                }
                if (pGt[-1] != '/') {
                    m_arrOpen.Add(q + 1);
                }
                return pGt + 1;
            }
        }
    }

    void Cut(std::size_t nOffset) {
        COrvelSplit& split = m_arrSplits.AddNew();
        split.nOffset = nOffset;
        split.nFirstName = m_arrNames.GetSize();
        split.nOpen = m_arrOpen.GetSize();
        for (int i = 0; i < m_arrOpen.GetSize(); ++i) {
            m_arrNames.Add(NameAt(m_arrOpen[i], m_pEnd));
        }
    }

    const char* m_p;
    const char* m_pEnd;
    CArray<COrvelSplit>& m_arrSplits;
    CArray<COrvelSplitName>& m_arrNames;
    CArray<const char*> m_arrOpen;  // where the open elements' names begin
};
}  // namespace

bool OrvelFindSplits(const char* p, std::size_t n, int nParts, CArray<COrvelSplit>& arrSplits,
                     CArray<COrvelSplitName>& arrNames) {
    arrSplits.Clear();
    arrNames.Clear();
    if (!CodePageKeepsDelimiters()) {
        return false;
    }
    CSplitScan scan(p, n, arrSplits, arrNames);
#if defined(ORVELTAG_FAULT_INJECTION)
    const int nForced = g_nForcedSplits.load(std::memory_order_acquire);
    if (nForced > 0) {
        scan.Run(g_aForcedSplits, nForced, true);
        return true;
    }
#endif
    std::size_t aTargets[kMaxParts];
    int nTargets = 0;
    for (int i = 1; i < nParts && nTargets < kMaxParts; ++i) {
        aTargets[nTargets++] = n / static_cast<std::size_t>(nParts) * static_cast<std::size_t>(i);
    }
    scan.Run(aTargets, nTargets, false);
    return arrSplits.GetSize() > 0;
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
