/*
 * Plays a round of catching the fish that fits the spot in a bag. The constructor takes the water
 * and bag positions from the layout, then Setup creates the spot, a matching fish and further
 * random ones. Fish swim until a press on the hovered one either reserves a free spot of its kind
 * and starts a flight there, or counts a miss. On arrival UpdateFish fills the spot, CheckDone
 * sets the outcome, and UpdateGame erases the fish, which DrawSpot then shows in its place. Fish
 * point into mSpots and mHovered points into mFish, so both must be kept valid.
 */
#include "game/minigames/CDialogFishtank.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/level/cTutorial.h"
#include "game/minigames/HoverMark.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/cFishtankProto.h"
#include "game/objects/GameRandom.h"
#include "game/services/GameHelpers.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvel {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

} // namespace

// x and y are the centre and offset is minus half the size. The edges don't count: a fish 40 wide
// at x 100 is hit strictly between 80 and 120.
bool cTankFish::Contains(float px, float py) const {
    return x + offset.x < px && px < x + offset.x + width && y + offset.y < py && py < y + offset.y + height;
}

// spotCount is capped at one, however many are asked for; zero or less gives no spot at all.
CDialogFishtank::CDialogFishtank(std::string_view layoutName, std::int32_t dialogId, std::int32_t fishCount,
                                 std::int32_t spotCount, cGuest* customerA, cGuest* customerB, Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0), mFishCount(fishCount),
      mSpotCount(std::min(spotCount, 1)), mProto(dynamic_cast<const cFishtankProto*>(FindProto("mini_fishtank"))) {
    // Corners 0 and 2 serve as the top left and bottom right of the water. If the sprite is
    // absent, mHasWater is not set here and the game doesn't start.
    if (const sObj* water = Find("sprWater")) {
        mWaterLeft = water->mQuad.corners[0].x;
        mWaterTop = water->mQuad.corners[0].y;
        mWaterRight = water->mQuad.corners[2].x;
        mWaterBottom = water->mQuad.corners[2].y;
        mHasWater = true;
    }
    if (const sObj* bag = Find("sprPack")) {
        mBagX = static_cast<std::int32_t>(bag->mQuad.corners[0].x);
        mBagY = static_cast<std::int32_t>(bag->mQuad.corners[0].y);
        mHasBag = true;
    }
    mInsetTopLeft = {10.0f, 4.0f};
    mInsetBottomRight = {-10.0f, -4.0f};
    // Has to follow the layout lookups: IsPlayable tests the flags they set, and AddFish places
    // fish within the water bounds.
    if (IsPlayable())
        Setup();
}

bool CDialogFishtank::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid() && mHasWater && mHasBag;
}

// For each spot a fish of the same kind is added, so the round can be won. With a fishCount of 6
// and one spot, 5 more of random kind follow, and some of these may fit the spot too. mSpots isn't
// changed in size after this, which keeps the target pointers of the fish valid.
void CDialogFishtank::Setup() {
    mSpots.reserve(static_cast<std::size_t>(std::max(mSpotCount, 0)));
    for (std::int32_t i = 0; i < mSpotCount; ++i) {
        const std::int32_t kind = RandomBelow(4);
        // The prototype has one spot; the draw that picks among the remaining ones stays.
        (void)NextRandom15();
        mSpots.push_back({kind, mBagX + mProto->spotX, mBagY + mProto->spotY, cFishSpot::kFree});
        AddFish(kind);
    }
    for (std::int32_t i = mSpotCount; i < mFishCount; ++i)
        AddFish(RandomBelow(4));
}

// Creates one swimming fish of the given kind, which indexes the prototype's fish pictures, with
// random place, pace and swing.
void CDialogFishtank::AddFish(std::int32_t kind) {
    const Image* image = mProto->fish[static_cast<std::size_t>(kind)];
    const float w = static_cast<float>(CelWidthOf(image)) / 2.0f;
    // The margin includes the largest swing as well as half the height, so a fish bobbing down
    // from its start stays in the water.
    const float l = static_cast<float>(CelHeightOf(image)) / 2.0f + mProto->amplitudeMax;
    auto fish = std::make_unique<cTankFish>();
    fish->y = mWaterTop + l + RandomFloatBelow(mWaterBottom - mWaterTop - 2.0f * l);
    // In water from 100 to 500, a fish 60 wide starts between 130 and 470, with its whole picture
    // inside.
    fish->x = mWaterLeft + w + RandomFloatBelow(mWaterRight - mWaterLeft - 2.0f * w);
    fish->kind = kind;
    fish->phase = RandomFloatBelow(kTwoPi);
    // The product is taken in 64 bits because a range times a 15 bit draw can overflow 32. With
    // limits 1000 and 3000, a draw of 16384 gives 2000. The period must be above zero, since
    // UpdateFish divides by it.
    fish->period = static_cast<std::int32_t>(mProto->periodMin + (std::int64_t{mProto->periodMax} - mProto->periodMin) *
                                                                     NextRandom15() / 32768);
    fish->amplitude = mProto->amplitudeMin + RandomFloatBelow(mProto->amplitudeMax - mProto->amplitudeMin);
    fish->speed = mProto->speedMin + RandomFloatBelow(mProto->speedMax - mProto->speedMin);
    // One bit of the random value serves as a coin toss for the starting direction.
    fish->direction = (NextRandomSeed() & (1 << 30)) != 0 ? 1.0f : -1.0f;
    fish->baseX = fish->x;
    fish->baseY = fish->y;
    fish->width = static_cast<float>(CelWidthOf(image));
    fish->height = static_cast<float>(CelHeightOf(image));
    fish->offset = {-fish->width / 2.0f, -fish->height / 2.0f};
    mFish.push_back(std::move(fish));
}

