// SPDX-License-Identifier: MIT
// OrvelTag through its C++ layer (OrvelTag.hpp): the same library as the
// OrvelTag rows, to show what the layer adds to each operation.
#include <OrvelTag.hpp>

#include "peer.h"

namespace {
// The walk of peer_orveltag.cpp's WalkTag, through ranges and views of the tree's texts.
void WalkTag(const orvel::Tag& tag, WalkCount& count) {
    for (const orvel::Tag& child : tag.children()) {
        if (child.kind() != orvel::Kind::element) {
            continue;
        }
        ++count.nElements;
        count.nTextBytes += static_cast<long long>(child.name_view().size());
        for (const auto& [name, value] : child.attrs()) {
            ++count.nAttributes;
            count.nTextBytes += static_cast<long long>(name.size() + value.size());
        }
        count.nTextBytes += static_cast<long long>(child.value_view().size());
        WalkTag(child, count);
    }
}

class OrvelTagLayerPeer : public Peer {
public:
    const char* Name() const override { return "OrvelTag C++"; }
    void Reset() override {
        { orvel::Document released = std::move(m_document); }  // the old tree goes before the new one is made
        m_document = orvel::Document();
    }
    bool ReadString(const char* pData, std::size_t) override {
        return static_cast<bool>(m_document.load_string(pData));
    }
    bool ReadFile(const char* pszPath) override { return static_cast<bool>(m_document.load_file(pszPath)); }
    bool Walk(WalkCount& count) override {
        WalkTag(m_document.root(), count);
        return true;
    }
    bool WriteString(std::size_t& nBytes) override {
        std::string strOut;
        const bool bOk = static_cast<bool>(m_document.save_string(strOut));
        nBytes = strOut.size();
        return bOk;
    }
    bool WriteFile(const char* pszPath) override {
        return static_cast<bool>(m_document.save_file(pszPath, orvel::LineEnd::lf));
    }

private:
    orvel::Document m_document;
};
}  // namespace

std::unique_ptr<Peer> MakeOrvelTagLayerPeer() {
    return std::make_unique<OrvelTagLayerPeer>();
}
