/*
 * Turns mouse, key and character input on a level into hovering, queued tasks, dialogs and
 * completed goals, and draws the head-up display. A mouse event is offered to the tutorial first;
 * if it takes the event, hover, press state and the base menu are left alone. Otherwise a move
 * picks the object under the cursor into mHovered, and a later release acts on that stored object
 * rather than picking again. The drawing steps hand colour and colorize state to one another, so
 * their order matters.
 */
#include "engine/app/OrvelAppBase.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Rect.h"
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/level/cTutorial.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/TextTable.h"
#include "game/objects/TypedWords.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameHost.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"
#include "game/services/SceneView.h"
#include "game/world/GameImages.h"
#include "game/world/cGameData.h"
#include "game/world/cObject.h"
#include "game/world/cScene.h"
#include "game/world/cTaskGoal.h"
#include "platform/VirtualKey.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

constexpr std::int32_t kEscape = 27;
constexpr std::int32_t kScoreX = 222;

// Both the click in OnMouseUpCode and the search in FindQueueableWishes go through this test, so
// the two agree on which types can be queued.
bool CanQueueFrom(const cObject& object) {
    const std::uint8_t t = object.GetType();
    return t == cObject::kTypeCustomer || t == cObject::kTypeTable || t == cObject::kTypeCharge;
}

// The head-up display's buttons take a click before the scene does.
bool IsOverButton(const cGame& level, std::int32_t x, std::int32_t y) {
    for (const char* name : {"btnMenu", "btnGoal"}) {
        const sObj* button = level.Find(name);
        if (button != nullptr && button->mVisible &&
            PointInQuad(button->mQuad, static_cast<float>(x), static_cast<float>(y)))
            return true;
    }
    return false;
}

constexpr Color kComboInk(123, 75, 42, 255);

std::int32_t Nearest(float v) {
    return static_cast<std::int32_t>(std::nearbyint(v));
}

void DrawText(Graphics& g, Font* font, const std::u16string& text, std::int32_t x, std::int32_t y) {
    if (font == nullptr)
        return;
    g.SetFont(font);
    g.DrawString(text, x, y);
}

// The goal board along the bottom edge (the goals from x 520 to 850 and the arrows at either end):
// hovering lights it, a click there opens the goals dialog. x 505..877, y 674..768.
constexpr Rect kGoalBoardBox{505, 674, 373, 95};

} // namespace

std::u16string FormatGroupedNumber(std::int32_t n) {
    std::u16string out = MakeWideString(std::to_string(n));
    const std::u16string separator = gGameData != nullptr ? gGameData->GetThousandsSeparator() : std::u16string();
    // The sign is not a digit of the first group.
    const std::size_t first = n < 0 ? 1 : 0;
    // Going from the end keeps the remaining positions valid, since an insertion shifts only what
    // lies to its right. With a comma, "-1234567" gets one at 5 and one at 2, then stops because 2
    // is not above 4: "-1,234,567".
    for (std::size_t at = out.size(); at > first + 3;) {
        at -= 3;
        out.insert(at, separator);
    }
    return out;
}

bool cGame::IsInGoalsArea(std::int32_t x, std::int32_t y) {
    return kGoalBoardBox.Contains(x, y);
}

std::vector<cObject*> cGame::FindQueueableWishes() const {
    std::vector<cObject*> found;
    if (!mScene)
        return found;
    for (const auto& object : mScene->GetLayer(cScene::kObjectLayer)) {
        auto* o = dynamic_cast<cObject*>(object.get());
        if (o != nullptr && CanQueueFrom(*o) && o->IsWishing() && o->CanQueueService())
            found.push_back(o);
    }
    // Objects that have waited equally long keep their order in the layer.
    std::stable_sort(found.begin(), found.end(),
                     [](const cObject* a, const cObject* b) { return a->GetWishWaitTime() > b->GetWishWaitTime(); });
    return found;
}

