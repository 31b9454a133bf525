/*
 * Lets the player spread a number of portions over six foods before a level, next to portraits of
 * the expected customers and the level's goals. The constructor takes the task from the current
 * profile, picks the customer kinds and places the widgets. Mouse moves set mHovered, a press
 * marks that button, and a release moves one portion between mPortionsLeft and gFoodPlan, after
 * which RefreshPortions updates texts and disabled states. The tutorial gets mouse events first
 * and may keep them. Leaving the dialog either resumes a waiting level or opens the loading
 * dialog, depending on mInLevel.
 */
#include "game/app/CDialogStartLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/app/OrvelAppBase.h"
#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/app/CDialogGameMenu.h"
#include "game/app/CLoadingLevelDialog.h"
#include "game/app/DialogIds.h"
#include "game/app/FrontDrawing.h"
#include "game/level/cGame.h"
#include "game/level/cTutorial.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjButton.h"
#include "game/objects/sObjText.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/services/ScreenSlots.h"
#include "game/world/FoodPlan.h"
#include "game/world/Profiles.h"
#include "game/world/TutorialCode.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGameData.h"

namespace Orvel {

namespace {

constexpr std::int32_t kLikedReaction = 3;

// The position in this table is the food index: 0 to 2 run down the left column, 3 to 5 down the
// right.
constexpr std::array<FloatPoint, CDialogStartLevel::kFoods> kFoodSlots{FloatPoint{565, 365}, FloatPoint{565, 492},
                                                                       FloatPoint{565, 620}, FloatPoint{800, 365},
                                                                       FloatPoint{800, 492}, FloatPoint{800, 620}};

// One full sine wave every 500 clock units: 125 gives 1, 250 gives about 0 and 375 gives -1. The
// remainder is taken before converting to float, so a large clock loses no precision.
float Pulse(std::uint32_t clock) {
    return std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(clock % 500) / 500.0f);
}

} // namespace

// A negative number of portions counts as none. Members are initialised in the order of their
// declaration, so mPortionsTotal has to be declared before mPortionsLeft.
CDialogStartLevel::CDialogStartLevel(std::string_view layoutName, std::int32_t dialogId, bool inLevel,
                                     std::int32_t portions, std::int32_t cafeStars)
    : CBaseDialog(layoutName, dialogId, nullptr), mInLevel(inLevel ? 1 : 0), mPortionsTotal(std::max(portions, 0)),
      mPortionsLeft(mPortionsTotal), mCafeStars(cafeStars) {
    const sProfile* profile = CurrentProfile();
    // Episode and level are checked before they index the task table. The goal methods below test
    // mTask for null and do without it.
    if (gGameData != nullptr && profile != nullptr && profile->mEpisode >= 0 &&
        profile->mEpisode < cGameData::kEpisodeCount && profile->mLevel >= 0 &&
        profile->mLevel < cGameData::kLevelCount) {
        mTask = &gGameData->GetTask(profile->mEpisode, profile->mLevel);
        // PlacePortraits reads the kinds and their prototypes, so this has to come first.
        mKindProtos = cGame::PickCustomerKinds(*mTask, mKinds, 0.0f, 0.0f);
    }
    // The plan is global and could still hold earlier choices. It starts empty to match
    // mPortionsLeft being the full total; from then on a click moves one portion from one side to
    // the other.
    gFoodPlan = {};
    if (auto* menu = dynamic_cast<sObjButton*>(Find("btnMenu")))
        menu->mText = GetText(inLevel ? "menu" : "shop");
    gTutorialPause = 0;
    PlacePortraits();
    PlaceHint();
    mCookStar = dynamic_cast<sObjText*>(Find("txtCookStar"));
    // Slot 0 at (565, 365) puts the portion button at (705, 415) and the food button at (660,
    // 425). Both carry the same index, which leads back to the entry in gFoodPlan.
    for (std::size_t i = 0; i < kFoods; ++i) {
        const FloatPoint base = kFoodSlots[i];
        const auto index = static_cast<std::int32_t>(i);
        mPortionButtons[i].InitPortion(FloatPoint{base.x + 140.0f, base.y + 50.0f}, index);
        mFoodButtons[i].Init(FloatPoint{base.x + 95.0f, base.y + 60.0f},
                             gGameData != nullptr ? gGameData->GetFood(index) : nullptr, index);
    }
    RefreshPortions();
    // The tutorial hears of the dialog last, when buttons and portraits are in place.
    TriggerTutorial(kTutorialStartDialogOpened);
}

