// SPDX-License-Identifier: MIT
#include "OrvelTag1.h"

#include <cstring>

#include "OrvelCodePage.h"
#include "OrvelFactory.h"
#include "OrvelMessages.h"
#include "OrvelReportText.h"
#include "OrvelTagData1.h"

// Gives access to one tag of a reference-counted store through a light handle made of a store
// pointer, a position and a cached record. Most calls pass the position on to the store, and
// another tag is handed out as a new handle on the same store, built by CreateInstance. Initialize
// must attach a handle before it can reach any data; until then getters give empty results and
// setters do nothing. The last function is separate and checks the bytes of a name against the
// rules of its tag mode.
COrvelTag1::COrvelTag1() : m_pTagData(nullptr), m_posTag(-1), m_pRecord(nullptr) {}

// The copy names the same tag in the same store, so a change made through one handle shows in the
// other. It holds a reference of its own, which its destructor gives back.
COrvelTag1::COrvelTag1(const COrvelTag1& src)
    : CVornBaseClass(src), m_pTagData(src.m_pTagData), m_posTag(src.m_posTag), m_pRecord(src.m_pRecord) {
    if (m_pTagData != nullptr) {
        m_pTagData->AddRef();
    }
}

COrvelTag1::~COrvelTag1() {
    if (m_pTagData != nullptr) {
        m_pTagData->Release();
        m_pTagData = nullptr;
    }
}

// Initialize does the reference counting, so assigning a handle to itself is harmless: the count
// goes up before it comes down. The cached record is not copied but looked up again.
COrvelTag1& COrvelTag1::operator=(COrvelTag1& src) {
    CVornBaseClass::operator=(src);
    Initialize(src.m_pTagData, src.m_posTag);
    return *this;
}

// A null pTagData detaches the handle. The cached record has to be cleared with the position, or
// Record() would go on answering for the former tag.
int COrvelTag1::Initialize(COrvelTagData1* pTagData, COrvelTagPosition pos) {
    // The new reference first, so that re-attaching to the same store never frees it.
    if (pTagData != nullptr) {
        pTagData->AddRef();
    }
    if (m_pTagData != nullptr) {
        m_pTagData->Release();
        m_pTagData = nullptr;
    }
    m_pTagData = pTagData;
    m_posTag = pos;
    m_pRecord = nullptr;  // found on first use
    return 1;
}

// Returns 0 for an invalid position before touching *ppTag, so callers can pass on a failed lookup
// or insertion unchecked. On success the caller receives the new handle with its reference and has
// to release it.
int COrvelTag1::CreateInstance(COrvelTagPosition pos, COrvelTag1** ppTag) {
    if (pos.IsInvalid()) {
        return 0;
    }
    CVornBaseClass* pObject = nullptr;
    if (!OrvelCreateInstance(CID_TAG, &pObject)) {
        OrvelReportText text(ORVEL_MSG_CREATE_FAILED);
        SetVornErrorInfo(kOrvelComponent, kOrvelSourceTag, __LINE__, text, text.Code());
        return 0;
    }
    COrvelTag1* pTag = static_cast<COrvelTag1*>(pObject);
    *ppTag = pTag;
    if (!pTag->Initialize(m_pTagData, pos)) {
        pTag->Release();
        *ppTag = nullptr;
        return 0;
    }
    return 1;
}

int COrvelTag1::AddTag(const char* pszName, const char* pszValue, ORVEL_TAGMODE eMode) {
    if (m_pTagData == nullptr) {
        return 0;
    }
    return m_pTagData->AddTag(m_posTag, pszName, pszValue, eMode).IsInvalid() ? 0 : 1;
}

int COrvelTag1::AddTag(const char* pszName, COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        return 0;
    }
    // With a null value the store leaves the value unset.
    return CreateInstance(m_pTagData->AddTag(m_posTag, pszName, nullptr, ORVEL_TAGMODE_NORMAL), ppTag);
}

int COrvelTag1::DeleteTag(int) {
    return 0;
}

int COrvelTag1::DeleteTag(const char*, int) {
    return 0;
}

