#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cItemProto.h"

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

    void Load(const std::string& path, float progressFrom, float progressSpan) override;

    FloatPoint GetIconOffset() const { return mIconOffset; }
    // Milliseconds per use, never 0.
    std::int32_t GetUnit() const { return mChargeTime > 0 ? mChargeTime : kFallbackUnit; }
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
