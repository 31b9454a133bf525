#pragma once

#include <array>
#include <cstdint>

namespace Orvel {

// Saturating add of two channels by lookup: entry i is i below 256 and 255 from there on.
class AddClampTable {
public:
    constexpr AddClampTable() {
        for (std::uint32_t i = 0; i < mEntries.size(); ++i) {
            mEntries[i] = static_cast<std::uint8_t>(i < 256 ? i : 255);
        }
    }
    constexpr std::uint8_t operator[](std::uint32_t index) const { return mEntries[index]; }
    constexpr const std::uint8_t* data() const { return mEntries.data(); }

private:
    std::array<std::uint8_t, 512> mEntries{};
};

} // namespace Orvel
