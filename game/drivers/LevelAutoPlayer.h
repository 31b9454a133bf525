#pragma once

#include "engine/graphics/IntPoint.h"
#include "game/drivers/MiniGameAutoPlayer.h"

#include <cstdint>
#include <optional>
#include <random>

namespace Orvel {

class CDialogMini;
class GameApp;
class cGame;

// Plays the running level as a person would, one presented frame at a time: it presses the
// tutorial's Next button, closes the trophy dialog, plays every minigame that opens (right moves,
// but in some games, drawn from its seed, one or two wrong ones first) and otherwise clicks the
// first waiting wish once a second of the level's clock. It only says where the mouse goes; the
// caller posts the input.
class LevelAutoPlayer {
public:
    struct Action {
        IntPoint at;
        bool click = false;
    };

    // Of every four games, one is played with two wrong moves first and one with one.
    explicit LevelAutoPlayer(std::uint32_t seed = 1) : mRandom(seed) {}

    // Where a person clicks the shown tutorial step's Next button; none without one.
    static std::optional<IntPoint> TutorialNextButton();
    // The running level of the application, or null while another screen is in front.
    static cGame* FindLevel(GameApp& app);
    // The level's open minigame; null while none is open.
    static const CDialogMini* OpenMinigame(const cGame& level);
    // The next move or click; none on frames where a person would wait.
    std::optional<Action> Next(GameApp& app);
    // True when no minigame or dialog is open over the running level and it is not paused.
    static bool ShowsTheLevelAlone(const cGame& level);
    // True when the shown level offers nothing to act on: it shows alone, without a tutorial
    // Next button, and no wish waits to be clicked (or wishes are not clicked).
    bool HasNothingToDo(const cGame& level) const;
    // Off: a player who leaves every wish unclicked (the tutorial and dialogs are still answered).
    void SetWishClicks(bool on) { mWishClicks = on; }
    // On: every game opened from now on gets two wrong moves first, whatever the draw says, and
    // so is lost where it can be.
    void SetEveryGameLost(bool on) { mEveryGameLost = on; }
    // The wrong moves wanted of the next game: 0, 1 or 2, drawn from the seed.
    std::int32_t DrawMistakes();
    // The move on the open game; a newly opened game gets its wrong moves drawn.
    std::optional<Action> PlayMinigame(const CDialogMini& game);
    // Games the player met since it was made, and how many of them it played with wrong moves.
    std::int32_t GamesMet() const { return mGamesMet; }
    std::int32_t GamesWithMistakes() const { return mGamesWithMistakes; }

private:
    std::optional<Action> ClickWish(cGame& level);

    // A person does not click twice within a few updates: the game sees each click first.
    std::int32_t mNextClickUpdate = 0;
    std::uint32_t mLastWishSecond = UINT32_MAX;
    bool mWishClicks = true;
    bool mEveryGameLost = false;
    std::mt19937 mRandom;
    const CDialogMini* mGame = nullptr; // the game being played, only compared
    bool mGameOver = false;
    MiniGameAutoPlayer mGamePlayer;
    std::int32_t mGamesMet = 0;
    std::int32_t mGamesWithMistakes = 0;
};

} // namespace Orvel
