// SPDX-License-Identifier: MIT
// The compile-cost probe: a typical host file against <OrvelTag.hpp>, doing
// what pugixml_host.cpp does with pugixml: load, walk, query and build.
#include <OrvelTag.hpp>
#include <cstdio>
#include <string>

// Every element's name, attributes and value, depth first.
static long long Walk(const orvel::Tag& tag) {
    long long nBytes = 0;
    for (const orvel::Tag& child : tag.children()) {
        nBytes += static_cast<long long>(child.name_view().size() + child.value_view().size());
        for (const auto& [name, value] : child.attrs()) {
            nBytes += static_cast<long long>(name.size() + value.size());
        }
        nBytes += Walk(child);
    }
    return nBytes;
}

int main() {
    orvel::Document doc;
    if (orvel::Result r =
            doc.load_string("<catalog><book id='1' price='9.5'><title>A</title></book></catalog>");
        !r) {
        std::printf("%s %s\n", r.code().c_str(), r.message_en().c_str());
        return 1;
    }
    std::printf("%lld bytes\n", Walk(doc.root()));
    const orvel::Tag catalog = doc.root().child("catalog");
    for (const orvel::Tag& book : catalog.children("book")) {
        std::printf("%s %g %s\n", book.attr("id").c_str(), book.attr_as<double>("price", 0.0),
                    book.child("title").value().c_str());
    }
    orvel::Document out;
    const orvel::Tag list = out.root().append("list");
    list.set_attr("owner", "me");
    for (int i = 0; i < 3; ++i) {
        list.append("item", "value").set_attr("id", i);
    }
    std::printf("%s\n", out.to_string().c_str());
    return out.save_file("out.xml") ? 0 : 1;
}
