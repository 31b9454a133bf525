/*
 * Serialises the layouts and the resource list into one byte vector, front to back. Build reserves
 * room for the header and the index first, because the offsets and sizes they hold are known only
 * once the blocks behind them are written. The Put helpers append at the end of the vector, so the
 * order of their calls is the file format, while SetU32 fills bytes already there. A failure
 * travels up as false with the message set, and the output then holds an incomplete file.
 */
#include "tools/datacompiler/DescriptionWriter.h"

#include <bit>
#include <limits>

namespace Orvel::Data {

namespace {

// Shifting makes the bytes little-endian whatever the host's own order: 0x0102 is appended as 02
// 01.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Overwrites four bytes that must already exist: nothing here grows the vector, so at + 4 may not
// pass its end.
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A fixed name field: the bytes, then NULs up to the field's size.
bool PutName(std::vector<std::uint8_t>& out, const std::string& name, const std::string& what, std::string& error) {
    if (name.size() >= DescriptionWriter::kNameField || name.find('\0') != std::string::npos) {
        error = what + ": the name \"" + name + "\" is longer than 23 bytes";
        return false;
    }
    out.insert(out.end(), name.begin(), name.end());
    // The length check keeps this count at 1 or more, which guarantees the final NUL; without it
    // the unsigned difference could wrap to a huge number.
    out.insert(out.end(), DescriptionWriter::kNameField - name.size(), 0);
    return true;
}

// Both lengths come first, then both texts with no terminator, so a reader needs the lengths to
// find the next property: "row" with "1" takes 2 + 2 + 3 + 1 = 8 bytes.
bool PutProperty(std::vector<std::uint8_t>& out, const std::string& key, const std::string& value,
                 const std::string& what, std::string& error) {
    for (const std::string* text : {&key, &value}) {
        if (text->size() > DescriptionWriter::kMaxTextBytes || text->find('\0') != std::string::npos) {
            error = what + ": property \"" + key + "\" has a key or value longer than 127 bytes or with a NUL";
            return false;
        }
    }
    PutU16(out, static_cast<std::uint16_t>(key.size()));
    PutU16(out, static_cast<std::uint16_t>(value.size()));
    out.insert(out.end(), key.begin(), key.end());
    out.insert(out.end(), value.begin(), value.end());
    return true;
}

// Guards the casts to 16 bits: a count of 65536 would be stored as 0 and no longer match the
// entries that follow.
bool FitsU16(std::size_t count, const std::string& what, const char* of, std::string& error) {
    if (count > std::numeric_limits<std::uint16_t>::max()) {
        error = what + ": more than 65535 " + of;
        return false;
    }
    return true;
}

} // namespace

// Writes the header, the properties, then each child's whole subtree by recursion. The header
// holds no subtree length, so its two counts must match exactly what follows.
bool DescriptionWriter::WriteNode(const LayoutNode& node, std::vector<std::uint8_t>& out, std::string& error) {
    const std::string what = node.source.empty() ? node.name : node.source;
    if (!FitsU16(node.properties.size(), what, "properties", error) ||
        !FitsU16(node.children.size(), what, "children", error) || !PutName(out, node.name, what, error))
        return false;
    // After the 24-byte name come 32 bytes of corners, 4 of type and 2 + 2 of counts, which makes
    // the 64-byte header.
    for (const float corner : node.quad)
        PutU32(out, std::bit_cast<std::uint32_t>(corner));
    PutU32(out, static_cast<std::uint32_t>(node.typeCode));
    PutU16(out, static_cast<std::uint16_t>(node.properties.size()));
    PutU16(out, static_cast<std::uint16_t>(node.children.size()));
    for (const auto& [key, value] : node.properties) {
        if (!PutProperty(out, key, value, what, error))
            return false;
    }
    for (const LayoutNode& child : node.children) {
        if (!WriteNode(child, out, error))
            return false;
    }
    return true;
}

bool DescriptionWriter::WriteResources(const std::vector<ResourceRecord>& resources, std::vector<std::uint8_t>& out,
                                       std::string& error) {
    if (!FitsU16(resources.size(), "the resource list", "resources", error))
        return false;
    // The list's own header: only its property and child counts are read.
    out.insert(out.end(), kNameField + 32 + 4, 0);
    // These counts complete a header of 60 + 4 = 64 bytes, as long as a node's. The first must
    // equal the number of PutProperty calls per record below.
    PutU16(out, kResourceProperties);
    PutU16(out, static_cast<std::uint16_t>(resources.size()));
    // Every record carries all five keys, so no record inherits a value from the one before.
    for (const ResourceRecord& record : resources) {
        const std::string what = record.source.empty() ? "resource " + record.key : record.source;
        if (!PutProperty(out, "key", record.key, what, error) || !PutProperty(out, "path", record.path, what, error) ||
            !PutProperty(out, "preload", record.preload ? "1" : "0", what, error) ||
            !PutProperty(out, "column", std::to_string(record.columns), what, error) ||
            !PutProperty(out, "row", std::to_string(record.rows), what, error))
            return false;
    }
    return true;
}

bool DescriptionWriter::Build(const DescriptionData& data, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    // Bytes 0-11 are not read; they name the file for a person with a hex viewer.
    const std::string magic = "ORVEL LAYOUT";
    out.insert(out.end(), magic.begin(), magic.end());
    out.resize(kHeaderSize, 0);
    const std::size_t indexOffset = out.size();
    out.resize(indexOffset + data.layouts.size() * kIndexEntrySize, 0);

    std::vector<std::uint8_t> entry;
    for (std::size_t i = 0; i < data.layouts.size(); ++i) {
        const Layout& layout = data.layouts[i];
        // With two layouts the index fills bytes 28 to 91 and the first block starts at 92; if its
        // root has no properties or children it is 64 bytes long, and the second starts at 156.
        const std::size_t blockOffset = out.size();
        if (!WriteNode(layout.root, out, error))
            return false;
        // The Put helpers append, so the buffer is emptied for each layout; an entry then has 24 +
        // 4 + 4 = 32 bytes, exactly one index slot.
        entry.clear();
        if (!PutName(entry, layout.name, "layout " + layout.name, error))
            return false;
        PutU32(entry, static_cast<std::uint32_t>(blockOffset));
        PutU32(entry, static_cast<std::uint32_t>(out.size() - blockOffset));
        std::copy(entry.begin(), entry.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(indexOffset + i * kIndexEntrySize));
    }
    const std::size_t resourceOffset = out.size();
    if (!WriteResources(data.resources, out, error))
        return false;
    // The block offsets were narrowed to 32 bits before this check, but none exceeds the final
    // size, so passing here proves that they all fit.
    if (out.size() > std::numeric_limits<std::uint32_t>::max()) {
        error = "the description data is larger than 4 GB";
        return false;
    }
    SetU32(out, 12, static_cast<std::uint32_t>(indexOffset));
    SetU32(out, 16, static_cast<std::uint32_t>(data.layouts.size()));
    SetU32(out, 20, static_cast<std::uint32_t>(resourceOffset));
    SetU32(out, 24, static_cast<std::uint32_t>(out.size() - resourceOffset));
    return true;
}

} // namespace Orvel::Data
