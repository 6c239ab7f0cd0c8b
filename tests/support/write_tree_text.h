// SPDX-License-Identifier: MIT
// A tree as text, one tag a line (kind, name, attributes, value, indented by
// depth), so that two trees compare as two strings and a difference shows as
// the lines that differ. Bytes outside printable ASCII are shown as \xNN.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "write_helpers.h"

namespace write_test {

using AttrList = std::vector<std::pair<std::string, std::string>>;

inline std::string Escape(const std::string& strText) {
    std::string strOut;
    for (unsigned char ch : strText) {
        if (ch >= 0x20 && ch < 0x7F && ch != '\\' && ch != '|') {
            strOut += static_cast<char>(ch);
        } else {
            char sz[8];
            std::snprintf(sz, sizeof(sz), "\\x%02X", ch);
            strOut += sz;
        }
    }
    return strOut;
}

inline void AppendTagLine(std::string& strOut, int nDepth, int nMode, const std::string& strName,
                          const AttrList& attrs, const std::string& strValue) {
    strOut.append(static_cast<std::size_t>(nDepth) * 2, ' ');
    strOut += std::to_string(nMode) + " |" + Escape(strName) + "|";
    for (const auto& attr : attrs) {
        strOut += " |" + Escape(attr.first) + "|=|" + Escape(attr.second) + "|";
    }
    strOut += " value |" + Escape(strValue) + "|\n";
}

// bLeafValuesOnly: an element with children shows no value, as its markup holds none.
inline void AppendTagTree(std::string& strOut, COrvelTag1& tag, int nDepth, bool bLeafValuesOnly) {
    AttrList attrs;
    for (int i = 0; i < tag.GetAttrCount(); ++i) {
        CString strName;
        CString strValue;
        tag.GetAttr(i, strName, strValue);
        attrs.emplace_back(ToStd(strName), ToStd(strValue));
    }
    const int nChildren = tag.GetTagCount(nullptr);
    const bool bShowValue = !bLeafValuesOnly || nChildren == 0;
    AppendTagLine(strOut, nDepth, tag.GetTagMode(), ToStd(tag.GetName()), attrs,
                  bShowValue ? ToStd(tag.GetValue()) : std::string());
    for (int i = 0; i < nChildren; ++i) {
        TagPtr child = ChildOf(tag, i);
        AppendTagTree(strOut, *child, nDepth + 1, bLeafValuesOnly);
    }
}

// The document's top-level tags and everything below them.
inline std::string TreeText(COrvelDocument1& doc, bool bLeafValuesOnly = false) {
    std::string strOut;
    TagPtr root = RootOf(doc);
    for (int i = 0; i < root->GetTagCount(nullptr); ++i) {
        TagPtr child = ChildOf(*root, i);
        AppendTagTree(strOut, *child, 0, bLeafValuesOnly);
    }
    return strOut;
}

}  // namespace write_test
