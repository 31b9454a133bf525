/*
 * Runs a one-click choice among flowers laid out in random order, with one kind drawn at random as
 * the wanted one. Setup fills the flower list once, and the hovered pointer points into that list,
 * so the list must not grow or be reordered afterwards. Mouse moves choose the hovered flower, a
 * click settles the outcome from it, and updates then run the reaction timer until the results may
 * be shown. Until the click, the hovered flower also drives both results as a live preview.
 */
#include "game/minigames/CDialogFlowers.h"

#include "engine/graphics/Graphics.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/MiniGameSounds.h"
#include "game/minigames/cFlowersProto.h"
#include "game/objects/GameRandom.h"
#include "game/world/cGameData.h"

#include <cmath>

namespace Orvel {

// The right edge is exclusive: a flower 40 wide with its centre at x 100 covers columns 80 to 119.
bool cFlower::Contains(std::int32_t px, std::int32_t py) const {
    const std::int32_t left = x + offsetX;
    const std::int32_t top = y + offsetY;
    return px >= left && px < left + width && py >= top && py <= top + height;
}

CDialogFlowers::CDialogFlowers(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                               Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cFlowersProto*>(FindProto("mini_flowers"))) {
    // Inside a constructor this call binds to this class's own IsPlayable, which needs mProto
    // already set by the initializer list. Without a usable prototype the flower list stays empty.
    if (IsPlayable())
        Setup();
    SetResult(0, 2);
    SetResult(1, 2);
}

// The prototype pointer is null when the lookup yields nothing or an object of another type, so
// that is tested before IsValid.
bool CDialogFlowers::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

void CDialogFlowers::Setup() {
    std::vector<const cFlowerKind*> places;
    for (const cFlowerKind& kind : mProto->kinds)
        places.push_back(&kind);
    mFlowers.reserve(mProto->kinds.size());
    for (std::size_t a = 0; a < mProto->kinds.size(); ++a) {
        // Draws among the places still free; the erase below takes the used one out, so no two
        // flowers share a place.
        const auto k = static_cast<std::size_t>(RandomBelow(static_cast<std::int32_t>(places.size())));
        const cFlowerKind& place = *places[k];
        cFlower flower;
        flower.kind = static_cast<std::int32_t>(a);
        flower.image = mProto->kinds[a].image;
        flower.width = CelWidthOf(flower.image);
        flower.height = CelHeightOf(flower.image);
        flower.x = place.x;
        // A place gives the centre in x but the top edge in y. Adding half the height turns that
        // into a centre, and offsetY takes the same half off again, so the picture's top lands on
        // place.y for odd heights too.
        flower.y = place.y + flower.height / 2;
        flower.offsetX = -flower.width / 2;
        flower.offsetY = -flower.height / 2;
        mFlowers.push_back(flower);
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(k));
    }
    mWanted = RandomBelow(static_cast<std::int32_t>(mProto->kinds.size()));
}

void CDialogFlowers::OnShown() {
    ReportShown(kTutorialEvent, 0);
}

void CDialogFlowers::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    if (IsFinished() || mOutcome != kUndecided)
        return;
    for (cFlower& flower : mFlowers) {
        if (!flower.Contains(x, y))
            continue;
        // Where pictures overlap, the first flower in the list wins, because the search returns at
        // the first hit.
        if (&flower != mHovered) {
            if (mHovered != nullptr)
                mHovered->hovered = false;
            mHovered = &flower;
            flower.hovered = true;
        }
        return;
    }
    // Off every flower the last one stays pointed at.
}

void CDialogFlowers::OnGameMouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    if (IsFinished() || mOutcome != kUndecided || mHovered == nullptr)
        return;
    const bool won = mHovered->kind == mWanted;
    // Clearing the flag lets the flower come to rest at normal size after its reaction, but
    // mHovered itself stays set because CanShowResults reads the rejected flower through it.
    mHovered->hovered = false;
    mHovered->state = won ? cFlower::kPulsing : cFlower::kTrembling;
    mHovered->timer = 0;
    PlayMiniGameSound(kSoundAction);
    // Leaving kUndecided locks out further moves and clicks and ends the preview in UpdateGame, so
    // the results set below stay.
    mOutcome = won ? kWon : kLost;
    SetTips(0, won ? 20 : 0);
    SetResult(0, won ? 3 : 1);
    SetResult(1, won ? 3 : 1);
}

