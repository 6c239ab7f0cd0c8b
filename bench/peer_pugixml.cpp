// SPDX-License-Identifier: MIT
// pugixml with its default parse options (entities decoded, end of lines
// normalized, white-space-only text dropped).
#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "peer.h"

namespace {
// Adapts pugixml to the Peer interface around one document object that Reset replaces as a whole.
// WalkNode counts the tree by recursion, and StringWriter collects what the library serializes, so
// that WriteString can report its size. The library may deliver its output in several pieces, so
// each one is appended.
struct StringWriter : pugi::xml_writer {
    std::string strOut;
    void write(const void* pData, std::size_t nSize) override {
        strOut.append(static_cast<const char*>(pData), nSize);
    }
};

// Nodes are light handles and are passed by value. An empty handle converts to false, which ends
// both loops.
void WalkNode(pugi::xml_node node, WalkCount& count) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        ++count.nElements;
        // pugixml returns an empty string, not null, for a missing name or value, so strlen needs
        // no check.
        count.nTextBytes += static_cast<long long>(std::strlen(child.name()));
        for (pugi::xml_attribute attr = child.first_attribute(); attr; attr = attr.next_attribute()) {
            ++count.nAttributes;
            count.nTextBytes += static_cast<long long>(std::strlen(attr.name()) + std::strlen(attr.value()));
        }
        // This is the value of the first text child only; text that follows a nested element is
        // not added.
        count.nTextBytes += static_cast<long long>(std::strlen(child.child_value()));
        WalkNode(child, count);
    }
}

class PugixmlPeer : public Peer {
public:
    const char* Name() const override { return "pugixml"; }
    void Reset() override { m_pDocument = std::make_unique<pugi::xml_document>(); }
    bool ReadString(const char* pData, std::size_t nSize) override {
        return static_cast<bool>(m_pDocument->load_buffer(pData, nSize));
    }
    bool ReadFile(const char* pszPath) override { return static_cast<bool>(m_pDocument->load_file(pszPath)); }
    bool Walk(WalkCount& count) override {
        WalkNode(*m_pDocument, count);
        return true;
    }
    bool WriteString(std::size_t& nBytes) override {
        StringWriter writer;
        // format_raw leaves out indentation and line breaks, so the size is that of the compact
        // form.
        m_pDocument->save(writer, "", pugi::format_raw);
        nBytes = writer.strOut.size();
        return true;
    }
    bool WriteFile(const char* pszPath) override { return m_pDocument->save_file(pszPath, "    "); }

private:
    // Created at once, so the other methods have a document even before the first Reset.
    std::unique_ptr<pugi::xml_document> m_pDocument = std::make_unique<pugi::xml_document>();
};
}  // namespace

std::unique_ptr<Peer> MakePugixmlPeer() {
    return std::make_unique<PugixmlPeer>();
}
