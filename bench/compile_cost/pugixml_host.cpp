// SPDX-License-Identifier: MIT
// The compile-cost probe: a typical host file against <pugixml.hpp>, doing
// what orveltag_host.cpp does with OrvelTag: load, walk, query and build.
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <string>

// Every element's name, attributes and value, depth first.
static long long Walk(const pugi::xml_node& node) {
    long long nBytes = 0;
    for (const pugi::xml_node& child : node.children()) {
        nBytes += static_cast<long long>(std::strlen(child.name()) + std::strlen(child.child_value()));
        for (const pugi::xml_attribute& attr : child.attributes()) {
            nBytes += static_cast<long long>(std::strlen(attr.name()) + std::strlen(attr.value()));
        }
        nBytes += Walk(child);
    }
    return nBytes;
}

// Appends the markup to a string, as Document::to_string gives it.
struct StringWriter : pugi::xml_writer {
    std::string strOut;
    void write(const void* pData, size_t nSize) override {
        strOut.append(static_cast<const char*>(pData), nSize);
    }
};

int main() {
    pugi::xml_document doc;
    if (pugi::xml_parse_result r =
            doc.load_string("<catalog><book id='1' price='9.5'><title>A</title></book></catalog>");
        !r) {
        std::printf("%d %s\n", static_cast<int>(r.status), r.description());
        return 1;
    }
    std::printf("%lld bytes\n", Walk(doc));
    const pugi::xml_node catalog = doc.child("catalog");
    for (const pugi::xml_node& book : catalog.children("book")) {
        std::printf("%s %g %s\n", book.attribute("id").value(), book.attribute("price").as_double(0.0),
                    book.child("title").child_value());
    }
    pugi::xml_document out;
    pugi::xml_node list = out.append_child("list");
    list.append_attribute("owner").set_value("me");
    for (int i = 0; i < 3; ++i) {
        pugi::xml_node item = list.append_child("item");
        item.append_child(pugi::node_pcdata).set_value("value");
        item.append_attribute("id").set_value(i);
    }
    StringWriter writer;
    out.save(writer, "", pugi::format_raw);
    std::printf("%s\n", writer.strOut.c_str());
    return out.save_file("out.xml") ? 0 : 1;
}
