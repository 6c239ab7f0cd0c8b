// COrvelTag1: a reference-counted handle on one tag of a document's tree. It
// keeps the tree alive; edits through one handle are seen at once through every
// other handle on the same tree. A handle whose tag is missing (detached, or a
// position its tree does not hold) answers as the "missing" column says.
#pragma once

#include "OrvelString.h"
#include "OrvelTagTypes.h"
#include "VornBase.h"

class COrvelTagData1;

class ORVEL_API COrvelTag1 : public CVornBaseClass {
public:
    COrvelTag1();                            // detached: no tree, invalid position
    COrvelTag1(const COrvelTag1& src);       // same tag; takes its own reference on the tree
    ~COrvelTag1() override;                  // gives up the tree's reference
    COrvelTag1& operator=(COrvelTag1& src);  // moves to src's tag; self-assignment is safe

    // Attaches the handle to tag pos of pTagData (null detaches); always 1.
    virtual int Initialize(COrvelTagData1* pTagData, COrvelTagPosition pos);

    // Adds a last child with that name, value and kind: 1; 0 when the tag is missing.
    int AddTag(const char* pszName, const char* pszValue, ORVEL_TAGMODE eMode);
    // Adds an element child without value and hands out a new handle on it: 1;
    // 0 with *ppTag untouched when the tag is missing.
    int AddTag(const char* pszName, COrvelTag1** ppTag);
    // Tags are never removed: always 0.
    int DeleteTag(int nIndex);
    int DeleteTag(const char* pszName, int nIndex);

    // Value of the first attribute of that name; empty when there is none.
    orvel::CString GetAttr(const char* pszName);
    // Name and value of attribute nIndex: 1; 0 with both emptied.
    int GetAttr(int nIndex, orvel::CString& strName, orvel::CString& strValue);
    // Number of attributes; 0 for a missing tag.
    int GetAttrCount();
    // The tag's name; empty when it has none. A comment's text is its name.
    orvel::CString GetName();
    // A new handle on child nIndex in *ppTag: 1; 0 with *ppTag untouched.
    int GetTag(int nIndex, COrvelTag1** ppTag);
    // A new handle on the nIndex-th child of that name: 1; 0 with *ppTag untouched.
    int GetTag(const char* pszName, int nIndex, COrvelTag1** ppTag);
    // A new handle on the first child of that name: 1; 0 with *ppTag untouched.
    int GetTag(const char* pszName, COrvelTag1** ppTag);
    // Number of children of that name; of all children when pszName is null.
    int GetTagCount(const char* pszName);
    // The tag's kind; ORVEL_TAGMODE_NORMAL for a missing tag.
    ORVEL_TAGMODE GetTagMode();
    // Name and value of child nIndex: 1; 0 with both emptied.
    int GetTagNameAndValue(int nIndex, orvel::CString& strName, orvel::CString& strValue);
    // Value of the nIndex-th child of that name; empty when there is none.
    orvel::CString GetTagValue(const char* pszName, int nIndex);
    // The tag's value; empty when it has none.
    orvel::CString GetValue();
    // 1 when an attribute of that name exists, else 0.
    int IsAttrExist(const char* pszName);
    // 1 when the nIndex-th child of that name exists, else 0.
    int IsTagExist(const char* pszName, int nIndex);
    // Replaces the value of the attribute of equal name, else appends one.
    void SetAttr(const char* pszName, const char* pszValue);
    // Sets the name (null or empty: none).
    void SetName(const char* pszName);
    // Sets the kind; any value is kept.
    void SetTagMode(ORVEL_TAGMODE eMode);
    // Sets the value (null or empty: none).
    void SetValue(const char* pszValue);

protected:
    // Makes a new handle on tag pos of the same tree in *ppTag: 1; 0 for the invalid position.
    int CreateInstance(COrvelTagPosition pos, COrvelTag1** ppTag);

private:
    COrvelTagData1* m_pTagData;  // the tree, or null; one reference held while set
    COrvelTagPosition m_posTag;  // the tag within it
};
