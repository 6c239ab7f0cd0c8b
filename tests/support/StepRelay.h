// SPDX-License-Identifier: MIT
// A document whose steps of head recognition, head splitting, element content
// and entity decoding are its own: each counts its calls and hands over to
// COrvelDocument1's. A read then goes through every step by the virtual
// table, where the document class itself takes heads and values where they
// stand. Base is
// COrvelDocument1 or a test document derived from it.
#pragma once

#include "OrvelDocument1.h"

template <class Base>
class StepRelay : public Base {
public:
    using Base::Base;

    int nGetTagName = 0;
    int nStartTagHeadCheck = 0;
    int nStartTagTermCheck = 0;
    int nGetTagValue = 0;
    int nReplacePredefinedEntities = 0;

protected:
    int GetTagName(ORVEL_TAGMODE& eMode, CString& strName, CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr,
                   int& bEmptyTag) override {
        ++nGetTagName;
        return Base::GetTagName(eMode, strName, arrAttr, bEmptyTag);
    }
    int StartTagHeadCheck(CString& strHead, ORVEL_TAGMODE& eMode, int& bEmptyTag) override {
        ++nStartTagHeadCheck;
        return Base::StartTagHeadCheck(strHead, eMode, bEmptyTag);
    }
    int StartTagTermCheck(ORVEL_TAGMODE eMode, CString strHead, CString& strName,
                          CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr) override {
        ++nStartTagTermCheck;
        return Base::StartTagTermCheck(eMode, static_cast<CString&&>(strHead), strName, arrAttr);
    }
    int GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue) override {
        ++nGetTagValue;
        return Base::GetTagValue(pos, static_cast<CString&&>(strName), strValue);
    }
    int ReplacePredefinedEntities(CString& strText, int nDirection) override {
        ++nReplacePredefinedEntities;
        return Base::ReplacePredefinedEntities(strText, nDirection);
    }
};