// The getters that return a string fill one string on every path, so that it
// is built in place of the result (the store empties it when it finds nothing).
CString COrvelTag1::GetAttr(const char* pszName) {
    CString strValue;
    if (m_pTagData != nullptr) {
        m_pTagData->GetAttr(m_posTag, pszName, strValue);
    }
    return strValue;
}

int COrvelTag1::GetAttr(int nIndex, CString& strName, CString& strValue) {
    if (m_pTagData == nullptr) {
        strName.Empty();
        strValue.Empty();
        return 0;
    }
    return m_pTagData->GetAttr(m_posTag, nIndex, strName, strValue);
}

int COrvelTag1::GetAttrCount() {
    return m_pTagData == nullptr ? 0 : m_pTagData->GetAttrCount(m_posTag);
}

CString COrvelTag1::GetName() {
    CString strName;
    if (m_pTagData != nullptr) {
        m_pTagData->GetName(m_posTag, strName);
    }
    return strName;
}

int COrvelTag1::GetTag(int nIndex, COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        return 0;
    }
    return CreateInstance(m_pTagData->GetTagPosition(m_posTag, nIndex), ppTag);
}

// nIndex counts only the children whose name matches, from 0: among children a, b, a the call
// ("a", 1) finds the third.
int COrvelTag1::GetTag(const char* pszName, int nIndex, COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        return 0;
    }
    return CreateInstance(m_pTagData->GetTagPosition(m_posTag, pszName, nIndex), ppTag);
}

int COrvelTag1::GetTag(const char* pszName, COrvelTag1** ppTag) {
    return GetTag(pszName, 0, ppTag);
}

int COrvelTag1::GetTagCount(const char* pszName) {
    return m_pTagData == nullptr ? 0 : m_pTagData->GetTagCount(m_posTag, pszName);
}

ORVEL_TAGMODE COrvelTag1::GetTagMode() {
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NORMAL;
    if (m_pTagData != nullptr) {
        m_pTagData->GetTagMode(m_posTag, eMode);
    }
    return eMode;
}

int COrvelTag1::GetTagNameAndValue(int nIndex, CString& strName, CString& strValue) {
    COrvelTagPosition child =
        m_pTagData == nullptr ? COrvelTagPosition() : m_pTagData->GetTagPosition(m_posTag, nIndex);
    // Without a store the child stays invalid, so this test also guards the use of m_pTagData
    // below.
    if (child.IsInvalid()) {
        strName.Empty();
        strValue.Empty();
        return 0;
    }
    return m_pTagData->GetNameAndValue(child, strName, strValue);
}

CString COrvelTag1::GetTagValue(const char* pszName, int nIndex) {
    COrvelTagPosition child =
        m_pTagData == nullptr ? COrvelTagPosition() : m_pTagData->GetTagPosition(m_posTag, pszName, nIndex);
    CString strValue;
    if (!child.IsInvalid()) {
        m_pTagData->GetValue(child, strValue);
    }
    return strValue;
}

CString COrvelTag1::GetValue() {
    CString strValue;
    if (m_pTagData != nullptr) {
        m_pTagData->GetValue(m_posTag, strValue);
    }
    return strValue;
}

int COrvelTag1::IsAttrExist(const char* pszName) {
    return m_pTagData == nullptr ? 0 : m_pTagData->IsAttrExist(m_posTag, pszName);
}

int COrvelTag1::IsTagExist(const char* pszName, int nIndex) {
    return m_pTagData == nullptr ? 0 : m_pTagData->IsTagExist(m_posTag, pszName, nIndex);
}

void COrvelTag1::SetAttr(const char* pszName, const char* pszValue) {
    if (m_pTagData != nullptr) {
        m_pTagData->SetAttr(m_posTag, pszName, pszValue);
    }
}

void COrvelTag1::SetName(const char* pszName) {
    if (m_pTagData != nullptr) {
        m_pTagData->SetName(m_posTag, pszName);
    }
}

void COrvelTag1::SetTagMode(ORVEL_TAGMODE eMode) {
    if (m_pTagData != nullptr) {
        m_pTagData->SetTagMode(m_posTag, eMode);
    }
}

