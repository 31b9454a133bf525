#include "RunningLevelFixture.h"

#include "game/level/CharacterWatchdog.h"
#include "game/level/cLevelActions.h"
#include "game/world/cCustomer.h"

#include <map>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// A player that clicks the first waiting wish once a second and plays every minigame to a good
// result; the level's character watchdog reports a customer or the waiter stuck for 60 s of game time.
class LevelPlayTest : public RunningLevelTest {
protected:
    LevelPlayTest() { Player().mTips = 0; }

    // Plays until the level-up dialog opens or the limit; the result of every game is `result`.
    void Play(std::int32_t limitTicks, std::int32_t result) {
        std::size_t answered = 0;
        for (mTicks = 0; mTicks < limitTicks; ++mTicks) {
            Tick();
            if (mTicks % 10 == 0)
                Frame();
            const bool gameOpen = mDialogs.launches.size() > answered && mGame->IsMiniGameOpen();
            if (gameOpen && mGameTicks > 0) {
                if (mGameOpenedAt < 0)
                    mGameOpenedAt = mTicks;
                if (mTicks - mGameOpenedAt >= mGameTicks) {
                    ++answered;
                    mGameOpenedAt = -1;
                    mGame->OnMiniGameResult(result, result, 0, 5);
                }
                // Playing, the person clicks nothing else.
                Watch();
                continue;
            }
            if (gameOpen && mTicks % 100 == 50) {
                ++answered;
                mGame->OnMiniGameResult(result, result, 0, 5);
            }
            if (mTicks % 100 == 0)
                for (cObject* wishing : mGame->FindQueueableWishes())
                    if (Click(*wishing)) {
                        ++mClicks;
                        break;
                    }
            Watch();
            if (mDialogs.opened.size() > mDialogsSeen) {
                const std::string& dialog = mDialogs.opened.back();
                mDialogsSeen = mDialogs.opened.size();
                // Asked to close early at the expert goal, the player keeps the cafe open once and
                // serves its guests to the end.
                if (dialog == "levelup ask" && !mKeptOpen && mGame->GetClock() < mGame->GetTimeLimit()) {
                    mKeptOpen = true;
                    mGame->SetDialogPause(false);
                    continue;
                }
                if (dialog.starts_with("levelup"))
                    return;
                // The trophy dialog is read and closed.
                if (dialog.starts_with("trophy"))
                    mGame->SetDialogPause(false);
            }
        }
    }

    void Watch() {
        KeepSeatedGuestsDescription();
        if (mWatchdog.Watch(*mGame) && !mStuck) {
            mStuck = true;
            std::fprintf(stderr, "stuck: %s\n", mWatchdog.Reason().c_str());
        }
    }

    // The first guest seen seated at a table, described as a stuck one would be.
    void KeepSeatedGuestsDescription() {
        if (!mSeatedDescription.empty())
            return;
        for (const cCustomer* guest : mGame->GetCustomersInside())
            if (guest->GetTable() != nullptr && guest->GetFootObject() != nullptr) {
                mSeatedKind = guest->GetSubType();
                const cObject* table = guest->GetTable();
                mSeatedTable = table->GetName().empty() ? table->GetSubType() : table->GetName();
                mSeatedDescription = CharacterWatchdog::DescribeGuest(*mGame, *guest);
                return;
            }
    }

    std::int32_t mTicks = 0;
    std::string mSeatedKind;
    std::string mSeatedTable;
    std::string mSeatedDescription;
    // Updates a minigame takes the person (0: answered within half a second).
    std::int32_t mGameTicks = 0;
    std::int32_t mGameOpenedAt = -1;
    std::int32_t mClicks = 0;
    std::size_t mDialogsSeen = 0;
    bool mStuck = false;
    bool mKeptOpen = false;
    CharacterWatchdog mWatchdog;
};

// A person whose minigames take five seconds each, at a busy level of the third episode: guests
// waiting at the door for a table are seated in their turn, not left behind the seated guests'
// wishes for good.
TEST_F(LevelPlayTest, APlayerBusyWithGamesLeavesNoGuestWaiting) {
    Player().SetUpgradeLevel(2, 0, 1);
    gRandomSeed = 1;
    ASSERT_TRUE(Build(2, 0)) << mGame->GetSetupError();
    mGameTicks = 500;
    Play(30000, 3);
    EXPECT_FALSE(mStuck) << mWatchdog.Reason();
    EXPECT_GT(mClicks, 20);
    // A guest stuck at its table could be traced from its report: its kind, where it stands, the
    // table it holds and, among the tables, that one claimed by it.
    ASSERT_FALSE(mSeatedTable.empty());
    EXPECT_TRUE(mSeatedDescription.starts_with(mSeatedKind + " in state ")) << mSeatedDescription;
    EXPECT_NE(mSeatedDescription.find(" at ("), std::string::npos) << mSeatedDescription;
    EXPECT_NE(mSeatedDescription.find("table " + mSeatedTable + " seat "), std::string::npos) << mSeatedDescription;
    const std::size_t tables = mSeatedDescription.find("; tables: ");
    ASSERT_NE(tables, std::string::npos) << mSeatedDescription;
    const std::size_t listed = mSeatedDescription.find(mSeatedTable + " state ", tables);
    ASSERT_NE(listed, std::string::npos) << mSeatedDescription;
    EXPECT_NE(mSeatedDescription.find("claimed by " + mSeatedKind, listed), std::string::npos) << mSeatedDescription;
    EXPECT_GT(mGame->GetClock(), 120000u);
}

