#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cAnimClip.h"
#include "game/world/cItemProto.h"

#include <array>

namespace Orvel {

// The one cook kind of the game database ("DATA\OBJECTS\COOK\cook.ini"): the cook's five clips
// and the step between the ready dishes stacked beside it.
class cCookProto : public cItemProto {
public:
    // Clip table indices.
    static constexpr std::size_t kIdle = 0;
    static constexpr std::size_t kIdleIn = 1;
    static constexpr std::size_t kRest = 2;
    static constexpr std::size_t kAction0 = 3;
    static constexpr std::size_t kAction1 = 4;
    static constexpr std::size_t kClipCount = 5;

    ~cCookProto() override { cCookProto::ReleaseImages(); }

    // The base proto's name and progress (no slots), the clips, and "dx", "dy" of "plate".
    void Load(const std::string& path, float progressFrom, float progressSpan) override;
    void ReleaseImages() override;

    const std::array<cAnimClip, kClipCount>& GetClips() const { return mClips; }
    FloatPoint GetPlateStep() const { return mPlateStep; }

private:
    std::array<cAnimClip, kClipCount> mClips{};
    FloatPoint mPlateStep;
};

} // namespace Orvel
