#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel::Data {

// One element of a source file as a tree: attributes in the order written, child elements in
// document order. Text is UTF-8.
struct XmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlNode> children;
    int line = 0;

    // The value of the attribute, or nullptr when the element has none by that name.
    const std::string* Find(std::string_view attribute) const {
        for (const auto& [key, value] : attributes) {
            if (key == attribute)
                return &value;
        }
        return nullptr;
    }
    std::string Get(std::string_view attribute, std::string_view fallback = {}) const {
        const std::string* value = Find(attribute);
        return value != nullptr ? *value : std::string(fallback);
    }
};

} // namespace Orvel::Data
