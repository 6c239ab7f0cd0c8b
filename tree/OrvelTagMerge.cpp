// SPDX-License-Identifier: MIT
#include "OrvelTagMerge.h"

#include <cstring>
#include <utility>

#include "OrvelMemory.h"

namespace {
// The room a child list of nCount children has when it grew child by child
// (COrvelTagData1::ChildListGrows): four, then each power of two.
std::size_t ListRoom(int nCount) {
    std::size_t nRoom = 4;
    while (nRoom < static_cast<std::size_t>(nCount)) {
        nRoom *= 2;
    }
    return nRoom;
}
}  // namespace

COrvelTagMerge::COrvelTagMerge(COrvelTagData1& main, const stPart* pParts, int nParts)
    : m_main(main),
      m_pInto(&main),
      m_pParts(pParts),
      m_nParts(nParts),
      m_nMainCount(main.m_nTagCount),
      m_aBlockStart() {}

CPtrArray COrvelTagData1::*const COrvelTagMerge::s_aBlockLists[kBlockLists] = {
    &COrvelTagData1::m_arrStrBlock, &COrvelTagData1::m_arrStrOwn, &COrvelTagData1::m_arrListBlock,
    &COrvelTagData1::m_arrListOwn};

COrvelTagMerge::stTagData* COrvelTagMerge::MainRecord(std::uint32_t nIndex) const {
    return static_cast<stTagData*>(m_arrPlaced[static_cast<int>(nIndex >> COrvelTagData1::TAG_BLOCK_SHIFT)]) +
           (nIndex & (COrvelTagData1::TAG_BLOCK_SIZE - 1));
}

std::uint32_t COrvelTagMerge::GlobalIndex(int nPart, int n) const {
    const int nOpen = m_pParts[nPart].nOpenAtStart;
    if (n == 0) {
        return static_cast<std::uint32_t>(m_main.GetRootPosition().m_nIndex);
    }
    if (n <= nOpen) {
        return m_arrStack[m_arrStackStart[nPart] + n - 1];
    }
    return m_arrBase[nPart] + static_cast<std::uint32_t>(n - nOpen - 1);
}

int COrvelTagMerge::CountBefore(std::uint32_t nIndex) const {
    if (nIndex < static_cast<std::uint32_t>(m_nMainCount)) {
        return MainRecord(nIndex)->nChildCount;
    }
    int nPart = m_nParts - 1;
    while (m_arrBase[nPart] > nIndex) {
        --nPart;
    }
    const int n = static_cast<int>(nIndex - m_arrBase[nPart]) + m_pParts[nPart].nOpenAtStart + 1;
    return m_pParts[nPart].pStore->GetTagData(COrvelTagPosition(n))->nChildCount;
}

int COrvelTagMerge::TargetOf(int nLevel, std::uint32_t nIndex) {
    // An element open at several cuts is at the same level at each: the
    // target of the part before at that level is the only one it can be.
    if (nLevel < m_arrLevelTarget.GetSize()) {
        const int nTarget = m_arrLevelTarget[nLevel];
        if (nTarget >= 0 && m_arrTarget[nTarget].nIndex == nIndex) {
            return nTarget;
        }
    }
    while (m_arrLevelTarget.GetSize() <= nLevel) {
        m_arrLevelTarget.Add(-1);
    }
    stTarget& target = m_arrTarget.AddNew();
    target.nIndex = nIndex;
    target.nBefore = CountBefore(nIndex);
    target.nCount = target.nBefore;
    m_arrLevelTarget[nLevel] = m_arrTarget.GetSize() - 1;
    return m_arrTarget.GetSize() - 1;
}

bool COrvelTagMerge::MainIsFresh() const {
    if (m_main.m_nTagCount != 1) {
        return false;
    }
    const stTagData* pRoot = m_main.GetTagData(m_main.GetRootPosition());
    return pRoot != nullptr && pRoot->pszName == nullptr && pRoot->pszValue == nullptr &&
           pRoot->nAttrCount == 0 && pRoot->pAttrArray == nullptr && pRoot->nChildCount == 0 &&
           pRoot->eTagMode == ORVEL_TAGMODE_NORMAL && m_main.GetRootPosition().m_nIndex == 0;
}

