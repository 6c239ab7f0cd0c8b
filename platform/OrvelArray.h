// SPDX-License-Identifier: MIT
// CArray: a growable array of values in insertion order, growing by doubling.
// CPtrArray and CDWordArray are its forms for pointers and 32-bit values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "OrvelExceptions.h"
#include "OrvelMemory.h"

namespace orvel {

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() { RemoveAll(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }

    TYPE& operator[](int nIndex) { return m_pData[nIndex]; }
    const TYPE& operator[](int nIndex) const { return m_pData[nIndex]; }
    TYPE& ElementAt(int nIndex) { return m_pData[nIndex]; }
    const TYPE& GetAt(int nIndex) const { return m_pData[nIndex]; }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }

    // Appends a copy of newElement; returns its index.
    int Add(ARG_TYPE newElement) {
        if (m_nSize == m_nCapacity) {
            // newElement may live in this array: copy it before the storage moves.
            TYPE copy(newElement);
            Grow(m_nSize + 1);
            new (m_pData + m_nSize) TYPE(std::move(copy));
        } else {
            new (m_pData + m_nSize) TYPE(newElement);
        }
        return m_nSize++;
    }

    // Appends newElement, taking over its contents; returns its index. (Arrays
    // that take their elements by value already copy cheaply.)
    template <class T = TYPE, class = std::enable_if_t<!std::is_same<ARG_TYPE, T>::value>>
    int Add(T&& newElement) {
        if (m_nSize == m_nCapacity) {
            TYPE moved(std::move(newElement));
            Grow(m_nSize + 1);
            new (m_pData + m_nSize) TYPE(std::move(moved));
        } else {
            new (m_pData + m_nSize) TYPE(std::move(newElement));
        }
        return m_nSize++;
    }

    // Appends a default element and returns it, for the caller to fill in place.
    TYPE& AddNew() {
        if (m_nSize == m_nCapacity) {
            Grow(m_nSize + 1);
        }
        TYPE* pNew = new (m_pData + m_nSize) TYPE();
        ++m_nSize;
        return *pNew;
    }

    // Destroys the elements, keeping the storage for reuse.
    void Clear() {
        if (std::is_trivially_destructible<TYPE>::value) {
            m_nSize = 0;  // nothing to destroy
        } else {
            while (m_nSize > 0) {
                m_pData[--m_nSize].~TYPE();
            }
        }
    }

    // Destroys the elements and frees the storage.
    void RemoveAll() {
        Clear();
        OrvelFree(m_pData);
        m_pData = nullptr;
        m_nCapacity = 0;
    }

    // Exchanges the elements and storage of the two arrays.
    void Swap(CArray& other) noexcept {
        std::swap(m_pData, other.m_pData);
        std::swap(m_nSize, other.m_nSize);
        std::swap(m_nCapacity, other.m_nCapacity);
    }

    // Drops the elements from nNewSize on (when there are more), keeping the storage.
    void Truncate(int nNewSize) {
        while (m_nSize > nNewSize) {
            m_pData[--m_nSize].~TYPE();
        }
    }

    // Size 0 frees the storage; a larger size appends default elements or drops the last ones.
    void SetSize(int nNewSize) {
        if (nNewSize <= 0) {
            RemoveAll();
            return;
        }
        if (nNewSize > m_nCapacity) {
            Grow(nNewSize);
        }
        while (m_nSize < nNewSize) {
            new (m_pData + m_nSize) TYPE();
            ++m_nSize;
        }
        while (m_nSize > nNewSize) {
            m_pData[--m_nSize].~TYPE();
        }
    }

private:
    void Grow(int nNeeded) {
        int nNew = m_nCapacity < 4 ? 4 : m_nCapacity;
        while (nNew < nNeeded) {
            if (nNew > (1 << 29)) {
                OrvelThrowMemoryException();
            }
            nNew *= 2;
        }
        TYPE* pNew = static_cast<TYPE*>(OrvelAlloc(sizeof(TYPE) * static_cast<std::size_t>(nNew)));
        for (int i = 0; i < m_nSize; ++i) {
            new (pNew + i) TYPE(std::move(m_pData[i]));
            m_pData[i].~TYPE();
        }
        OrvelFree(m_pData);
        m_pData = pNew;
        m_nCapacity = nNew;
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nCapacity = 0;
};

using CPtrArray = CArray<void*, void*>;
using CDWordArray = CArray<std::uint32_t, std::uint32_t>;

}  // namespace orvel

#if !defined(ORVELTAG_NO_GLOBAL_NAMES)
using orvel::CArray;
using orvel::CDWordArray;
using orvel::CPtrArray;
#endif
