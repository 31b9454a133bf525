/*
 * Builds animation clips from INI sections and hands their images back. Both ReadAnimClip forms
 * pass through FillClip, which reads the frame count and time, acquires the picture, then takes
 * the box, the offsets and the outline. They differ in the cache they draw from, and only the form
 * using gImageCache releases the clip's former image first.
 */
#include "game/world/cAnimClip.h"

#include "game/objects/TextNumbers.h"
#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Orvel {

namespace {

constexpr std::string_view kDefaultSection = "default";

// An integer key of the section, or of "default" when the section's value is absent or empty.
std::int32_t ReadClipInt(std::string_view file, std::string_view section, std::string_view key) {
    // Only missing or empty text falls back: a written "0" is a value of its own and overrides a
    // nonzero one in "default".
    const std::string text = ReadIniString(file, section, key);
    if (!text.empty())
        return TextToInt(text);
    return ReadIniInt(file, kDefaultSection, key);
}

std::int16_t ReadClipShort(std::string_view file, std::string_view section, std::string_view key) {
    return static_cast<std::int16_t>(ReadClipInt(file, section, key));
}

void FillClip(cAnimClip& clip, cImageCache* cache, std::string_view file, std::string_view section);

} // namespace

void cAnimClip::ReleaseImage() {
    if (image == nullptr)
        return;
    if (gImageCache != nullptr)
        gImageCache->ReleaseImage(image);
    // Cleared even when no cache exists, so a second call does nothing.
    image = nullptr;
}

std::uint16_t ClipTicksFromMilliseconds(std::int32_t milliseconds) {
    // A time beyond what 16 bits hold is clamped rather than wrapped, so 40 s do not become 10 min.
    const std::int64_t ticks = std::int64_t{milliseconds} * 100 / 1000;
    // 1500 ms give 150 ticks; 700000 ms would give 70000 and are held at 65535, and a negative
    // time becomes 0.
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(ticks, 0, std::numeric_limits<std::uint16_t>::max()));
}

void ReadAnimClip(cAnimClip& clip, std::string_view file, std::string_view section) {
    clip.ReleaseImage();
    FillClip(clip, gImageCache, file, section);
}

void ReadAnimClip(cAnimClip& clip, cImageCache& cache, std::string_view file, std::string_view section) {
    FillClip(clip, &cache, file, section);
}

namespace {

void FillClip(cAnimClip& clip, cImageCache* cache, std::string_view file, std::string_view section) {
    // The picture's name is read from the section alone, without the fallback to "default" that
    // the integer keys have.
    const std::string path = ReadIniString(file, section, "name");
    // Must be known before the image is acquired, as the cache is given the frame count along with
    // the path.
    clip.frames = static_cast<std::uint16_t>(ReadClipInt(file, section, "frames"));
    clip.time = ClipTicksFromMilliseconds(ReadClipInt(file, section, "time"));
    // A picture that does not load is reported with the file and section that name it: a file
    // cut short names a picture cut short.
    clip.image = path.empty() || cache == nullptr
                     ? nullptr
                     : cache->AcquireImage(path, false, clip.frames,
                                           std::string(file) + ", section [" + std::string(section) + "]");

    clip.bbx = ReadClipShort(file, section, "bbx");
    clip.bby = ReadClipShort(file, section, "bby");
    clip.bbxs = ReadClipShort(file, section, "bbxs");
    clip.bbys = ReadClipShort(file, section, "bbys");
    // A box size of 0 means the whole cel, which only a loaded image can tell; without one the
    // size stays 0.
    if (clip.image != nullptr) {
        if (clip.bbxs == 0)
            clip.bbxs = static_cast<std::int16_t>(clip.image->GetCelWidth());
        if (clip.bbys == 0)
            clip.bbys = static_cast<std::int16_t>(clip.image->GetCelHeight());
    }
    clip.sprx = ReadClipShort(file, section, "sprx");
    clip.spry = ReadClipShort(file, section, "spry");
    clip.flipDx = ReadClipShort(file, section, "flip_dx");
    clip.flipDy = ReadClipShort(file, section, "flip_dy");
    clip.reverse = static_cast<std::uint8_t>(ReadClipInt(file, section, "reverse"));
    // The keys run from bx0, by0 to bx4, by4.
    for (std::size_t i = 0; i < cAnimClip::kOutlinePoints; ++i) {
        const std::string n = std::to_string(i);
        clip.polygon[i] = {ReadIniFloat(file, section, "bx" + n), ReadIniFloat(file, section, "by" + n)};
    }
}

} // namespace

} // namespace Orvel
