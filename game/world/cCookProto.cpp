/*
 * Fills the cook's prototype from an ini file, one animation clip per section plus the plate step,
 * and releases the clip images.
 */
#include "game/world/cCookProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

namespace {

// Must stay in the order of the header's clip indices, because Load pairs section i with clip i.
constexpr std::array<const char*, cCookProto::kClipCount> kClipSections{"idle0", "idle1_in", "idle1", "action0",
                                                                        "action1"};

} // namespace

void cCookProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    cGenericProto::Load(path, progressFrom, progressSpan);
    for (std::size_t i = 0; i < kClipCount; ++i)
        ReadAnimClip(mClips[i], path, kClipSections[i]);
    mPlateStep = {static_cast<float>(ReadIniInt(path, "plate", "dx")),
                  static_cast<float>(ReadIniInt(path, "plate", "dy"))};
}

void cCookProto::ReleaseImages() {
    for (cAnimClip& clip : mClips)
        clip.ReleaseImage();
}

} // namespace Orvel
