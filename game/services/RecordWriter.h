#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/services/RecordReader.h"

namespace Orvel {

// Little-endian fields of one fixed-size record of a player file, written at their offsets
// into a record the caller has zeroed; a field outside the record is not written.
class RecordWriter {
public:
    explicit RecordWriter(std::span<std::uint8_t> record) : mRecord(record) {}

    void U8(std::size_t offset, std::uint8_t value);
    void U32(std::size_t offset, std::uint32_t value);
    void I32(std::size_t offset, std::int32_t value) { U32(offset, static_cast<std::uint32_t>(value)); }
    void F32(std::size_t offset, float value);
    void Name(std::size_t offset, const PlayerName& name);
    void Bytes(std::size_t offset, std::span<const std::uint8_t> bytes);

private:
    std::span<std::uint8_t> mRecord;
};

} // namespace Orvel