void COrvelTag1::SetValue(const char* pszValue) {
    if (m_pTagData != nullptr) {
        m_pTagData->SetValue(m_posTag, pszValue);
    }
}

// Code that changes m_posTag must clear or replace m_pRecord in the same step, as Initialize and
// MoveToSibling do. A record that is not null also implies a store, and callers rely on that to
// use m_pTagData without a test of their own.
const void* COrvelTag1::Record() {
    // A position names the same record for the store's life, so the record,
    // once found, is kept; one not found yet (a position past the tags made so
    // far) is looked for again.
    if (m_pRecord == nullptr && m_pTagData != nullptr) {
        m_pRecord = m_pTagData->GetTagRecord(m_posTag);
    }
    return m_pRecord;
}

// Fills all three outputs on both paths, with "" rather than a null pointer on failure. GetKind,
// GetNameText and GetValueText can therefore ignore the result.
int COrvelTag1::GetTagTexts(ORVEL_TAGMODE& eMode, stOrvelText& name, stOrvelText& value) {
    if (COrvelTagData1::ViewOfRecord(Record()).GetTagTexts(eMode, name, value)) {
        return 1;
    }
    eMode = ORVEL_TAGMODE_NORMAL;
    name = stOrvelText{"", 0};
    value = stOrvelText{"", 0};
    return 0;
}

ORVEL_TAGMODE COrvelTag1::GetKind() {
    stOrvelText name;
    stOrvelText value;
    ORVEL_TAGMODE eMode;
    GetTagTexts(eMode, name, value);
    return eMode;
}

stOrvelText COrvelTag1::GetNameText() {
    stOrvelText name;
    stOrvelText value;
    ORVEL_TAGMODE eMode;
    GetTagTexts(eMode, name, value);
    return name;
}

stOrvelText COrvelTag1::GetValueText() {
    stOrvelText name;
    stOrvelText value;
    ORVEL_TAGMODE eMode;
    GetTagTexts(eMode, name, value);
    return value;
}

int COrvelTag1::GetAttrTexts(int nIndex, stOrvelText& name, stOrvelText& value) {
    const COrvelTagData1::CTagView view = COrvelTagData1::ViewOfRecord(Record());
    if (view.GetAttrTexts(nIndex, name, value)) {
        // Success returns the number of attributes, not 1, so a caller can take its loop bound
        // from the first call: with three attributes, index 1 returns 3.
        return view.GetAttrCount();
    }
    name = stOrvelText{"", 0};
    value = stOrvelText{"", 0};
    return 0;
}

int COrvelTag1::GetAttrText(const char* pszName, stOrvelText& value) {
    if (Record() == nullptr) {
        value = stOrvelText{"", 0};
        return 0;
    }
    return m_pTagData->GetAttrText(m_posTag, pszName, value);
}

// The cases do not test whether the relative exists, since CreateInstance answers 0 for an invalid
// position.
int COrvelTag1::GetRelative(ORVEL_RELATIVE eRelative, COrvelTag1** ppTag) {
    const void* pRecord = Record();
    if (pRecord == nullptr) {
        return 0;
    }
    const COrvelTagData1::CTagView view = COrvelTagData1::ViewOfRecord(pRecord);
    switch (eRelative) {
        case ORVEL_RELATIVE_PARENT:
            return CreateInstance(COrvelTagData1::GetParentPosition(pRecord), ppTag);
        case ORVEL_RELATIVE_FIRST_CHILD:
            return CreateInstance(view.GetTagPosition(0), ppTag);
        case ORVEL_RELATIVE_LAST_CHILD:
            // Four children ask for index 3; a tag without children asks for index -1.
            return CreateInstance(view.GetTagPosition(view.GetTagCount() - 1), ppTag);
        case ORVEL_RELATIVE_NEXT_SIBLING:
            return CreateInstance(m_pTagData->GetSiblingPosition(pRecord, 1), ppTag);
        case ORVEL_RELATIVE_PREVIOUS_SIBLING:
            return CreateInstance(m_pTagData->GetSiblingPosition(pRecord, -1), ppTag);
    }
    return 0;
}

