#pragma once

#include <array>
#include <cstdint>

namespace Orvel {

// Saturating add of two channels by lookup: entry i is i below 256 and 255 from there on.
class AddClampTable {
public:
    constexpr AddClampTable() {
        for (uint32_t i = 0; i < mEntries.size(); ++i) {
            mEntries[i] = static_cast<uint8_t>(i < 256 ? i : 255);
        }
    }
    constexpr uint8_t operator[](uint32_t index) const { return mEntries[index]; }
    constexpr const uint8_t* data() const { return mEntries.data(); }

private:
    std::array<uint8_t, 512> mEntries{};
};

} // namespace Orvel