// The number of kinds is the row of the table: three kinds give one place at the top centre and
// two below it. The table is static, so the returned span stays valid after the call.
std::span<const FloatPoint> CDialogStartLevel::PortraitPlaces(std::size_t kinds) {
    static const std::vector<FloatPoint> kPlaces[] = {
        {},
        {{695, 192}},
        {{595, 207}, {795, 207}},
        {{695, 130}, {595, 255}, {795, 255}},
        {{595, 130}, {795, 130}, {595, 255}, {795, 255}},
    };
    // Five kinds or more do not fit: no portraits then.
    if (kinds >= std::size(kPlaces))
        return {};
    return kPlaces[kinds];
}

void CDialogStartLevel::PlacePortraits() {
    const std::span<const FloatPoint> places = PortraitPlaces(mKinds.size());
    // The loop runs over places, not kinds, so too many kinds give no portraits at all. Portraits
    // are added only during construction, before mHoveredPortrait can point at one.
    for (std::size_t i = 0; i < places.size(); ++i) {
        CustomerPortrait& portrait = mPortraits.emplace_back();
        // The prototype may be null after a failed lookup or cast. The drawing and hover code test
        // for that.
        portrait.proto = dynamic_cast<const cCustomerProto*>(
            gGameData != nullptr ? gGameData->FindProto(mKinds[i], mKindProtos.get(), nullptr) : nullptr);
        portrait.x = places[i].x;
        portrait.y = places[i].y;
    }
}

// mInLevel alone is not enough to use gGame, so the button handlers ask here before touching its
// pauses.
bool CDialogStartLevel::InLevelWithGame() const {
    return mInLevel != 0 && gGame != nullptr;
}

// Has to run after a change to gFoodPlan or mPortionsLeft, because the texts and disabled states
// are derived from them. Adding needs a portion left, taking back needs one planned.
void CDialogStartLevel::RefreshPortions() {
    if (mCookStar != nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", mPortionsLeft, mPortionsTotal);
        mCookStar->mText = MakeWideString(text);
    }
    for (std::size_t i = 0; i < kFoods; ++i) {
        FoodButton& food = mFoodButtons[i];
        // A food with nothing planned shows no count rather than "x0".
        if (gFoodPlan[i] == 0) {
            food.countText.clear();
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "x%d", gFoodPlan[i]);
            food.countText = MakeWideString(text);
        }
        food.SetDisabled(mPortionsLeft <= 0);
        // A button that has just been disabled is dropped as the hovered one, so the next press
        // does not act on it. Using the last portion does this to the food button under the
        // pointer.
        if (food.disabled != 0 && mHovered == &food)
            mHovered = nullptr;
        FoodButton& portion = mPortionButtons[i];
        portion.SetDisabled(gFoodPlan[i] == 0);
        if (portion.disabled != 0 && mHovered == &portion)
            mHovered = nullptr;
    }
}

FoodButton* CDialogStartLevel::FindButtonAt(FloatPoint point) {
    // While the tutorial pauses the dialog no button is found, so the next UpdateHover also lets
    // go of the current one.
    if (gTutorialPause != 0)
        return nullptr;
    // Portion buttons are tried first and win where they overlap a food button.
    for (FoodButton& button : mPortionButtons) {
        if (button.HitTest(point))
            return &button;
    }
    for (FoodButton& button : mFoodButtons) {
        if (button.HitTest(point))
            return &button;
    }
    return nullptr;
}

CustomerPortrait* CDialogStartLevel::FindPortraitAt(FloatPoint point) {
    for (CustomerPortrait& portrait : mPortraits) {
        if (portrait.HitTest(point.x, point.y))
            return &portrait;
    }
    return nullptr;
}

