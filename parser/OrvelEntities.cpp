// The five predefined entities, converted in one pass in either direction.
// The result is that of replacing each entity in turn over the whole text
// (encoding "&" first, decoding "&amp;" last): no replacement can create a match
// for a later one, so one pass from the left gives the same text.
#include <cstring>

#include "OrvelDocument1.h"

namespace {
struct Entity {
    const char* pszText;
    int nLength;
    char ch;
};
const Entity kEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'},
};

void Decode(CString& strText) {
    const char* s = strText;
    const char* pEnd = s + strText.GetLength();
    const char* pAmp = static_cast<const char*>(std::memchr(s, '&', static_cast<std::size_t>(pEnd - s)));
    if (pAmp == nullptr) {
        return;
    }
    CString strOut;
    strOut.Reserve(strText.GetLength());
    const char* pDone = s;
    while (pAmp != nullptr) {
        strOut.Append(pDone, static_cast<int>(pAmp - pDone));
        pDone = pAmp + 1;
        char ch = '&';
        for (const Entity& entity : kEntities) {
            if (pEnd - pAmp >= entity.nLength && std::memcmp(pAmp, entity.pszText, entity.nLength) == 0) {
                ch = entity.ch;
                pDone = pAmp + entity.nLength;
                break;
            }
        }
        strOut += ch;
        pAmp = static_cast<const char*>(std::memchr(pDone, '&', static_cast<std::size_t>(pEnd - pDone)));
    }
    strOut.Append(pDone, static_cast<int>(pEnd - pDone));
    strText = static_cast<CString&&>(strOut);
}

// For each byte, 1 + the row of its entity, or 0.
struct EncodeTable {
    unsigned char aRow[256];
    EncodeTable() : aRow() {
        for (int i = 0; i < 5; ++i) {
            aRow[static_cast<unsigned char>(kEntities[i].ch)] = static_cast<unsigned char>(i + 1);
        }
    }
};
const EncodeTable g_encode;

const Entity* EntityOf(char ch) {
    unsigned nRow = g_encode.aRow[static_cast<unsigned char>(ch)];
    return nRow == 0 ? nullptr : &kEntities[nRow - 1];
}

void Encode(CString& strText) {
    const char* s = strText;
    const int n = strText.GetLength();
    const unsigned char* aRow = g_encode.aRow;
    int i = 0;
    while (i + 4 <= n &&
           !(aRow[static_cast<unsigned char>(s[i])] | aRow[static_cast<unsigned char>(s[i + 1])] |
             aRow[static_cast<unsigned char>(s[i + 2])] | aRow[static_cast<unsigned char>(s[i + 3])])) {
        i += 4;
    }
    while (i < n && aRow[static_cast<unsigned char>(s[i])] == 0) {
        ++i;
    }
    if (i == n) {
        return;
    }
    CString strOut;
    strOut.Reserve(n + 16);
    int nDone = 0;
    for (; i < n; ++i) {
        const Entity* pEntity = EntityOf(s[i]);
        if (pEntity != nullptr) {
            strOut.Append(s + nDone, i - nDone);
            strOut.Append(pEntity->pszText, pEntity->nLength);
            nDone = i + 1;
        }
    }
    strOut.Append(s + nDone, n - nDone);
    strText = static_cast<CString&&>(strOut);
}
}  // namespace

int COrvelDocument1::ReplacePredefinedEntities(CString& strText, int nDirection) {
    if (nDirection != 0) {
        Decode(strText);
    } else {
        Encode(strText);
    }
    return 1;
}
