#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cItemProto.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Orvel {

// The kind of a wanted item: where its wish bubble floats, and for chargeable items how long one
// use lasts, where their use icons stand and which action recharges them. Read from section
// "main" of the kind's file after its slots.
class cChargeProto : public cItemProto {
public:
    // One use when "charge_time" is missing or not positive: a 10 ms tick.
    static constexpr std::int32_t kFallbackUnit = 10;
    // Longer than any use lasts (an hour); a longer "charge_time" is held to it, so that a
    // capacity (a use times the uses) stays far within range.
    static constexpr std::int32_t kMaxUnit = 3'600'000;

    void Load(const std::string& path, float progressFrom, float progressSpan) override;

    FloatPoint GetIconOffset() const { return mIconOffset; }
    // Milliseconds per use, 1..kMaxUnit.
    std::int32_t GetUnit() const { return mChargeTime > 0 ? std::min(mChargeTime, kMaxUnit) : kFallbackUnit; }
    FloatPoint GetChargeOffset() const { return mChargeOffset; }
    FloatPoint GetChargeStep() const { return mChargeStep; }
    bool CanCharge() const { return mCanCharge != 0; }
    const std::string& GetChargeName() const { return mChargeName; }

private:
    FloatPoint mIconOffset;
    std::int32_t mChargeTime = 0;
    FloatPoint mChargeOffset;
    FloatPoint mChargeStep;
    std::uint8_t mCanCharge = 0;
    std::string mChargeName;
};

} // namespace Orvel