// Moves this handle itself instead of creating another, which spares an allocation for each step
// of a walk along siblings. When there is no sibling the handle stays where it was.
int COrvelTag1::MoveToSibling(int nStep) {
    const void* pRecord = Record();
    COrvelTagPosition pos;
    const void* pSibling = pRecord == nullptr ? nullptr : m_pTagData->GetSiblingRecord(pRecord, nStep, pos);
    if (pSibling == nullptr) {
        return 0;
    }
    // Position and record change together, so that the cache keeps matching the position.
    m_posTag = pos;
    m_pRecord = pSibling;
    return 1;
}

int COrvelTag1::GetPlace() {
    return COrvelTagData1::GetPlace(Record());
}

// Positions are plain indices and mean something only within one store, so the stores are compared
// first. The Record() test rules out two detached handles, whose null stores would compare equal,
// and a handle with no tag, whose index of -1 could match the parent of a removed tag.
int COrvelTag1::IsParentOf(COrvelTag1& child) {
    return Record() != nullptr && child.m_pTagData == m_pTagData &&
                   COrvelTagData1::GetParentPosition(child.Record()).m_nIndex == m_posTag.m_nIndex
               ? 1
               : 0;
}

// nIndex runs from 0 to the number of children, and that number itself appends. With children A
// and B, index 1 gives A, new, B, index 2 puts the new tag last, and index 3 is refused.
int COrvelTag1::InsertTag(int nIndex, const char* pszName, const char* pszValue, ORVEL_TAGMODE eMode,
                          COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        return 0;
    }
    return CreateInstance(m_pTagData->InsertTag(m_posTag, nIndex, pszName, pszValue, eMode), ppTag);
}

int COrvelTag1::RemoveTag(COrvelTag1& child) {
    // The store sees only two positions and could not tell that child belongs to another store. A
    // positive answer also proves that m_pTagData is not null.
    if (!IsParentOf(child)) {
        return 0;
    }
    // The store unlinks the child but keeps its record, so handles on it can still read it.
    return m_pTagData->RemoveTag(m_posTag, child.m_posTag);
}

int COrvelTag1::RemoveAttr(const char* pszName) {
    return m_pTagData == nullptr ? 0 : m_pTagData->RemoveAttr(m_posTag, pszName);
}

namespace {
bool IsSpaceByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

// Returns 1 when no byte of the name breaks the rules of eMode, else 0. A zero byte or a
// double-byte character cut short is refused in every mode.
int OrvelIsReadableName(const char* pName, std::size_t nLength, ORVEL_TAGMODE eMode) {
    if (eMode == ORVEL_TAGMODE_COMMENT) {
        // A comment may be empty, but a final '-' would run into the "-->" that closes it.
        if (nLength > 0 && pName[nLength - 1] == '-') {
            return 0;
        }
    } else if (nLength == 0 || (eMode == ORVEL_TAGMODE_NORMAL && (*pName == '!' || *pName == '?'))) {
        return 0;
    }
    for (std::size_t i = 0; i < nLength; ++i) {
        const char c = pName[i];
        if (c == 0) {
            return 0;
        }
        if (OrvelIsLeadByte(static_cast<unsigned char>(c))) {
            // Steps over the second byte, which is checked only for zero: it is part of a
            // character and must not be taken for markup.
            if (++i == nLength || pName[i] == 0) {
                return 0;  // a character cut in two
            }
            continue;
        }
        const bool bLast = i + 1 == nLength;
        switch (eMode) {
            case ORVEL_TAGMODE_COMMENT:
                // "a-b" passes, while "a--b" is refused at its first '-'. Testing bLast first
                // keeps the look ahead inside the name.
                if (c == '-' && !bLast && pName[i + 1] == '-') {
                    return 0;
                }
                break;
            case ORVEL_TAGMODE_NORMAL:
                // A slash matters only at the end, where "<a/>" would read as an empty tag a:
                // "a/b" passes and "a/" does not.
                if (IsSpaceByte(c) || c == '<' || c == '>' || (bLast && c == '/')) {
                    return 0;
                }
                break;
            default:
                if (IsSpaceByte(c)) {
                    return 0;
                }
                break;
        }
    }
    return 1;
}
