// SPDX-License-Identifier: MIT
// Visits every tag below a start tag in document order. The open parents are
// kept on an explicit stack instead of the call stack, so any depth is safe.
#pragma once

#include <OrvelTagDocument.h>

#include <vector>

class CTagWalk {
public:
    explicit CTagWalk(COrvelTag1& start);  // takes its own reference on the start tag
    ~CTagWalk();
    CTagWalk(const CTagWalk&) = delete;
    CTagWalk& operator=(const CTagWalk&) = delete;

    // Steps to the next tag: true with Tag() and Depth() set; false at the end.
    bool Next();
    COrvelTag1& Tag() const { return *m_pTag; }
    // 1 for a child of the start tag, 2 for a grandchild, ...
    int Depth() const { return static_cast<int>(m_arrOpen.size()); }

private:
    struct stOpen {
        COrvelTag1* pTag;
        int nNextChild;
    };
    std::vector<stOpen> m_arrOpen;  // the current tag's ancestors, the start tag first
    COrvelTag1* m_pTag = nullptr;   // the current tag; one reference held
};
