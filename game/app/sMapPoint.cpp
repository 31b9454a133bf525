/*
 * Decides whether a level's point on the map is open, where its flag can be hit and how the flag
 * is drawn. The grade picks the icon for all of these through FlagOf, and the player's profile
 * decides on openness. HitTest uses the unscaled box of the icon, so the growing and pulsing in
 * Draw do not change the area that reacts.
 */
#include "game/app/sMapPoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/services/GameDrawModes.h"
#include "game/services/sProfile.h"
#include "game/world/cGameData.h"

namespace Orvel {

namespace {

// A grade outside the array is pulled to its nearest end: -1 takes slot 0 and 7 takes slot 4.
const cMiscIcon* FlagOf(const cMapFlags& flags, std::int32_t grade) {
    return flags[static_cast<std::size_t>(std::clamp(grade, 0, 4))];
}

// Extra scale from 0 to 0.15 that repeats every 500 units of the clock: 0.15 at 0, 0.075 at 125
// and 0 at 250.
float Pulse(std::uint32_t clock) {
    return (std::cos(static_cast<float>(clock) * 2.0f * std::numbers::pi_v<float> / 500.0f) * 0.5f + 0.5f) * 0.15f;
}

// Eases the scale from 1 to 1.25 as grow goes from 0 to 1, with 1.125 at one half.
float Growth(float grow) {
    return (std::sin(grow * std::numbers::pi_v<float> - std::numbers::pi_v<float> / 2.0f) * 0.5f + 0.5f) * 0.25f + 1.0f;
}

} // namespace

bool sMapPoint::IsOpen(const sProfile& profile) const {
    // Episodes count from 0 and ranks open them from 1. With rank 3 and the furthest point at
    // episode 2, level 4, all of episode 1 is open and episode 2 up to level 4; with rank 2,
    // episode 2 stays shut even though it was reached.
    if (profile.mRank < episode + 1)
        return false;
    const auto furthestEpisode = static_cast<std::int64_t>(profile.mFurthestEpisode);
    return episode < furthestEpisode ||
           (episode == furthestEpisode && level <= static_cast<std::int64_t>(profile.mFurthestLevel));
}

Rect sMapPoint::FlagBox(const cMapFlags& flags) const {
    const cMiscIcon* icon = FlagOf(flags, grade);
    if (icon == nullptr || icon->image == nullptr)
        return Rect();
    return Rect(x - static_cast<std::int32_t>(std::round(icon->x)), y - static_cast<std::int32_t>(std::round(icon->y)),
                icon->image->GetCelWidth(), icon->image->GetCelHeight());
}

bool sMapPoint::HitTest(FloatPoint point, const sProfile& profile, const cMapFlags& flags) const {
    if (!IsOpen(profile))
        return false;
    const Rect box = FlagBox(flags);
    const auto left = static_cast<float>(box.mX);
    const auto top = static_cast<float>(box.mY);
    // The width test turns away the empty box that FlagBox returns when there is no icon.
    return box.mWidth > 0 && point.x >= left && point.y >= top && point.x < left + static_cast<float>(box.mWidth) &&
           point.y < top + static_cast<float>(box.mHeight);
}

void sMapPoint::Draw(Graphics& g, std::int32_t alpha, const sProfile& profile, const cMapFlags& flags) const {
    const cMiscIcon* icon = FlagOf(flags, grade);
    const cMiscIcon* empty = flags[0];
    if (icon == nullptr || icon->image == nullptr)
        return;
    g.SetColorizeImages(true);
    // A closed point is dimmed to half, 255 becoming 127, if its grade is 0; one with a higher
    // grade keeps its full alpha.
    if (!IsOpen(profile) && grade == 0)
        alpha = alpha * 128 / 256;
    g.SetColor(Color(255, 255, 255, alpha));
    // Offsets count relative to the empty flag, whose own offset cancels out. With a point at 300,
    // an icon offset of 20 and an empty one of 16, the flag is drawn at 304.
    const float cx = static_cast<float>(x) + icon->x - (empty != nullptr ? empty->x : 0.0f);
    const float cy = static_cast<float>(y) + icon->y - (empty != nullptr ? empty->y : 0.0f);
    LazyTransform transform;
    // Draws the flag a second time at a quarter of the alpha. The transform is captured by
    // reference, so the glow takes the scale set before the call.
    const auto glow = [&]() {
        g.SetDrawMode(kDrawHighlight);
        g.SetColor(Color(255, 255, 255, alpha * 64 / 256));
        g.DrawImageTransform(icon->image, transform, cx, cy);
        g.SetDrawMode(kDrawNormal);
    };
    // Hovering is tested first, so a point both hovered and pressed is drawn as hovered.
    if (Has(kHovered)) {
        const float scale = Growth(grow) + Pulse(pulseClock);
        transform.Scale(scale, scale);
        g.DrawImageTransform(icon->image, transform, cx, cy);
        glow();
    } else if (Has(kPressed)) {
        g.DrawImageTransform(icon->image, transform, cx, cy);
        glow();
    } else {
        // Levels worth replaying pulse while the rank holds the player back.
        if (profile.mRank < static_cast<std::int32_t>(profile.mFurthestEpisode) + 1 && (grade == 1 || grade == 2)) {
            const float scale = Growth(grow) + Pulse(pulseClock);
            transform.Scale(scale, scale);
        }
        if (grow > 0.0f)
            transform.Scale(Growth(grow), Growth(grow));
        g.DrawImageTransform(icon->image, transform, cx, cy);
    }
    g.SetColorizeImages(false);
}

} // namespace Orvel
