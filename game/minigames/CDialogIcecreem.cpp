/*
 * Runs a timing game in which a swinging arrow selects one of four cones and a single press takes
 * the selected one. Each update advances the arrow's time, turns it into a position on the bar and
 * then into a flavour, and moves the highlight to that cone. The press compares the flavour with
 * the wish, freezes the arrow and starts the scoop's fade, whose end allows the results. Drawing
 * computes the arrow's position with the same function, so the picture agrees with the choice.
 */
#include "game/minigames/CDialogIcecreem.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/cIcecreemProto.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ResourceTable.h"
#include "game/world/cGameData.h"

#include <cmath>

namespace Orvel {

CDialogIcecreem::CDialogIcecreem(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA,
                                 cGuest* customerB, Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cIcecreemProto*>(FindProto("mini_icecreem"))) {
    for (std::size_t i = 0; i < mSlots.size(); ++i) {
        cIcecreemSlot& slot = mSlots[i];
        // Slot index and flavour number are the same, so mCurrent can index both mSlots and the
        // prototype's flavours.
        slot.flavour = static_cast<std::int32_t>(i);
        if (mProto != nullptr) {
            slot.x = static_cast<float>(mProto->flavours[i].x);
            slot.y = static_cast<float>(mProto->flavours[i].y);
        }
    }
    // The first draw is thrown away; the second is the wish.
    (void)NextRandom15();
    mTarget = RandomBelow(4);
    mCharBack = GetResource("char_back");
    HideSprite("sprChar");
}

bool CDialogIcecreem::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

// A sine scaled to the bar, so the arrow slows towards both ends. With a period of 2000 and a
// width of 200 it stands at 100 at time 0, at 200 at time 500 and at 0 at time 1500. The period
// must not be zero.
float CDialogIcecreem::ArrowPosition(std::int32_t t, std::int32_t period, std::int32_t barWidth) {
    const float turn = 6.2831855f * static_cast<float>(t) / static_cast<float>(period);
    return static_cast<float>(barWidth) * (0.5f * std::sin(turn) + 0.5f);
}

std::int32_t CDialogIcecreem::FlavourAt(const cIcecreemProto& proto, float arrow) {
    // The comparison is strict, so an arrow exactly on a zone's end belongs to the next zone. With
    // ends 50, 100, 150 and 200, position 50 gives flavour 1, and position 200 passes them all and
    // falls back to flavour 3.
    for (std::size_t i = 0; i < proto.flavours.size(); ++i)
        if (static_cast<float>(proto.flavours[i].pos) > arrow)
            return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(cIcecreemProto::kFlavours) - 1;
}

void CDialogIcecreem::OnShown() {
    ReportShown(kTutorialEvent, 0);
}

void CDialogIcecreem::OnGameMouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    if (IsFinished() || mState != kRunning)
        return;
    // The press takes the cone chosen by the latest update, not one worked out from the click's
    // place.
    cIcecreemSlot& slot = mSlots[mCurrent];
    slot.pressed = true;
    slot.state = cIcecreemSlot::kScooping;
    // Timers of idle slots run too, so without this reset the scoop could count as finished on the
    // next update.
    slot.timer = 0;
    const bool won = slot.flavour == mTarget;
    mState = won ? kWon : kLost;
    SetTips(0, won ? 20 : 0);
    SetResult(0, won ? 3 : 1);
    SetResult(1, won ? 3 : 1);
}