// Finds a screen point where a pick returns exactly this object. The result is empty without a
// scene, or when the object is covered or off the screen at each point tried.
std::optional<IntPoint> cGame::FindPointOver(const cObject& object) const {
    if (!mScene)
        return std::nullopt;
    // The pictures stand above their object's foot point: search a box around it, top rows first.
    const FloatPoint centre = gSceneView.WorldToScreen(object.GetPosition());
    // A point none of these hits cannot pick the object: the whole scene is searched only where one does.
    const std::vector<cSceneObject*> pickable = mScene->PickableAs(object);
    // Hit tests work in world coordinates, so the screen point is converted. Passing is necessary
    // but not sufficient: another object may still win the pick.
    const auto mayPick = [&pickable](FloatPoint at) {
        const FloatPoint world = gSceneView.ScreenToWorld(at);
        return std::any_of(pickable.begin(), pickable.end(), [world](cSceneObject* part) {
            return !part->HasFlag(cSceneObject::kHidden) && part->HitTest(world, {1.0f, 1.0f});
        });
    };
    // Steps of 4 make 81 rows of 61 points, up to 4941 probes, which is why the cheaper tests come
    // before PickObject. A visible part that falls between the grid points is missed.
    for (std::int32_t dy = -260; dy <= 60; dy += 4) {
        for (std::int32_t dx = -120; dx <= 120; dx += 4) {
            const std::int32_t x = static_cast<std::int32_t>(centre.x) + dx;
            const std::int32_t y = static_cast<std::int32_t>(centre.y) + dy;
            if (x < 0 || y < 0 || x >= kGameScreenWidth || y >= kGameScreenHeight || IsInGoalsArea(x, y) ||
                IsOverButton(*this, x, y))
                continue;
            const FloatPoint at{static_cast<float>(x), static_cast<float>(y)};
            if (mayPick(at) && mScene->PickObject(at, {1.0f, 1.0f}) == static_cast<const cSceneObject*>(&object))
                return IntPoint{x, y};
        }
    }
    return std::nullopt;
}

// Switches the highlight off before forgetting the object; the other way round it would stay lit
// with mHovered no longer pointing to it.
void cGame::DropHover() {
    if (mHovered != nullptr)
        mHovered->SetHighlighted(false);
    mHovered = nullptr;
}

void cGame::UnhighlightObject(cObject& object) {
    object.SetHighlighted(false);
    if (mHovered == &object)
        mHovered = nullptr;
}

// Forgets a hovered object that is no longer alive, without touching its highlight. The flag is
// read through the pointer, so this must run while the object still exists in memory.
void cGame::DropDeadHover() {
    if (mHovered != nullptr && !mHovered->HasFlag(cSceneObject::kAlive))
        mHovered = nullptr;
}

// Refreshes the goal board and object hover from one cursor position. Leaving the board cancels a
// press begun there, so coming back and releasing does not open the goals.
void cGame::UpdateHover(std::int32_t x, std::int32_t y) {
    mGoalsHover = IsInGoalsArea(x, y);
    if (!mGoalsHover)
        mGoalsPressed = false;
    cObject* picked = nullptr;
    if (mScene)
        picked =
            dynamic_cast<cObject*>(mScene->PickObject({static_cast<float>(x), static_cast<float>(y)}, {1.0f, 1.0f}));
    if (picked == mHovered)
        return;
    if (mHovered != nullptr)
        mHovered->SetHighlighted(false);
    mHovered = picked;
    if (mHovered != nullptr)
        mHovered->SetHighlighted(true);
}

// Returns true when the tutorial keeps the event from the level. The cursor position is stored
// even then, and also during the start pause, when the tutorial is not asked at all.
bool cGame::TutorialTakes(std::int32_t x, std::int32_t y, TutorialInput input) {
    mMouseX = x;
    mMouseY = y;
    if (mStartPause)
        return false;
    // The move's answer only filters moves: a press or release is the tutorial's to answer, or its
    // Next button could never be pressed.
    const bool moveTaken = gTutorial.MouseMove(x, y);
    switch (input) {
        // The press and release calls carry no coordinates, so the move above must come first to
        // give the tutorial the position.
        case TutorialInput::Press:
            return gTutorial.MouseDown();
        case TutorialInput::Release:
            return gTutorial.MouseUp();
        case TutorialInput::Move:
            break;
    }
    return moveTaken;
}

