// SPDX-License-Identifier: MIT
// A host written with the C++ layer: reads a list, reads an attribute and a
// value, adds an item and writes the document to a string and to a file.
#include <OrvelTag.hpp>
#include <cstdio>

int main() {
    // Names compared exactly; orvel::Document doc(orvel::NameMatch::no_case) compares them without regard to
    // case.
    orvel::Document doc;
    if (orvel::Result result = doc.load_string("<list id='a&amp;b'><item>x</item></list>"); !result) {
        std::printf("%lld:%lld: %s %s\n", result.line(), result.column(), result.code().c_str(),
                    result.message_utf8().c_str());
        return 1;
    }

    const orvel::Tag list = doc.root().child("list");  // the root stands for the document itself
    std::printf("id: %s\n", list.attr("id").c_str());  // "a&b"
    list.append("item", "y");                          // edit through the tag
    for (const orvel::Tag& item : list.children("item")) {
        std::printf("item: %s\n", item.value().c_str());
    }

    std::printf("%s\n", doc.to_string().c_str());         // one line
    if (!doc.save_file("out.xml", orvel::LineEnd::lf)) {  // four spaces a level
        return 1;
    }
    return 0;  // the document and its tags give back their references themselves
}
