// The element parse driver: reads one whole tag at the cursor and stores it.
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
    // The attributes are stored before any child is read, so one array serves every level.
    CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr = m_arrAttr;
    int bEmptyTag = 1;
    if (!GetTagName(eMode, strName, arrAttr, bEmptyTag)) {
        return 0;
    }
    COrvelTagPosition pos = m_pTagData->AddTag(parent, strName, Length(strName), eMode);
    for (int i = 0; i < arrAttr.GetSize(); ++i) {
        COrvelTagAttr& attr = arrAttr[i];
        VornBpTrimBoth(attr.strValue);
        ReplacePredefinedEntities(attr.strValue, 1);
        VornBpTrimBoth(attr.strName);
        m_pTagData->SetAttr(pos, attr.strName, Length(attr.strName), attr.strValue, Length(attr.strValue));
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

void COrvelDocument1::ReleaseBehind(int nStartIndex) {
    // Chunks that the finished tag's text passed through are behind the cursor for good.
    if (m_nBufIndex > nStartIndex) {
        for (int i = nStartIndex > 0 ? nStartIndex - 1 : 0; i < m_nBufIndex; ++i) {
            DeleteData(i);
        }
    }
}
