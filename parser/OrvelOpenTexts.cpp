// SPDX-License-Identifier: MIT
#include "OrvelOpenTexts.h"

#include <cstdint>
#include <cstring>

#include "OrvelExceptions.h"
#include "OrvelMemory.h"

namespace {
// The longest text a string can hold: INT_MAX - 1 bytes.
constexpr unsigned long long kMaxLength = 0x7FFFFFFE;

// The end of the run of bytes equal to *p that starts at p, before pEnd.
const char* RunEnd(const char* p, const char* pEnd) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The multiplication repeats c in all eight bytes, so 0x20 gives 0x2020202020202020 and the
    // comparison holds in either byte order.
    const std::uint64_t nPattern = 0x0101010101010101ULL * c;
    ++p;
    while (pEnd - p >= 8) {
        std::uint64_t nWord;
        std::memcpy(&nWord, p, sizeof nWord);
        if (nWord != nPattern) {
            break;
        }
        p += 8;
    }
    // Finds the exact end inside the word that differed, or in the last seven bytes or fewer.
    while (p < pEnd && static_cast<unsigned char>(*p) == c) {
        ++p;
    }
    return p;
}
}  // namespace

void COrvelOpenTexts::AppendText(const stMark& mark, const char* p, int n) {
    // An empty append must leave the held runs alone, since they may still end the text.
    if (n <= 0) {
        return;
    }
    PutRuns(mark);
    std::memcpy(Extend(mark, static_cast<unsigned long long>(n)), p, static_cast<std::size_t>(n));
}

void COrvelOpenTexts::AppendSpace(const stMark& mark, const char* p, int n) {
    const char* pEnd = p + n;
    while (p < pEnd) {
        const char* pRunEnd = RunEnd(p, pEnd);
        const unsigned long long nRun = static_cast<unsigned long long>(pRunEnd - p);
        const int nRuns = m_arrRuns.GetSize();
        // Runs below mark.nRuns belong to enclosing elements, so a run is lengthened only when it
        // lies above the mark.
        if (nRuns > mark.nRuns && m_arrRuns[nRuns - 1].c == *p) {
            m_arrRuns[nRuns - 1].nCount += nRun;
        } else if (nRuns - mark.nRuns < kMaxRuns) {
            stRun& run = m_arrRuns.AddNew();
            run.nCount = nRun;
            run.c = *p;
        } else {
            // With 64 runs held, another change of byte writes them all out and copies the rest as
            // it stands. The text may then end in white space, which StoreValue trims.
            PutRuns(mark);
            std::memcpy(Extend(mark, static_cast<unsigned long long>(pEnd - p)), p,
                        static_cast<std::size_t>(pEnd - p));
            return;
        }
        p = pRunEnd;
    }
}

void COrvelOpenTexts::PutRuns(const stMark& mark) {
    const int nRuns = m_arrRuns.GetSize();
    if (nRuns == mark.nRuns) {
        return;
    }
    unsigned long long nTotal = 0;
    for (int i = mark.nRuns; i < nRuns; ++i) {
        nTotal += m_arrRuns[i].nCount;
    }
    // Room for all runs is taken at once, so pOut stays valid throughout the loop.
    char* pOut = Extend(mark, nTotal);
    for (int i = mark.nRuns; i < nRuns; ++i) {
        std::memset(pOut, m_arrRuns[i].c, static_cast<std::size_t>(m_arrRuns[i].nCount));
        pOut += m_arrRuns[i].nCount;
    }
    m_arrRuns.SetSize(mark.nRuns);
}

char* COrvelOpenTexts::Extend(const stMark& mark, unsigned long long n) {
    // Subtracting on the right keeps a huge n from wrapping: with 10 bytes held, n may be at most
    // 0x7FFFFFF4.
    if (n > kMaxLength - (m_nText - mark.nText)) {
        OrvelThrowTooLong();
    }
    const std::size_t nNeeded = m_nText + static_cast<std::size_t>(n);
    if (nNeeded < m_nText) {
        OrvelThrowMemoryException();  // beyond the address space
    }
    if (nNeeded > m_nCapacity) {
        std::size_t nNew = m_nCapacity < 256 ? 256 : m_nCapacity;
        while (nNew < nNeeded) {
            // From 256, a need of 1000 gives 512, then 1024; if doubling wraps, the exact need is
            // taken.
            nNew = nNew * 2 > nNew ? nNew * 2 : nNeeded;
        }
        // The block may move, so pointers from an earlier Text call don't outlast an append.
        m_pData = static_cast<char*>(OrvelRealloc(m_pData, nNew));
        m_nCapacity = nNew;
    }
    char* p = m_pData + m_nText;
    m_nText = nNeeded;
    return p;
}

void COrvelOpenTexts::Free() {
    OrvelFree(m_pData);
    m_pData = nullptr;
    m_nText = 0;
    m_nCapacity = 0;
    m_arrRuns.RemoveAll();
}
