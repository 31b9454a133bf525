/*
 * Runs the pancake round as two linked state machines: mPhase for the whole dialog and motion for
 * each filling in the store row. Setup picks the fillings and the empty place, mouse moves set
 * mHovered, and a press judges that pointer instead of searching the row again. The right pick
 * sends its item to the empty place, and StepPhase waits for the item to land before it runs the
 * closing pauses. UpdateGame advances phases and items by 10 ms a call, and RenderGame picks the
 * pictures from the phase. mChosen and mItems share one index, which mWanted and PlaceAt also use.
 */
#include "game/minigames/CDialogPan.h"

#include "engine/graphics/Graphics.h"
#include "game/minigames/HoverMark.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/cPanProto.h"
#include "game/objects/GameRandom.h"
#include "game/world/cGameData.h"

#include <cmath>
#include <numbers>

namespace Orvel {

namespace {} // namespace

// Each change of motion sets moveTimer back to 0, so a state's time counts from its own start.
// Waiting and lying on the pancake have no end here; the timer just runs on, and DrawItem uses it
// for the pulse of a placed filling.
void cPanItem::Step() {
    moveTimer += 10;
    switch (motion) {
        case kFlyingIn:
            if (moveTimer >= kFlightMs) {
                // Set the exact target, since the last step computed below stops short of it.
                position = target;
                motion = kLanding;
                moveTimer = 0;
            } else {
                const float t = static_cast<float>(moveTimer) / static_cast<float>(kFlightMs);
                // Squaring makes the flight start slowly and speed up: at 120 of 150 ms t is 0.8,
                // yet only 0.64 of the way is covered.
                const float f = t * t;
                position = {start.x + f * (target.x - start.x), start.y + f * (target.y - start.y)};
            }
            break;
        case kLanding:
            if (moveTimer >= kLandingMs) {
                motion = kOnPancake;
                moveTimer = 0;
            }
            break;
        case kShaking:
            if (moveTimer >= kShakeMs) {
                motion = kWaiting;
                moveTimer = 0;
            }
            break;
        default:
            break;
    }
}

CDialogPan::CDialogPan(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                       Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cPanProto*>(FindProto("mini_pan"))) {
    SetResult(0, 3);
    SetResult(1, 3);
    // Without a usable prototype the lists stay empty and mHovered stays null, which the drawing
    // and input code rely on before they index mChosen.
    if (IsPlayable())
        Setup();
}

bool CDialogPan::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

// Starts from all fillings and erases random ones until kChosenCount remain, so no filling is
// drawn twice and the prototype's order is kept; a shorter list is taken whole. mChosen points
// into mProto->fillings, so that vector must not change while the dialog lives.
void CDialogPan::Setup() {
    for (const cPanFilling& filling : mProto->fillings)
        mChosen.push_back(&filling);
    while (mChosen.size() >= kChosenCount + 1) {
        mChosen.erase(mChosen.begin() + RandomBelow(static_cast<std::int32_t>(mChosen.size())));
    }
    std::int32_t rowWidth = 0;
    for (const cPanFilling* filling : mChosen)
        rowWidth += CelWidthOf(filling->image);
    const auto n = static_cast<std::int32_t>(mChosen.size());
    // Half the row's full width left of storeX, so the row is centred there. Four fillings 50 wide
    // with a step of 10 take 30 + 200 = 230, so left is storeX - 115 and the first centre is
    // storeX - 90.
    float left =
        mProto->storeX -
        static_cast<float>(
            static_cast<std::int32_t>(static_cast<float>(n - 1) * mProto->step + static_cast<float>(rowWidth)) / 2);
    for (const cPanFilling* filling : mChosen) {
        auto item = std::make_unique<cPanItem>();
        item->filling = filling;
        item->InitBox(filling->image);
        const auto width = static_cast<float>(CelWidthOf(filling->image));
        item->position = {left + width / 2.0f, mProto->storeY};
        item->start = item->position;
        left += width + mProto->step;
        mItems.push_back(std::move(item));
    }
    // An index into mChosen, and so also the number of the place left empty on the circle.
    mWanted = RandomBelow(n);
    mStartAngle = static_cast<float>(RandomBelow(6));
}

// Spreads the places evenly from mStartAngle, which is in radians; with four fillings they are a
// quarter turn apart. The lower bound of 1 avoids a division by zero when nothing was chosen.
FloatPoint CDialogPan::PlaceAt(std::int32_t i) const {
    const float angle = mStartAngle + static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> /
                                          static_cast<float>(std::max<std::size_t>(mChosen.size(), 1));
    return {mProto->x + std::cos(angle) * mProto->radius, mProto->y + std::sin(angle) * mProto->radius};
}

void CDialogPan::OnShown() {
    ReportShown(kTutorialEvent, 0);
}

// ---- Input ----------------------------------------------------------------------------------

void CDialogPan::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    // Outside kChoosing the pointed item is frozen, so mHovered still names the wrongly picked
    // filling while the sign is up.
    if (IsFinished() || mPhase != kChoosing)
        return;
    cPanItem* found = nullptr;
    for (const std::unique_ptr<cPanItem>& item : mItems)
        if (item->motion == cPanItem::kWaiting && item->HitTest(x, y)) {
            found = item.get();
            break;
        }
    MoveHoverMark(mHovered, found, &cPanItem::hovered);
}

