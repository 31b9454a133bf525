/*
 * Implements one upgrade place: reading its section, working out rating and buying rules, showing
 * a level in the scene, and drawing and hit-testing its shop label. Load leaves the place at level
 * 0 without owner or group; the list sets the group, and ReadLevelFromProfile sets the owner and
 * the bought level. Levels are numbered from 1, so level 0 means nothing bought and the next level
 * is the current one plus 1. Money and location level are fetched from the current profile on each
 * call, so drawing and buy checks follow the profile without any notification.
 */
#include "game/world/cUpgradePlace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Rect.h"
#include "game/objects/TextTable.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"
#include "game/services/SceneView.h"
#include "game/world/Profiles.h"
#include "game/world/cObject.h"
#include "game/world/cUpgradeImages.h"
#include "game/world/cUpgradeList.h"

namespace Orvel {

namespace {

// Draw and HitTest both use this factor, so the area that reacts matches the enlarged label.
constexpr float kHoverScale = 1.3f;
const Color kUnaffordable(180, 180, 255, 85);
const Color kGlow(100, 100, 100, 255);

float Width(const Image* image) {
    return image != nullptr ? static_cast<float>(image->GetCelWidth()) : 0.0f;
}

float Height(const Image* image) {
    return image != nullptr ? static_cast<float>(image->GetCelHeight()) : 0.0f;
}

// Cel row 0 of the image on the world rectangle of that size centred there, through the view.
void DrawCentred(Image* image, FloatPoint centre, float w, float h, const Color& color, std::int32_t drawMode) {
    if (image == nullptr)
        return;
    const float left = centre.x - w / 2.0f;
    const float top = centre.y - h / 2.0f;
    FloatQuad quad;
    // The corners go round from the top left, each converted on its own, so the picture follows
    // the view's position and scale.
    quad.corners = {gSceneView.WorldToScreen({left, top}), gSceneView.WorldToScreen({left + w, top}),
                    gSceneView.WorldToScreen({left + w, top + h}), gSceneView.WorldToScreen({left, top + h})};
    DrawSpriteFrame(image, quad, {color, color, color, color}, kNoFlip, drawMode, 0);
}

} // namespace

std::int32_t CurrentMoney() {
    const sProfile* profile = CurrentProfile();
    return profile != nullptr ? profile->mMoney : 0;
}

std::int32_t CurrentLocationLevel() {
    const sProfile* profile = CurrentProfile();
    return profile != nullptr ? profile->GetLocationLevel(profile->mEpisode) : 0;
}

void cUpgradePlace::Load(std::string_view file, std::string_view section) {
    mRecommendation = GetText("shopBuyRecommended");
    mName = std::string(section);
    mIsLocation = section == "location";
    mId = ReadIniInt(file, section, "ID");
    // The offset is taken off here for world coordinates; DrawBubble adds it back for the location
    // place.
    mX = ReadIniFloat(file, section, "x") - cObject::kFileXOffset;
    mY = ReadIniFloat(file, section, "y");
    mNeededPlace = ReadIniString(file, section, "need_object");
    mGroupName = ReadIniString(file, section, "group");
    mDefaultLevel = ReadIniInt(file, section, "level");
    mCurrentLevel = 0;
    mOwner = nullptr;
    mGroup = nullptr;
    mLevels.clear();
    // The file numbers levels from 0, so item0_0 opens Level(1). The first n without an item n_0
    // ends the reading, even if higher numbers follow.
    for (std::int32_t n = 0; !ReadIniString(file, section, "item" + std::to_string(n) + "_0").empty(); ++n)
        mLevels.emplace_back().Load(file, section, n);
}

void cUpgradePlace::ReadLevelFromProfile(cUpgradeList& owner) {
    const sProfile* profile = CurrentProfile();
    const std::uint8_t stored = profile != nullptr ? profile->GetUpgradeLevel(profile->mEpisode, mId) : 0;
    // The cap keeps the current level within 0..count, which NextLevel and the rating sums build
    // on.
    const std::uint32_t level = std::min<std::uint32_t>(stored, static_cast<std::uint32_t>(LevelCount()));
    mOwner = &owner;
    mCurrentLevel = level;
}

const cUpgradeLevel* cUpgradePlace::Level(std::int32_t k) const {
    if (k < 1 || k > LevelCount())
        return nullptr;
    return &mLevels[static_cast<std::size_t>(k - 1)];
}

std::int32_t cUpgradePlace::GetRating() const {
    return SumOfRatings(static_cast<std::int32_t>(mCurrentLevel));
}

std::int32_t cUpgradePlace::GetRatingWithNext() const {
    // The cap makes a fully bought place return its present rating, so star previews do not change
    // for it.
    return SumOfRatings(std::min(static_cast<std::int32_t>(mCurrentLevel) + 1, LevelCount()));
}

std::int32_t cUpgradePlace::GetMaxRating() const {
    return SumOfRatings(LevelCount());
}

std::int32_t cUpgradePlace::SumOfRatings(std::int32_t levels) const {
    std::int64_t sum = 0;
    for (std::int32_t k = 1; k <= levels && k <= LevelCount(); ++k)
        sum += Level(k)->rating;
    // Adding in 64 bits lets the cap work before anything can overflow.
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, kMaxRatingSum));
}

