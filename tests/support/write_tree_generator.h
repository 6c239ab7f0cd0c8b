// SPDX-License-Identifier: MIT
// Pseudo-random tag trees for round-trip tests, from a fixed seed: every kind
// of tag, names and values with double-byte Shift_JIS characters, the five
// entity characters, entity-like text, quotes and white space. Every name is
// one the grammar can carry; values may have white space at their ends, which
// a read trims.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "write_helpers.h"
#include "write_tree_text.h"

namespace write_test {

struct GenTag {
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NORMAL;
    std::string strName;
    std::string strValue;
    AttrList attrs;
    std::vector<GenTag> children;
};

class TreeGenerator {
public:
    explicit TreeGenerator(std::uint32_t nSeed) : m_rng(nSeed) {}

    // One to four top-level tags.
    std::vector<GenTag> Document() {
        std::vector<GenTag> tags(static_cast<std::size_t>(1 + Below(4)));
        for (GenTag& tag : tags) {
            tag = Tag(0);
        }
        return tags;
    }

private:
    int Below(int n) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }
    template <std::size_t N>
    const char* Pick(const char* const (&pieces)[N]) {
        return pieces[Below(static_cast<int>(N))];
    }

    GenTag Tag(int nDepth) {
        GenTag tag;
        const int nKind = Below(10);
        tag.eMode = nKind < 7   ? ORVEL_TAGMODE_NORMAL
                    : nKind < 9 ? ORVEL_TAGMODE_CONTROL
                                : ORVEL_TAGMODE_COMMENT;
        tag.strName = tag.eMode == ORVEL_TAGMODE_COMMENT ? CommentText() : Name();
        // Control and comment tags sometimes carry what the writer leaves out.
        if (tag.eMode == ORVEL_TAGMODE_NORMAL || Below(4) == 0) {
            if (Below(2) == 0) {
                tag.strValue = Value();
            }
            for (int n = Below(4); n > 0; --n) {
                AddAttr(tag);
            }
            if (nDepth < 4) {
                for (int n = Below(4); n > 0; --n) {
                    tag.children.push_back(Tag(nDepth + 1));
                }
            }
        }
        return tag;
    }

    void AddAttr(GenTag& tag) {
        const std::string strName = Name();
        for (const auto& attr : tag.attrs) {
            if (attr.first == strName) {
                return;  // one attribute of a name
            }
        }
        tag.attrs.emplace_back(strName, Value());
    }

    // A name of an element, a control tag or an attribute.
    std::string Name() {
        static const char* const kFirst[] = {"a",        "Z",        "_",        "item",
                                             "\x82\xa0", "\x95\x5c", "\x83\x5c", "\x8a\xbf"};
        static const char* const kRest[] = {"b",        "0",        "-",        ".",        ":",
                                            "\x82\x9f", "\x94\x5c", "\x81\x5b", "\x81\x9f", "\xb1"};
        std::string strName = Pick(kFirst);
        for (int n = Below(5); n > 0; --n) {
            strName += Pick(kRest);
        }
        return strName;
    }

    // An element or attribute value.
    std::string Value() {
        static const char* const kPieces[] = {
            "x",  "word", " ",        "\t",       "\r\n",     "\n",       "&",     "<",    ">",
            "'",  "\"",   "&lt;",     "&amp;",    "&quot;",   "&#60;",    "&nbsp", "/",    "=",
            "?>", "-->",  "\x82\xa0", "\x82\x9f", "\x95\x5c", "\x81\x40", "\xb1",  "</a>", "<!--"};
        static const char* const kEnds[] = {" ", "\t", "\r\n", "\n"};
        std::string strValue;
        for (int n = Below(8); n > 0; --n) {
            strValue += Pick(kPieces);
        }
        if (Below(4) == 0) {
            strValue = Pick(kEnds) + strValue + Pick(kEnds);
        }
        return strValue;
    }

    // Comment text: anything but "--" and a final "-".
    std::string CommentText() {
        static const char* const kPieces[] = {"x",    "note", " ",        "\t",       "\r\n",     "<",
                                              ">",    "&",    "&lt;",     "'",        "\"",       "-",
                                              "<a/>", "?>",   "\x82\xa0", "\x82\x9f", "\x95\x5c", "\xb1"};
        std::string strText;
        for (int n = Below(7); n > 0; --n) {
            const std::string strPiece = Pick(kPieces);
            if (strPiece == "-" && !strText.empty() && strText.back() == '-') {
                continue;
            }
            strText += strPiece;
        }
        if (!strText.empty() && strText.back() == '-') {
            strText += 'x';
        }
        return strText;
    }

    std::mt19937 m_rng;
};

inline void BuildTag(COrvelTag1& parent, const GenTag& tag) {
    TagPtr child = AddChild(parent, tag.strName.c_str(), tag.strValue.c_str(), tag.eMode);
    for (const auto& attr : tag.attrs) {
        child->SetAttr(attr.first.c_str(), attr.second.c_str());
    }
    for (const GenTag& grandchild : tag.children) {
        BuildTag(*child, grandchild);
    }
}

inline void BuildDocument(COrvelDocument1& doc, const std::vector<GenTag>& tags) {
    TagPtr root = RootOf(doc);
    for (const GenTag& tag : tags) {
        BuildTag(*root, tag);
    }
}

inline std::string Trimmed(const std::string& strText) {
    const char* const kSpaces = " \t\r\n";
    const std::size_t nFirst = strText.find_first_not_of(kSpaces);
    if (nFirst == std::string::npos) {
        return std::string();
    }
    return strText.substr(nFirst, strText.find_last_not_of(kSpaces) - nFirst + 1);
}

// The tree a read of the written markup gives: values trimmed, an element's
// value only when it has no children, control tags without value and children,
// comment tags with their text alone.
inline void AppendReadBack(std::string& strOut, const GenTag& tag, int nDepth) {
    AttrList attrs;
    if (tag.eMode != ORVEL_TAGMODE_COMMENT) {
        for (const auto& attr : tag.attrs) {
            attrs.emplace_back(attr.first, Trimmed(attr.second));
        }
    }
    const bool bElement = tag.eMode == ORVEL_TAGMODE_NORMAL;
    AppendTagLine(strOut, nDepth, tag.eMode, tag.strName, attrs,
                  bElement && tag.children.empty() ? Trimmed(tag.strValue) : std::string());
    if (bElement) {
        for (const GenTag& child : tag.children) {
            AppendReadBack(strOut, child, nDepth + 1);
        }
    }
}

inline std::string ReadBackText(const std::vector<GenTag>& tags) {
    std::string strOut;
    for (const GenTag& tag : tags) {
        AppendReadBack(strOut, tag, 0);
    }
    return strOut;
}

}  // namespace write_test
