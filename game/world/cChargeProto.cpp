/*
 * Reads the chargeable part of an item kind from section "main", after the base class has loaded
 * its own part.
 */
#include "game/world/cChargeProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

namespace {

FloatPoint ReadIntPoint(const std::string& path, const char* keyX, const char* keyY) {
    return {static_cast<float>(ReadIniInt(path, "main", keyX)), static_cast<float>(ReadIniInt(path, "main", keyY))};
}

} // namespace

void cChargeProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    cItemProto::Load(path, progressFrom, progressSpan);
    mIconOffset = ReadIntPoint(path, "icon_x", "icon_y");
    // Stored as it stands in the file; GetUnit applies the fallback and the upper limit, so code
    // that needs the length of a use has to go through it.
    mChargeTime = ReadIniInt(path, "main", "charge_time");
    mChargeOffset = ReadIntPoint(path, "charge_x", "charge_y");
    mChargeStep = ReadIntPoint(path, "delta_x", "delta_y");
    mCanCharge = static_cast<std::uint8_t>(ReadIniInt(path, "main", "can_charge"));
    mChargeName = ReadIniString(path, "main", "charge_name");
}

} // namespace Orvel
