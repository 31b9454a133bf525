#pragma once

#include "engine/files/ImageLibImage.h"
#include "engine/files/PakInterface.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Orvel {

// The size marker of a JPEG 2000 code stream (in a ".j2k" stream or a ".jp2" file's code
// stream box), read without the decoder: the decoder sizes its tile tables and sample planes
// from it before it reads anything else, so a forged one is refused here first.
class Jpeg2000Header {
public:
    struct Component {
        std::uint32_t dx = 1; // sample spacing across
        std::uint32_t dy = 1; // and down
    };

    // Limits far above any picture a game ships. Every tile costs the decoder a few kilobytes of
    // coding tables, each of its components one more; a 4096 x 4096 picture cut into 64 x 64 tiles
    // has 4096 of them.
    static constexpr std::uint64_t kMaxTiles = 4096;
    static constexpr std::uint64_t kMaxTileComponents = 4 * kMaxTiles;
    // Decoded samples of all components: a largest picture with four channels.
    static constexpr std::uint64_t kMaxSamples = 4 * static_cast<std::uint64_t>(ImageLib::kMaxImagePixels);

    // Reads from the file's start (a ".jp2" box sequence or a bare code stream); nothing when
    // the size marker cannot be found or is malformed. The file position is left anywhere.
    static std::optional<Jpeg2000Header> Read(PakFileHandle* file);

    std::uint32_t Width() const { return mX1 - mX0; }
    std::uint32_t Height() const { return mY1 - mY0; }
    std::uint64_t TileCount() const;
    std::uint64_t SampleCount() const;

    // Whether the decoder may be given this stream: the picture, its samples and its tile
    // tables all stay within the limits above.
    bool WithinLimits() const;

private:
    static std::optional<Jpeg2000Header> ReadSizeMarker(PakFileHandle* file);

    std::uint32_t mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0; // picture area on the reference grid
    std::uint32_t mTileX0 = 0, mTileY0 = 0;           // tile grid origin
    std::uint32_t mTileWidth = 0, mTileHeight = 0;    // tile size
    std::vector<Component> mComponents;
};

} // namespace Orvel
