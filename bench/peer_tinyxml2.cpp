// SPDX-License-Identifier: MIT
// tinyxml2 with its defaults (white space preserved, entities decoded).
#include <tinyxml2.h>

#include <cstring>

#include "peer.h"

namespace {
// Adapts tinyxml2 to the Peer interface around one document object, replaced as a whole by Reset
// and used by all other operations. WalkNode recurses with the library's element-only iteration,
// so comments and text nodes need no type test.
void WalkNode(const tinyxml2::XMLNode* pNode, WalkCount& count) {
    for (const tinyxml2::XMLElement* pChild = pNode->FirstChildElement(); pChild != nullptr;
         pChild = pChild->NextSiblingElement()) {
        ++count.nElements;
        count.nTextBytes += static_cast<long long>(std::strlen(pChild->Name()));
        for (const tinyxml2::XMLAttribute* pAttr = pChild->FirstAttribute(); pAttr != nullptr;
             pAttr = pAttr->Next()) {
            ++count.nAttributes;
            count.nTextBytes +=
                static_cast<long long>(std::strlen(pAttr->Name()) + std::strlen(pAttr->Value()));
        }
        // GetText returns null when the element does not begin with text, for example when it is
        // empty; that adds 0.
        const char* pszText = pChild->GetText();
        count.nTextBytes += pszText == nullptr ? 0 : static_cast<long long>(std::strlen(pszText));
        WalkNode(pChild, count);
    }
}

class Tinyxml2Peer : public Peer {
public:
    const char* Name() const override { return "tinyxml2"; }
    void Reset() override { m_pDocument = std::make_unique<tinyxml2::XMLDocument>(); }
    bool ReadString(const char* pData, std::size_t nSize) override {
        // Parse works on a copy the library makes, so pData stays as it was and need not outlive
        // the call.
        return m_pDocument->Parse(pData, nSize) == tinyxml2::XML_SUCCESS;
    }
    bool ReadFile(const char* pszPath) override {
        return m_pDocument->LoadFile(pszPath) == tinyxml2::XML_SUCCESS;
    }
    bool Walk(WalkCount& count) override {
        WalkNode(m_pDocument.get(), count);
        return true;
    }
    bool WriteString(std::size_t& nBytes) override {
        // Without a file the printer writes to its own memory, and true selects the compact form.
        tinyxml2::XMLPrinter printer(nullptr, true);
        m_pDocument->Print(&printer);
        // CStrSize includes the terminating zero, so 11 means 10 bytes of markup.
        nBytes = static_cast<std::size_t>(printer.CStrSize() - 1);
        return true;
    }
    bool WriteFile(const char* pszPath) override {
        // SaveFile is left at its default, which is the indented form, unlike WriteString.
        return m_pDocument->SaveFile(pszPath) == tinyxml2::XML_SUCCESS;
    }

private:
    // Held by pointer because an XMLDocument cannot be copied or assigned; Reset swaps in a new
    // object instead.
    std::unique_ptr<tinyxml2::XMLDocument> m_pDocument = std::make_unique<tinyxml2::XMLDocument>();
};
}  // namespace

std::unique_ptr<Peer> MakeTinyxml2Peer() {
    return std::make_unique<Tinyxml2Peer>();
}
