// SPDX-License-Identifier: MIT
#include "TagWalk.h"

// Walks the tree in pre-order without recursion: Next first goes down into the current tag's
// children, then on to the next sibling, then back up to a parent. One reference is held on the
// current tag and on each stack entry.
CTagWalk::CTagWalk(COrvelTag1& start) {
    start.AddRef();
    m_arrOpen.push_back({&start, 0});
}

CTagWalk::~CTagWalk() {
    if (m_pTag != nullptr) {
        m_pTag->Release();
    }
    for (stOpen& open : m_arrOpen) {
        open.pTag->Release();
    }
}

bool CTagWalk::Next() {
    if (m_pTag != nullptr) {
        // Go down into the current tag's children, if it has any.
        if (m_pTag->GetTagCount(nullptr) > 0) {
            // The reference moves onto the stack with the tag, hence no Release in this branch.
            m_arrOpen.push_back({m_pTag, 0});
        } else {
            m_pTag->Release();
        }
        m_pTag = nullptr;
    }
    while (!m_arrOpen.empty()) {
        stOpen& open = m_arrOpen.back();
        if (open.nNextChild < open.pTag->GetTagCount(nullptr)) {
            COrvelTag1* pChild = nullptr;
            if (open.pTag->GetTag(open.nNextChild++, &pChild)) {
                m_pTag = pChild;
                return true;
            }
        } else {
            open.pTag->Release();
            m_arrOpen.pop_back();
        }
    }
    return false;
}
