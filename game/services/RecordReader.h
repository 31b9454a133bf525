#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/services/PlayerName.h"

namespace Orvel {

// Little-endian fields of one fixed-size record of a player file, read at their offsets.
// The caller hands a record of the size its layout needs; a field outside it reads as zero.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> record) : mRecord(record) {}

    std::uint8_t U8(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    float F32(std::size_t offset) const;
    // A name field, cut to 19 units before its terminator; the units after the first NUL are zero.
    PlayerName Name(std::size_t offset) const;
    void Bytes(std::size_t offset, std::span<std::uint8_t> out) const;

private:
    std::span<const std::uint8_t> mRecord;
};

} // namespace Orvel
