/*
 * Builds a description file in memory from plain structs, so tests can make good and damaged files
 * without a binary sample. BuildDescription leaves room for the header, appends one block per
 * layout, then the index and the resource list, and writes the header last, when the offsets are
 * known. The Put functions append to one growing byte vector, so the order of the calls is the
 * file's layout. Numbers go out with the low byte first.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Orvel::Test {

// Writes description data ("data.dtm") byte by byte for the reader's tests.
struct NodeSpec {
    std::string name;
    std::int32_t type = 1;
    // Four x, y pairs, clockwise from the top left: a square of side 10 with its centre at (5, 5).
    std::array<float, 8> quad{0, 0, 10, 0, 10, 10, 0, 10};
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<NodeSpec> children;
    // Written instead of the real counts when set, to damage a node.
    std::int32_t forcedPropertyCount = -1;
    // Any negative value means the real count, while 0 is a count that can be forced.
    std::int32_t forcedChildCount = -1;
};

// Bits above the low 16 are dropped, so a longer text or count would be written wrapped.
inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The field is 24 bytes filled with zeros; at most 23 are copied, so a NUL always ends the name
// and a longer one is cut.
inline void PutName(std::vector<std::uint8_t>& out, const std::string& name) {
    std::array<std::uint8_t, 24> field{};
    std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 23));
    out.insert(out.end(), field.begin(), field.end());
}

// Both lengths come before both texts, with no terminators: {"_k", "v"} becomes 2, 1, then _kv.
inline void PutProperties(std::vector<std::uint8_t>& out,
                          const std::vector<std::pair<std::string, std::string>>& properties) {
    for (const auto& [key, value] : properties) {
        PutU16(out, static_cast<std::uint32_t>(key.size()));
        PutU16(out, static_cast<std::uint32_t>(value.size()));
        out.insert(out.end(), key.begin(), key.end());
        out.insert(out.end(), value.begin(), value.end());
    }
}

// The fixed part takes 64 bytes: name 24, quad 32, type 4 and two counts of 2. Children follow the
// properties depth first and without offsets, so a wrong count shifts all that is read after it.
inline void PutNode(std::vector<std::uint8_t>& out, const NodeSpec& node) {
    PutName(out, node.name);
    for (const float f : node.quad) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        PutU32(out, bits);
    }
    PutU32(out, static_cast<std::uint32_t>(node.type));
    PutU16(out, static_cast<std::uint32_t>(node.forcedPropertyCount >= 0
                                               ? node.forcedPropertyCount
                                               : static_cast<std::int32_t>(node.properties.size())));
    PutU16(out,
           static_cast<std::uint32_t>(node.forcedChildCount >= 0 ? node.forcedChildCount
                                                                 : static_cast<std::int32_t>(node.children.size())));
    PutProperties(out, node.properties);
    for (const NodeSpec& child : node.children)
        PutNode(out, child);
}

using ResourceRecord = std::vector<std::pair<std::string, std::string>>;

// A whole file: header, layout blocks, index, resource list (records of equal length).
struct DescriptionSpec {
    std::vector<NodeSpec> layouts;
    std::vector<ResourceRecord> resources;
};

inline std::vector<std::uint8_t> BuildDescription(const DescriptionSpec& spec) {
    // The header is seven 4-byte fields. Keeping its 28 bytes free from the start makes out.size()
    // a file offset at once.
    std::vector<std::uint8_t> out(28, 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;
    for (const NodeSpec& layout : spec.layouts) {
        const auto start = static_cast<std::uint32_t>(out.size());
        PutNode(out, layout);
        blocks.emplace_back(start, static_cast<std::uint32_t>(out.size()) - start);
    }
    const auto indexOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < spec.layouts.size(); ++i) {
        PutName(out, spec.layouts[i].name);
        PutU32(out, blocks[i].first);
        PutU32(out, blocks[i].second);
    }
    const auto resourceOffset = static_cast<std::uint32_t>(out.size());
    // The resource list opens with a node's fixed part: its child count is the number of records,
    // its property count the pairs in each record.
    NodeSpec listHeader;
    listHeader.forcedPropertyCount = spec.resources.empty() ? 0 : static_cast<std::int32_t>(spec.resources[0].size());
    listHeader.forcedChildCount = static_cast<std::int32_t>(spec.resources.size());
    PutNode(out, listHeader);
    for (const ResourceRecord& record : spec.resources)
        PutProperties(out, record);
    const auto resourceSize = static_cast<std::uint32_t>(out.size()) - resourceOffset;
    std::vector<std::uint8_t> header;
    PutU32(header, 0x4D54440A);
    PutU32(header, 1);
    PutU32(header, 0);
    PutU32(header, indexOffset);
    PutU32(header, static_cast<std::uint32_t>(spec.layouts.size()));
    PutU32(header, resourceOffset);
    PutU32(header, resourceSize);
    std::copy(header.begin(), header.end(), out.begin());
    return out;
}

inline std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace Orvel::Test