void CDialogFishtank::OnShown() {
    ReportShown(kTutorialEvent, 0);
}

// Awaited spots don't count as free, so once a fish is on its way, another of its kind no longer
// fits. Null means no spot is left for this kind.
cFishSpot* CDialogFishtank::FreeSpotOf(std::int32_t kind) {
    for (cFishSpot& spot : mSpots)
        if (spot.state == cFishSpot::kFree && spot.kind == kind)
            return &spot;
    return nullptr;
}

void CDialogFishtank::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    cTankFish* found = nullptr;
    // Searches from the back because RenderGame draws from the front: where fish overlap, the one
    // seen on top is picked. Fish already heading for a spot are passed over.
    for (auto it = mFish.rbegin(); it != mFish.rend(); ++it)
        if ((*it)->target == nullptr && (*it)->Contains(static_cast<float>(x), static_cast<float>(y))) {
            found = it->get();
            break;
        }
    MoveHoverMark(mHovered, found, &cTankFish::hovered);
}

void CDialogFishtank::OnGameMouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    if (IsFinished() || mHovered == nullptr)
        return;
    cTankFish& fish = *mHovered;
    if (cFishSpot* spot = FreeSpotOf(fish.kind)) {
        fish.hovered = false;
        // From here on the base point is the start of the flight instead of the line the fish bobs
        // around, and the timer, until now the swing's clock, starts again as the flight's.
        fish.baseX = fish.x;
        fish.baseY = fish.y;
        fish.target = spot;
        // Reserves the spot at once, so a second press during the flight can't send another fish
        // there.
        spot->state = cFishSpot::kAwaited;
        fish.timer = 0;
        mHovered = nullptr;
        return;
    }
    // The fish stays hovered and in the water, so pressing it again counts another miss and
    // restarts both effects. They count down in updates, not in time units.
    fish.tremble = cTankFish::kTrembleSteps;
    fish.boost = cTankFish::kBoostSteps;
    ++mMisses;
}

// Moves one fish and returns false when it has arrived and should be removed. A set target means
// flight; otherwise the fish swims.
bool CDialogFishtank::UpdateFish(cTankFish& fish) {
    if (fish.target != nullptr) {
        fish.timer += 10;
        const FloatPoint spot{static_cast<float>(fish.target->x), static_cast<float>(fish.target->y)};
        if (fish.timer < cTankFish::kFlightMs) {
            // The flight is straight and at even speed, always measured from the base point, so
            // rounding doesn't build up.
            const float t = static_cast<float>(fish.timer) / static_cast<float>(cTankFish::kFlightMs);
            fish.x = fish.baseX + t * (spot.x - fish.baseX);
            fish.y = fish.baseY + t * (spot.y - fish.baseY);
            return true;
        }
        // The spot must be marked filled before CheckDone looks at the spots.
        fish.target->state = cFishSpot::kFilled;
        fish.x = spot.x;
        fish.y = spot.y;
        fish.alive = false;
        CheckDone();
        return false;
    }
    // Wraps at twice the period, a whole number of swings, so the height doesn't jump: with a
    // period of 1000, 1990 goes to 0. The 64 bit sum keeps the doubled period from overflowing.
    fish.timer = static_cast<std::int32_t>((std::int64_t{fish.timer} + 10) % (2 * std::int64_t{fish.period}));
    if (fish.tremble > 0)
        --fish.tremble;
    float speed = fish.speed;
    // A wrong press makes the fish dart off at three times its speed while the boost lasts.
    if (fish.boost > 0) {
        --fish.boost;
        speed *= 3.0f;
    }
    fish.x += fish.direction * speed;
    // The bracket runs from 0 to 1, so the fish moves between baseY and baseY + amplitude. For an
    // amplitude of 20, a cosine of 1 gives 20, 0 gives 10 and -1 gives 0.
    fish.y =
        fish.baseY +
        fish.amplitude *
            (std::cos(kTwoPi * static_cast<float>(fish.timer) / static_cast<float>(fish.period) + fish.phase) / 2.0f +
             0.5f);
    // Each side is tested only for a fish heading towards it. One that has overshot and turned is
    // not turned again before it is back inside.
    if (fish.direction > 0.0f && mWaterRight < fish.x + fish.width)
        fish.direction = -1.0f;
    else if (fish.direction < 0.0f && mWaterLeft > fish.x - fish.width / 2.0f)
        fish.direction = 1.0f;
    return true;
}

