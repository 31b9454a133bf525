#pragma once

#include "tools/datacompiler/DescriptionData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel::Data {

// Writes the packed description file: a 28-byte header, the layout index, one block per
// layout (64-byte node headers, each followed by its properties and its children's
// subtrees), and the resource list. Little-endian, field by field.
class DescriptionWriter {
public:
    static constexpr std::size_t kHeaderSize = 28;
    static constexpr std::size_t kIndexEntrySize = 32;
    static constexpr std::size_t kNodeHeaderSize = 64;
    static constexpr std::size_t kNameField = 24;     // a name holds at most 23 bytes and its NUL
    static constexpr std::size_t kMaxTextBytes = 127; // a property key or value
    static constexpr std::uint16_t kResourceProperties = 5;

    // False with a message naming the layout or resource when something does not fit the
    // format (a long name, key or value, a NUL inside, too many properties or children).
    static bool Build(const DescriptionData& data, std::vector<std::uint8_t>& out, std::string& error);

private:
    static bool WriteNode(const LayoutNode& node, std::vector<std::uint8_t>& out, std::string& error);
    static bool WriteResources(const std::vector<ResourceRecord>& resources, std::vector<std::uint8_t>& out,
                               std::string& error);
};

} // namespace Orvel::Data
