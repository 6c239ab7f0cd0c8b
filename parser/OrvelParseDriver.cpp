// The element parse driver: reads one whole tag at the cursor and stores it.
#include <cstring>

#include "OrvelDocument1.h"
#include "OrvelTagData1.h"

namespace {
std::size_t Length(const CString& str) {
    return static_cast<std::size_t>(str.GetLength());
}
}  // namespace

int COrvelDocument1::DataParse(COrvelTagPosition parent) {
    const int nStartIndex = m_nBufIndex;
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    CString strName;
    int bEmptyTag = 1;
    COrvelTagPosition pos;
    if (!(m_bOwnHeadSteps ? StoreTagInPlace(parent, eMode, strName, bEmptyTag, pos)
                          : StoreTagBySteps(parent, eMode, strName, bEmptyTag, pos))) {
        return 0;
    }
    StepNext();
    int nResult = 1;
    if (!bEmptyTag) {
        CString strValue;
        nResult = GetTagValue(pos, static_cast<CString&&>(strName), strValue);
        if (nResult) {
            VornBpTrimBoth(strValue);
            ReplacePredefinedEntities(strValue, 1);
            m_pTagData->SetValue(pos, strValue, Length(strValue));
        }
    }
    ReleaseBehind(nStartIndex);
    return nResult;
}

int COrvelDocument1::StoreTagBySteps(COrvelTagPosition parent, ORVEL_TAGMODE& eMode, CString& strName,
                                     int& bEmptyTag, COrvelTagPosition& pos) {
    // The attributes are stored before any child is read, so one array serves every level.
    CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr = m_arrAttr;
    if (!GetTagName(eMode, strName, arrAttr, bEmptyTag)) {
        return 0;
    }
    pos = m_pTagData->AddTag(parent, strName, Length(strName), eMode, arrAttr.GetSize());
    for (int i = 0; i < arrAttr.GetSize(); ++i) {
        COrvelTagAttr& attr = arrAttr[i];
        VornBpTrimBoth(attr.strValue);
        ReplacePredefinedEntities(attr.strValue, 1);
        VornBpTrimBoth(attr.strName);
        m_pTagData->SetAttr(pos, attr.strName, Length(attr.strName), attr.strValue, Length(attr.strValue));
    }
    return 1;
}

int COrvelDocument1::StoreTagInPlace(COrvelTagPosition parent, ORVEL_TAGMODE& eMode, CString& strName,
                                     int& bEmptyTag, COrvelTagPosition& pos) {
    // What the steps do, with the head's texts taken where they stand.
    stSpan head;
    if (!FindHead(m_strHead, eMode, bEmptyTag, head)) {
        return 0;
    }
    int nNameEnd = head.n;
    if (eMode == ORVEL_TAGMODE_COMMENT) {
        m_arrRawAttr.Clear();
    } else if (!SplitHead(head.p, head.n, head.p == m_strHead.GetString() ? nullptr : ChunkEnd(), nNameEnd)) {
        return 0;
    }
    pos =
        m_pTagData->AddTag(parent, head.p, static_cast<std::size_t>(nNameEnd), eMode, m_arrRawAttr.GetSize());
    if (!bEmptyTag) {
        strName.Append(head.p, nNameEnd);
    }
    for (int i = 0; i < m_arrRawAttr.GetSize(); ++i) {
        stRawAttr& raw = m_arrRawAttr[i];
        VornBpTrimSpan(raw.value.p, raw.value.n);
        if (std::memchr(raw.value.p, '&', static_cast<std::size_t>(raw.value.n)) != nullptr) {
            m_strDecoded.Empty();
            m_strDecoded.Append(raw.value.p, raw.value.n);
            COrvelDocument1::ReplacePredefinedEntities(m_strDecoded, 1);
            raw.value.p = m_strDecoded;
            raw.value.n = m_strDecoded.GetLength();
        }
        VornBpTrimSpan(raw.name.p, raw.name.n);
        m_pTagData->SetAttr(pos, raw.name.p, static_cast<std::size_t>(raw.name.n), raw.value.p,
                            static_cast<std::size_t>(raw.value.n));
    }
    return 1;
}

void COrvelDocument1::ReleaseBehind(int nStartIndex) {
    // Chunks that the finished tag's text passed through are behind the cursor for good.
    if (m_nBufIndex > nStartIndex) {
        for (int i = nStartIndex > 0 ? nStartIndex - 1 : 0; i < m_nBufIndex; ++i) {
            DeleteData(i);
        }
    }
}