// The round ends when no spot is free. As there is at most one spot, the first fish to arrive ends
// it.
void CDialogFishtank::CheckDone() {
    if (std::any_of(mSpots.begin(), mSpots.end(), [](const cFishSpot& spot) { return spot.state == cFishSpot::kFree; }))
        return;
    mOutcome = FinishByMisses(mMisses);
}

void CDialogFishtank::UpdateGame() {
    CDialogMini::UpdateGame();
    for (auto it = mFish.begin(); it != mFish.end();) {
        if (UpdateFish(**it)) {
            ++it;
            continue;
        }
        // The fish is destroyed by the erase below, so a hover pointer to it has to go first.
        if (mHovered == it->get())
            mHovered = nullptr;
        it = mFish.erase(it);
    }
    if (mOutcome == 0 && mHovered != nullptr) {
        // The mood depends on whether the hovered fish would fit now: 3 if a free spot takes its
        // kind, 1 if a press would be a miss.
        const std::int32_t mood = FreeSpotOf(mHovered->kind) != nullptr ? 3 : 1;
        SetResult(0, mood);
        SetResult(1, mood);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogFishtank::RenderGame(Graphics& g) {
    DrawCustomers(g);
    const std::int32_t alpha = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    if (mProto != nullptr) {
        // Fish come first, so the spots are drawn over them.
        for (const std::unique_ptr<cTankFish>& fish : mFish)
            DrawFish(g, *fish, alpha);
        for (const cFishSpot& spot : mSpots)
            DrawSpot(spot, alpha);
    }
    DrawResults(g, alpha);
    g.SetColorizeImages(false);
}

void CDialogFishtank::DrawFish(Graphics& g, const cTankFish& fish, std::int32_t alpha) const {
    Image* image = mProto->fish[static_cast<std::size_t>(fish.kind)];
    if (image == nullptr)
        return;
    const bool caught = fish.target != nullptr;
    LazyTransform transform;
    Color colour(255, 255, 255, alpha);
    // A trembling fish gets a new random stretch each frame and a red tint. The transform is drawn
    // only, so the hit box keeps its size.
    if (fish.tremble > 0 && !caught) {
        const float sx = 1.0f + GameRandomFloat(0.1f);
        const float sy = 1.0f + GameRandomFloat(0.1f);
        transform.Scale(sx, sy);
        colour = Color(255, 128, 128, alpha);
    } else if (fish.direction > 0.0f) {
        // The unflipped picture serves for swimming left, so one moving right is mirrored.
        transform.Scale(-1.0f, 1.0f);
    }
    g.SetDrawMode(kDrawNormal);
    g.SetColor(colour);
    g.DrawImageTransformF(image, transform, fish.x, fish.y);
    // The second pass reuses the transform so that the highlight lies exactly over the fish.
    if (fish.hovered && !caught) {
        g.SetDrawMode(kDrawHighlight);
        g.SetColor(Color(128, 128, 128, alpha));
        g.DrawImageTransformF(image, transform, fish.x, fish.y);
        g.SetDrawMode(kDrawNormal);
    }
}

void CDialogFishtank::DrawSpot(const cFishSpot& spot, std::int32_t alpha) const {
    const auto kind = static_cast<std::size_t>(spot.kind);
    Image* shadow = mProto->shadows[kind];
    const FloatPoint at{static_cast<float>(spot.x), static_cast<float>(spot.y)};
    const Color white(255, 255, 255, alpha);
    // The shadow stays while a fish is awaited and gives way only when the spot is filled.
    if (spot.state != cFishSpot::kFilled) {
        DrawCentred(shadow, at, 1.0f, white, kDrawNormal);
        return;
    }
    Image* fish = mProto->fish[kind];
    // Both pictures are needed: the shadow gives the size and the fish the content. A missing
    // picture or an empty fish cel draws nothing.
    if (fish == nullptr || shadow == nullptr || fish->GetCelWidth() == 0 || fish->GetCelHeight() == 0)
        return;
    // The fish takes the shadow's size.
    const FloatQuad quad =
        BoxQuad({at.x - static_cast<float>(shadow->GetCelWidth()) / 2.0f,
                 at.y - static_cast<float>(shadow->GetCelHeight()) / 2.0f},
                static_cast<float>(shadow->GetCelWidth()), static_cast<float>(shadow->GetCelHeight()));
    DrawSpriteFrame(fish, quad, {white, white, white, white}, kNoFlip, kDrawNormal, 0);
}

} // namespace Orvel
