#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvel::Test {

// An uncompressed 32-bit TGA file of the given size, top row first, every byte 0x7f: a picture
// whose size is what a test needs of it.
inline std::string FlatTga(std::uint16_t width, std::uint16_t height) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    bytes.append(static_cast<std::size_t>(width) * height * 4, '\x7f');
    return bytes;
}

} // namespace Orvel::Test
