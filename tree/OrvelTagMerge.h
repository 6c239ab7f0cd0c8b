// SPDX-License-Identifier: MIT
// COrvelTagMerge: joins the stores of a parallel read's parts into the
// document's store, as if the whole input had been read into it in one pass.
//
// Part i was read into a store of its own from a point inside nOpenAtStart
// open elements: its records 1 to nOpenAtStart stand for them (each the first
// child of the one before, record 1 the root's) and its root stands for the
// document's root. Its own tags follow from record nOpenAtStart + 1 on, in
// document order. At its end nOpenAtEnd elements are open (the last child of
// the last child ..., from its root), the same elements that part i + 1's
// stand-ins are for.
//
// The merge keeps the indices a serial read gives: part i's own records follow
// those of the parts before it. Records are copied (each part's by its own
// thread); texts, child lists and attribute arrays stay where they are and
// their blocks change owner; the stand-ins' children join the lists of the
// elements they stand for, and a stand-in's value, set when its element ended
// in that part, becomes the element's value.
#pragma once

#include <cstdint>

#include "OrvelArray.h"
#include "OrvelTagData1.h"

class COrvelTagMerge {
public:
    struct stPart {
        COrvelTagData1* pStore = nullptr;
        int nOpenAtStart = 0;
        int nOpenAtEnd = 0;
    };

    // The parts in input order: part 0 starts at the top level, and each
    // later part's nOpenAtStart is the part before's nOpenAtEnd.
    COrvelTagMerge(COrvelTagData1& main, const stPart* pParts, int nParts);
    COrvelTagMerge(const COrvelTagMerge&) = delete;
    COrvelTagMerge& operator=(const COrvelTagMerge&) = delete;

    // The modes a part's store is initialized with: the main store's.
    static void ModesOf(const COrvelTagData1& main, int& bNoCase, ORVEL_SPACEMODE& eSpaceMode) {
        bNoCase = main.m_bNoCase;
        eSpaceMode = main.m_eSpaceMode;
    }

    // Plans the merge and takes all the room it needs from the main store;
    // raises the memory exception with the main store's tree unchanged.
    void Prepare();
    // Moves part i's own records to their places, in the part's own record
    // blocks, which the main store takes; parts may be moved at the same time,
    // each by one thread. After Prepare; never throws.
    void CopyPart(int i);
    // After every CopyPart: links the parts' trees into the main store's and
    // hands their texts and lists over to it. Never throws.
    void Commit();

private:
    using stTagData = COrvelTagData1::stTagData;
    // One element that stand-ins of later parts add children to.
    struct stTarget {
        std::uint32_t nIndex = 0;        // in the main store
        int nBefore = 0;                 // its children before the merge
        int nCount = 0;                  // and after
        std::uint32_t* pList = nullptr;  // the joined list; null when no child is added
    };
    // A stand-in's children and value, kept before its part's records go.
    struct stStandIn {
        int nTarget = 0;  // in m_arrTarget
        int nPart = 0;
        const std::uint32_t* pChildren = nullptr;
        int nChildren = 0;  // those after the stand-in of the next level
        const char* pszValue = nullptr;
        std::uint16_t nValueLength = 0;  // as the store keeps it beside the value
    };

    // How a part's own records move: nBlocks blocks and nSlots slots on.
    struct stMove {
        int nBlocks = 0;
        int nSlots = 0;
        int nSharedBlock = -1;  // the main store's block that an earlier part also fills, if any
    };
    // One of a part's record blocks that the main store takes.
    struct stAdopted {
        int nPart = 0;
        int nLocal = 0;
    };

    stTagData* MainRecord(std::uint32_t nIndex) const;
    // Plans where each part's record blocks go; makes the room they need.
    void PlaceRecordBlocks(int nTotal);
    // After every CopyPart: a part's records in a block an earlier part fills too.
    void CopySharedBlocks();
    // The main store's index of part i's record n.
    std::uint32_t GlobalIndex(int nPart, int n) const;
    // The target for the main store's record nIndex, a stand-in at nLevel (0 for a part's root).
    int TargetOf(int nLevel, std::uint32_t nIndex);
    // The children that the main store's record nIndex has before the merge
    // adds any (for a part's own record: those it has in its part).
    int CountBefore(std::uint32_t nIndex) const;

    // Whether the main store holds nothing but a root fresh from Initialize:
    // then part 0's store, whose indices are already the main store's, takes
    // the other parts and becomes the main store's tree.
    bool MainIsFresh() const;

    COrvelTagData1& m_main;
    COrvelTagData1* m_pInto;  // the store the parts are merged into: the main store, or part 0's
    const stPart* m_pParts;
    int m_nParts;
    int m_nMainCount;                  // records of the main store before the merge
    CArray<std::uint32_t> m_arrBase;   // per part: the main store's index of its first own record
    CArray<std::uint32_t> m_arrStack;  // per part, its stand-ins' elements, nOpenAtStart each
    CArray<int> m_arrStackStart;       // per part: where in m_arrStack
    CArray<stTarget> m_arrTarget;
    CArray<stStandIn> m_arrStandIn;
    CPtrArray m_arrPlaced;     // the record blocks of the store merged into, as Commit leaves them
    CArray<stMove> m_arrMove;  // per part
    CArray<stAdopted> m_arrAdopted;
    CArray<int> m_arrLevelTarget;  // per level, the target of the last part's stand-in there
    // The store's lists of allocations that hold texts, child lists and
    // attribute arrays (pool and arena blocks, and the long ones' own): the
    // parts' join those of the store merged into.
    enum { kBlockLists = 4 };
    static CPtrArray COrvelTagData1::*const s_aBlockLists[kBlockLists];
    int m_aBlockStart[kBlockLists];  // where the parts' allocations go in each of the lists
};
