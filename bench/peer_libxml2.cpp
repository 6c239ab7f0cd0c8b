// SPDX-License-Identifier: MIT
// libxml2's tree parser. It converts the document's declared encoding to
// UTF-8 on reading and back on writing; XML_PARSE_HUGE lifts its 10 MB limit
// on single text nodes.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

#include "peer.h"

namespace {
// Adapts libxml2 to the Peer interface around one owned xmlDoc pointer, which is null before a
// read and after a failed one. Reads store a new tree in it, Walk and the writers use it, and
// Reset frees it. WalkNode recurses over the tree and sums byte lengths through Length, which
// takes a null string as 0.
long long Length(const xmlChar* psz) {
    return psz == nullptr ? 0 : static_cast<long long>(std::strlen(reinterpret_cast<const char*>(psz)));
}

void WalkNode(const xmlNode* pNode, WalkCount& count) {
    for (const xmlNode* pChild = pNode->children; pChild != nullptr; pChild = pChild->next) {
        if (pChild->type != XML_ELEMENT_NODE) {
            continue;
        }
        ++count.nElements;
        count.nTextBytes += Length(pChild->name);
        // Attributes hang on a list of their own, apart from the element's children.
        for (const xmlAttr* pAttr = pChild->properties; pAttr != nullptr; pAttr = pAttr->next) {
            ++count.nAttributes;
            count.nTextBytes += Length(pAttr->name);
            // libxml2 keeps an attribute's value in child nodes, not in the attribute itself, and
            // an attribute may have no child at all.
            if (pAttr->children != nullptr) {
                count.nTextBytes += Length(pAttr->children->content);
            }
        }
        // Only text directly below this element is added here. Text deeper down is added when the
        // recursion reaches its own parent, so nothing is counted twice.
        for (const xmlNode* pText = pChild->children; pText != nullptr; pText = pText->next) {
            if (pText->type == XML_TEXT_NODE) {
                count.nTextBytes += Length(pText->content);
            }
        }
        WalkNode(pChild, count);
    }
}

// XML_PARSE_NONET keeps the parser from fetching anything over the network.
const int kParseOptions = XML_PARSE_HUGE | XML_PARSE_NONET;

class Libxml2Peer : public Peer {
public:
    Libxml2Peer() { xmlInitParser(); }
    ~Libxml2Peer() override { Reset(); }
    const char* Name() const override { return "libxml2"; }
    void Reset() override {
        if (m_pDocument != nullptr) {
            xmlFreeDoc(m_pDocument);
            m_pDocument = nullptr;
        }
    }
    bool ReadString(const char* pData, std::size_t nSize) override {
        // The pointer is overwritten without freeing what it held, so Reset must have run since
        // the last read.
        m_pDocument = xmlReadMemory(pData, static_cast<int>(nSize), nullptr, nullptr, kParseOptions);
        return m_pDocument != nullptr;
    }
    bool ReadFile(const char* pszPath) override {
        m_pDocument = xmlReadFile(pszPath, nullptr, kParseOptions);
        return m_pDocument != nullptr;
    }
    bool Walk(WalkCount& count) override {
        if (m_pDocument == nullptr) {
            return false;
        }
        // libxml2 lays out the leading fields of a document like those of a node, children
        // included, so the walk can start from the document and count the root element as its
        // child.
        WalkNode(reinterpret_cast<const xmlNode*>(m_pDocument), count);
        return true;
    }
    bool WriteString(std::size_t& nBytes) override {
        xmlChar* pText = nullptr;
        int nSize = 0;
        xmlDocDumpMemory(m_pDocument, &pText, &nSize);
        // The dump allocates the buffer with libxml2's allocator, so it has to go back through
        // xmlFree.
        xmlFree(pText);
        nBytes = static_cast<std::size_t>(nSize);
        return pText != nullptr;
    }
    // The last argument asks for indentation; the call returns -1 on failure.
    bool WriteFile(const char* pszPath) override { return xmlSaveFormatFile(pszPath, m_pDocument, 1) >= 0; }

private:
    xmlDoc* m_pDocument = nullptr;
};
}  // namespace

std::unique_ptr<Peer> MakeLibxml2Peer() {
    return std::make_unique<Libxml2Peer>();
}
