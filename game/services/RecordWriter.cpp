/*
 * Encodes fields into a byte record, the counterpart of RecordReader. Every write goes through U8,
 * which drops bytes past the end.
 */
#include "game/services/RecordWriter.h"

#include <bit>

namespace Orvel {

void RecordWriter::U8(std::size_t offset, std::uint8_t value) {
    if (offset < mRecord.size())
        mRecord[offset] = value;
}

void RecordWriter::U32(std::size_t offset, std::uint32_t value) {
    // Lowest byte first: 300 is stored as 2C 01 00 00.
    for (std::size_t i = 0; i < 4; ++i)
        U8(offset + i, static_cast<std::uint8_t>(value >> (8 * i)));
}

void RecordWriter::F32(std::size_t offset, float value) {
    U32(offset, std::bit_cast<std::uint32_t>(value));
}

void RecordWriter::Name(std::size_t offset, const PlayerName& name) {
    // All 20 units are written, zeros included, so a name always fills 40 bytes.
    for (std::size_t i = 0; i < name.size(); ++i) {
        U8(offset + 2 * i, static_cast<std::uint8_t>(name[i] & 0xFF));
        U8(offset + 2 * i + 1, static_cast<std::uint8_t>(name[i] >> 8));
    }
}

void RecordWriter::Bytes(std::size_t offset, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        U8(offset + i, bytes[i]);
}

} // namespace Orvel
