#pragma once

#include "engine/graphics/FloatPoint.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Orvel {

class Image;
class cImageCache;

// One animation clip: an image holding a vertical strip of cels, one row per frame, described by
// one INI section. Prototypes and data records own their clips; players and sprites point to them.
struct cAnimClip {
    static constexpr std::size_t kOutlinePoints = 5;

    std::uint16_t frames = 0;
    std::uint16_t time = 0; // one pass, in ticks of 10 ms
    Image* image = nullptr; // from gImageCache; null when the section names none or it is missing
    std::int16_t sprx = 0;
    std::int16_t spry = 0;
    std::int16_t flipDx = 0;
    std::int16_t flipDy = 0;
    std::int16_t bbx = 0;
    std::int16_t bby = 0;
    std::int16_t bbxs = 0;
    std::int16_t bbys = 0;
    std::uint8_t reverse = 0;
    // Outline points, each relative to a corner of the box (see cAnimSprite::GetPolygon).
    std::array<FloatPoint, kOutlinePoints> polygon{};

    // Gives the image back to gImageCache; nothing without one.
    void ReleaseImage();
    // A clip that cannot show a picture, or one that stands still: its pass is over at once.
    bool HasNothingToShow() const { return image == nullptr || frames == 0 || time == 0; }
};

// Fills the clip from the section. An integer key that is absent or empty is taken from the
// section "default" of the same file; floats have no such fallback. The image is taken from
// gImageCache (not kept) and its cel rows set to the frames. A clip already holding an image gives
// it back first.
void ReadAnimClip(cAnimClip& clip, std::string_view file, std::string_view section);
// The same with the images of the given cache (the clip's owner gives them back to it).
void ReadAnimClip(cAnimClip& clip, cImageCache& cache, std::string_view file, std::string_view section);

// Ticks of one pass for a "time" in milliseconds, clamped to what a clip stores.
std::uint16_t ClipTicksFromMilliseconds(std::int32_t milliseconds);

} // namespace Orvel