// Holds the results back until the reaction has played out; an undecided game gives false.
bool CDialogFlowers::CanShowResults() const {
    if (mOutcome == kLost)
        return mHovered != nullptr && mHovered->state == cFlower::kRejected;
    if (mOutcome == kWon)
        for (const cFlower& flower : mFlowers)
            if (flower.kind == mWanted)
                return flower.state == cFlower::kPicked;
    return false;
}

void CDialogFlowers::UpdateGame() {
    CDialogMini::UpdateGame();
    for (cFlower& flower : mFlowers) {
        if (flower.state != cFlower::kPulsing && flower.state != cFlower::kTrembling)
            continue;
        flower.timer += 10;
        // The test is strict, so the state changes on the 51st update, at 510. A pulse is
        // therefore drawn with a timer of at most 500 and its fading factor cannot turn negative.
        if (flower.timer > cFlower::kReactionMs)
            flower.state = flower.state == cFlower::kPulsing ? cFlower::kPicked : cFlower::kRejected;
    }
    if (mOutcome == kUndecided) {
        // 2 stands while nothing has been pointed at, 3 for the wanted kind and 1 for another.
        const std::int32_t mood = mHovered == nullptr ? 2 : (mHovered->kind == mWanted ? 3 : 1);
        SetResult(0, mood);
        SetResult(1, mood);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogFlowers::RenderGame(Graphics& g) {
    DrawCustomers(g);
    const std::int32_t alpha = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    if (IsPlayable()) {
        const Color white(255, 255, 255, alpha);
        DrawAt(mProto->display, {static_cast<float>(mProto->displayX), static_cast<float>(mProto->displayY)}, white);
        Image* close = mProto->kinds[static_cast<std::size_t>(mWanted)].close;
        const FloatPoint topLeft = GetPortraitTopLeft(0);
        const FloatPoint bottomRight = GetPortraitBottomRight(0);
        // Centres the close-up across the portrait and rests it on the bottom edge: with corners
        // at x 100 and 200 and a width of 40 it starts at 130.
        const auto closeX = static_cast<std::int32_t>((topLeft.x + bottomRight.x) / 2.0f -
                                                      static_cast<float>(CelWidthOf(close)) / 2.0f);
        const auto closeY = static_cast<std::int32_t>(bottomRight.y - static_cast<float>(CelHeightOf(close)));
        DrawAt(close, {static_cast<float>(closeX), static_cast<float>(closeY)}, white);
        for (const cFlower& flower : mFlowers)
            DrawFlower(flower, alpha);
    }
    g.SetDrawMode(kDrawNormal);
    DrawResults(g, alpha);
    g.SetColorizeImages(false);
}

void CDialogFlowers::DrawFlower(const cFlower& flower, std::int32_t alpha) const {
    const FloatPoint centre{static_cast<float>(flower.x), static_cast<float>(flower.y)};
    const Color white(255, 255, 255, alpha);
    if (flower.state == cFlower::kPulsing) {
        const auto t = static_cast<float>(flower.timer);
        // Two cosine swings that die away: the scale is 1.2 at 0 ms, 0.85 at 125, 1.1 at 250 and
        // 1.0 at 500, so the pulse ends at the resting size without a jump.
        const float scale = 1.0f + 0.2f * std::cos(4.0f * 3.1415927f * t / 500.0f) * (500.0f - t) / 500.0f;
        DrawCentred(flower.image, centre, scale, white, kDrawNormal);
    } else if (flower.state == cFlower::kTrembling) {
        const float dy = GameRandomFloat(3.0f);
        const float dx = GameRandomFloat(3.0f);
        // Both passes use the same shaken point, so the red highlight lies exactly over the
        // darkened picture; a new shift is drawn on each render.
        const FloatPoint shaken{centre.x + dx, centre.y + dy};
        DrawCentred(flower.image, shaken, 1.0f, Color(128, 128, 128, alpha), kDrawNormal);
        DrawCentred(flower.image, shaken, 1.0f, Color(128, 0, 0, alpha), kDrawHighlight);
    } else {
        DrawCentred(flower.image, centre, flower.hovered ? 1.1f : 1.0f, white, kDrawNormal);
        if (flower.hovered)
            DrawCentred(flower.image, centre, 1.1f, Color(64, 64, 64, alpha), kDrawHighlight);
    }
}

} // namespace Orvel
