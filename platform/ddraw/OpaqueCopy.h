#pragma once

#include <cstdint>
#include <span>

namespace Orvel::Platform {

// Copies 32-bit pixels (little-endian words from a byte row) with their top byte set to 0xFF:
// an X8R8G8B8 row as the ARGB a window shows. The widest kernel the processor runs
// (KernelChoice), or the plain loop, its twin. `from` holds at least 4 bytes a pixel of `to`.
class OpaqueCopy {
public:
    static void Copy(std::span<const std::uint8_t> from, std::span<std::uint32_t> to);
    static void Plain(std::span<const std::uint8_t> from, std::span<std::uint32_t> to);
};

} // namespace Orvel::Platform
