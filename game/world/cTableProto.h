#pragma once

#include "game/world/cAnimClip.h"
#include "game/world/cChargeProto.h"

#include <array>

namespace Orvel {

// The kind of a cafe table: a charge kind (bubble offset, slots) plus the clips of the table top,
// the chairs, the chairs' front parts and the table's front and back parts.
class cTableProto : public cChargeProto {
public:
    static constexpr std::size_t kTable = 0;
    static constexpr std::size_t kChair = 1;
    static constexpr std::size_t kChairFront = 2;
    static constexpr std::size_t kFront = 3;
    static constexpr std::size_t kBack = 4;
    static constexpr std::size_t kClipCount = 5;

    ~cTableProto() override { cTableProto::ReleaseImages(); }

    void Load(const std::string& path, float progressFrom, float progressSpan) override;
    void ReleaseImages() override;

    const cAnimClip& GetClip(std::size_t index) const { return mClips.at(index); }

private:
    std::array<cAnimClip, kClipCount> mClips{};
};

} // namespace Orvel