void cGame::OnMouseMove(std::int32_t x, std::int32_t y) {
    if (TutorialTakes(x, y, TutorialInput::Move))
        return;
    UpdateHover(x, y);
    CBaseMenu::OnMouseMove(x, y);
}

void cGame::OnMouseDrag(std::int32_t x, std::int32_t y) {
    OnMouseMove(x, y);
}

void cGame::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    if (TutorialTakes(x, y, TutorialInput::Press))
        return;
    CBaseMenu::OnMouseDownCode(x, y, clickCode);
    if (IsInGoalsArea(x, y))
        mGoalsPressed = true;
}

void cGame::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    if (TutorialTakes(x, y, TutorialInput::Release))
        return;
    mClickedThisTick = true;
    if (mGoalsPressed) {
        mGoalsPressed = false;
        if (IsInGoalsArea(x, y))
            OpenGoals();
    }
    // Uses the object stored by the last hover update. If the goals were opened just above, that
    // call dropped the hover, so the same release cannot also queue a task.
    if (mHovered != nullptr && CanQueueFrom(*mHovered) && mHovered->IsWishing())
        QueueTask(*mHovered);
    CBaseMenu::OnMouseUpCode(x, y, clickCode);
}

void cGame::OpenGameMenu() {
    if (mDialogs != nullptr)
        mDialogs->OpenGameMenu();
    DropHover();
    mDialogPause = true;
    mSoundHold = true;
    if (mScene)
        mScene->SetSoundsEnabled(false);
}

// Follows the same steps as OpenGameMenu, so a change to how a dialog pauses the level belongs in
// both.
void cGame::OpenGoals() {
    if (mDialogs != nullptr)
        mDialogs->OpenGoals();
    DropHover();
    mDialogPause = true;
    mSoundHold = true;
    if (mScene)
        mScene->SetSoundsEnabled(false);
}

void cGame::OnKeyUp(std::int32_t key) {
    if (key == kEscape)
        OpenGameMenu();
}

void cGame::OnButtonClick(std::string name) {
    if (gAppBase != nullptr)
        gAppBase->PlaySoundById(SOUND_BTN_CLK);
    if (name == "btnMenu")
        OpenGameMenu();
    else if (name == "btnGoal")
        OpenGoals();
}

// An index past the end or a goal that is not running is ignored, which lets OnChar pass its fixed
// indexes without checking how many goals the level has.
void cGame::CompleteGoalByWord(std::size_t goal) {
    if (goal >= mGoals.size() || !mGoals[goal].IsRunning())
        return;
    cGoalProgress& progress = mGoals[goal];
    // kNoTimeLimit is a marker rather than a time, so it is kept; only a real timer is set to 0.
    if (progress.timer != cGoalProgress::kNoTimeLimit)
        progress.timer = 0;
    progress.state = cGoalProgress::kDone;
    OnGoalCompleted(static_cast<std::int32_t>(goal));
}

void cGame::OnChar(char16_t ch) {
    Unsettle();
    AppendTypedChar(ch);
    if (gGameHost != nullptr)
        (void)gGameHost->CheckCheatWords();
    // The digit is the goal's index from zero: "vorn0" completes the first goal and "vorn2" the
    // third.
    for (std::size_t goal = 0; goal < 3; ++goal)
        if (MatchTypedWord(u"vorn" + std::u16string(1, static_cast<char16_t>(u'0' + goal))))
            CompleteGoalByWord(goal);
    if (MatchTypedWord(u"quibbet")) {
        for (std::size_t goal = 0; goal < mGoals.size(); ++goal)
            CompleteGoalByWord(goal);
        DropHover();
    }
}

