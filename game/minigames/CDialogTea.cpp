/*
 * Runs a picking game in four steps: each step deals its variants in random order along an arc,
 * and the player has to click the one named by the prototype's formula. UpdateGame is the clock: a
 * tick adds 10 to the timers, moves the dialog's state on and then advances the items. The mouse
 * handlers only start a flight or record a wrong click; the step closes when AdvanceItems sees
 * that the flown item has ended. mItems owns the items, while mHovered and mChosen are plain
 * pointers into it. Without a valid prototype no step is set up, and ticking and drawing stop
 * early.
 */
#include "game/minigames/CDialogTea.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/level/cGame.h"
#include "game/minigames/HoverMark.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/MiniGameSounds.h"
#include "game/minigames/cTeaProto.h"
#include "game/objects/GameRandom.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

// ---- One variant on the arc -----------------------------------------------------------------

void TeaItem::Init(float atX, float atY, std::int32_t ofStep, const TeaVariant& shown) {
    step = ofStep;
    // Only the address is kept, so the prototype's variant list has to outlive the item.
    variant = &shown;
    x = homeX = atX;
    y = homeY = atY;
    visible = true;
    highlighted = false;
    timer = 0;
    width = static_cast<float>(CelWidthOf(shown.image));
    height = static_cast<float>(CelHeightOf(shown.image));
    // Half the size, negated, turns the centre into the top-left corner that BoxHit expects.
    offsetX = -width / 2.0f;
    offsetY = -height / 2.0f;
    state = kAppearing;
}

void TeaItem::StartFlight() {
    state = kFlying;
    timer = 0;
    PlayMiniGameSound(kSoundAction);
}

// Each timed state counts from 0 and resets the timer when it hands over to the next. A false
// return tells AdvanceItems to delete the item.
bool TeaItem::Advance(float spotX, float spotY) {
    timer += 10;
    switch (state) {
        case kFlying:
            if (timer <= kFlightMs - 1) {
                const float t = static_cast<float>(timer) / static_cast<float>(kFlightMs);
                // Squaring makes the flight start slowly and speed up: at 30 ms t is 0.2 and 4% of
                // the way is done, at 120 ms t is 0.8 and 64% is done.
                const float eased = t * t;
                x = homeX + eased * (spotX - homeX);
                y = homeY + eased * (spotY - homeY);
            } else {
                // Snaps exactly onto the spot at 150 ms, since the last eased position, at 140 ms,
                // is still short of it.
                x = spotX;
                y = spotY;
                state = kFalling;
                timer = 0;
            }
            break;
        case kFalling:
            if (timer >= kFallMs)
                visible = false;
            break;
        case kAppearing:
            if (timer >= kAppearMs) {
                timer = 0;
                state = kIdle;
            }
            break;
        case kDisappearing:
            if (timer >= kDisappearMs)
                visible = false;
            break;
        default:
            break;
    }
    return visible;
}

// The box keeps the unscaled size even while a highlighted item is drawn at 1.1, so highlighting
// does not change what the pointer hits.
bool TeaItem::HitTest(std::int32_t px, std::int32_t py) const {
    return state == kIdle && BoxHit({x, y}, {offsetX, offsetY}, width, height, px, py);
}

void TeaItem::Draw(Graphics& g, std::int32_t alpha) const {
    if (variant == nullptr || variant->image == nullptr)
        return;
    float scale = 1.0f;
    float fade = 1.0f;
    switch (state) {
        case kFalling:
            if (timer >= kFallMs)
                return;
            {
                const float e = static_cast<float>(timer) / static_cast<float>(kFallMs);
                // Falling grows the picture from 1 to 3 times its size while it fades out: at 100
                // of 200 ms it is drawn at double size and half alpha.
                fade = 1.0f - e;
                scale = 2.0f * e + 1.0f;
                break;
            }
        case kAppearing:
            if (timer >= kAppearMs)
                return;
            fade = static_cast<float>(timer) / static_cast<float>(kAppearMs);
            scale = fade;
            break;
        case kDisappearing:
            if (timer >= kDisappearMs)
                return;
            fade = static_cast<float>(kDisappearMs - timer) / static_cast<float>(kDisappearMs);
            scale = fade;
            break;
        default:
            // A flying item keeps its highlighted flag, but the idle test returns it to plain size
            // as soon as it takes off.
            scale = state == kIdle && highlighted ? 1.1f : 1.0f;
            break;
    }
    LazyTransform transform;
    transform.Scale(scale, scale);
    g.SetDrawMode(kDrawNormal);
    g.SetColor(Color(255, 255, 255, static_cast<std::int32_t>(std::lround(static_cast<float>(alpha) * fade))));
    g.DrawImageTransform(variant->image, transform, x, y);
    if (state == kIdle && highlighted) {
        // A second, additive pass brightens the pointed-at variant.
        g.SetDrawMode(kDrawAdditive);
        g.SetColor(Color(32, 32, 32, alpha));
        g.DrawImageTransform(variant->image, transform, x, y);
        g.SetDrawMode(kDrawNormal);
    }
}

