// SPDX-License-Identifier: MIT
// One part of a parallel read: the in-place route started inside open
// elements, stopped where the part ends (see OrvelReader.h).
#include "OrvelReader.h"

int COrvelReader::EndOfContent() {
    if (m_pPartEnd != nullptr) {
        // Where the next part begins: the serial read would go on with these
        // elements open and, when bText is false, none of their text read.
        m_pPartEnd->bStopped = true;
        m_pPartEnd->bText = m_texts.HoldsText(COrvelOpenTexts::stMark());
        m_pPartEnd->arrOpen.Clear();
        for (int i = 0; i < m_arrOpen.GetSize(); ++i) {
            COrvelSplitName& name = m_pPartEnd->arrOpen.AddNew();
            name.p = m_arrOpen[i].name.p;
            name.n = m_arrOpen[i].name.n;
        }
        return 0;
    }
    const stOpen& open = m_arrOpen[m_arrOpen.GetSize() - 1];
    return FailEndTagMissing(open.name.p, open.name.n);
}

int COrvelReader::ReadPart(const char* p, int n, const COrvelSplitName* pOpen, int nOpen, bool bLast,
                           stPartEnd& end) {
    struct PartEndScope {
        COrvelReader& reader;
        ~PartEndScope() { reader.m_pPartEnd = nullptr; }
    } scope{*this};
    m_pPartEnd = bLast ? nullptr : &end;
    m_state.AddChunk(p, n, true);  // read in place: the input outlives the part's read
    m_cursor.EnterChunk(0, 0);
    if (nOpen == 0) {
        return m_state.ParseTopLevel() || end.bStopped;
    }
    BeginRead();
    COrvelTagData1* pTagData = Tree();
    const COrvelTagPosition posRoot = pTagData->GetRootPosition();
    COrvelTagData1::CPooledTag parent = pTagData->GetPooledTag(posRoot);
    for (int i = 0; i < nOpen; ++i) {
        COrvelTagAttrData* pAttrs = nullptr;
        stOpen& open = m_arrOpen.AddNew();
        open.record = pTagData->AddPooledTag(parent, nullptr, 0, ORVEL_TAGMODE_NORMAL, 0, &pAttrs);
        open.name.p = pOpen[i].p;
        open.name.n = pOpen[i].n;
        open.nStartIndex = 0;
        open.text = m_texts.Open();
        parent = open.record;
    }
    if (!ReadPartContent(0)) {
        return end.bStopped ? 1 : 0;
    }
    // Every element open at the start has ended: the top-level loop goes on.
    m_arrOpen.Clear();
    SkipSpaceReleasing();
    while (Cur() != nullptr) {
        if (!m_state.DataParse(posRoot)) {
            return end.bStopped ? 1 : 0;
        }
        SkipSpaceReleasing();
    }
    return 1;
}
