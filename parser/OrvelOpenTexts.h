// SPDX-License-Identifier: MIT
// The texts of the elements that a read in place has open, one after another,
// the innermost last. An element's text is kept from its first byte that is
// not white space. White space that may still end it reaches the tree only
// when more of the text follows (the value is trimmed), so it is held as runs
// of one byte each: a long run of it costs no memory. Lengths are size_t, so
// the texts together may pass 2 GiB; each on its own is limited as a string is.
#pragma once

#include <cstddef>

#include "OrvelArray.h"

class COrvelOpenTexts {
public:
    // Where an element's text begins.
    struct stMark {
        std::size_t nText = 0;
        int nRuns = 0;
    };

    COrvelOpenTexts() = default;
    COrvelOpenTexts(const COrvelOpenTexts&) = delete;
    COrvelOpenTexts& operator=(const COrvelOpenTexts&) = delete;
    ~COrvelOpenTexts() { Free(); }

    // The mark of a text that begins now, after every text held.
    stMark Open() const {
        stMark mark;
        mark.nText = m_nText;
        mark.nRuns = m_arrRuns.GetSize();
        return mark;
    }
    // Whether the text begun at mark has any byte that is not white space.
    bool HoldsText(const stMark& mark) const { return m_nText > mark.nText; }
    // Appends n bytes to the text begun at mark, after the white space held for
    // it. Raises the memory exception for a text too long for any string.
    void AppendText(const stMark& mark, const char* p, int n);
    // Appends n bytes of white space to that text (it must hold text already).
    void AppendSpace(const stMark& mark, const char* p, int n);
    // The text begun at mark, without the white space that may end it.
    const char* Text(const stMark& mark) const { return m_pData + mark.nText; }
    int Length(const stMark& mark) const { return static_cast<int>(m_nText - mark.nText); }
    // Drops the text begun at mark and everything after it.
    void Close(const stMark& mark) {
        m_nText = mark.nText;
        m_arrRuns.SetSize(mark.nRuns);
    }
    void Clear() {
        m_nText = 0;
        m_arrRuns.Clear();
    }
    // Clear, and gives the storage back.
    void Free();

private:
    // White space held for an element whose text may end with it: nCount bytes c.
    struct stRun {
        unsigned long long nCount;
        char c;
    };
    // Runs an element may hold; white space more varied than that is kept as it stands.
    enum { kMaxRuns = 64 };

    // Writes the runs held for the text begun at mark into it.
    void PutRuns(const stMark& mark);
    // Room for n more bytes of the text begun at mark (raises when it would be too long).
    char* Extend(const stMark& mark, unsigned long long n);

    char* m_pData = nullptr;
    std::size_t m_nText = 0;
    std::size_t m_nCapacity = 0;
    CArray<stRun> m_arrRuns;
};
