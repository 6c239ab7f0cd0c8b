// The element parse driver: reads one whole tag at the cursor and stores it.
#include "OrvelDocument1.h"
#include "OrvelTagData1.h"

int COrvelDocument1::DataParse(COrvelTagPosition parent) {
    const int nStartIndex = m_nBufIndex;
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    CString strName;
    CArray<COrvelTagAttr, COrvelTagAttr&> arrAttr;
    int bEmptyTag = 1;
    if (!GetTagName(eMode, strName, arrAttr, bEmptyTag)) {
        return 0;
    }
    COrvelTagPosition pos = m_pTagData->AddTag(parent, strName, nullptr, eMode);
    for (int i = 0; i < arrAttr.GetSize(); ++i) {
        COrvelTagAttr& attr = arrAttr[i];
        CString strValue = VornBpTrimString(attr.strValue, VORNBP_TRIM_BOTH);
        ReplacePredefinedEntities(strValue, 1);
        m_pTagData->SetAttr(pos, VornBpTrimString(attr.strName, VORNBP_TRIM_BOTH), strValue);
    }
    MoveNextChar();
    int nResult = 1;
    if (!bEmptyTag) {
        CString strValue;
        nResult = GetTagValue(pos, strName, strValue);
        if (nResult) {
            strValue = VornBpTrimString(strValue, VORNBP_TRIM_BOTH);
            ReplacePredefinedEntities(strValue, 1);
            m_pTagData->SetValue(pos, strValue);
        }
    }
    ReleaseBehind(nStartIndex);
    return nResult;
}

void COrvelDocument1::ReleaseBehind(int nStartIndex) {
    // Chunks that the finished tag's text passed through are behind the cursor for good.
    for (int i = nStartIndex > 0 ? nStartIndex - 1 : 0; i < m_nBufIndex; ++i) {
        DeleteData(i);
    }
}