void cGame::DrawHud(Graphics& g) {
    DrawScore(g);
    DrawComboPanel(g);
    DrawGoalBoard(g);
    const float t = static_cast<float>(mPulse);
    g.SetColorizeImages(true);
    Image* arrow = GameImageOf(GameImage::SelectionArrow);
    if (mGoalsHover) {
        // The sine is moved into 0 to 1. The factor is eight pi, so in 2000 units of mPulse the
        // hovered arrows beat four times, against once when idle. At 125 v is 1: full alpha,
        // arrows at x 522 and 842.
        const float v = std::sin(t * 25.132742f / 2000.0f) * 0.5f + 0.5f;
        const std::int32_t d = Nearest(8.0f * v);
        const std::int32_t a = Nearest(255.0f * v);
        g.SetColor(Color(255, 255, 255, a));
        if (arrow != nullptr) {
            g.DrawImageMirror(arrow, 514 + d, 708, true);
            g.DrawImage(arrow, 850 - d, 708);
        }
        if (Image* glow = GameImageOf(GameImage::SelectionGlow)) {
            g.SetDrawMode(kDrawAdditive);
            g.SetColor(Color(255, 255, 255, mGoalsPressed ? 255 : a));
            g.DrawImage(glow, 425, 608);
            g.SetDrawMode(kDrawNormal);
        }
    } else if (arrow != nullptr) {
        const float v = std::sin(t * 6.2831855f / 2000.0f) * 0.5f + 0.5f;
        g.SetColor(Color(255, 255, 255, Nearest(255.0f * v)));
        g.DrawImageMirror(arrow, 514, 708, true);
        g.DrawImage(arrow, 850, 708);
    }
    g.SetColorizeImages(false);
    DrawClock(g);
}

void cGame::DrawScore(Graphics& g) {
    g.SetColorizeImages(false);
    g.SetDrawMode(kDrawNormal);
    // Right beside the score, clear of "Closed" that the clock writes from x 40 at the day's end.
    if (Image* coin = GameImageOf(GameImage::TaskCoin))
        g.DrawImage(coin, kScoreX - 8 - coin->GetCelWidth(), 704);
    // The fonts take the drawing colour: whatever the scene left (a fading sprite's alpha) made
    // the score faint.
    g.SetColor(gWhiteColor);
    DrawText(g, FONT_NUMBERS, FormatGroupedNumber(mScore), kScoreX, 734);
}

// Relies on DrawScore having switched colorizing off: the ink colour is for the text, and the
// order, heart and coin pictures keep their own colours.
void cGame::DrawComboPanel(Graphics& g) {
    const std::u16string combo = GetText("txtCombo");
    // The bold font has no outline: dark ink on the light floors (the layouts' colour for it).
    g.SetColor(kComboInk);
    if (mCombo.lastOrder == cAction::kNoOrder) {
        DrawText(g, FONT_BLUE_BOLD, combo, 400, 729);
        return;
    }
    // Result 2 means no heart won or lost. With no reward either there is no second line and the
    // first stays at y 729; otherwise it moves up to 719 to make room.
    const bool plain = mCombo.result == 2 && mCombo.reward == 0;
    const std::int32_t offset = plain ? 0 : -10;
    if (Image* order = gGameData != nullptr ? gGameData->GetOrderImage(mCombo.lastOrder) : nullptr)
        g.DrawImage(order, 330 - order->GetCelWidth() / 2, 722 - order->GetCelHeight() / 2);
    DrawText(g, FONT_BLUE_BOLD, combo, 395, 729 + offset);
    DrawText(g, FONT_BLUE_BOLD, MakeWideString("x " + std::to_string(mCombo.count)), 460, 729 + offset);
    if (plain || FONT_TEXT == nullptr)
        return;
    // The second line: hearts won or lost, and the coins of the reward.
    std::vector<std::pair<std::u16string, Image*>> parts;
    if (mCombo.result >= 3)
        parts.emplace_back(u"+", GameImageOf(GameImage::HeartFull));
    else if (mCombo.result < 2)
        parts.emplace_back(u"-", GameImageOf(GameImage::HeartEmpty));
    if (mCombo.reward > 0)
        parts.emplace_back((mCombo.result != 2 ? u" +" : u"+"), GameImageOf(GameImage::CoinSmall));
    // The width is added up first because the line is centred on x 430. Parts of 28 and 28 pixels
    // with a number of 14 make 70, so drawing starts at 395. The drawing loop must advance by the
    // same widths.
    std::int32_t width = 0;
    for (const auto& [text, image] : parts)
        width += FONT_TEXT->GetStringWidth(text) + (image != nullptr ? image->GetCelWidth() : 0);
    const std::u16string rewardText = MakeWideString(std::to_string(mCombo.reward));
    if (mCombo.reward > 0)
        width += FONT_TEXT->GetStringWidth(rewardText);
    std::int32_t x = 430 - width / 2;
    g.SetColor(gWhiteColor);
    for (const auto& [text, image] : parts) {
        DrawText(g, FONT_TEXT, text, x, 742);
        x += FONT_TEXT->GetStringWidth(text);
        if (image != nullptr) {
            g.DrawImage(image, x, 742 - image->GetCelHeight() + 4);
            x += image->GetCelWidth();
        }
    }
    if (mCombo.reward > 0)
        DrawText(g, FONT_TEXT, rewardText, x, 742);
}

