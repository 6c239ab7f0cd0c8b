#include "ReadBack.h"

#include "TagWalk.h"

namespace {
// Where a walk of whole characters from the start of the text ends: past its
// end when the last lead byte has no second byte. pLast: the last character's start.
int WalkEnd(const CString& str, int* pLast) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(str.GetString());
    const int nLength = str.GetLength();
    int i = 0;
    while (i < nLength) {
        *pLast = i;
        i += OrvelIsLeadByte(p[i]) ? 2 : 1;
    }
    return i;
}

bool EndsInsideCharacter(const CString& str) {
    int nLast = 0;
    return WalkEnd(str, &nLast) > str.GetLength();
}

bool EndsWithOwnSlash(const CString& str) {
    int nLast = 0;
    return WalkEnd(str, &nLast) == str.GetLength() && !str.IsEmpty() && str[nLast] == '/';
}

// Why the tag's written markup would not read back; null when it would.
const char* WhyNotReadBack(COrvelTag1& tag) {
    const ORVEL_TAGMODE eMode = tag.GetTagMode();
    if (eMode == ORVEL_TAGMODE_COMMENT) {
        return nullptr;
    }
    const int nAttrs = tag.GetAttrCount();
    for (int i = 0; i < nAttrs; ++i) {
        CString strName;
        CString strValue;
        if (tag.GetAttr(i, strName, strValue) &&
            (EndsInsideCharacter(strName) || EndsInsideCharacter(strValue))) {
            return "an attribute ends in the first byte of a double-byte character";
        }
    }
    if (eMode != ORVEL_TAGMODE_NORMAL) {
        return nullptr;
    }
    const bool bHasChildren = tag.GetTagCount(nullptr) > 0;
    const CString strValue = tag.GetValue();
    if (!bHasChildren && EndsInsideCharacter(strValue)) {
        return "its text ends in the first byte of a double-byte character once trimmed";
    }
    if ((bHasChildren || !strValue.IsEmpty()) && nAttrs == 0 && EndsWithOwnSlash(tag.GetName())) {
        return "its name ends in \"/\", so its start tag reads as an empty tag";
    }
    return nullptr;
}
}  // namespace

stReadBackFinding FindUnreadableWrites(COrvelTag1& root) {
    stReadBackFinding finding;
    CTagWalk walk(root);
    while (walk.Next()) {
        const char* pszWhy = WhyNotReadBack(walk.Tag());
        if (pszWhy == nullptr) {
            continue;
        }
        if (finding.nCount++ == 0) {
            const CString strName = walk.Tag().GetName();
            finding.strFirstName.assign(strName.GetString(), static_cast<std::size_t>(strName.GetLength()));
            finding.pszWhy = pszWhy;
        }
    }
    return finding;
}