std::int32_t cUpgradePlace::GetNextRating() const {
    // With everything bought there is no next level, so the last level's rating stands in; a place
    // without levels gives 0.
    if (const cUpgradeLevel* next = NextLevel())
        return next->rating;
    return mLevels.empty() ? 0 : mLevels.back().rating;
}

bool cUpgradePlace::NextNeedsSpace() const {
    const cUpgradeLevel* next = NextLevel();
    return next != nullptr && next->needsLocation != 0;
}

std::uint32_t cUpgradePlace::GetBuyStatus(std::int32_t k) const {
    const cUpgradeLevel* level = Level(k);
    // A level number outside 1..count gives the same answer as a fully bought place.
    if (AllBought() || level == nullptr)
        return kAllBought;
    // Reasons are combined, so the shop can tell them apart: a price of 500 with 300 in hand and
    // no location bought gives 2 + 8 = 10.
    std::uint32_t flags = 0;
    if (CurrentMoney() < level->cost)
        flags |= kNoMoney;
    // The needed place is found through the owner, so this rule applies only after
    // ReadLevelFromProfile. A name the list does not contain blocks nothing.
    if (!mNeededPlace.empty() && mOwner != nullptr) {
        const sProfile* profile = CurrentProfile();
        const cUpgradePlace* needed = mOwner->FindPlace(mNeededPlace);
        if (needed != nullptr && (profile == nullptr || profile->GetUpgradeLevel(profile->mEpisode, needed->mId) == 0))
            flags |= kNeedsObject;
    }
    if (level->needsLocation != 0 && CurrentLocationLevel() == 0)
        flags |= kNeedsLocation;
    return flags;
}

void cUpgradePlace::ShowLevel(cScene& scene, std::int32_t k, bool visible) const {
    // Levels may share objects. Hiding the others before showing level k matters: an object listed
    // in both would otherwise end up hidden.
    for (std::int32_t i = 1; i <= LevelCount(); ++i) {
        if (i != k)
            Level(i)->SetObjectsVisible(scene, false);
    }
    if (const cUpgradeLevel* level = Level(k))
        level->SetObjectsVisible(scene, visible);
}

void cUpgradePlace::SetLevelPulsing(cScene& scene, std::int32_t k, bool on) const {
    for (std::int32_t i = 1; i <= LevelCount(); ++i) {
        if (i != k)
            Level(i)->SetObjectsPulsing(scene, false, nullptr);
    }
    // Objects carried over from level k - 1 were switched off in the loop and stay off. If level 1
    // lists a table and level 2 a table and a lamp, pulsing level 2 moves only the lamp. Level 1
    // has no predecessor, so all its objects take part.
    if (const cUpgradeLevel* level = Level(k))
        level->SetObjectsPulsing(scene, on, Level(k - 1));
}

void cUpgradePlace::SetLevelHighlighted(cScene& scene, std::int32_t k, bool on) const {
    for (std::int32_t i = 1; i <= LevelCount(); ++i) {
        if (i != k)
            Level(i)->SetObjectsHighlighted(scene, false, nullptr);
    }
    // Works like SetLevelPulsing: only what level k adds over the level before it is highlighted.
    if (const cUpgradeLevel* level = Level(k))
        level->SetObjectsHighlighted(scene, on, Level(k - 1));
}

void cUpgradePlace::BindObjects(cScene& scene) {
    // Objects of all levels are bound, including hidden ones. They receive this place's address,
    // so the place must stay where it is while the scene uses it.
    for (const cUpgradeLevel& level : mLevels)
        level.BindObjects(scene, this);
}

void cUpgradePlace::Draw(const cUpgradeImages& images, std::int32_t shopClock) const {
    const cUpgradeLevel* next = NextLevel();
    if (next == nullptr)
        return;
    if (next->needsLocation != 0 && CurrentLocationLevel() == 0)
        return;
    const bool affordable = CurrentMoney() >= next->cost;
    const Color color = affordable ? gWhiteColor : kUnaffordable;
    if (!mIsLocation) {
        if (mHover) {
            DrawLabel(images, color, kDrawNormal, kHoverScale);
            DrawLabel(images, kGlow, kDrawHighlight, kHoverScale);
        } else {
            DrawLabel(images, color, kDrawNormal, 1.0f);
        }
    }
    // The location place has no label, and its bubble waits until the money suffices; other places
    // show theirs at any price.
    if (mTip && (!mIsLocation || affordable))
        DrawBubble(images, shopClock);
}