void CDialogPan::OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t /*clickCode*/) {
    // Once the right filling flies the outcome is decided: another press must not start a
    // wrong-pick phase, from which the results would never come.
    if (IsFinished() || mGameState != 0 || mProto == nullptr)
        return;
    // mHovered is tested first because it can only be set when items exist, which makes the index
    // into mChosen valid. x and y do not decide the pick; they only place the wrong sign.
    if (mHovered != nullptr && mHovered->filling == mChosen[static_cast<std::size_t>(mWanted)]) {
        mHovered->hovered = false;
        mHovered->MoveTo(PlaceAt(mWanted));
        mPlaced = mHovered;
        mPhase = kFlying;
        // Drop the pointer so that nothing treats the flying item as pointed at; mPlaced follows
        // it from here.
        mHovered = nullptr;
        mGameState = FinishByMisses(mWrongPicks);
        return;
    }
    if (mHovered != nullptr) {
        mHovered->motion = cPanItem::kShaking;
        mHovered->moveTimer = 0;
    }
    ++mWrongPicks;
    mPhase = kWrongPick;
    mPhaseTimer = 0;
    mWrong = {x, y};
}

// ---- Ticks ----------------------------------------------------------------------------------

void CDialogPan::UpdateGame() {
    CDialogMini::UpdateGame();
    StepPhase();
    for (const std::unique_ptr<cPanItem>& item : mItems)
        item->Step();
    // Once mGameState is set the moods are left alone, so pointing can no longer change them.
    if (mGameState == 0 && mHovered != nullptr) {
        // The portraits tell whether the pointed filling is the right one.
        const std::int32_t mood = mHovered->filling == mChosen[static_cast<std::size_t>(mWanted)] ? 3 : 1;
        SetResult(0, mood);
        SetResult(1, mood);
    }
}

