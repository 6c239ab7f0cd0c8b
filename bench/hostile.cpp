// SPDX-License-Identifier: MIT
#include "hostile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// Text for long values and comments: words with a "-" now and then (a comment
// may hold single hyphens) and an entity every kilobyte or so.
std::string Filler(long long nBytes, bool bEntities) {
    static const char kPiece[] = "lorem ipsum dolor-sit amet consectetur adipiscing elit sed do eiusmod ";
    std::string strText;
    strText.reserve(static_cast<std::size_t>(nBytes) + sizeof(kPiece));
    long long nPieces = 0;
    while (static_cast<long long>(strText.size()) < nBytes) {
        strText += kPiece;
        if (bEntities && ++nPieces % 16 == 0) {
            strText += "&amp; ";
        }
    }
    strText.resize(static_cast<std::size_t>(nBytes));
    return strText;
}

std::string ManyAttributes(long long nCount) {
    std::string strText = "<t";
    for (long long i = 0; i < nCount; ++i) {
        strText += " a" + std::to_string(i) + "=\"v\"";
    }
    return strText + "/>";
}

// Attribute names that collide in the low 20 bits of unseeded 32-bit FNV-1a
// (a lookup table's slot for up to 2^19 attributes), which depend only on the
// low 20 bits of its state: a prefix and blocks of
// four characters, each block taken from the largest group of blocks that lead
// from one state to the same low bits, so that any choice of blocks collides.
std::string CollidingAttributes(long long nCount) {
    auto fnv = [](std::uint32_t h, const std::string& s) {
        for (unsigned char c : s) {
            h = (h ^ c) * 16777619u;
        }
        return h;
    };
    auto block = [](int i) {
        static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string s(4, ' ');
        for (char& c : s) {
            c = kAlphabet[i % 36];
            i /= 36;
        }
        return s;
    };
    const int kBlocks = 36 * 36 * 36 * 36;
    const std::uint32_t kLowBits = (1u << 20) - 1;
    std::vector<std::vector<std::string>> stages;
    std::uint32_t h = fnv(2166136261u, "n");
    for (long long nNames = 1; nNames < nCount; nNames *= static_cast<long long>(stages.back().size())) {
        std::vector<int> count(kLowBits + 1);
        for (int i = 0; i < kBlocks; ++i) {
            ++count[fnv(h, block(i)) & kLowBits];
        }
        const std::uint32_t nBest =
            static_cast<std::uint32_t>(std::max_element(count.begin(), count.end()) - count.begin());
        stages.emplace_back();
        for (int i = 0; i < kBlocks; ++i) {
            if ((fnv(h, block(i)) & kLowBits) == nBest) {
                stages.back().push_back(block(i));
            }
        }
        h = fnv(h, stages.back()[0]);
    }
    std::string strText = "<t";
    for (long long i = 0; i < nCount; ++i) {
        strText += " n";
        long long k = i;
        for (const std::vector<std::string>& stage : stages) {
            strText += stage[static_cast<std::size_t>(k) % stage.size()];
            k /= static_cast<long long>(stage.size());
        }
        strText += "=\"v\"";
    }
    return strText + "/>";
}

std::string ManyChildren(long long nCount) {
    std::string strText = "<r>";
    for (long long i = 0; i < nCount; ++i) {
        strText += "<c/>";
    }
    return strText + "</r>";
}

std::string LongValue(long long nBytes) {
    return "<v>" + Filler(nBytes, true) + "</v>";
}

std::string LongComment(long long nBytes) {
    std::string strText = Filler(nBytes, false);
    if (!strText.empty() && strText.back() == '-') {
        strText.back() = 'x';  // "--->" would end the comment badly
    }
    return "<!--" + strText + "-->";
}

std::string LongName(long long nBytes) {
    const std::string strName(static_cast<std::size_t>(nBytes), 'n');
    return "<" + strName + ">v</" + strName + ">";
}

std::string DeepNesting(long long nLevels) {
    std::string strText;
    strText.reserve(static_cast<std::size_t>(nLevels) * 7);
    for (long long i = 0; i < nLevels; ++i) {
        strText += "<a>";
    }
    for (long long i = 0; i < nLevels; ++i) {
        strText += "</a>";
    }
    return strText;
}

// White space between top-level tags: line feeds, then one empty element.
std::string TopLevelSpace(long long nBytes) {
    return std::string(static_cast<std::size_t>(nBytes), '\n') + "<a/>";
}

// Line feeds, then a start tag that never ends: the report's line tells
// whether the line counter is wide enough (past 2^31 at full size).
std::string LinesBeforeError(long long nLines) {
    return std::string(static_cast<std::size_t>(nLines), '\n') + "<a";
}

long long LineAfter(long long nLines) {
    return static_cast<long long>(nLines) + 1;
}

const std::vector<Operation> kReadsAndWrite = {Operation::kReadString, Operation::kReadFile,
                                               Operation::kWriteString};
const std::vector<Operation> kReads = {Operation::kReadString, Operation::kReadFile};
}  // namespace

const std::vector<HostileCase> kHostileCases = {
    {"attrs", "attributes in one tag", 100000, 5000, ManyAttributes, kReadsAndWrite, nullptr},
    {"colliding", "attributes whose names collide in FNV-1a", 100000, 1000, CollidingAttributes, kReads,
     nullptr},
    {"children", "children of one element", 1000000, 50000, ManyChildren, kReadsAndWrite, nullptr},
    {"value", "bytes of one element value", 50000000, 2500000, LongValue, kReadsAndWrite, nullptr},
    {"comment", "bytes of one comment", 50000000, 2500000, LongComment, kReadsAndWrite, nullptr},
    {"name", "bytes of one tag name", 10000000, 1500000, LongName, kReadsAndWrite, nullptr},
    {"nesting", "levels of nesting", 1000000, 50000, DeepNesting, kReadsAndWrite, nullptr},
    {"space", "bytes of white space at the top level", 100000000, 2000000, TopLevelSpace, kReads, nullptr},
    {"lines",
     "line feeds before a markup error",
     1100000000,
     2000000,
     LinesBeforeError,
     {Operation::kReadFile},
     LineAfter},
};

const HostileCase* FindHostileCase(const std::string& strKey) {
    for (const HostileCase& hostile : kHostileCases) {
        if (strKey == hostile.pszKey) {
            return &hostile;
        }
    }
    return nullptr;
}

std::string HostileFilePath(const std::string& strOutDir, const HostileCase& hostile, long long nCount) {
    return strOutDir + "/hostile-" + hostile.pszKey + "-" + std::to_string(nCount) + ".xml";
}
