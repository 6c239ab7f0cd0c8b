// SPDX-License-Identifier: MIT
// The same host as main.cpp, written with the C++ layer and nothing else.
#include <OrvelTag.hpp>
#include <cstdio>

int main() {
    orvel::Document doc;
    if (!doc.load_string("<list><item id='7'> seven &amp; more </item></list>")) {
        return 1;
    }
    const orvel::Tag item = doc.root().child("list").child("item");
    if (!item) {
        return 1;
    }
    std::printf("item %s: %s\n", item.attr("id").c_str(), item.value().c_str());
    if (const orvel::Result result = doc.load_string("<a>"); !result) {
        std::printf("error %s\n", result.code().c_str());
    }
    return 0;
}
