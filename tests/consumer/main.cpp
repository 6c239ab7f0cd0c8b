// SPDX-License-Identifier: MIT
// A host of the installed library: reads markup from a string, prints one
// element's attribute and value, then the code of a failed read, then the kind
// of library its build flags (from the package) say it links.
#include <OrvelTagDocument.h>

#include <cstdio>

int main() {
    CVornBaseClass* pObject = nullptr;
    if (!OrvelCreateInstance(CID_DOCUMENT, &pObject)) {
        return 1;
    }
    COrvelDocument1* pDoc = static_cast<COrvelDocument1*>(pObject);
    int nExit = 1;
    COrvelTag1* pRoot = nullptr;
    if (pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM) &&
        pDoc->ReadString("<list><item id='7'> seven &amp; more </item></list>") && pDoc->GetRootTag(&pRoot)) {
        COrvelTag1* pList = nullptr;
        COrvelTag1* pItem = nullptr;
        if (pRoot->GetTag("list", &pList) && pList->GetTag("item", 0, &pItem)) {
            std::printf("item %s: %s\n", static_cast<const char*>(pItem->GetAttr("id")),
                        static_cast<const char*>(pItem->GetValue()));
            pItem->Release();
            nExit = 0;
        }
        if (pList != nullptr) {
            pList->Release();
        }
        pRoot->Release();
    }
    CVornErrorInfo info;
    if (!pDoc->ReadString("<a>") && pDoc->GetVornErrorInfo(info)) {
        std::printf("error %s\n", static_cast<const char*>(info.strCode));
    }
    pDoc->Release();
#if defined(ORVELTAG_STATIC)
    std::printf("static library\n");
#else
    std::printf("shared library\n");
#endif
    return nExit;
}