void COrvelTagMerge::Prepare() {
    if (MainIsFresh()) {
        m_pInto = m_pParts[0].pStore;
    }
    // The record blocks as they will be: the store's own, then those placed.
    const CPtrArray& arrHad = m_pInto->m_arrTagBlock;
    m_arrPlaced.SetSize(arrHad.GetSize());
    for (int i = 0; i < arrHad.GetSize(); ++i) {
        m_arrPlaced[i] = arrHad[i];
    }
    // Where each part's own records go, and which elements its stand-ins are for.
    std::uint32_t nNext = static_cast<std::uint32_t>(m_nMainCount);
    int nStackStart = 0;  // where the elements open at the previous part's end are
    for (int i = 0; i < m_nParts; ++i) {
        const stPart& part = m_pParts[i];
        m_arrBase.Add(nNext);
        nNext += static_cast<std::uint32_t>(part.pStore->m_nTagCount - part.nOpenAtStart - 1);
        m_arrStackStart.Add(nStackStart);
        nStackStart = m_arrStack.GetSize();
        if (i + 1 < m_nParts) {
            // The elements open at the part's end: the last child of the last child ... of its root.
            const COrvelTagData1& store = *part.pStore;
            int n = 0;
            for (int nLevel = 0; nLevel < part.nOpenAtEnd; ++nLevel) {
                const stTagData* pData = store.GetTagData(COrvelTagPosition(n));
                n = static_cast<int>(pData->pChildArray[pData->nChildCount - 1]);
                m_arrStack.Add(GlobalIndex(i, n));
            }
        }
    }
    // The stand-ins' children and values, kept before their records are freed.
    for (int i = m_pInto == &m_main ? 0 : 1; i < m_nParts; ++i) {
        const stPart& part = m_pParts[i];
        for (int n = 0; n <= part.nOpenAtStart; ++n) {
            const stTagData* pData = part.pStore->GetTagData(COrvelTagPosition(n));
            const int nSkip = n < part.nOpenAtStart ? 1 : 0;  // the stand-in of the next level
            if (pData->nChildCount <= nSkip && pData->pszValue == nullptr) {
                continue;
            }
            stStandIn standIn;
            standIn.nTarget = TargetOf(n, GlobalIndex(i, n));  // the root at level 0
            standIn.nPart = i;
            standIn.pChildren = pData->pChildArray == nullptr ? nullptr : pData->pChildArray + nSkip;
            standIn.nChildren = pData->nChildCount - nSkip;
            standIn.pszValue = pData->pszValue;
            standIn.nValueLength = pData->nValueLength;
            m_arrStandIn.Add(standIn);
            m_arrTarget[standIn.nTarget].nCount += standIn.nChildren;
        }
    }
    // All the room: the record blocks, the joined lists, and places for the
    // parts' blocks in the store's lists of them.
    const int nTotal = static_cast<int>(nNext);
    COrvelTagData1& into = *m_pInto;
    PlaceRecordBlocks(nTotal);
    for (int i = 0; i < m_arrTarget.GetSize(); ++i) {
        stTarget& target = m_arrTarget[i];
        if (target.nCount > target.nBefore) {
            target.pList =
                static_cast<std::uint32_t*>(into.AllocList(sizeof(std::uint32_t) * ListRoom(target.nCount)));
        }
    }
    for (int nList = 0; nList < kBlockLists; ++nList) {
        CPtrArray COrvelTagData1::*const pList = s_aBlockLists[nList];
        int nBlocks = 0;
        for (int i = 0; i < m_nParts; ++i) {
            if (m_pParts[i].pStore != m_pInto) {
                nBlocks += (m_pParts[i].pStore->*pList).GetSize();
            }
        }
        m_aBlockStart[nList] = (into.*pList).GetSize();
        (into.*pList).SetSize(m_aBlockStart[nList] + nBlocks);
    }
}

namespace {
constexpr int kShift = COrvelTagData1::TAG_BLOCK_SHIFT;
constexpr int kBlock = COrvelTagData1::TAG_BLOCK_SIZE;
}  // namespace

