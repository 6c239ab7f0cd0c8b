// SPDX-License-Identifier: MIT
// A host builds a small tree through tag handles, prints it as markup, reads
// it back and walks it.
#include <OrvelTagDocument.h>

#include <cstdio>

int main() {
    OrvelSetCodePage(ORVEL_CP_UTF8);  // this example's texts are UTF-8
    CVornBaseClass* pObject = nullptr;
    if (!OrvelCreateInstance(CID_DOCUMENT, &pObject)) {
        return 1;
    }
    COrvelDocument1* pDoc = static_cast<COrvelDocument1*>(pObject);
    pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);

    COrvelTag1* pRoot = nullptr;
    pDoc->GetRootTag(&pRoot);
    pRoot->AddTag("xml", nullptr, ORVEL_TAGMODE_CONTROL);
    COrvelTag1* pList = nullptr;
    pRoot->AddTag("list", &pList);
    pList->SetAttr("owner", "Tom & Jerry");
    for (int i = 0; i < 3; ++i) {
        COrvelTag1* pItem = nullptr;
        pList->AddTag("item", &pItem);
        char szId[16];
        std::snprintf(szId, sizeof(szId), "%d", i + 1);
        pItem->SetAttr("id", szId);
        pItem->SetValue(i == 1 ? "x < y" : "value");
        pItem->Release();
    }
    pList->Release();

    CString strMarkup;
    pDoc->WriteString(strMarkup);
    std::printf("%s\n", static_cast<const char*>(strMarkup));

    // Read the markup into a fresh tree and walk it by name.
    pRoot->Release();
    pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
    if (!pDoc->ReadString(strMarkup)) {
        CVornErrorInfo info;
        pDoc->GetVornErrorInfo(info);
        std::printf("error %s: %s\n", static_cast<const char*>(info.strCode),
                    static_cast<const char*>(info.strMessage));
        pDoc->Release();
        return 1;
    }
    pDoc->GetRootTag(&pRoot);
    COrvelTag1* pRead = nullptr;
    if (pRoot->GetTag("list", &pRead)) {
        std::printf("list owner: %s\n", static_cast<const char*>(pRead->GetAttr("owner")));
        for (int i = 0; i < pRead->GetTagCount("item"); ++i) {
            std::printf("item %d: %s\n", i, static_cast<const char*>(pRead->GetTagValue("item", i)));
        }
        pRead->Release();
    }
    pRoot->Release();
    pDoc->Release();
    return 0;
}
