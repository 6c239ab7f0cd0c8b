// SPDX-License-Identifier: MIT
#include "CodePages.h"

#include <cstring>
#include <string>

namespace {
// Finds a row of one constant table by number or by name; the pointers handed out stay valid for
// the whole run. The alias lists must be in lower case, since SameNoCase folds only the text it is
// given, and must end in nullptr, where the lookup stops.
const char* const kShiftJisNames[] = {"shift_jis", "shift-jis",  "sjis",  "x-sjis",   "windows-31j", "cp932",
                                      "ms_kanji",  "csshiftjis", "ms932", "us-ascii", nullptr};
const char* const kGbkNames[] = {"gbk", "cp936", "gb2312", "ms936", "windows-936", "csgb2312", nullptr};
const char* const kKoreanNames[] = {"euc-kr",      "cp949",   "ks_c_5601-1987", "uhc",
                                    "windows-949", "cseuckr", nullptr};
const char* const kBig5Names[] = {"big5", "cp950", "csbig5", "x-x-big5", nullptr};
const char* const kUtf8Names[] = {"utf-8", "utf8", nullptr};

// US-ASCII is read as Shift_JIS, of which it is a part.
const stCodePage kCodePages[] = {
    {932, "Shift_JIS", "CP932", kShiftJisNames}, {936, "GBK", "CP936", kGbkNames},
    {949, "EUC-KR", "CP949", kKoreanNames},      {950, "Big5", "CP950", kBig5Names},
    {65001, "UTF-8", "UTF-8", kUtf8Names},
};

// The lengths are compared first because pData need not end in a zero byte; the loop then stays
// inside both texts.
bool SameNoCase(const char* pData, std::size_t nLength, const char* pszName) {
    if (std::strlen(pszName) != nLength) {
        return false;
    }
    for (std::size_t i = 0; i < nLength; ++i) {
        char c = pData[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != pszName[i]) {
            return false;
        }
    }
    return true;
}
}  // namespace

const stCodePage* FindCodePage(int nNumber) {
    for (const stCodePage& codePage : kCodePages) {
        if (codePage.nNumber == nNumber) {
            return &codePage;
        }
    }
    return nullptr;
}

const stCodePage* FindCodePage(const char* pData, std::size_t nLength) {
    for (const stCodePage& codePage : kCodePages) {
        // The number must match digit for digit: "932" is found, "0932" is not.
        if (std::to_string(codePage.nNumber) == std::string(pData, nLength)) {
            return &codePage;
        }
        // pszDeclared is not compared, so a declared name needs an alias too: "Shift_JIS" is found
        // through "shift_jis".
        for (const char* const* ppAlias = codePage.ppAliases; *ppAlias != nullptr; ++ppAlias) {
            if (SameNoCase(pData, nLength, *ppAlias)) {
                return &codePage;
            }
        }
    }
    return nullptr;
}