// The timer also runs in phases that do not read it, so a phase that does must begin with it at 0:
// OnGameMouseDown does that for kWrongPick, the end of this method for the others. kFlying may
// start with an old value, as it waits for the item's motion and not for time.
void CDialogPan::StepPhase() {
    mPhaseTimer += 10;
    std::int32_t next = mPhase;
    switch (mPhase) {
        case kWrongPick:
            next = mPhaseTimer > kWrongMs ? kChoosing : mPhase;
            break;
        case kFlying:
            next = mPlaced != nullptr && mPlaced->motion == cPanItem::kOnPancake ? kPlacedPause : mPhase;
            break;
        case kPlacedPause:
        case kSwelling:
            // The + 1 relies on the order of Phase: the pause leads to kSwelling and that to
            // kFinalPause. The comparison is strict, so at 10 ms a tick each lasts 510 ms.
            next = mPhaseTimer > kPauseMs ? mPhase + 1 : mPhase;
            break;
        case kFinalPause:
            next = mPhaseTimer > kFinalPauseMs ? kResults : mPhase;
            break;
        default:
            break;
    }
    if (next != mPhase) {
        mPhase = next;
        mPhaseTimer = 0;
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogPan::RenderGame(Graphics& g) {
    DrawCustomers(g);
    const std::int32_t a = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    if (mProto != nullptr && !mChosen.empty()) {
        if (mPhase == kFinalPause || mPhase == kResults)
            DrawAt(mProto->finalImage, {static_cast<float>(mProto->finalX), static_cast<float>(mProto->finalY)},
                   Color(255, 255, 255, a));
        if (mPhase == kSwelling) {
            DrawPancake(255 - a);
            for (const std::unique_ptr<cPanItem>& item : mItems)
                DrawItem(*item, 255 - a);
            // DrawCentred needs the middle while finalX and finalY give the corner; half the size
            // is added so that the swelling picture ends exactly where kFinalPause draws it.
            const Image* picture = mProto->finalImage;
            const FloatPoint centre{static_cast<float>(mProto->finalX) + static_cast<float>(CelWidthOf(picture)) / 2.0f,
                                    static_cast<float>(mProto->finalY) +
                                        static_cast<float>(CelHeightOf(picture)) / 2.0f};
            // The picture grows and shrinks back while it fades in: at 250 ms the scale is 1.4
            // and, with a at 255, the alpha 127; at 500 ms they are 1.0 and 255.
            DrawCentred(mProto->finalImage, centre,
                        std::sin(static_cast<float>(mPhaseTimer) * std::numbers::pi_v<float> / 500.0f) * 0.4f + 1.0f,
                        Color(255, 255, 255, a * mPhaseTimer / 500), kDrawNormal);
        }
        // Relies on the enum order: covers choosing, the wrong pick, the flight and the pause
        // after landing.
        if (mPhase <= kPlacedPause) {
            DrawPancake(a);
            for (const std::unique_ptr<cPanItem>& item : mItems)
                DrawItem(*item, a);
            if (mPhase == kWrongPick) {
                const float jy = GameRandomFloat(3.0f);
                const float jx = GameRandomFloat(3.0f);
                DrawCentred(mProto->wrong, {static_cast<float>(mWrong.mX) + jx, static_cast<float>(mWrong.mY) + jy},
                            1.0f, Color(255, 255, 255, a), kDrawNormal);
            }
        }
    }
    DrawResults(g, a);
    g.SetColorizeImages(false);
    g.SetDrawMode(kDrawNormal);
}

void CDialogPan::DrawPancake(std::int32_t alpha) const {
    const Color white(255, 255, 255, alpha);
    DrawAt(mProto->pancake, {static_cast<float>(mProto->pancakeX), static_cast<float>(mProto->pancakeY)}, white);
    // The wanted place stays empty here; the picked item fills it through DrawItem when it
    // arrives.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mChosen.size()); ++i)
        if (i != mWanted)
            DrawCentred(mChosen[static_cast<std::size_t>(i)]->small, PlaceAt(i), 1.0f, white, kDrawNormal);
}

void CDialogPan::DrawItem(const cPanItem& item, std::int32_t a) const {
    const cPanFilling& filling = *item.filling;
    const std::int32_t t = item.moveTimer;
    if (item.motion == cPanItem::kOnPancake) {
        // The scale swings between 0.8 and 1.2 every 200 ms, starting from 1.0 as the timer was
        // reset on landing.
        DrawCentred(filling.small, item.position,
                    std::sin(static_cast<float>(t) * std::numbers::pi_v<float> / 100.0f) * 0.2f + 1.0f,
                    Color(255, 255, 255, a), kDrawNormal);
        return;
    }
    if (item.motion == cPanItem::kLanding) {
        // Cross-fades the store picture into the small one: halfway, at t = 100 with a = 255, they
        // get 128 and 127. The 200 must match kLandingMs, or the fade would jump at its end.
        DrawCentred(filling.image, item.position, 1.0f, Color(255, 255, 255, a - t * a / 200), kDrawNormal);
        DrawCentred(filling.small, item.position, 1.0f, Color(255, 255, 255, t * a / 200), kDrawNormal);
        return;
    }
    const bool lifted = item.hovered && item.motion == cPanItem::kWaiting;
    FloatPoint at = item.position;
    // The random offset goes into a copy, so the item's own position does not drift.
    if (item.motion == cPanItem::kShaking) {
        at.x += GameRandomFloat(4.0f);
        at.y += GameRandomFloat(4.0f);
    }
    DrawCentred(filling.image, at, lifted ? 1.1f : 1.0f, Color(255, 255, 255, a), kDrawNormal);
    if (lifted)
        DrawCentred(filling.image, at, 1.1f, Color(64, 64, 64, a), kDrawHighlight);
}

} // namespace Orvel