void CDialogStartLevel::UpdateHover(FloatPoint point) {
    FoodButton* button = FindButtonAt(point);
    if (button != mHovered) {
        if (mHovered != nullptr) {
            mHovered->hover = 0;
            // Leaving a button while it is held down cancels the press, so releasing elsewhere
            // changes nothing.
            if (mPressed != 0) {
                mHovered->pressed = 0;
                mPressed = 0;
            }
        }
        mHovered = button;
        if (button != nullptr)
            button->hover = 1;
    }
    // With the pointer on a food or portion button, the portraits show how their customers react
    // to that food; otherwise they go back to kNoFood.
    for (CustomerPortrait& portrait : mPortraits) {
        portrait.mood = button != nullptr && portrait.proto != nullptr ? portrait.proto->GetFoodReaction(button->index)
                                                                       : CustomerPortrait::kNoFood;
    }
    CustomerPortrait* portrait = FindPortraitAt(point);
    // This return limits the tutorial event to the moment the pointer enters a portrait, instead
    // of repeating it on further moves over it.
    if (portrait == mHoveredPortrait)
        return;
    if (mHoveredPortrait != nullptr)
        mHoveredPortrait->hover = 0;
    mHoveredPortrait = portrait;
    if (portrait != nullptr) {
        portrait->hover = 1;
        TriggerTutorial(kTutorialPortraitHovered, 0, static_cast<std::int32_t>(portrait->x),
                        static_cast<std::int32_t>(portrait->y));
    }
}

void CDialogStartLevel::OnMouseMove(std::int32_t x, std::int32_t y) {
    // A move taken by the tutorial reaches neither the base dialog nor the hover state, which then
    // stays as it was.
    if (gTutorial.MouseMove(x, y))
        return;
    CBaseDialog::OnMouseMove(x, y);
    UpdateHover(FloatPoint{static_cast<float>(x), static_cast<float>(y)});
}

void CDialogStartLevel::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    if (gTutorial.MouseDown())
        return;
    CBaseDialog::OnMouseDownCode(x, y, clickCode);
    // The press goes by mHovered, which the last mouse move set, not by the coordinates passed in.
    if (mHovered != nullptr) {
        mHovered->pressed = 1;
        mPressed = 1;
    }
}

void CDialogStartLevel::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    if (gTutorial.MouseUp())
        return;
    CBaseDialog::OnMouseUpCode(x, y, clickCode);
    // A release counts only if the press began on this button and the pointer has not left it
    // since.
    if (mHovered == nullptr || mPressed == 0)
        return;
    mHovered->pressed = 0;
    mPressed = 0;
    const std::int32_t food = mHovered->index;
    // This is a reference into gFoodPlan, so counting it up or down edits the plan itself.
    std::uint8_t& planned = gFoodPlan[static_cast<std::size_t>(food)];
    std::int32_t event = 0;
    // The food pointer tells the two kinds of button apart: one with a food adds a portion, one
    // without takes it back. With a total of 5, two clicks on food 2 make gFoodPlan[2] 2 and leave
    // 3, shown as "x2" and "3/5".
    if (mHovered->food != nullptr) {
        if (mPortionsLeft <= 0)
            return;
        ++planned;
        --mPortionsLeft;
        event = kTutorialPortionAdded;
    } else {
        if (planned == 0)
            return;
        --planned;
        ++mPortionsLeft;
        event = kTutorialPortionRemoved;
    }
    TriggerTutorial(event, food, mPortionsLeft);
    // This may set mHovered to null, so it comes after the last use of the hovered button.
    RefreshPortions();
}

void CDialogStartLevel::Update() {
    CBaseDialog::Update();
    // While the tutorial reports a nonzero state both the button pulses and mClock stand still,
    // which freezes the animations.
    if (gTutorial.Update() != 0)
        return;
    for (FoodButton& button : mFoodButtons)
        button.pulse = (button.pulse + 10) % kPulsePeriod;
    // At 10 per update one wave of Pulse takes 50 updates.
    mClock += 10;
}

