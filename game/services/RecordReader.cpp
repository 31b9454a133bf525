/*
 * Decodes little-endian fields from a byte record. Every read goes through U8, whose bounds check
 * makes bytes past the end zero.
 */
#include "game/services/RecordReader.h"

#include <bit>
#include <cstring>

namespace Orvel {

std::uint8_t RecordReader::U8(std::size_t offset) const {
    return offset < mRecord.size() ? mRecord[offset] : 0;
}

std::uint32_t RecordReader::U32(std::size_t offset) const {
    // Lowest byte first: 2C 01 00 00 gives 300.
    return static_cast<std::uint32_t>(U8(offset)) | static_cast<std::uint32_t>(U8(offset + 1)) << 8 |
           static_cast<std::uint32_t>(U8(offset + 2)) << 16 | static_cast<std::uint32_t>(U8(offset + 3)) << 24;
}

float RecordReader::F32(std::size_t offset) const {
    return std::bit_cast<float>(U32(offset));
}

PlayerName RecordReader::Name(std::size_t offset) const {
    PlayerName name{};
    // Stops one unit short, so the last of the 20 stays zero and the name is terminated even when
    // the stored field is full.
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        const auto unit = static_cast<char16_t>(U8(offset + 2 * i) | U8(offset + 2 * i + 1) << 8);
        if (unit == 0)
            break;
        name[i] = unit;
    }
    return name;
}

void RecordReader::Bytes(std::size_t offset, std::span<std::uint8_t> out) const {
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = U8(offset + i);
}

} // namespace Orvel
