#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvel::Data {

// One object node of a layout: what the description data stores of it.
struct LayoutNode {
    std::string name;
    std::int32_t typeCode = 1;
    // Corners top-left, top-right, bottom-right, bottom-left as x, y pairs.
    std::array<float, 8> quad{};
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<LayoutNode> children;
    // Where the node was written, for messages.
    std::string source;

    // The value of the last property with the key (a later one wins), or nullptr.
    const std::string* Property(const std::string& key) const {
        const std::string* found = nullptr;
        for (const auto& [k, v] : properties) {
            if (k == key)
                found = &v;
        }
        return found;
    }
};

struct Layout {
    std::string name;
    LayoutNode root;
};

// One image resource of the resource list.
struct ResourceRecord {
    std::string key;
    std::string path;
    bool preload = false;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::string source;
};

// The whole description data: layouts in file order, then the resource list.
struct DescriptionData {
    std::vector<Layout> layouts;
    std::vector<ResourceRecord> resources;

    const Layout* FindLayout(const std::string& name) const {
        for (const Layout& layout : layouts) {
            if (layout.name == name)
                return &layout;
        }
        return nullptr;
    }
};

} // namespace Orvel::Data