void COrvelTagMerge::PlaceRecordBlocks(int nTotal) {
    // A part's own records move by a whole number of blocks plus nSlots slots:
    // moved nSlots slots on within its own blocks (and one more block at their
    // end), each of its blocks then is one of the main store's. A block that
    // holds records of an earlier part too stays that part's (or the main
    // store's), and the part's records there are copied into it.
    const int nBlocks = nTotal == 0 ? 0 : ((nTotal - 1) >> kShift) + 1;
    if (nBlocks > m_arrPlaced.GetSize()) {
        m_arrPlaced.SetSize(nBlocks);
    }
    for (int i = 0; i < m_nParts; ++i) {
        stMove& move = m_arrMove.AddNew();
        COrvelTagData1& store = *m_pParts[i].pStore;
        const long long nFirst = m_pParts[i].nOpenAtStart + 1;
        const long long nOwn = store.m_nTagCount - nFirst;
        if (&store == m_pInto || nOwn <= 0) {
            continue;
        }
        const long long nDelta = static_cast<long long>(m_arrBase[i]) - nFirst;
        move.nSlots = static_cast<int>(((nDelta % kBlock) + kBlock) % kBlock);
        move.nBlocks = static_cast<int>((nDelta - move.nSlots) / kBlock);
        while (store.m_arrTagBlock.GetSize() <=
               static_cast<int>((store.m_nTagCount - 1 + move.nSlots) >> kShift)) {
            store.AddTagBlock();
        }
        const int nFirstBlock = static_cast<int>(m_arrBase[i] >> kShift);
        const int nLastBlock = static_cast<int>((m_arrBase[i] + nOwn - 1) >> kShift);
        for (int g = nFirstBlock; g <= nLastBlock; ++g) {
            const int nLocal = g - move.nBlocks;
            if (m_arrPlaced[g] == nullptr) {
                m_arrPlaced[g] = store.m_arrTagBlock[nLocal];
                stAdopted& adopted = m_arrAdopted.AddNew();
                adopted.nPart = i;
                adopted.nLocal = nLocal;
            } else {
                move.nSharedBlock = g;  // only the first can be shared
            }
        }
    }
}

void COrvelTagMerge::CopyPart(int i) {
    const stPart& part = m_pParts[i];
    COrvelTagData1& store = *part.pStore;
    const int nFirst = part.nOpenAtStart + 1;
    if (&store == m_pInto || store.m_nTagCount <= nFirst) {
        return;  // its records are where they belong
    }
    const stMove& move = m_arrMove[i];
    const std::uint32_t nDelta = m_arrBase[i] - static_cast<std::uint32_t>(nFirst);
    CPtrArray& arrBlock = store.m_arrTagBlock;
    const auto record = [&arrBlock](long long v) {
        return static_cast<stTagData*>(arrBlock[static_cast<int>(v >> kShift)]) + (v & (kBlock - 1));
    };
    // From the last record back, block by block of where they go; each piece
    // comes from at most two blocks, the later one moved first.
    const long long nBegin = nFirst + move.nSlots;
    const long long nEnd = store.m_nTagCount + move.nSlots;
    for (long long nBlockStart = ((nEnd - 1) >> kShift) << kShift; nBlockStart + kBlock > nBegin;
         nBlockStart -= kBlock) {
        const long long nLow = nBlockStart > nBegin ? nBlockStart : nBegin;
        const long long nHigh = nBlockStart + kBlock < nEnd ? nBlockStart + kBlock : nEnd;
        long long nTo = nHigh;
        while (nTo > nLow) {
            const long long nFromEnd = nTo - move.nSlots;
            const long long nFromStart = ((nFromEnd - 1) >> kShift) << kShift;
            const long long nCount = nTo - nLow < nFromEnd - nFromStart ? nTo - nLow : nFromEnd - nFromStart;
            if (move.nSlots > 0) {
                std::memmove(record(nTo - nCount), record(nFromEnd - nCount),
                             sizeof(stTagData) * static_cast<std::size_t>(nCount));
            }
            nTo -= nCount;
        }
        // The children of an own record are own records of the part.
        for (long long v = nLow; v < nHigh; ++v) {
            stTagData* pData = record(v);
            for (int k = 0; k < pData->nChildCount; ++k) {
                pData->pChildArray[k] += nDelta;
            }
        }
    }
}

void COrvelTagMerge::CopySharedBlocks() {
    for (int i = 0; i < m_nParts; ++i) {
        const stMove& move = m_arrMove[i];
        if (move.nSharedBlock < 0) {
            continue;
        }
        COrvelTagData1& store = *m_pParts[i].pStore;
        const long long nGlobalStart = static_cast<long long>(move.nSharedBlock) << kShift;
        const long long nFrom = m_arrBase[i];
        const long long nOwnEnd = m_arrBase[i] + (store.m_nTagCount - m_pParts[i].nOpenAtStart - 1);
        const long long nTo = nOwnEnd < nGlobalStart + kBlock ? nOwnEnd : nGlobalStart + kBlock;
        const stTagData* pSource =
            static_cast<const stTagData*>(store.m_arrTagBlock[move.nSharedBlock - move.nBlocks]);
        stTagData* pTarget = static_cast<stTagData*>(m_arrPlaced[move.nSharedBlock]);
        std::memcpy(pTarget + (nFrom - nGlobalStart), pSource + (nFrom - nGlobalStart),
                    sizeof(stTagData) * static_cast<std::size_t>(nTo - nFrom));
    }
}

