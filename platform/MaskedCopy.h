#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvel::Platform {

// Copies bytes, each XOR a mask (0 copies them as they are): the widest kernel the processor
// runs (KernelChoice), or the plain loop, its twin.
class MaskedCopy {
public:
    static void Copy(const std::uint8_t* from, std::uint8_t* to, std::size_t count, std::uint8_t mask);
    static void Plain(const std::uint8_t* from, std::uint8_t* to, std::size_t count, std::uint8_t mask);
};

} // namespace Orvel::Platform
