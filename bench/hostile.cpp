#include "hostile.h"

namespace {
// Text for long values and comments: words with a "-" now and then (a comment
// may hold single hyphens) and an entity every kilobyte or so.
std::string Filler(long nBytes, bool bEntities) {
    static const char kPiece[] = "lorem ipsum dolor-sit amet consectetur adipiscing elit sed do eiusmod ";
    std::string strText;
    strText.reserve(static_cast<std::size_t>(nBytes) + sizeof(kPiece));
    long nPieces = 0;
    while (static_cast<long>(strText.size()) < nBytes) {
        strText += kPiece;
        if (bEntities && ++nPieces % 16 == 0) {
            strText += "&amp; ";
        }
    }
    strText.resize(static_cast<std::size_t>(nBytes));
    return strText;
}

std::string ManyAttributes(long nCount) {
    std::string strText = "<t";
    for (long i = 0; i < nCount; ++i) {
        strText += " a" + std::to_string(i) + "=\"v\"";
    }
    return strText + "/>";
}

std::string ManyChildren(long nCount) {
    std::string strText = "<r>";
    for (long i = 0; i < nCount; ++i) {
        strText += "<c/>";
    }
    return strText + "</r>";
}

std::string LongValue(long nBytes) {
    return "<v>" + Filler(nBytes, true) + "</v>";
}

std::string LongComment(long nBytes) {
    std::string strText = Filler(nBytes, false);
    if (!strText.empty() && strText.back() == '-') {
        strText.back() = 'x';  // "--->" would end the comment badly
    }
    return "<!--" + strText + "-->";
}

std::string LongName(long nBytes) {
    const std::string strName(static_cast<std::size_t>(nBytes), 'n');
    return "<" + strName + ">v</" + strName + ">";
}

std::string DeepNesting(long nLevels) {
    std::string strText;
    strText.reserve(static_cast<std::size_t>(nLevels) * 7);
    for (long i = 0; i < nLevels; ++i) {
        strText += "<a>";
    }
    for (long i = 0; i < nLevels; ++i) {
        strText += "</a>";
    }
    return strText;
}
}  // namespace

const HostileCase kHostileCases[] = {
    {"attributes in one tag", 100000, ManyAttributes},   {"children of one element", 1000000, ManyChildren},
    {"bytes of one element value", 50000000, LongValue}, {"bytes of one comment", 50000000, LongComment},
    {"bytes of one tag name", 10000000, LongName},       {"levels of nesting", 1000000, DeepNesting},
};
const std::size_t kHostileCaseCount = sizeof(kHostileCases) / sizeof(kHostileCases[0]);