void cGame::DrawGoalBoard(Graphics& g) {
    if (gGameData == nullptr)
        return;
    g.SetColor(Color(255, 255, 255, 255));
    g.SetFont(FONT_GENERAL);
    for (cGoalProgress& progress : mGoals)
        const_cast<cTaskGoal*>(progress.goal)
            ->DrawHud(g, *gGameData, {static_cast<float>(progress.boardX), static_cast<float>(progress.boardY)},
                      progress.arrived, progress.timer, 255, progress.Sign(), mKinds);
}

void cGame::DrawClock(Graphics& g) {
    // DrawHud leaves the colour at the arrows' pulsing alpha; with colorizing on, the clock would
    // fade along with them unless white is set again.
    g.SetColor(Color(255, 255, 255, 255));
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    // A quarter turn stands for the whole day: mClock 300 of a limit of 1200 gives -22.5 degrees.
    // A finished level or a limit of 0 goes straight to -90, which also avoids dividing by zero.
    const float degrees =
        mLevelOver || mTimeLimit == 0 ? -90.0f : -90.0f * static_cast<float>(mClock) / static_cast<float>(mTimeLimit);
    // Handed to the rotated draws as it is: a negative angle turns clockwise on the screen, so the
    // hand and the mask run from straight up to pointing right over the day.
    const double angle = static_cast<double>(degrees) * 3.1415927 / 180.0;
    constexpr float kPivotX = 8.0f;
    constexpr float kPivotY = 760.0f;
    // The rotated draws take the image's corner and a pivot measured from that corner. Subtracting
    // the same offset from the pivot position keeps the turning point at 8, 760 whatever the
    // picture's size.
    if (!mLevelOver)
        if (Image* mask = GameImageOf(GameImage::ClockMask))
            g.DrawImageRotatedF(mask, kPivotX - static_cast<float>(mask->GetCelWidth()) / 2.0f,
                                kPivotY - static_cast<float>(mask->GetCelHeight()) / 2.0f, angle,
                                static_cast<float>(mask->GetCelWidth()) / 2.0f,
                                static_cast<float>(mask->GetCelHeight()) / 2.0f);
    if (Image* clock = GameImageOf(GameImage::Clock))
        g.DrawImage(clock, 0, kGameScreenHeight - clock->GetCelHeight());
    // The hand turns about a point 97 pixels below its top edge, and is drawn after the clock
    // picture so that it lies on top.
    if (Image* hand = GameImageOf(GameImage::ClockArrow))
        g.DrawImageRotatedF(hand, kPivotX - static_cast<float>(hand->GetCelWidth()) / 2.0f, kPivotY - 97.0f, angle,
                            static_cast<float>(hand->GetCelWidth()) / 2.0f, 97.0f);
    if (mLevelOver) {
        if (!mClosedText1.empty()) {
            DrawText(g, FONT_MENU_ACTIVE, mClosedText, 40, 710);
            DrawText(g, FONT_MENU_ACTIVE, mClosedText1, 40, 735);
        } else {
            DrawText(g, FONT_MENU_ACTIVE, mClosedText, 40, 720);
        }
    }
    g.SetColorizeImages(false);
}

} // namespace Orvel
