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
    const int n = strText.GetLength();
    const char* pAmp =
        static_cast<const char*>(std::memchr(strText.GetString(), '&', static_cast<std::size_t>(n)));
    if (pAmp == nullptr) {
        return;
    }
    // Decoding only shortens the text: it is rewritten in place, front to back.
    char* s = strText.GetBuffer(n);
    const char* pEnd = s + n;
    const char* pRead = s + (pAmp - strText.GetString());
    char* pWrite = s + (pAmp - strText.GetString());
    while (pRead < pEnd) {
        if (*pRead != '&') {
            *pWrite++ = *pRead++;
            continue;
        }
        char ch = '&';
        int nLength = 1;
        for (const Entity& entity : kEntities) {
            if (pEnd - pRead >= entity.nLength && std::memcmp(pRead, entity.pszText, entity.nLength) == 0) {
                ch = entity.ch;
                nLength = entity.nLength;
                break;
            }
        }
        *pWrite++ = ch;
        pRead += nLength;
    }
    strText.ReleaseBuffer(static_cast<int>(pWrite - s));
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

void Encode(CString& strText) {
    const unsigned char* aRow = g_encode.aRow;
    const char* s = strText;
    const int n = strText.GetLength();
    int i = 0;
    while (i + 4 <= n &&
           !(aRow[static_cast<unsigned char>(s[i])] | aRow[static_cast<unsigned char>(s[i + 1])] |
             aRow[static_cast<unsigned char>(s[i + 2])] | aRow[static_cast<unsigned char>(s[i + 3])])) {
        i += 4;  // most values hold none of the five characters
    }
    int nGrowth = 0;
    for (; i < n; ++i) {
        unsigned nRow = aRow[static_cast<unsigned char>(s[i])];
        if (nRow != 0) {
            nGrowth += kEntities[nRow - 1].nLength - 1;
        }
    }
    if (nGrowth == 0) {
        return;
    }
    // Encoding only lengthens the text: it is rewritten in place, back to front.
    char* pBuffer = strText.GetBuffer(n + nGrowth);
    char* pWrite = pBuffer + n + nGrowth;
    for (const char* pRead = pBuffer + n; pRead > pBuffer;) {
        char ch = *--pRead;
        unsigned nRow = aRow[static_cast<unsigned char>(ch)];
        if (nRow == 0) {
            *--pWrite = ch;
        } else {
            const Entity& entity = kEntities[nRow - 1];
            pWrite -= entity.nLength;
            std::memcpy(pWrite, entity.pszText, static_cast<std::size_t>(entity.nLength));
        }
    }
    strText.ReleaseBuffer(n + nGrowth);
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
