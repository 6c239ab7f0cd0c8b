#include "OrvelTagMerge.h"

#include <cstring>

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
      m_pParts(pParts),
      m_nParts(nParts),
      m_nMainCount(main.m_nTagCount),
      m_nStrBlockStart(0),
      m_nListBlockStart(0) {}

COrvelTagMerge::stTagData* COrvelTagMerge::MainRecord(std::uint32_t nIndex) const {
    return static_cast<stTagData*>(
               m_main.m_arrTagBlock[static_cast<int>(nIndex >> COrvelTagData1::TAG_BLOCK_SHIFT)]) +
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

void COrvelTagMerge::Prepare() {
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
    for (int i = 0; i < m_nParts; ++i) {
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
            m_arrStandIn.Add(standIn);
            m_arrTarget[standIn.nTarget].nCount += standIn.nChildren;
        }
    }
    // All the room: record blocks up to the last index, the joined lists, and
    // places for the parts' blocks in the main store's lists of them.
    const int nTotal = static_cast<int>(nNext);
    while (nTotal > 0 &&
           m_main.m_arrTagBlock.GetSize() <= ((nTotal - 1) >> COrvelTagData1::TAG_BLOCK_SHIFT)) {
        m_main.AddTagBlock();
    }
    for (int i = 0; i < m_arrTarget.GetSize(); ++i) {
        stTarget& target = m_arrTarget[i];
        if (target.nCount > target.nBefore) {
            target.pList = static_cast<std::uint32_t*>(
                m_main.AllocList(sizeof(std::uint32_t) * ListRoom(target.nCount)));
        }
    }
    int nStrBlocks = 0;
    int nListBlocks = 0;
    for (int i = 0; i < m_nParts; ++i) {
        nStrBlocks += m_pParts[i].pStore->m_arrStrBlock.GetSize();
        nListBlocks += m_pParts[i].pStore->m_arrListBlock.GetSize();
    }
    m_nStrBlockStart = m_main.m_arrStrBlock.GetSize();
    m_main.m_arrStrBlock.SetSize(m_nStrBlockStart + nStrBlocks);
    m_nListBlockStart = m_main.m_arrListBlock.GetSize();
    m_main.m_arrListBlock.SetSize(m_nListBlockStart + nListBlocks);
}

void COrvelTagMerge::CopyPart(int i) {
    const stPart& part = m_pParts[i];
    COrvelTagData1& store = *part.pStore;
    const int nFirst = part.nOpenAtStart + 1;
    const std::uint32_t nShift = m_arrBase[i] - static_cast<std::uint32_t>(nFirst);
    for (int n = nFirst; n < store.m_nTagCount; ++n) {
        const stTagData* pSource = store.GetTagData(COrvelTagPosition(n));
        stTagData* pTarget = MainRecord(static_cast<std::uint32_t>(n) + nShift);
        *pTarget = *pSource;
        // The children of an own record are own records of the part.
        std::uint32_t* pChild = pTarget->pChildArray;
        for (int k = 0; k < pTarget->nChildCount; ++k) {
            pChild[k] += nShift;
        }
        // A block done with, except the first, which holds the stand-ins.
        const int nBlock = n >> COrvelTagData1::TAG_BLOCK_SHIFT;
        if (nBlock > 0 && ((n + 1) & (COrvelTagData1::TAG_BLOCK_SIZE - 1)) == 0) {
            OrvelFree(store.m_arrTagBlock[nBlock]);
            store.m_arrTagBlock[nBlock] = nullptr;
        }
    }
}

void COrvelTagMerge::Commit() {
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
        }
    }
    // The parts' texts, lists and arrays now belong to the main store.
    int nStr = m_nStrBlockStart;
    int nList = m_nListBlockStart;
    for (int i = 0; i < m_nParts; ++i) {
        COrvelTagData1& store = *m_pParts[i].pStore;
        for (int k = 0; k < store.m_arrStrBlock.GetSize(); ++k) {
            m_main.m_arrStrBlock[nStr++] = store.m_arrStrBlock[k];
        }
        for (int k = 0; k < store.m_arrListBlock.GetSize(); ++k) {
            m_main.m_arrListBlock[nList++] = store.m_arrListBlock[k];
        }
        store.m_arrStrBlock.RemoveAll();
        store.m_arrListBlock.RemoveAll();
        store.m_pStrNext = store.m_pStrEnd = nullptr;
        store.m_pListNext = store.m_pListEnd = nullptr;
    }
    m_main.m_nTagCount =
        static_cast<int>(m_arrBase[m_nParts - 1]) +
        (m_pParts[m_nParts - 1].pStore->m_nTagCount - m_pParts[m_nParts - 1].nOpenAtStart - 1);
}