// ---- The game -------------------------------------------------------------------------------

CDialogTea::CDialogTea(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                       Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cTeaProto*>(FindProto("mini_tea"))) {
    // Takes the pointer's present position, so the first UpdateHover can mark an item before the
    // mouse has moved.
    if (gGame != nullptr)
        mMouse = gGame->GetLastMousePoint();
    if (IsPlayable())
        SetUpStep();
}

CDialogTea::~CDialogTea() = default;

bool CDialogTea::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

// The number is compared with a variant's index on a click and also used as a position in the
// step's list for the silhouette, so the two numberings have to agree. It is -1 without a
// prototype.
std::int32_t CDialogTea::RightVariant() const {
    return mProto != nullptr ? mProto->formula[static_cast<std::size_t>(mStep)] : -1;
}

// Appends to mItems without clearing it, so it may run only when the previous step's items are
// gone; kStepEnding waits for that. It needs a playable prototype and reads mStep, which must
// already be the new step.
void CDialogTea::SetUpStep() {
    mVariants = &mProto->variants[static_cast<std::size_t>(mStep)];
    const auto n = static_cast<std::int32_t>(mVariants->size());
    std::vector<std::int32_t> work(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        work[static_cast<std::size_t>(i)] = i;
    // The places span a quarter turn either side of straight below the work spot.
    float angle = 0.7853982f;
    // Places run from 45 to 135 degrees, starting on the right. Three variants get a step of 45
    // degrees and stand at 45, 90 and 135; a single one stays at 45, and the test avoids dividing
    // by zero.
    const float angleStep = n > 1 ? 1.5707964f / static_cast<float>(n - 1) : 0.0f;
    while (!work.empty()) {
        // Draws without putting back, so each variant is dealt exactly once: from {0, 1, 2}, k = 1
        // deals variant 1 and leaves {0, 2}.
        const auto k = static_cast<std::size_t>(RandomBelow(static_cast<std::int32_t>(work.size())));
        auto item = std::make_unique<TeaItem>();
        item->Init(std::cos(angle) * mProto->radiusH + mProto->x, std::sin(angle) * mProto->radiusV + mProto->y, mStep,
                   (*mVariants)[static_cast<std::size_t>(work[k])]);
        mItems.push_back(std::move(item));
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
        angle += angleStep;
    }
    mState = kAppearing;
    mStateTimer = 0;
    mChosen = nullptr;
}

void CDialogTea::OnShown() {
    ReportShown(kTutorialEvent, 0);
}

// The first hit in dealing order wins where boxes overlap. With no hit, found stays null and the
// old mark is cleared.
void CDialogTea::UpdateHover() {
    TeaItem* found = nullptr;
    for (const std::unique_ptr<TeaItem>& item : mItems)
        if (item->HitTest(mMouse.mX, mMouse.mY)) {
            found = item.get();
            break;
        }
    MoveHoverMark(mHovered, found, &TeaItem::highlighted);
}

void CDialogTea::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    // Stored in every state, because the hover is worked out from it when the choice opens.
    mMouse = {x, y};
    if (mState == kChoosing && mChosen == nullptr)
        UpdateHover();
}

void CDialogTea::OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t /*clickCode*/) {
    mMouse = {x, y};
    // The state stays kChoosing while the chosen item flies, so the mChosen test is what keeps
    // further clicks from counting as wrong.
    if (IsFinished() || mOutcome != 0 || mState != kChoosing || mChosen != nullptr)
        return;
    // The click is judged by the item marked at the last hover update, not by x and y. A click on
    // empty space therefore falls through and counts as wrong.
    if (mHovered != nullptr && mHovered->variant->index == RightVariant()) {
        mHovered->StartFlight();
        mChosen = mHovered;
        return;
    }
    ++mWrongClicks;
    mStateTimer = 0;
    mState = kWrongShown;
    mWrong = {x, y};
}

// False for an empty list, which lets a step with a single variant end once that one has flown.
bool CDialogTea::AnyItemIn(std::int32_t state) const {
    return std::any_of(mItems.begin(), mItems.end(),
                       [state](const std::unique_ptr<TeaItem>& item) { return item->state == state; });
}

