// SPDX-License-Identifier: MIT
// The predefined entities for tests: a document that reaches the protected
// conversion, and the conversion by its definition (every occurrence replaced
// over the whole text from the left, one entity after another; writing: "&"
// first, reading: "&amp;" last).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "OrvelDocument1.h"

class EntityDocument : public COrvelDocument1 {
public:
    std::string Convert(const std::string& strText, int nDirection) {
        CString str(strText.data(), static_cast<int>(strText.size()));
        EXPECT_EQ(ReplacePredefinedEntities(str, nDirection), 1);
        return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
    }
    std::string Encode(const std::string& strText) { return Convert(strText, 0); }
    std::string Decode(const std::string& strText) { return Convert(strText, 1); }
};

// Replaces every occurrence of strOld, scanning from the left, without looking
// at inserted text again.
inline std::string ReplaceAll(std::string strText, const std::string& strOld, const std::string& strNew) {
    for (std::size_t nAt = strText.find(strOld); nAt != std::string::npos;
         nAt = strText.find(strOld, nAt + strNew.size())) {
        strText.replace(nAt, strOld.size(), strNew);
    }
    return strText;
}

// The rows of the entity table: entity, character.
inline const char* const kEntityRows[5][2] = {
    {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""},
};

inline std::string EncodeByDefinition(std::string strText) {
    for (int nRow : {0, 1, 2, 3, 4}) {
        strText = ReplaceAll(strText, kEntityRows[nRow][1], kEntityRows[nRow][0]);
    }
    return strText;
}

inline std::string DecodeByDefinition(std::string strText) {
    for (int nRow : {1, 2, 3, 4, 0}) {
        strText = ReplaceAll(strText, kEntityRows[nRow][0], kEntityRows[nRow][1]);
    }
    return strText;
}