void CDialogIcecreem::UpdateGame() {
    CDialogMini::UpdateGame();
    if (!IsPlayable())
        return;
    if (mState == kRunning) {
        // Wrapping at the period keeps the time within one swing; the sine repeats there, so the
        // arrow does not jump.
        mArrowTime = (mArrowTime + 10) % mProto->period;
        const auto flavour = static_cast<std::size_t>(
            FlavourAt(*mProto, ArrowPosition(mArrowTime, mProto->period, CelWidthOf(mProto->bar))));
        // The old highlight is cleared before mCurrent moves on, which leaves at most one cone
        // lit.
        if (flavour != mCurrent) {
            mSlots[mCurrent].highlighted = false;
            mCurrent = flavour;
            mSlots[mCurrent].highlighted = true;
        }
    }
    for (cIcecreemSlot& slot : mSlots) {
        slot.timer += 10;
        // The fade reaches its end on the 25th update after the press, and CanShowResults turns
        // true with it.
        if (slot.state == cIcecreemSlot::kScooping && slot.timer >= cIcecreemSlot::kScoopMs) {
            slot.state = cIcecreemSlot::kScooped;
            slot.timer = 0;
        }
    }
    // Runs after the arrow has moved so the results match the new cone, and only before a press,
    // so the final results are not overwritten.
    if (mState == kRunning) {
        const std::int32_t mood = CurrentSlot().flavour == mTarget ? 3 : 1;
        SetResult(0, mood);
        SetResult(1, mood);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogIcecreem::RenderGame(Graphics& g) {
    const std::int32_t alpha = FadeAlpha();
    const bool playable = IsPlayable();
    if (playable)
        for (const cIcecreemSlot& slot : mSlots)
            DrawSlot(slot, alpha);
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, alpha));
    if (mCharBack != nullptr)
        g.DrawImage(mCharBack, 345, -14);
    if (playable)
        DrawWishAndBar(g);
    // The qualified call is needed: this class overrides DrawCustomers with an empty body, and a
    // plain call would draw no portraits.
    CDialogMini::DrawCustomers(g);
    DrawResults(g, alpha);
    g.SetColorizeImages(false);
}

void CDialogIcecreem::DrawSlot(const cIcecreemSlot& slot, std::int32_t alpha) const {
    const cIcecreemFlavour& flavour = mProto->flavours[static_cast<std::size_t>(slot.flavour)];
    const Color white(255, 255, 255, alpha);
    const auto at = [&slot](std::int32_t dx, std::int32_t dy) {
        return FloatPoint{slot.x + static_cast<float>(dx), slot.y + static_cast<float>(dy)};
    };
    DrawAt(mProto->back, at(0, 0), white);
    DrawCentred(flavour.icon, at(mProto->iconX, mProto->iconY), 1.0f, white, kDrawNormal);
    // Pressed outranks highlighted, since the pressed cone keeps its highlight flag.
    const std::int32_t row = slot.pressed ? 2 : (slot.highlighted ? 1 : 0);
    DrawCentred(mProto->button, at(mProto->buttonX, mProto->buttonY), 1.0f, white, kDrawNormal, row);
    // Opacity of the scoop from 0 to 255: a timer of 120 gives 120 * 255 / 250 = 122. It is then
    // multiplied by the dialog's own fade, so at alpha 128 the scoop is drawn with 61.
    const std::int32_t shown =
        slot.state == cIcecreemSlot::kIdle
            ? 0
            : (slot.state == cIcecreemSlot::kScooping ? slot.timer * 255 / cIcecreemSlot::kScoopMs : 255);
    DrawAt(flavour.ball, at(mProto->ballX, mProto->ballY), Color(255, 255, 255, alpha * shown / 255));
    // Drawn after the scoop so that the shell covers it where they overlap.
    DrawAt(mProto->shell, at(mProto->shellX, mProto->shellY), white);
}

// Sets no colour of its own and relies on the faded white that RenderGame sets beforehand.
void CDialogIcecreem::DrawWishAndBar(Graphics& g) const {
    const auto centred = [&g](Image* image, std::int32_t cx, std::int32_t cy) {
        if (image != nullptr)
            g.DrawImage(image, cx - CelWidthOf(image) / 2, cy - CelHeightOf(image) / 2);
    };
    if (mProto->cloud != nullptr)
        g.DrawImage(mProto->cloud, mProto->cloudX, mProto->cloudY);
    centred(mProto->flavours[static_cast<std::size_t>(mTarget)].icon, mProto->cloudCx, mProto->cloudCy);
    if (mProto->bar != nullptr)
        g.DrawImage(mProto->bar, mProto->barX, mProto->barY);
    if (mProto->arrow != nullptr) {
        const float p = ArrowPosition(mArrowTime, mProto->period, CelWidthOf(mProto->bar));
        // Half the arrow's width is taken off so its middle marks the position: with the bar at
        // 100, position 200 and an arrow 20 wide, it is drawn from 290. Its top touches the bar's
        // lower edge.
        g.DrawImageF(mProto->arrow,
                     static_cast<float>(mProto->barX) + p - static_cast<float>(CelWidthOf(mProto->arrow)) * 0.5f,
                     static_cast<float>(mProto->barY + CelHeightOf(mProto->bar)));
    }
    centred(mProto->flavours[mCurrent].icon, mProto->barCx, mProto->barCy);
}

} // namespace Orvel