void CDialogStartLevel::DrawPortraits(Graphics& g, std::int32_t a) {
    Image* stripe = GameImageOf(GameImage::Stripe);
    Image* heart = GameImageOf(GameImage::InternalHeart1);
    Image* star = GameImageOf(GameImage::Star3);
    const float pulse = Pulse(mClock);
    for (const CustomerPortrait& portrait : mPortraits) {
        if (stripe != nullptr)
            g.DrawImage(stripe, static_cast<std::int32_t>(portrait.x), static_cast<std::int32_t>(portrait.y));
        const float stripeWidth = stripe != nullptr ? static_cast<float>(stripe->GetCelWidth()) : 0.0f;
        // Centres the picture, 120 wide, on the stripe: with a stripe 200 wide at x 595 it spans
        // 635 to 755, around 695. Without a stripe image it is centred on the portrait's own x.
        const float px = stripeWidth / 2.0f + portrait.x - 60.0f;
        const float py = portrait.y - 100.0f;
        // The hovered portrait breathes: b swings between -2 and 2, moving the left and right
        // edges by up to 2 and the top by up to 4, while the bottom edge stays put.
        const float b = portrait.hover != 0 ? 2.0f * pulse : 0.0f;
        if (portrait.proto == nullptr)
            continue;
        portrait.proto->DrawPortrait(g, a, FloatPoint{px - b, py - 2.0f * b}, FloatPoint{px + 120.0f + b, py + 100.0f},
                                     portrait.mood);
        // The colour is set again here, so the heart and stars are drawn in white at the dialog's
        // alpha whatever DrawPortrait used.
        g.SetColor(Color(255, 255, 255, a));
        if (mHovered != nullptr && heart != nullptr && heart->GetCelWidth() > 0 &&
            portrait.proto->GetFoodReaction(mHovered->index) > 2) {
            // Scales the heart to 24 pixels wide, give or take a tenth (21.6 to 26.4), whatever
            // the size of its image. The width test above prevents a division by zero.
            const float scale = 24.0f * (1.0f + 0.1f * pulse) / static_cast<float>(heart->GetCelWidth());
            LazyTransform transform;
            transform.Scale(scale, scale);
            g.DrawImageTransformF(heart, transform, px + 12.0f, py + 90.0f);
        }
        if (star == nullptr)
            continue;
        // The stars overlap downwards, half a star apart: at a height of 20 they sit 0, 10 and 20
        // below the top.
        for (std::int32_t k = 0; k < portrait.proto->GetLevel(); ++k)
            g.DrawImageCelRC(star, RoundToInt(px), RoundToInt(py + static_cast<float>(k * (star->GetCelHeight() / 2))),
                             0, 0);
    }
}

void CDialogStartLevel::DrawCafeStars(Graphics& g) const {
    Image* star = GameImageOf(GameImage::Star2);
    if (star == nullptr)
        return;
    const std::int32_t w = star->GetCelWidth();
    const std::int32_t h = star->GetCelHeight();
    // Five stars are centred on x 266: with a width of 30 their centres are 206, 236, 266, 296 and
    // 326.
    std::int32_t x = 266 - 2 * w;
    for (std::int32_t i = 0; i < mCafeStars; ++i, x += w)
        g.DrawImageCelRC(star, x - w / 2, 32 - h / 2, 0, 0);
    // x carries on from the first loop, so the remaining places up to five follow directly, drawn
    // from a different cel. With mCafeStars at 3 that is two places.
    for (std::int32_t i = mCafeStars; i < 5; ++i, x += w)
        g.DrawImageCelRC(star, x - w / 2, 32 - h / 2, 0, 1);
}

void CDialogStartLevel::DrawGoals(Graphics& g, std::int32_t a) {
    if (mTask == nullptr || gGameData == nullptr)
        return;
    // A row's point is its centre line.
    auto y = static_cast<float>(kGoalsTop + kGoalRowStep / 2);
    // Rows go down by kGoalRowStep from kGoalsTop. GoalsAreaFor and HintTopFor count on the same
    // layout, so a change here has to be made there too.
    for (auto& goal : mTask->goals) {
        goal.DrawIcon(g, *gGameData, FloatPoint{static_cast<float>(kGoalsX), y}, kGoalsWidth, 0, a, mKinds);
        y += static_cast<float>(kGoalRowStep);
    }
}

void CDialogStartLevel::PlaceHint() {
    sObj* hint = Find("txtGoalsHint");
    if (hint == nullptr || mTask == nullptr)
        return;
    // The smallest y of the four corners is the top, whichever corner that is.
    const float top = std::min(
        {hint->mQuad.corners[0].y, hint->mQuad.corners[1].y, hint->mQuad.corners[2].y, hint->mQuad.corners[3].y});
    const auto rows = static_cast<std::int32_t>(mTask->goals.size());
    // Move is given a distance, not a position: a hint whose top is at 250 and belongs at 300 is
    // moved by 50.
    hint->Move({0.0f, static_cast<float>(HintTopFor(rows)) - top});
}

