#pragma once

#include "game/world/cItemProto.h"

#include <cstdint>

namespace Orvel {

// The cafe door's kind: its character slots (the ways in from the street and out again, the
// places at the door) and how its two wings slide.
class cEntranceProto : public cItemProto {
public:
    // The item kind's slots, then "move_delta" and "move_time" of the section "main".
    void Load(const std::string& path, float progressFrom, float progressSpan) override;

    float GetMoveDelta() const { return mMoveDelta; }
    std::int32_t GetMoveTime() const { return mMoveTime; }

private:
    float mMoveDelta = 0.0f;
    std::int32_t mMoveTime = 0;
};

} // namespace Orvel