// How often each minigame opened, by id.
using MinigameCounts = std::map<std::int32_t, std::int32_t>;

std::string DescribeCounts(const MinigameCounts& counts) {
    std::string line;
    for (const auto& [minigame, count] : counts)
        line += " " + std::to_string(minigame) + ":" + std::to_string(count);
    return line;
}

class EveryLevelTest : public LevelPlayTest {
protected:
    // A fresh player, level and watch for each level, so no level depends on the ones before it.
    void Restart(std::int32_t episode) {
        mGame.reset();
        mDialogs = FakeLevelDialogs{};
        mClicks = 0;
        mDialogsSeen = 0;
        mStuck = false;
        mKeptOpen = false;
        mWatchdog.Reset();
        gProfiles.Clear();
        ASSERT_TRUE(gProfiles.Create(u"Tester", 1, 1));
        Player().mFirstPlay = 0;
        Player().mTips = 0;
        // With the room bought the whole cafe is in view, the door included.
        Player().SetUpgradeLevel(episode, 0, 1);
        gRandomSeed = 20261215;
    }

    // Plays one level to its end by clicking; adds the minigames it opened to `total`.
    void PlayLevel(std::int32_t episode, std::int32_t level, MinigameCounts& total) {
        SCOPED_TRACE("level " + std::to_string(episode) + "-" + std::to_string(level));
        Restart(episode);
        ASSERT_TRUE(Build(episode, level)) << mGame->GetSetupError();
        Play(60000, 3);
        const cLevelStats& stats = mGame->GetStats();
        std::int32_t served = 0;
        for (std::int32_t n : stats.kinds)
            served += n;
        EXPECT_GT(mClicks, 0);
        EXPECT_GT(served, 0);
        EXPECT_GT(mGame->GetScore(), 0);
        EXPECT_FALSE(mStuck);
        EXPECT_TRUE(mGame->IsLevelOver());
        ASSERT_FALSE(mDialogs.opened.empty());
        EXPECT_TRUE(mDialogs.opened.back().starts_with("levelup")) << mDialogs.opened.back();
        MinigameCounts opened;
        for (const cMinigameLaunch& launch : mDialogs.launches)
            ++opened[launch.minigame];
        for (const auto& [minigame, count] : opened)
            total[minigame] += count;
        std::fprintf(stderr,
                     "level %d-%d: %d clicks, %d served, score %d, grade %d, ends at %u of %u ms; minigames%s\n",
                     episode, level, mClicks, served, mGame->GetScore(), mGame->GetGoalGrade(), mGame->GetClock(),
                     mGame->GetTimeLimit(), DescribeCounts(opened).c_str());
    }
};

struct LevelCase {
    std::int32_t episode;
    std::int32_t level;
};

// One case a level, so the forty levels spread over the program's shards.
class EachLevelTest : public EveryLevelTest, public testing::WithParamInterface<LevelCase> {};

std::vector<LevelCase> AllLevels() {
    std::vector<LevelCase> levels;
    for (std::int32_t episode = 0; episode < 4; ++episode)
        for (std::int32_t level = 0; level < 10; ++level)
            levels.push_back({episode, level});
    return levels;
}

// Every level of the sample data is played to its end by clicking; none leaves a customer stuck.
TEST_P(EachLevelTest, IsPlayedThroughItsInput) {
    MinigameCounts opened;
    PlayLevel(GetParam().episode, GetParam().level, opened);
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, EachLevelTest, testing::ValuesIn(AllLevels()),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return "Episode" + std::to_string(info.param.episode) + "Level" +
                                    std::to_string(info.param.level);
                         });

// Every game the level can open is met in the first level of one of the four episodes (each
// episode's levels open the games of its wishes).
TEST_F(EveryLevelTest, TheEpisodesFirstLevelsMeetEveryMinigame) {
    MinigameCounts total;
    for (std::int32_t episode = 0; episode < 4; ++episode)
        PlayLevel(episode, 0, total);
    std::fprintf(stderr, "minigames opened over the episodes' first levels:%s\n", DescribeCounts(total).c_str());
    const auto names = cLevelActions::MinigameNames();
    for (std::int32_t minigame = 0; minigame < static_cast<std::int32_t>(names.size()); ++minigame) {
        if (!cGame::DescribeMinigame(minigame).layout.empty()) {
            EXPECT_GT(total[minigame], 0) << names[static_cast<std::size_t>(minigame)];
        }
    }
}

} // namespace
} // namespace Orvel::Test
