// SPDX-License-Identifier: MIT
#include "OrvelString.h"

#include <climits>
#include <cstring>

#include "OrvelCodePage.h"
#include "OrvelExceptions.h"
#include "OrvelMemory.h"

CString::CString(const char* psz) : CString() {
    if (psz != nullptr) {
        Append(psz, CheckedLength(psz));
    }
}

// The default constructor has finished by the time Append runs, so the destructor still cleans up
// if Append raises.
CString::CString(const CString& src) : CString() {
    Append(src.m_pData, src.m_nLength);
}

void CString::FreeHeap() noexcept {
    OrvelFree(m_pData);
}

CString& CString::operator=(const CString& src) {
    if (this != &src) {
        // Emptied first, so if Append raises, this string is left without its old text.
        Empty();
        Append(src.m_pData, src.m_nLength);
    }
    return *this;
}

// Moves the heap block of src here without copying and leaves src empty on its local buffer. src
// must hold a heap block, since its pointer is taken as it is.
void CString::TakeHeap(CString& src) noexcept {
    if (!IsLocal()) {
        OrvelFree(m_pData);
    }
    m_pData = src.m_pData;
    m_nLength = src.m_nLength;
    m_nCapacity = src.m_nCapacity;
    src.m_pData = src.m_szLocal;
    src.m_nCapacity = kLocalCapacity;
    src.Empty();
}

// psz may point into this string, so its text is copied before anything here changes.
CString& CString::AssignPart(const char* psz) {
    CString copy(psz);
    return *this = static_cast<CString&&>(copy);
}

void CString::ThrowTooLong() {
    OrvelThrowTooLong();
}

void CString::Grow(int nNeeded) {
    // Doubling keeps repeated appends cheap: a capacity of 100 becomes 200 when 101 is needed, but
    // 500 when 500 is. The sum is done in long long because twice a large int would overflow.
    long long nNew = static_cast<long long>(m_nCapacity) * 2;
    if (nNew < nNeeded) {
        nNew = nNeeded;
    }
    // One below INT_MAX, so that the capacity plus the terminating zero still fits an int.
    if (nNew > INT_MAX - 1) {
        nNew = INT_MAX - 1;
    }
    char* pNew;
    if (IsLocal()) {
        pNew = static_cast<char*>(OrvelAlloc(static_cast<std::size_t>(nNew) + 1));
        std::memcpy(pNew, m_pData, static_cast<std::size_t>(m_nLength) + 1);
    } else {
        // A long string, the output of a write say, grows without being copied.
        pNew = static_cast<char*>(OrvelRealloc(m_pData, static_cast<std::size_t>(nNew) + 1));
    }
    m_pData = pNew;
    m_nCapacity = static_cast<int>(nNew);
}

void CString::Reserve(int nLength) {
    if (nLength > m_nCapacity) {
        Grow(nLength);
    }
}

CString& CString::AppendGrowing(const char* pData, int nLength) {
    if (nLength <= 0) {
        return *this;
    }
    // Written as a subtraction because m_nLength + nLength could itself overflow.
    if (nLength > INT_MAX - 1 - m_nLength) {
        ThrowTooLong();
    }
    int nTotal = m_nLength + nLength;
    if (nTotal > m_nCapacity) {
        // Growing may free the buffer that pData points into, so the part is copied out first. The
        // copy lies outside this buffer, so the second append does not come back here.
        if (pData >= m_pData && pData < m_pData + m_nCapacity) {
            CString copy(pData, nLength);  // appending a part of this string
            return Append(copy.m_pData, nLength);
        }
        Grow(nTotal);
    }
    std::memcpy(m_pData + m_nLength, pData, static_cast<std::size_t>(nLength));
    m_nLength = nTotal;
    m_pData[m_nLength] = 0;
    return *this;
}

