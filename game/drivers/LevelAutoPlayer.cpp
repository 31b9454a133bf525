/*
 * Decides from the level's state where the mouse should go next, and posts nothing itself. Next
 * picks one action per call: the tutorial button first, then the trophy dialog, then an open
 * minigame, and a waiting wish last. A click starts a pause counted in game updates, and wishes
 * are also held to one per second of the level's clock. For minigames it keeps a separate player,
 * made anew whenever another game is recognised.
 */
#include "game/drivers/LevelAutoPlayer.h"

#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/app/GameLevelDialogs.h"
#include "game/level/cGame.h"
#include "game/level/cTutorial.h"
#include "game/minigames/CDialogMini.h"
#include "game/minigames/MiniGameLauncher.h"
#include "game/services/CBaseDialog.h"
#include "game/services/ScreenSlots.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// After a click at update 100, Next gives nothing before update 130, plain moves included.
constexpr std::int32_t kUpdatesBetweenClicks = 30;
// The most wrong moves the draw gives: enough to lose every game that can be lost, few enough
// that the right moves after them end every game.
constexpr std::int32_t kMostMistakes = 2;

// Gives no point while the dialog fades or its button is hidden, so the caller tries again on a
// later frame.
std::optional<IntPoint> ButtonCentre(GameApp& app, std::int32_t dialogId, std::string_view name) {
    const auto* dialog = dynamic_cast<const CBaseDialog*>(app.FindDialog(dialogId));
    if (dialog == nullptr || dialog->Fader().IsRunning())
        return std::nullopt;
    const sObj* button = dialog->Find(name);
    if (button == nullptr || !button->mVisible)
        return std::nullopt;
    return IntPoint{static_cast<std::int32_t>(button->mCenter.x), static_cast<std::int32_t>(button->mCenter.y)};
}

} // namespace

const CDialogMini* LevelAutoPlayer::OpenMinigame(const cGame& level) {
    if (!level.IsMiniGameOpen())
        return nullptr;
    const auto* dialogs = dynamic_cast<const GameLevelDialogs*>(level.GetDialogs());
    return dialogs != nullptr ? dialogs->Launcher().GetOpen() : nullptr;
}

// The middle of the Next button, which lies inside the message box.
std::optional<IntPoint> LevelAutoPlayer::TutorialNextButton() {
    const cTutorialStep* step = gTutorial.ShownStep();
    if (step == nullptr || !step->mMessage.mButtonShown)
        return std::nullopt;
    const cTutorialMessage& m = step->mMessage;
    // Integer halves: a button at x 400 with width 81 is clicked at 440.
    return IntPoint{m.mButtonX + m.mButtonWidth / 2, m.mButtonY + m.mButtonHeight / 2};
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
    else if (level->IsMiniGameOpen()) {
        // An open minigame that yields no move still blocks the wishes: the chain does not go on
        // to ClickWish.
        if (const CDialogMini* game = OpenMinigame(*level))
            action = PlayMinigame(*game);
    } else if (mWishClicks)
        action = ClickWish(*level);
    // Moves start no pause, so a minigame can move the pointer on successive frames.
    if (action && action->click)
        mNextClickUpdate = app.GetUpdateCount() + kUpdatesBetweenClicks;
    return action;
}

bool LevelAutoPlayer::ShowsTheLevelAlone(const cGame& level) {
    return !level.IsMiniGameOpen() && !level.IsDialogPaused() && !level.IsMiniGameTutorialPaused() &&
           !level.IsStartPaused() && !level.IsStartWaiting();
}

bool LevelAutoPlayer::HasNothingToDo(const cGame& level) const {
    if (!ShowsTheLevelAlone(level) || TutorialNextButton())
        return false;
    // A waiting wish counts even when ClickWish has used up the current second, so frames are
    // drawn until it is dealt with.
    return !mWishClicks || level.FindQueueableWishes().empty();
}

std::int32_t LevelAutoPlayer::DrawMistakes() {
    // Rolls 0 to 3: 0 gives two mistakes, 1 gives one, 2 and 3 give none. Each call advances the
    // random sequence; games lost on purpose skip the draw.
    const std::uint32_t roll = mRandom() % 4;
    return roll == 0 ? kMostMistakes : (roll == 1 ? 1 : 0);
}

std::optional<LevelAutoPlayer::Action> LevelAutoPlayer::PlayMinigame(const CDialogMini& game) {
    const bool over = game.IsFinished() || game.IsGameOver();
    // A deleted game's address can come again for the next one: a game seen over and then
    // running is a new one too.
    if (&game != mGame || (mGameOver && !over)) {
        mGame = &game;
        const std::int32_t mistakes = mEveryGameLost ? kMostMistakes : DrawMistakes();
        // A fresh player drops all progress remembered from the previous game.
        mGamePlayer = MiniGameAutoPlayer(mistakes);
        ++mGamesMet;
        mGamesWithMistakes += mistakes > 0 ? 1 : 0;
    }
    // Stored only after the comparison above, which needs the value of the previous call.
    mGameOver = over;
    const std::optional<MiniGameAutoPlayer::Move> move = mGamePlayer.Next(game);
    if (!move)
        return std::nullopt;
    return Action{
        {static_cast<std::int32_t>(std::lround(move->at.x)), static_cast<std::int32_t>(std::lround(move->at.y))},
        move->click};
}

std::optional<LevelAutoPlayer::Action> LevelAutoPlayer::ClickWish(cGame& level) {
    const std::uint32_t second = level.GetClock() / 1000;
    // Clock values 12000 to 12999 share second 12. The initial UINT32_MAX leaves second 0 open for
    // a click.
    if (second == mLastWishSecond || level.IsDialogPaused() || level.IsStartPaused())
        return std::nullopt;
    for (cObject* wishing : level.FindQueueableWishes()) {
        if (const auto at = level.FindPointOver(*wishing)) {
            // Marked only when a point was found: if every wish is covered, the search repeats
            // within the same second.
            mLastWishSecond = second;
            return Action{*at, true};
        }
    }
    return std::nullopt;
}

} // namespace Orvel
