#pragma once

#include "game/drivers/LevelAutoPlayer.h"
#include "game/level/CharacterWatchdog.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Orvel {

class GameApp;
class cGame;

// What the player saw of one finished level.
struct PlayedLevel {
    std::int32_t episode = 0;
    std::int32_t level = 0;
    std::int32_t grade = 0; // as stored: the goal grade reached + 1 (1: lost)
    std::int32_t score = 0;
    std::int32_t money = 0; // the player's money after the level
    std::uint32_t clockMs = 0;
    std::vector<std::string> minigames;
    std::int32_t gamesWithMistakes = 0;
    std::int32_t replayPass = 0; // 0: played in the run; 1, 2, ...: the pass of replays it belongs to
    std::int32_t replaySlot = 0; // its place in that pass
};

// Plays the whole game as a person would, one presented frame at a time, through the game's own
// input: it makes a player, starts each level from the map, buys in the shop between levels what
// the money allows (a seeded pick of the affordable upgrades), plans the kitchen and plays the
// level (LevelAutoPlayer), watches or skips the story scenes (seeded), and after the closing
// scene closes the high-score table that holds the new score. It fails on a screen where nothing
// moves for too long, a level that does not end (past its time limit no guest leaves for two
// minutes of its clock), or a customer or the waiter that stays in one state for a minute of the
// level's clock. After the run it may play levels it won again, in passes (SetReplayPasses).
class WholeGamePlayer {
public:
    enum class Status { Running, Done, Failed };

    // levelsToPlay: stop after that many won levels (0: the whole game); a lost level is played
    // again, as a person would.
    WholeGamePlayer(std::uint32_t seed, std::string name, std::int32_t levelsToPlay);

    Status Step(GameApp& app);
    // The name of a picture a person would show of the game, due on this frame (each once): the
    // main menu, the map, the shop, the level's goals, the level at 30 s and at 2 min, the first
    // three kinds of minigame being played, the result, the closing scene and the high-score
    // table after it; empty otherwise.
    std::string EpisodeSuffix() const;
    std::string DueShot(GameApp& app);
    const std::string& Failure() const { return mFailure; }
    const std::vector<PlayedLevel>& Levels() const { return mLevels; }
    std::int32_t WonLevels() const;
    bool ClosingSceneSeen() const { return mClosingSeen; }
    bool HighScoreShown() const { return mHighScoreShown; }
    std::int32_t UpgradesBought() const { return mUpgradesBought; }
    std::int32_t ScenesWatched() const { return mScenesWatched; }
    std::int32_t ScenesSkipped() const { return mScenesSkipped; }
    // Called with each finished level, after the game stored it.
    void SetLevelReport(std::function<void(const PlayedLevel&)> report) { mReport = std::move(report); }
    // After the run, plays the last level it won in each episode again, `passes` times, picked on
    // the map and with nothing bought: the same levels in the same order each pass, so what the
    // heap grows by from pass to pass is kept by the game, not content seen the first time.
    void SetReplayPasses(std::int32_t passes) { mReplayPasses = passes; }
    // The levels one pass of replays plays, known once the run is over.
    std::size_t ReplayPassLevels() const { return mReplayLevels.size(); }

private:
    bool Fail(std::string why);
    std::string MinigameShot(const std::string& kind);
    std::string TipShot();
    static bool IsGoalIconHalfway(const cGame& level);
    // A tutorial step starts at most once for a player: one seen again in a later chain was never
    // recorded as shown, and fails the run.
    void WatchTutorial();
    void WatchTipPlacement(GameApp& app);
    // Clicks the middle of an object of the screen or dialog in front; false while it is not shown.
    bool ClickObject(GameApp& app, const char* name);
    bool HandleDialogs(GameApp& app);
    // True while replays remain to be played; the first call after the run picks their levels.
    bool ReplaysLeft();
    void PickReplayLevel(GameApp& app);
    void RestartDraws();
    void PlayShop(GameApp& app);
    void PlanKitchen(GameApp& app);
    void PlayLevel(GameApp& app, cGame& level);
    void WatchCharacters(const cGame& level);
    void FinishLevel(GameApp& app, cGame& level);
    void StoreFinishedLevel();

    std::uint32_t mSeed = 1;
    std::mt19937 mRandom;
    std::string mName;
    std::int32_t mLevelsToPlay = 0;
    LevelAutoPlayer mLevelPlayer;
    std::string mFailure;
    std::vector<PlayedLevel> mLevels;
    std::function<void(const PlayedLevel&)> mReport;

    // The tutorial steps of the chain on screen, and those of the chains that ended.
    std::vector<std::string> mChainTips;
    std::vector<std::string> mEndedTips;

    // Frames since something last moved on; the screen or dialog last seen.
    std::int32_t mIdleFrames = 0;
    std::string mLastPlace;
    std::int32_t mNextClickUpdate = 0;

    // The level being played and what it met.
    const cGame* mLevel = nullptr;
    PlayedLevel mCurrent;
    bool mResultTaken = false;
    bool mAwaitStore = false;
    std::int32_t mGamesMetBefore = 0;
    std::int32_t mMistakesBefore = 0;
    const void* mLastGame = nullptr;
    std::uint32_t mLastClock = 0;
    CharacterWatchdog mWatchdog;
    // The names of the minigames met in a replayed level have room kept for them, so that the
    // player's own memory stays the same from pass to pass.
    static constexpr std::size_t kMinigamesKept = 128;
    // The guests inside when last counted, and the level clock since when that count holds.
    std::size_t mGuestsInside = 0;
    std::uint32_t mGuestsSince = 0;

    // The shop visit: purchases made, whether it is over.
    bool mInShop = false;
    std::int32_t mShopPurchases = 0;
    std::int32_t mShopWanted = 0;
    bool mShopDone = false;
    bool mBuying = false;
    std::int32_t mUpgradesBought = 0;

    const void* mSlide = nullptr;
    bool mSkipSlide = false;
    std::int32_t mSlideFrames = 0;
    std::int32_t mScenesWatched = 0;
    std::int32_t mScenesSkipped = 0;
    bool mClosingSeen = false;
    bool mHighScoreShown = false;
    bool mNameTyped = false;

    // The replays after the run: their levels (episode, level), the pass being played (0 before
    // them) and the place in it of the level played next.
    std::vector<std::pair<std::int32_t, std::int32_t>> mReplayLevels;
    std::int32_t mReplayPasses = 0;
    std::int32_t mReplayPass = 0;
    std::size_t mReplayNext = 0;
    std::vector<std::string> mShotsTaken;
    std::vector<std::string> mMinigamesShown;
};

} // namespace Orvel
