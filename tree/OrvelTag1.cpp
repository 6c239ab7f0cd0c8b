/*
 * A handle pairs one reference to a shared store with the position of a tag in it, and its methods
 * pass that position on to the store. It holds no text itself, so an edit made through one handle
 * shows in every other handle to the same tag. Calls that lead to a child get a position from the
 * store and turn it into a new handle in CreateInstance. A handle with no store answers with 0, an
 * empty string or the normal mode, and its setters do nothing.
 */
#include "OrvelTag1.h"

#include "OrvelFactory.h"
#include "OrvelMessages.h"
#include "OrvelReportText.h"
#include "OrvelTagData1.h"

// Position -1 with no store is the unattached state, which lasts until Initialize gives the handle
// a store.
COrvelTag1::COrvelTag1() : m_pTagData(nullptr), m_posTag(-1) {}

COrvelTag1::COrvelTag1(const COrvelTag1& src)
    : CVornBaseClass(src), m_pTagData(src.m_pTagData), m_posTag(src.m_posTag) {
    // The copy shares the store instead of duplicating the tree. It needs a reference of its own
    // because both destructors will release one.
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

// Assignment drops the handle's old store and shares that of src. Assigning a handle to itself
// takes the count from 1 to 2 and back to 1.
COrvelTag1& COrvelTag1::operator=(COrvelTag1& src) {
    CVornBaseClass::operator=(src);
    Initialize(src.m_pTagData, src.m_posTag);
    return *this;
}

// Attaches the handle to a tag, or detaches it when pTagData is null. The position is not checked
// here: a position that names no record shows up in the answers of later calls.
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
    return 1;
}

// Makes a handle on pos in this handle's store. The caller owns the result and must release it.
// For an invalid position *ppTag is left untouched, so test the return value before using it.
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
    // The cast is unchecked: it relies on the factory making a COrvelTag1 for CID_TAG.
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

// The tag enters the tree before its handle is made, so a 0 caused by a failed creation still
// leaves the new child in place.
int COrvelTag1::AddTag(const char* pszName, COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        return 0;
    }
    return CreateInstance(m_pTagData->AddTag(m_posTag, pszName, nullptr, ORVEL_TAGMODE_NORMAL), ppTag);
}

// The store is append-only, so both forms refuse with 0 and leave the tree as it was.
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

// An index out of range gives an invalid position, which CreateInstance turns into 0.
int COrvelTag1::GetTag(int nIndex, COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        return 0;
    }
    return CreateInstance(m_pTagData->GetTagPosition(m_posTag, nIndex), ppTag);
}

// nIndex counts only the children of that name, from 0: among children a, b, a, the name a with
// index 1 gives the third child.
int COrvelTag1::GetTag(const char* pszName, int nIndex, COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        return 0;
    }
    return CreateInstance(m_pTagData->GetTagPosition(m_posTag, pszName, nIndex), ppTag);
}

int COrvelTag1::GetTag(const char* pszName, COrvelTag1** ppTag) {
    return GetTag(pszName, 0, ppTag);
}

// A null name counts all children, any other name only those that match it.
int COrvelTag1::GetTagCount(const char* pszName) {
    return m_pTagData == nullptr ? 0 : m_pTagData->GetTagCount(m_posTag, pszName);
}

ORVEL_TAGMODE COrvelTag1::GetTagMode() {
    // Set beforehand because the store leaves eMode alone when the position names no tag.
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NORMAL;
    if (m_pTagData != nullptr) {
        m_pTagData->GetTagMode(m_posTag, eMode);
    }
    return eMode;
}

int COrvelTag1::GetTagNameAndValue(int nIndex, CString& strName, CString& strValue) {
    COrvelTagPosition child =
        m_pTagData == nullptr ? COrvelTagPosition() : m_pTagData->GetTagPosition(m_posTag, nIndex);
    // With no store the position is invalid too, so this one test also guards the use of
    // m_pTagData below.
    if (child.IsInvalid()) {
        strName.Empty();
        strValue.Empty();
        return 0;
    }
    return m_pTagData->GetNameAndValue(child, strName, strValue);
}

// A missing child and a child without a value both give an empty string; IsTagExist tells them
// apart.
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

// Tells a missing attribute from one with an empty value, which GetAttr by name returns alike.
int COrvelTag1::IsAttrExist(const char* pszName) {
    return m_pTagData == nullptr ? 0 : m_pTagData->IsAttrExist(m_posTag, pszName);
}

int COrvelTag1::IsTagExist(const char* pszName, int nIndex) {
    return m_pTagData == nullptr ? 0 : m_pTagData->IsTagExist(m_posTag, pszName, nIndex);
}

// The store's result is dropped in the setters, so a caller is not told when the position names no
// tag.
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
