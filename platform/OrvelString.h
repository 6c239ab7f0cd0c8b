// SPDX-License-Identifier: MIT
// CString: the 8-bit string of every name, value and text that crosses an
// interface. Bytes are kept as given (a zero byte inside is allowed); the
// storage is always zero-terminated. Short texts live inside the object.
#pragma once

#include <cstring>

#include "OrvelApi.h"

namespace orvel {

class ORVEL_API CString {
    enum { kLocalCapacity = 31 };  // bytes held inside the object
    // The longest text: INT_MAX - 1 bytes, so that its size with the terminating zero is an int.
    static constexpr std::size_t kMaxLength = 0x7FFFFFFE;

public:
    CString() noexcept : m_pData(m_szLocal), m_nLength(0), m_nCapacity(kLocalCapacity) { m_szLocal[0] = 0; }
    CString(const char* psz);  // null gives the empty string
    CString(const char* pData, int nLength) : CString() { Append(pData, nLength); }
    CString(const CString& src);
    // Takes src's storage when it is on the heap, else copies its inline buffer whole.
    CString(CString&& src) noexcept : m_nLength(src.m_nLength) {
        if (src.IsLocal()) {
            m_pData = m_szLocal;
            m_nCapacity = kLocalCapacity;
            std::memcpy(m_szLocal, src.m_szLocal, sizeof(m_szLocal));
        } else {
            m_pData = src.m_pData;
            m_nCapacity = src.m_nCapacity;
            src.m_pData = src.m_szLocal;
            src.m_nCapacity = kLocalCapacity;
        }
        src.m_nLength = 0;
        src.m_szLocal[0] = 0;
    }
    ~CString() {
        if (!IsLocal()) {
            FreeHeap();
        }
    }

    CString& operator=(const CString& src);
    CString& operator=(CString&& src) noexcept {
        if (this == &src) {
            return *this;
        }
        if (src.IsLocal()) {
            // A short text fits in any string's storage: copy the whole inline buffer.
            char aCopy[kLocalCapacity + 1];
            std::memcpy(aCopy, src.m_szLocal, sizeof(aCopy));
            std::memcpy(m_pData, aCopy, sizeof(aCopy));
            m_nLength = src.m_nLength;
            src.Empty();
        } else {
            TakeHeap(src);
        }
        return *this;
    }
    CString& operator=(const char* psz) {
        if (psz >= m_pData && psz <= m_pData + m_nLength) {
            return AssignPart(psz);
        }
        Empty();
        if (psz == nullptr) {
            return *this;
        }
        const int nLength = CheckedLength(psz);
        if (nLength > m_nCapacity) {
            return AppendGrowing(psz, nLength);
        }
        std::memcpy(m_pData, psz, static_cast<std::size_t>(nLength) + 1);  // with its terminating zero
        m_nLength = nLength;
        return *this;
    }

    CString& operator+=(const CString& str) { return Append(str.m_pData, str.m_nLength); }
    CString& operator+=(const char* psz) { return psz == nullptr ? *this : Append(psz, CheckedLength(psz)); }
    CString& operator+=(char ch) { return Append(&ch, 1); }
    // Appends nLength bytes from pData.
    CString& Append(const char* pData, int nLength) {
        if (nLength > 0 && nLength <= m_nCapacity - m_nLength) {
            std::memcpy(m_pData + m_nLength, pData, static_cast<std::size_t>(nLength));
            m_nLength += nLength;
            m_pData[m_nLength] = 0;
            return *this;
        }
        return AppendGrowing(pData, nLength);
    }
    // Appends nWidth spaces: a field of spaces, as "%*s" formats the empty text.
    CString& AppendSpaces(int nWidth);
    // Lengthens the string by nCount bytes and returns where they start; the
    // caller fills them. Appends several pieces with one room check.
    char* Extend(int nCount) {
        if (nCount > m_nCapacity - m_nLength) {
            ReserveMore(nCount);
        }
        char* p = m_pData + m_nLength;
        m_nLength += nCount;
        m_pData[m_nLength] = 0;
        return p;
    }

    int GetLength() const { return m_nLength; }
    bool IsEmpty() const { return m_nLength == 0; }
    // Makes the string empty; its storage is kept for reuse.
    void Empty() {
        m_nLength = 0;
        m_pData[0] = 0;
    }
    // Shortens the string to nLength bytes (no effect when it is not longer).
    void Truncate(int nLength) {
        if (nLength >= 0 && nLength < m_nLength) {
            m_nLength = nLength;
            m_pData[m_nLength] = 0;
        }
    }
    // Removes nCount bytes from nIndex on (bounds are clamped).
    void Delete(int nIndex, int nCount);
    // Direct access for in-place rewriting: GetBuffer makes room for nMinLength
    // bytes and returns the storage; ReleaseBuffer sets the new length.
    char* GetBuffer(int nMinLength) {
        Reserve(nMinLength);
        return m_pData;
    }
    void ReleaseBuffer(int nNewLength) {
        m_nLength = nNewLength;
        m_pData[m_nLength] = 0;
    }
    // Makes room for nLength bytes without changing the text.
    void Reserve(int nLength);

    char operator[](int nIndex) const { return m_pData[nIndex]; }
    char GetAt(int nIndex) const { return m_pData[nIndex]; }
    operator const char*() const { return m_pData; }
    const char* GetString() const { return m_pData; }

    // The first nCount bytes (all when fewer).
    CString Left(int nCount) const;
    // The bytes from nFirst on, or nCount of them.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;

    // Replaces every occurrence of pszOld, scanning from the left without
    // re-examining inserted text; returns the number of replacements.
    int Replace(const char* pszOld, const char* pszNew);

    // Byte-wise comparison: <0, 0 or >0.
    int Compare(const char* psz) const;
    // Case-insensitive comparison in the current code page (second bytes of
    // double-byte characters are never folded).
    int CompareNoCase(const char* psz) const;

    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }

private:
    bool IsLocal() const { return m_pData == m_szLocal; }
    void Grow(int nNeeded);
    void TakeHeap(CString& src) noexcept;
    CString& AssignPart(const char* psz);
    // The length of psz; raises the memory exception when no string can hold it.
    static int CheckedLength(const char* psz) {
        const std::size_t nLength = std::strlen(psz);
        if (nLength > kMaxLength) {
            ThrowTooLong();
        }
        return static_cast<int>(nLength);
    }
    [[noreturn]] static void ThrowTooLong();
    CString& AppendGrowing(const char* pData, int nLength);
    void ReserveMore(int nCount);
    void FreeHeap() noexcept;

    char* m_pData;
    int m_nLength;
    int m_nCapacity;  // bytes available before the terminating zero
    char m_szLocal[kLocalCapacity + 1];
};

}  // namespace orvel

#if !defined(ORVELTAG_NO_GLOBAL_NAMES)
using orvel::CString;
#endif
