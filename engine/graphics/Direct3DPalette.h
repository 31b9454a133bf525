#pragma once

#include "engine/graphics/Direct3DTypes.h"

#include <array>
#include <cstdint>
#include <span>

namespace Orvel {

// The 256 colours of 8-bit textures (the flags byte of an entry is its alpha). Textures
// that use it hold it shared; a change of entries reaches every one of them.
class Direct3DPalette {
public:
    Direct3DPalette() = default;
    explicit Direct3DPalette(std::span<const D3D::PaletteEntry, 256> entries) { SetEntries(entries); }

    void SetEntries(std::span<const D3D::PaletteEntry, 256> entries) {
        std::copy(entries.begin(), entries.end(), mEntries.begin());
        ++mVersion;
    }
    const std::array<D3D::PaletteEntry, 256>& GetEntries() const { return mEntries; }
    // Raised by every change of entries.
    std::uint32_t Version() const { return mVersion; }

private:
    std::array<D3D::PaletteEntry, 256> mEntries{};
    std::uint32_t mVersion = 0;
};

} // namespace Orvel