std::int32_t CDialogStartLevel::HintTopFor(std::int32_t rows) {
    return kGoalsTop + rows * kGoalRowStep + kHintGap;
}

Rect CDialogStartLevel::GoalsArea() const {
    // Without a task there are no rows and the area has zero height.
    return GoalsAreaFor(static_cast<std::int32_t>(mTask != nullptr ? mTask->goals.size() : 0));
}

Rect CDialogStartLevel::GoalsAreaFor(std::int32_t rows) {
    return {kGoalsX, kGoalsTop, kGoalsWidth, rows * kGoalRowStep};
}

void CDialogStartLevel::Draw(Graphics& g) {
    const GameGraphicsScope scope(g);
    CBaseDialog::Draw(g);
    const std::int32_t a = mFader.mAlpha;
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, a));
    DrawPortraits(g, a);
    // DrawPortraits changes the colour along the way, so it is set again for what follows.
    g.SetColor(Color(255, 255, 255, a));
    DrawCafeStars(g);
    DrawGoals(g, a);
    // Disabled buttons, and all of them during a tutorial pause, are drawn at half the dialog's
    // alpha: 255 becomes 127.
    const auto buttonAlpha = [a](const FoodButton& button) {
        return button.disabled != 0 || gTutorialPause != 0 ? a / 2 : a;
    };
    // The plates are drawn in a pass of their own before the icons, so no plate covers a
    // neighbour's icon.
    for (const FoodButton& button : mFoodButtons)
        button.DrawPlate(buttonAlpha(button));
    for (const FoodButton& button : mFoodButtons)
        button.DrawIcon(g, buttonAlpha(button), gTutorialPause != 0);
    for (const FoodButton& button : mPortionButtons)
        button.DrawIcon(g, buttonAlpha(button), gTutorialPause != 0);
    g.SetColor(Color(255, 255, 255, a));
    // The reverse of the heart on a portrait: pointing at a customer marks the foods that this
    // customer likes.
    for (const CustomerPortrait& portrait : mPortraits) {
        if (portrait.hover == 0 || portrait.proto == nullptr)
            continue;
        for (const FoodButton& button : mFoodButtons) {
            if (portrait.proto->GetFoodReaction(button.index) >= kLikedReaction)
                button.DrawLikedHeart(g);
        }
    }
    // The tutorial is drawn after the rest of the dialog so that it lies on top.
    gTutorial.Draw(g);
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(false);
}

void CDialogStartLevel::OnButtonClick(std::string name) {
    // Inside a level the menu opens over this dialog, which stays open because the click is kept
    // from the base class. Outside a level the same button is the shop button and takes the normal
    // way below.
    if (name == "btnMenu" && InLevelWithGame()) {
        if (gAppBase != nullptr)
            gAppBase->PlaySoundById(SOUND_BTN_CLK);
        (new CDialogGameMenu("dlgGameMenu", kDialogGameMenu, static_cast<std::int32_t>(ScreenSlot::Level),
                             CDialogGameMenu::Opener::StartDialog, this))
            ->Show(mOwnerScreen);
        return;
    }
    // Once a button was taken, further clicks are ignored, so the tutorial and pause steps below
    // do not run twice.
    if (!mClickedName.empty())
        return;
    gTutorial.CloseStep();
    CBaseDialog::OnButtonClick(std::move(name));
    // The name has been moved from by now, so these lines go by the mode alone. Only the dialog
    // pause ends here; the start pause lasts until OnButtonAction.
    if (InLevelWithGame()) {
        gGame->SetDialogPause(false);
        TriggerTutorial(kTutorialStartPressed);
    }
}

void CDialogStartLevel::OnButtonAction(std::string name) {
    // The menu button only closes the dialog. Any other one lifts the start pause of a waiting
    // level, or outside a level opens the loading dialog; with mInLevel set but no game it closes
    // as well.
    if (name != "btnMenu") {
        if (InLevelWithGame()) {
            gGame->SetStartPause(false);
        } else if (mInLevel == 0) {
            (new CLoadingLevelDialog("dlgLoadLevel", kDialogLoadLevel, static_cast<std::int32_t>(ScreenSlot::Level),
                                     static_cast<std::int32_t>(ScreenSlot::Shop)))
                ->Show(mOwnerScreen);
        }
    }
    CBaseDialog::Close();
}

} // namespace Orvel
