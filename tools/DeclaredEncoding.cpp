// SPDX-License-Identifier: MIT
#include "DeclaredEncoding.h"

#include <OrvelTagDocument.h>

#include <algorithm>
#include <cstring>

#include "InputFile.h"

namespace {
// A declaration longer than this is not looked at.
const std::size_t kHeadBytes = 4096;
}  // namespace

bool FindDeclaredEncoding(const char* pData, std::size_t nLength, std::string& strName) {
    // The library reads the text up to the first "?>": a declaration there is
    // its first tag, a control tag named xml.
    const char* const pEnd = pData + nLength;
    static const char kEnd[] = "?>";
    const char* pClose = std::search(pData, pEnd, kEnd, kEnd + 2);
    if (pClose == pEnd) {
        return false;
    }
    COrvelDocument1 doc;
    COrvelTag1* pRoot = nullptr;
    if (!doc.Initialize(0, ORVEL_SPACEMODE_TRIM) ||
        !doc.ReadBytes(pData, static_cast<std::size_t>(pClose + 2 - pData)) || !doc.GetRootTag(&pRoot)) {
        return false;
    }
    bool bFound = false;
    COrvelTag1* pFirst = nullptr;
    if (pRoot->GetTag(0, &pFirst)) {
        bFound = pFirst->GetTagMode() == ORVEL_TAGMODE_CONTROL &&
                 std::strcmp(pFirst->GetName(), "xml") == 0 && pFirst->IsAttrExist("encoding") != 0;
        if (bFound) {
            const CString strEncoding = pFirst->GetAttr("encoding");
            strName.assign(strEncoding.GetString(), static_cast<std::size_t>(strEncoding.GetLength()));
        }
        pFirst->Release();
    }
    pRoot->Release();
    return bFound;
}

bool FindDeclaredEncodingOfInput(const CInputFile& file, std::string& strName) {
    char aHead[kHeadBytes];
    const long long nRead = ReadInputBytes(file, 0, aHead, sizeof(aHead));
    return nRead > 0 && FindDeclaredEncoding(aHead, static_cast<std::size_t>(nRead), strName);
}
