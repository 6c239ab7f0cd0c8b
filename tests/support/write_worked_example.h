// SPDX-License-Identifier: MIT
// The reference document of the writer's tests: a control tag, a comment and
// an element whose own value is hidden by its two children, with the markup
// each form gives for it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "write_helpers.h"

namespace write_test {

inline void BuildWorkedExample(COrvelTag1& root) {
    TagPtr xml = AddChild(root, "xml", nullptr, ORVEL_TAGMODE_CONTROL);
    xml->SetAttr("version", "1.0");
    AddChild(root, " note ", nullptr, ORVEL_TAGMODE_COMMENT);
    TagPtr list = AddChild(root, "list", "abc");
    list->SetAttr("id", "a&b");
    AddChild(*list, "item", "x<y");
    AddChild(*list, "end", nullptr);
}

// The file form's lines: leading spaces and the text after them.
inline const std::vector<std::pair<int, std::string>>& WorkedExampleLines() {
    static const std::vector<std::pair<int, std::string>> lines = {
        {0, "<?xml version=\"1.0\"?>"}, {0, "<!-- note -->"}, {0, "<list id=\"a&amp;b\">"},
        {4, "<item>x&lt;y</item>"},     {4, "<end/>"},        {0, "</list>"},
    };
    return lines;
}

inline std::string WorkedExampleFile(const std::string& strEndOfLine) {
    std::string strOut;
    for (const auto& line : WorkedExampleLines()) {
        strOut += std::string(static_cast<std::size_t>(line.first), ' ') + line.second + strEndOfLine;
    }
    return strOut;
}

inline const char* const kWorkedExampleString =
    "<?xml version=\"1.0\"?><!-- note --><list id=\"a&amp;b\"><item>x&lt;y</item><end/></list>";

}  // namespace write_test
