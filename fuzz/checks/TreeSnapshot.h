// SPDX-License-Identifier: MIT
// A document's tree as plain values, in document order, so that two reads can
// be compared tag by tag and a difference can be shown.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "OrvelTagDocument.h"

struct OrvelTagRecord {
    int nDepth = 0;  // 0 for a top-level tag
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    std::string strName;
    std::string strValue;
    int nChildren = 0;
    std::vector<std::pair<std::string, std::string>> attrs;  // in stored order
};

// Every tag under the document's root, parents before their children; walked
// without recursion, so any depth is fine.
std::vector<OrvelTagRecord> OrvelSnapshotTree(COrvelDocument1& doc);

// One line for a message: depth, kind, name, value and attributes, bytes escaped.
std::string OrvelDescribeTag(const OrvelTagRecord& tag);

std::string OrvelToStd(const CString& str);
