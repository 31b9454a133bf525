/*
 * Decides from the state of the running level where the mouse goes next and whether it clicks.
 * Next tries its sources in a fixed order: tutorial button, trophy dialog, open minigame, then
 * wishes. An open minigame ends the search even when it offers no action, so no wish is clicked
 * behind it. Clicks from every source share one pause counted in application updates, and wishes
 * are limited by the level's clock as well.
 */
#include "game/app/LevelAutoPlayer.h"

#include "game/app/CBaseDialog.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/app/GameLevelDialogs.h"
#include "game/app/ScreenSlots.h"
#include "game/app/cTutorial.h"
#include "game/level/cGame.h"
#include "game/minigames/CDialogMenu.h"
#include "game/minigames/CDialogMoney.h"

#include <algorithm>

namespace Orvel {

namespace {

constexpr std::int32_t kUpdatesBetweenClicks = 30;

std::optional<IntPoint> ButtonCentre(GameApp& app, std::int32_t dialogId, std::string_view name) {
    const auto* dialog = dynamic_cast<const CBaseDialog*>(app.FindDialog(dialogId));
    // A dialog that is still fading gives no point, so Next goes on to its later choices for that
    // frame.
    if (dialog == nullptr || dialog->Fader().IsRunning())
        return std::nullopt;
    const sObj* button = dialog->Find(name);
    if (button == nullptr || !button->mVisible)
        return std::nullopt;
    return IntPoint{static_cast<std::int32_t>(button->mCenter.x), static_cast<std::int32_t>(button->mCenter.y)};
}

} // namespace

// The middle of the Next button's part below the message frame, which is drawn over its top.
std::optional<IntPoint> LevelAutoPlayer::TutorialNextButton() {
    const cTutorialStep* step = gTutorial.ShownStep();
    if (step == nullptr || !step->mMessage.mButtonShown)
        return std::nullopt;
    const cTutorialMessage& m = step->mMessage;
    const std::int32_t bottom = m.mButtonY + m.mButtonHeight;
    // The visible part starts at the frame's lower edge. For a button at y 500 with height 40 and
    // a frame ending at 520, top is 520 and the click lands at 530. If the frame ends at 560, top
    // is capped at 539, which keeps the point inside the button.
    const std::int32_t top = std::min(std::max(m.mButtonY, m.mY + m.mHeight), bottom - 1);
    return IntPoint{m.mButtonX + m.mButtonWidth / 2, (top + bottom) / 2};
}

cGame* LevelAutoPlayer::FindLevel(GameApp& app) {
    return dynamic_cast<cGame*>(app.GetScreen(ScreenSlot::Level));
}

std::optional<LevelAutoPlayer::Action> LevelAutoPlayer::Next(GameApp& app) {
    cGame* level = FindLevel(app);
    if (level == nullptr || level->IsStartWaiting())
        return std::nullopt;
    if (app.GetUpdateCount() < mNextClickUpdate)
        return std::nullopt;
    std::optional<Action> action;
    if (const auto next = TutorialNextButton())
        action = Action{*next, true};
    else if (const auto ok = ButtonCentre(app, kDialogTrophy, "btnOK"))
        action = Action{*ok, true};
    else if (level->IsMiniGameOpen())
        action = PlayMinigame(*level);
    else
        action = ClickWish(*level);
    // Only clicks start the pause. The money game's moves leave it alone, so they can follow a
    // piece on every call.
    if (action && action->click)
        mNextClickUpdate = app.GetUpdateCount() + kUpdatesBetweenClicks;
    return action;
}

std::optional<LevelAutoPlayer::Action> LevelAutoPlayer::PlayMinigame(const cGame& level) const {
    const auto* dialogs = dynamic_cast<const GameLevelDialogs*>(level.GetDialogs());
    const CDialogMini* game = dialogs != nullptr ? dialogs->Launcher().GetOpen() : nullptr;
    // The minigame gets no input until it has faded in completely, nor after it has finished.
    if (game == nullptr || game->FadeAlpha() != 255 || game->IsFinished())
        return std::nullopt;
    if (const auto* menu = dynamic_cast<const CDialogMenu*>(game)) {
        IntPoint food;
        // The first search that succeeds fills food and the later ones are skipped, so a missing
        // food is chosen only when none is ready or cooking.
        if (menu->FindReadyFoodPoint(food) || menu->FindCookingFoodPoint(food) || menu->FindMissingFoodPoint(food))
            return Action{food, true};
        return std::nullopt;
    }
    if (const auto* money = dynamic_cast<const CDialogMoney*>(game)) {
        const cMoneyPiece* lowest = nullptr;
        for (const cMoneyPiece& piece : money->GetPieces()) {
            // Screen y grows downwards, so the largest y is the lowest piece; on a tie the earlier
            // one stays chosen.
            if (piece.state == 0 && (lowest == nullptr || piece.y > lowest->y))
                lowest = &piece;
        }
        if (lowest != nullptr)
            return Action{{static_cast<std::int32_t>(lowest->x), static_cast<std::int32_t>(lowest->y) + 5}, false};
    }
    return std::nullopt;
}

std::optional<LevelAutoPlayer::Action> LevelAutoPlayer::ClickWish(cGame& level) {
    // Whole seconds: a clock of 4999 gives 4 and 5000 gives 5. The start value of mLastWishSecond
    // is far above these, so second 0 counts as new.
    const std::uint32_t second = level.GetClock() / 1000;
    if (second == mLastWishSecond || level.IsDialogPaused() || level.IsStartPaused())
        return std::nullopt;
    for (cObject* wishing : level.FindQueueableWishes()) {
        if (const auto at = level.FindPointOver(*wishing)) {
            // The second is used up only when a point was found; otherwise the next frame tries
            // again.
            mLastWishSecond = second;
            return Action{*at, true};
        }
    }
    return std::nullopt;
}

} // namespace Orvel
