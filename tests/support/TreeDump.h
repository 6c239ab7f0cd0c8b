// SPDX-License-Identifier: MIT
// A document's tree as text, for comparing trees in tests: one line per tag in
// document order, two spaces of indentation per level below the top, then
//   <kind>[name] [attr]=[value] ... : [value]
// with the kind E (element), C (control tag), M (comment) or the mode's number,
// every attribute in order, and ": [value]" only when the tag has a value.
// Control bytes, "\", "[" and "]" are escaped; other bytes stand as they are.
// The walk is iterative, so trees of any depth can be dumped.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "OrvelDocument1.h"
#include "OrvelTag1.h"

inline void AppendBracketed(std::string& strOut, const CString& strText) {
    static const char kHex[] = "0123456789ABCDEF";
    strOut += '[';
    for (int i = 0; i < strText.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(strText[i]);
        if (c < 0x20 || c == 0x7F) {
            strOut += "\\x";
            strOut += kHex[c >> 4];
            strOut += kHex[c & 0xF];
        } else {
            if (c == '\\' || c == '[' || c == ']') {
                strOut += '\\';
            }
            strOut += static_cast<char>(c);
        }
    }
    strOut += ']';
}

inline void AppendTagLine(std::string& strOut, COrvelTag1& tag, int nDepth) {
    strOut.append(static_cast<std::size_t>(nDepth) * 2, ' ');
    switch (tag.GetTagMode()) {
        case ORVEL_TAGMODE_NORMAL:
            strOut += 'E';
            break;
        case ORVEL_TAGMODE_CONTROL:
            strOut += 'C';
            break;
        case ORVEL_TAGMODE_COMMENT:
            strOut += 'M';
            break;
        default:
            strOut += std::to_string(static_cast<int>(tag.GetTagMode()));
            break;
    }
    AppendBracketed(strOut, tag.GetName());
    for (int i = 0; i < tag.GetAttrCount(); ++i) {
        CString strName;
        CString strValue;
        tag.GetAttr(i, strName, strValue);
        strOut += ' ';
        AppendBracketed(strOut, strName);
        strOut += '=';
        AppendBracketed(strOut, strValue);
    }
    CString strValue = tag.GetValue();
    if (!strValue.IsEmpty()) {
        strOut += " : ";
        AppendBracketed(strOut, strValue);
    }
    strOut += '\n';
}

// The tags under pParent (not pParent itself), the parent's children at depth 0.
inline std::string DumpChildren(COrvelTag1& parent) {
    std::string strOut;
    // Each entry: a tag whose children are being listed, and the next child's index.
    std::vector<std::pair<COrvelTag1*, int>> stack;
    parent.AddRef();
    stack.emplace_back(&parent, 0);
    while (!stack.empty()) {
        COrvelTag1* pTag = stack.back().first;
        int nIndex = stack.back().second++;
        COrvelTag1* pChild = nullptr;
        if (!pTag->GetTag(nIndex, &pChild)) {
            pTag->Release();
            stack.pop_back();
            continue;
        }
        AppendTagLine(strOut, *pChild, static_cast<int>(stack.size()) - 1);
        stack.emplace_back(pChild, 0);
    }
    return strOut;
}

// The whole tree of the document, top-level tags at depth 0; "<no root>" when
// the document hands out no root.
inline std::string DumpTree(COrvelDocument1& doc) {
    COrvelTag1* pRoot = nullptr;
    if (!doc.GetRootTag(&pRoot)) {
        return "<no root>";
    }
    std::string strOut = DumpChildren(*pRoot);
    pRoot->Release();
    return strOut;
}