void cUpgradePlace::DrawLabel(const cUpgradeImages& images, const Color& color, std::int32_t drawMode,
                              float scale) const {
    const float lw = Width(images.label);
    const float lh = Height(images.label);
    DrawCentred(images.label, {mX, mY}, lw * scale, lh * scale, color, drawMode);
    Image* overlay = mCurrentLevel == 0 ? images.bill : images.greenArrow;
    // The shift of 2 and -7 is not scaled, so the picture keeps its distance from the label's
    // centre on hover.
    DrawCentred(overlay, {mX + 2.0f, mY - 7.0f}, Width(overlay) * scale, Height(overlay) * scale, color, drawMode);
    const float sw = Width(images.star);
    const float sh = Height(images.star);
    // The first star touches the label's right edge and shares its bottom line. With a 60 by 40
    // label and a 10 by 20 star at scale 1, its centre is 35 right of and 10 below the label's
    // centre; each further star sits half a star height higher.
    FloatPoint at{mX + (lw + sw) * scale / 2.0f, mY + (lh - sh) * scale / 2.0f};
    for (std::int32_t i = 0; i < GetNextRating(); ++i) {
        DrawCentred(images.star, at, sw * scale, sh * scale, color, drawMode);
        at.y -= sh * scale / 2.0f;
    }
}

void cUpgradePlace::DrawBubble(const cUpgradeImages& images, std::int32_t shopClock) const {
    Graphics* g = gGameGraphics;
    if (g == nullptr)
        return;
    g->SetColor(gWhiteColor);
    g->SetColorizeImages(true);
    g->SetDrawMode(kDrawNormal);
    g->SetFont(FONT_TEXT);
    const FloatPoint anchor =
        mIsLocation ? FloatPoint{mX + cObject::kFileXOffset, mY} : gSceneView.WorldToScreen({mX, mY});
    // Swings between 0 and 1 once per 1000 clock units: 0.5 at 0, 1 at 250 and 0 at 750. The
    // bubble moves up to 15 pixels away from its anchor with it.
    const float p =
        std::sin(static_cast<float>(shopClock % 1000) * 2.0f * std::numbers::pi_v<float> / 1000.0f) * 0.5f + 0.5f;
    const float leftW = Width(images.arrowLeft);
    const float rightW = Width(images.arrowRight);
    const float baseW = Width(images.arrowBase);
    const float baseH = Height(images.arrowBase);
    Rect text;
    // The bubble goes to the right of the anchor if arrow and base fit there, else to the left. On
    // a screen 800 wide with a 30 wide arrow and a 200 wide base, anchors below 570 use the right
    // side.
    if (std::lround(anchor.x) < static_cast<long>(kGameScreenSize.x - leftW - baseW)) {
        const float bx = anchor.x + p * 15.0f;
        const float by = anchor.y;
        // The base is drawn first and reaches 5 pixels under the arrow, so the arrow covers the
        // seam.
        if (images.arrowBase != nullptr)
            g->DrawImageF(images.arrowBase, bx + leftW - 5.0f, by - baseH / 2.0f);
        if (images.arrowLeft != nullptr)
            g->DrawImageF(images.arrowLeft, bx, by - Height(images.arrowLeft) / 2.0f);
        // The text starts 4 pixels inside the base and is 8 narrower, which leaves 4 free on
        // either side. The other branch keeps the same margins.
        text = Rect(static_cast<std::int32_t>(bx + leftW - 1.0f), static_cast<std::int32_t>(by - baseH / 2.0f + 6.0f),
                    static_cast<std::int32_t>(baseW - 8.0f), static_cast<std::int32_t>(baseH - 8.0f));
    } else {
        const float bx = anchor.x - p * 15.0f;
        const float by = anchor.y;
        if (images.arrowBase != nullptr)
            g->DrawImageF(images.arrowBase, bx - baseW - rightW + 5.0f, by - baseH / 2.0f);
        if (images.arrowRight != nullptr)
            g->DrawImageF(images.arrowRight, bx - rightW, by - Height(images.arrowRight) / 2.0f);
        text = Rect(static_cast<std::int32_t>(bx - baseW - rightW + 9.0f),
                    static_cast<std::int32_t>(by - baseH / 2.0f + 6.0f), static_cast<std::int32_t>(baseW - 8.0f),
                    static_cast<std::int32_t>(baseH - 8.0f));
    }
    if (FONT_TEXT != nullptr)
        g->WriteWordWrapped(text, mRecommendation, 24, 0);
    // Colorizing is switched off again for later drawing; colour, font and draw mode stay as set
    // here.
    g->SetColorizeImages(false);
}

bool cUpgradePlace::HitTest(FloatPoint world, FloatPoint size, const cUpgradeImages& images) const {
    if (mIsLocation || AllBought())
        return false;
    const float scale = mHover ? kHoverScale : 1.0f;
    const float w = Width(images.label) * scale / 2.0f;
    const float h = Height(images.label) * scale / 2.0f;
    // The label is laid out around the origin and the tested rectangle is shifted by its distance
    // from the place, so both share one coordinate system.
    const std::array<FloatPoint, 4> point{{{0.0f, 0.0f}, {size.x, 0.0f}, {size.x, size.y}, {0.0f, size.y}}};
    const std::array<FloatPoint, 4> label{{{-w, -h}, {w, -h}, {w, h}, {-w, h}}};
    FloatPoint normal;
    float time = 1.0f;
    return PolygonsIntersect(point, label, {world.x - mX, world.y - mY}, {0.0f, 0.0f}, normal, time);
}

} // namespace Orvel
