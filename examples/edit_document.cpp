// SPDX-License-Identifier: MIT
// A host edits a document through the C++ face: loads it, finds a tag,
// inserts and removes children, sets typed values and saves the result.
#include <OrvelTag.hpp>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    OrvelSetCodePage(ORVEL_CP_UTF8);  // this example's texts are UTF-8
    const std::string strOut = argc > 1 ? argv[1] : "edited.xml";
    orvel::Document doc;
    if (orvel::Result r = doc.load_string("<config><server host='a' port='80'/><old/><limits/></config>");
        !r) {
        std::printf("%s %s\n", r.code().c_str(), r.message_en().c_str());
        return 1;
    }
    const orvel::Tag config = doc.root().child("config");
    const orvel::Tag server = config.child("server");
    server.set_attr("port", server.attr_as<int>("port", 0) + 8000);  // 8080
    server.set_attr("secure", true);
    config.remove_child(config.child("old"));
    const orvel::Tag limits = config.child("limits");
    limits.append("ratio").set_value(0.75);
    config.insert_before(limits, " edited ", "", orvel::Kind::comment);  // a comment's text is its name
    if (!config.append("bad name")) {
        std::printf("refused: a name with a space\n");
    }
    for (const auto& [name, value] : server.attrs()) {
        std::printf("%.*s=%.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(value.size()),
                    value.data());
    }
    std::printf("%s\n", doc.to_string().c_str());
    if (orvel::Result r = doc.save_file(strOut); !r) {
        std::printf("%s %s\n", r.code().c_str(), r.message_en().c_str());
        return 1;
    }
    return 0;
}
