// The element parse driver: reads one whole tag at the cursor and stores it.
#include <cstring>

#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelEntities.h"
#include "OrvelTagData1.h"

namespace {
std::size_t Length(const CString& str) {
    return static_cast<std::size_t>(str.GetLength());
}

// Trims the n bytes at p at both ends, as trim mode 2 does, by moving p and n.
void TrimSpan(const char*& p, int& n) {
    const char* pEnd = p + n;
    VornBpTrimRange(p, pEnd, VORNBP_TRIM_BOTH);
    n = static_cast<int>(pEnd - p);
}

void TrimInPlace(char*& p, int& n) {
    const char* pTrimmed = p;
    TrimSpan(pTrimmed, n);
    p += pTrimmed - p;
}

// A text cut out of a pooled copy as the store keeps it: none when empty.
const char* PooledText(const char* p, int n) {
    return n == 0 || *p == 0 ? nullptr : p;
}
}  // namespace

int COrvelDocument1::DataParse(COrvelTagPosition parent) {
    const int nStartIndex = m_nBufIndex;
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    CString strName;
    stSpan name;  // the name where it stands, in place
    int bEmptyTag = 1;
    COrvelTagPosition pos;
    if (!(m_bOwnReadSteps ? StoreTagInPlace(parent, eMode, name, bEmptyTag, pos)
                          : StoreTagBySteps(parent, eMode, strName, bEmptyTag, pos))) {
        return 0;
    }
    StepNext();
    int nResult = 1;
    if (!bEmptyTag && !(m_bOwnReadSteps && StoreTextInPlace(pos, name))) {
        if (m_bOwnReadSteps) {
            strName.Append(name.p, name.n);
        }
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

int COrvelDocument1::StoreTagInPlace(COrvelTagPosition parent, ORVEL_TAGMODE& eMode, stSpan& name,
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
    // The head is copied into the store's pool once, and its texts are cut out
    // of the copy: each ends with a zero written over the byte after it (white
    // space, "=" or a quote, which nothing else needs).
    char* pCopy = m_pTagData->AllocTextSpace(static_cast<std::size_t>(head.n) + 1);
    std::memcpy(pCopy, head.p, static_cast<std::size_t>(head.n));
    pCopy[nNameEnd] = 0;
    pos = m_pTagData->AddPooledTag(parent, PooledText(pCopy, nNameEnd), eMode, m_arrRawAttr.GetSize());
    name.p = head.p;
    name.n = nNameEnd;
    for (int i = 0; i < m_arrRawAttr.GetSize(); ++i) {
        const stRawAttr& raw = m_arrRawAttr[i];
        char* pValue = pCopy + (raw.value.p - head.p);
        int nValue = raw.value.n;
        TrimInPlace(pValue, nValue);
        if (OrvelHasAmpersand(pValue, nValue)) {
            nValue = OrvelDecodeEntities(pValue, nValue);
        }
        pValue[nValue] = 0;
        char* pName = pCopy + (raw.name.p - head.p);
        int nName = raw.name.n;
        TrimInPlace(pName, nName);
        pName[nName] = 0;
        m_pTagData->SetPooledAttr(pos, PooledText(pName, nName), PooledText(pValue, nValue));
    }
    return 1;
}

int COrvelDocument1::StoreTextInPlace(COrvelTagPosition pos, const stSpan& name) {
    // What GetTagValue, trimming and decoding give for content that is one run
    // of text and the end tag "</name>" in the same chunk: taken where it stands.
    if (m_pCur == nullptr) {
        return 0;
    }
    const char* pEnd = ChunkEnd();
    const char* pLt = OrvelScanText(m_pClasses, m_pCur, pEnd, ORVEL_BC_LT);
    const int nEndTag = name.n + 3;
    if (pEnd - pLt < nEndTag || pLt[1] != '/' || pLt[nEndTag - 1] != '>' ||
        std::memcmp(pLt + 2, name.p, static_cast<std::size_t>(name.n)) != 0) {
        return 0;  // children, an end tag of another form, or the chunk's end: GetTagValue reads it
    }
    const char* pText = m_pCur;
    int nText = static_cast<int>(pLt - m_pCur);
    TrimSpan(pText, nText);
    const char* pszValue = nullptr;
    if (nText > 0) {
        // Copied into the pool and decoded there.
        char* pCopy = m_pTagData->AllocTextSpace(static_cast<std::size_t>(nText) + 1);
        std::memcpy(pCopy, pText, static_cast<std::size_t>(nText));
        if (OrvelHasAmpersand(pCopy, nText)) {
            nText = OrvelDecodeEntities(pCopy, nText);
        }
        pCopy[nText] = 0;
        pszValue = PooledText(pCopy, nText);
    }
    m_pTagData->SetPooledValue(pos, pszValue);
    MoveTo(pLt + nEndTag);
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
