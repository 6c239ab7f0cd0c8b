// SPDX-License-Identifier: MIT
// RapidXML: parses in place, so a read copies the input into a buffer of its
// own first (the copy is part of the read); default flags (entities decoded).
#include <fstream>
#include <iterator>
#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>
#include <rapidxml/rapidxml_utils.hpp>
#include <string>
#include <vector>

#include "peer.h"

namespace {
// Adapts RapidXML to the Peer interface. The parser works inside the text it is given and its tree
// points into that text, so the peer keeps the buffer next to the document: m_text for a string,
// m_pFile for a file. Both must stay unchanged while the tree is in use, and Reset drops the tree
// and then both buffers. WalkNode counts by recursion, using the lengths stored in the nodes.
void WalkNode(const rapidxml::xml_node<>* pNode, WalkCount& count) {
    for (const rapidxml::xml_node<>* pChild = pNode->first_node(); pChild != nullptr;
         pChild = pChild->next_sibling()) {
        if (pChild->type() != rapidxml::node_element) {
            continue;
        }
        ++count.nElements;
        count.nTextBytes += static_cast<long long>(pChild->name_size());
        for (const rapidxml::xml_attribute<>* pAttr = pChild->first_attribute(); pAttr != nullptr;
             pAttr = pAttr->next_attribute()) {
            ++count.nAttributes;
            count.nTextBytes += static_cast<long long>(pAttr->name_size() + pAttr->value_size());
        }
        count.nTextBytes += static_cast<long long>(pChild->value_size());
        WalkNode(pChild, count);
    }
}

class RapidxmlPeer : public Peer {
public:
    const char* Name() const override { return "RapidXML"; }
    void Reset() override {
        m_pDocument = std::make_unique<rapidxml::xml_document<>>();
        // Swapping with an empty temporary gives the memory back; clear() would keep the capacity
        // for the next read.
        std::vector<char>().swap(m_text);
        m_pFile.reset();
    }
    bool ReadString(const char* pData, std::size_t nSize) override {
        // The extra byte copies the terminating zero, which the parser needs to find the end: 5
        // bytes of markup fill a buffer of 6.
        m_text.assign(pData, pData + nSize + 1);
        return Parse(m_text.data());
    }
    bool ReadFile(const char* pszPath) override {
        // rapidxml::file loads the whole file in its constructor and throws when it cannot be
        // opened. The exception becomes the false that the interface expects.
        try {
            m_pFile = std::make_unique<rapidxml::file<>>(pszPath);
        } catch (const std::exception&) {
            return false;
        }
        return Parse(m_pFile->data());
    }
    bool Walk(WalkCount& count) override {
        WalkNode(m_pDocument.get(), count);
        return true;
    }
    bool WriteString(std::size_t& nBytes) override {
        std::string strOut;
        rapidxml::print(std::back_inserter(strOut), *m_pDocument, rapidxml::print_no_indenting);
        nBytes = strOut.size();
        return true;
    }
    bool WriteFile(const char* pszPath) override {
        std::ofstream out(pszPath, std::ios::binary);
        // The ostream reference selects the print overload for streams. Passed as an ofstream, the
        // argument would match the overload for output iterators better.
        std::ostream& stream = out;
        rapidxml::print(stream, *m_pDocument);  // indents with tabs, its only indentation
        // Closing flushes the last bytes, so the stream is tested only afterwards; a failed flush
        // then makes the result false.
        out.close();
        return static_cast<bool>(out);
    }

private:
    // Shared end of both reads. It modifies pText in place, which is why callers pass a buffer
    // that this object owns.
    bool Parse(char* pText) {
        try {
            m_pDocument->parse<rapidxml::parse_default>(pText);
        } catch (const rapidxml::parse_error&) {
            return false;
        }
        return true;
    }

    std::unique_ptr<rapidxml::xml_document<>> m_pDocument = std::make_unique<rapidxml::xml_document<>>();
    std::vector<char> m_text;                   // the text of a string read
    std::unique_ptr<rapidxml::file<>> m_pFile;  // the text of a file read
};
}  // namespace

std::unique_ptr<Peer> MakeRapidxmlPeer() {
    return std::make_unique<RapidxmlPeer>();
}
