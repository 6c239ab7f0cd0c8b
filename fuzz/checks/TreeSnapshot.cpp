// SPDX-License-Identifier: MIT
#include "TreeSnapshot.h"

#include <cstdio>

// Flattens a document's tree into a list of records, a parent before its children, and turns a
// record into printable text for comparison and messages. Strings are copied by length, so a zero
// byte inside one does not cut it.
std::string OrvelToStd(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

namespace {
OrvelTagRecord RecordOf(COrvelTag1& tag, int nDepth) {
    OrvelTagRecord record;
    record.nDepth = nDepth;
    record.eMode = tag.GetTagMode();
    record.strName = OrvelToStd(tag.GetName());
    record.strValue = OrvelToStd(tag.GetValue());
    record.nChildren = tag.GetTagCount(nullptr);
    CString strName;
    CString strValue;
    for (int i = 0; tag.GetAttr(i, strName, strValue); ++i) {
        record.attrs.emplace_back(OrvelToStd(strName), OrvelToStd(strValue));
    }
    return record;
}

struct Level {
    COrvelTag1* pTag;
    int nNext;  // the next child to visit
};

// The backslash is escaped too, as \x5C, so an escape in the output cannot be mistaken for text of
// the input. The loop variable is unsigned so that bytes from 0x80 up print as two digits.
std::string Escaped(const std::string& str) {
    std::string out;
    for (unsigned char c : str) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char sz[8];
            std::snprintf(sz, sizeof(sz), "\\x%02X", c);
            out += sz;
        }
    }
    return out;
}
}  // namespace

std::vector<OrvelTagRecord> OrvelSnapshotTree(COrvelDocument1& doc) {
    std::vector<OrvelTagRecord> tags;
    COrvelTag1* pRoot = nullptr;
    if (!doc.GetRootTag(&pRoot)) {
        return tags;
    }
    // The open tags are kept on a stack of their own, so deep nesting does not use up the call
    // stack.
    std::vector<Level> path{{pRoot, 0}};
    while (!path.empty()) {
        Level& level = path.back();
        COrvelTag1* pChild = nullptr;
        if (!level.pTag->GetTag(level.nNext++, &pChild)) {
            // Each handle on the path is released once, when its children run out.
            level.pTag->Release();
            path.pop_back();
            continue;
        }
        // The root itself is not recorded: its children are found with one level on the path and
        // get depth 0.
        tags.push_back(RecordOf(*pChild, static_cast<int>(path.size()) - 1));
        // This may move the levels in memory, so the reference level must not be used after it.
        path.push_back({pChild, 0});
    }
    return tags;
}

std::string OrvelDescribeTag(const OrvelTagRecord& tag) {
    std::string out = "depth " + std::to_string(tag.nDepth) + " mode " + std::to_string(tag.eMode) +
                      " name \"" + Escaped(tag.strName) + "\" value \"" + Escaped(tag.strValue) +
                      "\" children " + std::to_string(tag.nChildren);
    for (const auto& attr : tag.attrs) {
        out += " [" + Escaped(attr.first) + "=\"" + Escaped(attr.second) + "\"]";
    }
    return out;
}