void COrvelTagMerge::Commit() {
    CopySharedBlocks();
    for (int i = 0; i < m_arrAdopted.GetSize(); ++i) {
        m_pParts[m_arrAdopted[i].nPart].pStore->m_arrTagBlock[m_arrAdopted[i].nLocal] =
            nullptr;  // the main store's now
    }
    // Each joined list: the element's own children, then each stand-in's in input order.
    for (int i = 0; i < m_arrTarget.GetSize(); ++i) {
        stTarget& target = m_arrTarget[i];
        const stTagData* pData = MainRecord(target.nIndex);
        if (target.pList != nullptr && pData->nChildCount > 0) {
            std::memcpy(target.pList, pData->pChildArray,
                        sizeof(std::uint32_t) * static_cast<std::size_t>(pData->nChildCount));
        }
    }
    for (int i = 0; i < m_arrStandIn.GetSize(); ++i) {
        const stStandIn& standIn = m_arrStandIn[i];
        stTarget& target = m_arrTarget[standIn.nTarget];
        stTagData* pData = MainRecord(target.nIndex);
        if (standIn.nChildren > 0) {
            const std::uint32_t nShift = m_arrBase[standIn.nPart] -
                                         static_cast<std::uint32_t>(m_pParts[standIn.nPart].nOpenAtStart + 1);
            std::uint32_t* pOut = target.pList + pData->nChildCount;
            for (int k = 0; k < standIn.nChildren; ++k) {
                pOut[k] = standIn.pChildren[k] + nShift;
            }
            pData->pChildArray = target.pList;
            pData->nChildCount += standIn.nChildren;
        }
        if (standIn.pszValue != nullptr) {
            pData->pszValue = standIn.pszValue;
            pData->nValueLength = standIn.nValueLength;
        }
    }
    // The parts' texts, lists and arrays now belong to the store merged into.
    COrvelTagData1& into = *m_pInto;
    for (int nList = 0; nList < kBlockLists; ++nList) {
        CPtrArray COrvelTagData1::*const pList = s_aBlockLists[nList];
        int nAt = m_aBlockStart[nList];
        for (int i = 0; i < m_nParts; ++i) {
            CPtrArray& blocks = m_pParts[i].pStore->*pList;
            if (m_pParts[i].pStore != m_pInto) {
                for (int k = 0; k < blocks.GetSize(); ++k) {
                    (into.*pList)[nAt++] = blocks[k];
                }
                blocks.RemoveAll();
            }
        }
    }
    for (int i = 0; i < m_nParts; ++i) {
        COrvelTagData1& store = *m_pParts[i].pStore;
        if (&store == m_pInto) {
            continue;
        }
        store.m_pStrNext = store.m_pStrEnd = nullptr;
        store.m_pListNext = store.m_pListEnd = nullptr;
    }
    into.m_arrTagBlock.Swap(m_arrPlaced);  // the old list of blocks goes with this object
    into.m_nTagCount = static_cast<int>(m_arrBase[m_nParts - 1]) +
                       (m_pParts[m_nParts - 1].pStore->m_nTagCount - m_pParts[m_nParts - 1].nOpenAtStart - 1);
    if (m_pInto != &m_main) {
        // Part 0's store holds the whole tree: the main store takes it, and
        // gives its own fresh root to part 0's store, which frees it.
        m_main.m_arrTagBlock.Swap(into.m_arrTagBlock);
        for (CPtrArray COrvelTagData1::*const pList : s_aBlockLists) {
            (m_main.*pList).Swap(into.*pList);
        }
        std::swap(m_main.m_nTagCount, into.m_nTagCount);
        std::swap(m_main.m_pStrNext, into.m_pStrNext);
        std::swap(m_main.m_pStrEnd, into.m_pStrEnd);
        std::swap(m_main.m_pListNext, into.m_pListNext);
        std::swap(m_main.m_pListEnd, into.m_pListEnd);
    }
}
