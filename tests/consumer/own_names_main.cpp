// SPDX-License-Identifier: MIT
// A host with classes of its own named as the platform types (CString, CFile,
// CArray and the exceptions) in the global namespace: built with
// ORVELTAG_NO_GLOBAL_NAMES, it uses the library through <OrvelTag.hpp> and
// through the handle interface, naming the platform types in namespace orvel.
// Exits 0 when every step gave what it must.
#include <OrvelTagDocument.h>

#include <OrvelTag.hpp>
#include <cstdio>
#include <cstring>
#include <type_traits>

class CString {
public:
    explicit CString(const char* psz) : m_psz(psz) {}
    const char* Text() const { return m_psz; }

private:
    const char* m_psz;
};
class CFile {};
template <class T>
class CArray {};
class CException {};
class CMemoryException : public CException {};
class CFileException : public CException {};

static_assert(!std::is_same<CString, orvel::CString>::value, "the global CString is the host's");

namespace {

bool Check(bool bGood, const char* pszWhat) {
    if (!bGood) {
        std::fprintf(stderr, "failed: %s\n", pszWhat);
    }
    return bGood;
}

bool ThroughTheLayer(const CString& strMarkup) {
    orvel::Document doc;
    if (!Check(static_cast<bool>(doc.load_string(strMarkup.Text())), "load_string")) {
        return false;
    }
    const orvel::Tag item = doc.root().child("list").child("item");
    return Check(item.attr("id") == "7", "attr") && Check(item.value() == "seven & more", "value");
}

bool ThroughHandles(const CString& strMarkup) {
    CVornBaseClass* pObject = nullptr;
    try {
        if (!Check(OrvelCreateInstance(CID_DOCUMENT, &pObject) == 1, "OrvelCreateInstance")) {
            return false;
        }
    } catch (orvel::CMemoryException* e) {
        e->Delete();
        return Check(false, "memory");
    }
    COrvelDocument1* pDoc = static_cast<COrvelDocument1*>(pObject);
    bool bGood = Check(pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM) == 1, "Initialize") &&
                 Check(pDoc->ReadString(strMarkup.Text()) == 1, "ReadString");
    orvel::CString strOut;
    bGood = bGood && Check(pDoc->WriteString(strOut) == 1, "WriteString") &&
            Check(std::strcmp(strOut, "<list><item id=\"7\">seven &amp; more</item></list>") == 0, "written");
    CVornErrorInfo info;
    bGood = bGood &&
            Check(pDoc->ReadString("<a>") == 0 && pDoc->GetVornErrorInfo(info) == 1, "a failed read") &&
            Check(info.strCode == "ECT110", "its code");
    pDoc->Release();
    return bGood;
}

}  // namespace

int main() {
    const CString strMarkup("<list><item id='7'> seven &amp; more </item></list>");
    const bool bLayer = ThroughTheLayer(strMarkup);
    const bool bHandles = ThroughHandles(strMarkup);
    const bool bVersion =
        Check(std::strcmp(OrvelTagVersion(), ORVELTAG_VERSION_STRING) == 0, "the library's version");
    return bLayer && bHandles && bVersion ? 0 : 1;
}
