// SPDX-License-Identifier: MIT
// COrvelTag1: a reference-counted handle on one tag of a document's tree. It
// keeps the tree alive; edits through one handle are seen at once through every
// other handle on the same tree. A handle whose tag is missing (detached, or a
// position its tree does not hold) answers as the "missing" column says.
#pragma once

#include <cstddef>

#include "OrvelString.h"
#include "OrvelTagTypes.h"
#include "VornBase.h"

class COrvelTagData1;

// A text of the tree where the tree holds it, without a copy: nLength bytes at
// pText, a zero byte after them. An absent text is "" (length 0). It stays
// valid until that text of its tag is set again, and as long as the tree.
struct stOrvelText {
    const char* pText;
    std::size_t nLength;
};

// Which tag a handle names, seen from its own.
enum ORVEL_RELATIVE : int {
    ORVEL_RELATIVE_PARENT = 1,
    ORVEL_RELATIVE_FIRST_CHILD = 2,
    ORVEL_RELATIVE_LAST_CHILD = 3,
    ORVEL_RELATIVE_NEXT_SIBLING = 4,
    ORVEL_RELATIVE_PREVIOUS_SIBLING = 5
};

// 1 when a tag of that kind and name (nLength bytes at pName) is written as
// markup that reads back as the same tag under the current code page; else 0.
// An element's name is not empty, holds no white space, "<" or ">" (bytes of a
// double-byte character aside), does not begin with "!" or "?" and does not
// end with "/"; a control tag's name is not empty and holds no white space; a
// comment's text holds no "--" and does not end with "-". No name holds a zero
// byte or ends with the first byte of a double-byte character.
ORVEL_API int OrvelIsReadableName(const char* pName, std::size_t nLength, ORVEL_TAGMODE eMode);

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

    // Beyond the operations above: texts without a copy, the tree walked every
    // way and edited in place. These read the tag's record, looked up once for
    // the handle, not on every call.

    // The tag's kind, name and value: 1; 0 for a missing tag (kind
    // ORVEL_TAGMODE_NORMAL and empty texts then).
    int GetTagTexts(ORVEL_TAGMODE& eMode, stOrvelText& name, stOrvelText& value);
    // The kind alone, and each text alone (empty for a missing tag).
    ORVEL_TAGMODE GetKind();
    stOrvelText GetNameText();
    stOrvelText GetValueText();
    // Name and value of attribute nIndex, and the number of attributes (at
    // least 1, so a walk knows the last); 0 with both empty when there is none.
    int GetAttrTexts(int nIndex, stOrvelText& name, stOrvelText& value);
    // The value of the first attribute of that name: 1; 0 with it empty when there is none.
    int GetAttrText(const char* pszName, stOrvelText& value);
    // A new handle on the tag in that relation to this one in *ppTag: 1; 0 with
    // *ppTag untouched when there is none (the root's parent, past an end).
    int GetRelative(ORVEL_RELATIVE eRelative, COrvelTag1** ppTag);
    // Moves this handle to its sibling nStep places on (back, when negative):
    // 1; 0 with the handle as it was when there is none.
    int MoveToSibling(int nStep);
    // The place of the tag among its parent's children; -1 for the root and for
    // a tag taken out of the tree.
    int GetPlace();
    // 1 when child is a handle on a child of this tag (of the same tree).
    int IsParentOf(COrvelTag1& child);
    // AddTag at place nIndex of the children (0 to GetTagCount(null)), with a
    // new handle on it in *ppTag: 1; 0 with *ppTag untouched when the tag is
    // missing or the place is not one of those.
    int InsertTag(int nIndex, const char* pszName, const char* pszValue, ORVEL_TAGMODE eMode,
                  COrvelTag1** ppTag);
    // Takes child, a handle on one of this tag's children, out of the tree: 1;
    // 0 when it is not one. The tag and everything below it stay readable
    // through handles on them; they are no longer in the tree.
    int RemoveTag(COrvelTag1& child);
    // Takes the first attribute of that name out of the tag: 1; 0 when there is none.
    int RemoveAttr(const char* pszName);

protected:
    // Makes a new handle on tag pos of the same tree in *ppTag: 1; 0 for the invalid position.
    int CreateInstance(COrvelTagPosition pos, COrvelTag1** ppTag);

private:
    COrvelTagData1* m_pTagData;  // the tree, or null; one reference held while set
    COrvelTagPosition m_posTag;  // the tag within it
    const void* m_pRecord;       // the tag's record once found (records never move); null until then

    const void* Record();
};