CString& CString::AppendSpaces(int nWidth) {
    if (nWidth > 0) {
        std::memset(Extend(nWidth), ' ', static_cast<std::size_t>(nWidth));
    }
    return *this;
}

void CString::ReserveMore(int nCount) {
    if (nCount > INT_MAX - 1 - m_nLength) {
        ThrowTooLong();
    }
    Reserve(m_nLength + nCount);
}

void CString::Delete(int nIndex, int nCount) {
    if (nIndex < 0 || nIndex >= m_nLength || nCount <= 0) {
        return;
    }
    // Cuts the count to what follows nIndex without adding the two, which could overflow.
    if (nCount > m_nLength - nIndex) {
        nCount = m_nLength - nIndex;
    }
    // The extra byte moves the terminating zero along. Deleting 2 at index 1 of "abcdef" moves 4
    // bytes, "def" and the zero, and leaves "adef".
    std::memmove(m_pData + nIndex, m_pData + nIndex + nCount,
                 static_cast<std::size_t>(m_nLength - nIndex - nCount) + 1);
    m_nLength -= nCount;
}

CString CString::Left(int nCount) const {
    return Mid(0, nCount);
}

CString CString::Mid(int nFirst) const {
    // The whole length is more than enough as a count; the other overload cuts it to what is left.
    return Mid(nFirst, m_nLength);
}

CString CString::Mid(int nFirst, int nCount) const {
    if (nFirst < 0) {
        nFirst = 0;
    }
    // nFirst is brought into range before nCount, so m_nLength - nFirst below is never negative.
    // On "abcdef", a start of 4 and a count of 10 give "ef"; a start past the end gives an empty
    // string.
    if (nFirst > m_nLength) {
        nFirst = m_nLength;
    }
    if (nCount < 0) {
        nCount = 0;
    }
    if (nCount > m_nLength - nFirst) {
        nCount = m_nLength - nFirst;
    }
    return CString(m_pData + nFirst, nCount);
}

// Builds the new text in result and takes it over at the end, so this string is unchanged when
// nothing matches or an append raises. A null pszNew deletes the matches.
int CString::Replace(const char* pszOld, const char* pszNew) {
    if (pszOld == nullptr || *pszOld == 0) {
        return 0;
    }
    const std::size_t nOld = std::strlen(pszOld);
    const char* pEnd = m_pData + m_nLength;
    const char* pHit =
        static_cast<const char*>(std::memchr(m_pData, pszOld[0], static_cast<std::size_t>(m_nLength)));
    int nCount = 0;
    CString result;
    const char* pDone = m_pData;
    const int nNew = pszNew == nullptr ? 0 : CheckedLength(pszNew);
    // memchr finds candidates by their first byte; the length test keeps memcmp from reading past
    // the end.
    while (pHit != nullptr && static_cast<std::size_t>(pEnd - pHit) >= nOld) {
        if (std::memcmp(pHit, pszOld, nOld) == 0) {
            result.Append(pDone, static_cast<int>(pHit - pDone));
            result.Append(pszNew, nNew);
            pDone = pHit + nOld;
            ++nCount;
            // The search goes on behind the match, so matches do not overlap and inserted text is
            // not searched: "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
            pHit = pDone;
        } else {
            ++pHit;
        }
        pHit = static_cast<const char*>(std::memchr(pHit, pszOld[0], static_cast<std::size_t>(pEnd - pHit)));
    }
    if (nCount > 0) {
        result.Append(pDone, static_cast<int>(pEnd - pDone));
        *this = static_cast<CString&&>(result);
    }
    return nCount;
}

int CString::Compare(const char* psz) const {
    // A null psz compares as an empty string. strcmp stops at the first zero byte, so text behind
    // an embedded zero does not count.
    return std::strcmp(m_pData, psz == nullptr ? "" : psz);
}

int CString::CompareNoCase(const char* psz) const {
    return OrvelCompareNoCase(m_pData, psz == nullptr ? "" : psz);
}