void CDialogTea::UpdateGame() {
    CDialogMini::UpdateGame();
    if (!IsPlayable())
        return;
    mStateTimer += 10;
    // Wraps every 2 seconds, one full period of the sine in RenderGame, so the pulse has no jump.
    mPulseTimer = (mPulseTimer + 10) % 2000;
    switch (mState) {
        case kAppearing:
            // Items advance after this switch, so they turn idle on the 30th tick and the choice
            // opens on the 31st.
            if (!AnyItemIn(TeaItem::kAppearing)) {
                mState = kChoosing;
                mStateTimer = 0;
                UpdateHover();
            }
            break;
        case kChoosing:
            if (mHovered != nullptr && mOutcome == 0) {
                // Both result slots follow the pointer during the choice: 3 over the right
                // variant, 1 over another. With nothing hovered they keep their last values.
                const std::int32_t mood = mHovered->variant->index == RightVariant() ? 3 : 1;
                SetResult(0, mood);
                SetResult(1, mood);
            }
            break;
        case kWrongShown:
            if (mStateTimer > kWrongMs) {
                mState = kChoosing;
                mStateTimer = 0;
            }
            break;
        case kStepEnding:
            if (!AnyItemIn(TeaItem::kDisappearing)) {
                // Steps count from 0, so 3 is the last one. A non-zero mOutcome is what makes
                // IsGameOver true.
                if (mStep > 2) {
                    mState = kDone;
                    mOutcome = FinishByMisses(mWrongClicks);
                } else {
                    ++mStep;
                    SetUpStep();
                }
                mStateTimer = 0;
            }
            break;
        default:
            break;
    }
    AdvanceItems();
}

void CDialogTea::AdvanceItems() {
    bool chosenGone = false;
    for (auto it = mItems.begin(); it != mItems.end();) {
        TeaItem* item = it->get();
        if (item->Advance(mProto->x, mProto->y)) {
            ++it;
            continue;
        }
        // Both pointers have to be dropped before the erase below destroys the item they point to.
        if (item == mHovered)
            mHovered = nullptr;
        if (item == mChosen) {
            mChosen = nullptr;
            chosenGone = true;
        }
        it = mItems.erase(it);
    }
    if (!chosenGone)
        return;
    mStateTimer = 0;
    mState = kStepEnding;
    // Runs after the loop, so the remaining items begin their 300 ms of vanishing on the next
    // tick.
    for (const std::unique_ptr<TeaItem>& item : mItems) {
        item->state = TeaItem::kDisappearing;
        item->timer = 0;
    }
}

// ---- Drawing --------------------------------------------------------------------------------

std::int32_t CDialogTea::HintAlpha(std::int32_t alpha) const {
    // Capped at 300 so the fades stop at their ends. With alpha 255 and t = 100 the silhouette has
    // alpha 85 while appearing and 170 while the step ends; it is hidden while the wrong mark
    // shows.
    const auto t = static_cast<std::int32_t>(std::min<std::uint32_t>(mStateTimer, 300));
    switch (mState) {
        case kAppearing:
            return alpha * t / 300;
        case kChoosing:
            return alpha;
        case kStepEnding:
            return (300 - t) * alpha / 300;
        default:
            return 0;
    }
}

void CDialogTea::RenderGame(Graphics& g) {
    DrawCustomers(g);
    if (!IsPlayable())
        return;
    const std::int32_t alpha = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    DrawAt(mProto->teapot, {static_cast<float>(mProto->teapotX), static_cast<float>(mProto->teapotY)},
           Color(255, 255, 255, alpha));
    const float pulse = static_cast<float>(mPulseTimer) * 3.1415927f / 1000.0f;
    // Swings between 60% and 100% of the dialog's alpha: at alpha 255 it peaks at 255 when
    // mPulseTimer is 500 and drops to 153 at 1500.
    const auto fillAlpha =
        static_cast<std::int32_t>(std::lround((std::sin(pulse) * 0.2f + 0.8f) * static_cast<float>(alpha)));
    DrawCentred(mProto->fill, {static_cast<float>(mProto->fillX), static_cast<float>(mProto->fillY)}, 1.0f,
                Color(mProto->fillR, mProto->fillG, mProto->fillB, fillAlpha), kDrawAdditive, mStep);
    const std::int32_t hint = HintAlpha(alpha);
    // Drawn before the items, so the chosen one flies in over its silhouette.
    if (hint > 0)
        DrawCentred((*mVariants)[static_cast<std::size_t>(RightVariant())].shadow, {mProto->x, mProto->y}, 1.0f,
                    Color(255, 255, 255, hint), kDrawNormal);
    g.SetColorizeImages(true);
    for (const std::unique_ptr<TeaItem>& item : mItems)
        item->Draw(g, alpha);
    if (mState == kWrongShown)
        DrawWrongMark(alpha);
    g.SetDrawMode(kDrawNormal);
    DrawResults(g, alpha);
    g.SetColorizeImages(false);
}

void CDialogTea::DrawWrongMark(std::int32_t alpha) const {
    // The sign trembles by up to 3 pixels each frame.
    const float dy = GameRandomFloat(3.0f);
    const float dx = GameRandomFloat(3.0f);
    Image* wrong = mProto->wrong;
    // DrawAt takes a top-left corner, so half the cel size is taken off to centre the mark on the
    // click. The shake is added to a copy of the point, so mWrong does not drift.
    DrawAt(wrong,
           {static_cast<float>(mWrong.mX) + dx - static_cast<float>(CelWidthOf(wrong)) / 2.0f,
            static_cast<float>(mWrong.mY) + dy - static_cast<float>(CelHeightOf(wrong)) / 2.0f},
           Color(255, 255, 255, alpha));
}

} // namespace Orvel
