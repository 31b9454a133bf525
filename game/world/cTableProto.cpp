/*
 * Loads the five clips of a table kind from its file after the base class data, and releases their
 * images again.
 */
#include "game/world/cTableProto.h"

namespace Orvel {

namespace {

// The order must follow the clip constants, which index mClips: entry 3 is kFront, entry 4 kBack.
constexpr std::array<const char*, cTableProto::kClipCount> kClipSections{"table", "chair", "chair_front", "front",
                                                                         "back"};

} // namespace

void cTableProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    cChargeProto::Load(path, progressFrom, progressSpan);
    for (std::size_t i = 0; i < kClipCount; ++i)
        ReadAnimClip(mClips[i], path, kClipSections[i]);
}

void cTableProto::ReleaseImages() {
    for (cAnimClip& clip : mClips)
        clip.ReleaseImage();
}

} // namespace Orvel
