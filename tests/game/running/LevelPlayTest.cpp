#include "RunningLevelFixture.h"

#include "game/level/cCustomer.h"
#include "game/level/cLevelActions.h"
#include "game/level/cTable.h"
#include "game/level/cTask.h"
#include "game/level/cWaiter.h"

#include <map>
#include <string>

namespace Orvel::Test {
namespace {

// A player that clicks the first waiting wish once a second and plays every minigame to a good
// result; a watchdog reports a customer that stays in one state for 60 s of game time.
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
            if (mDialogs.launches.size() > answered && mGame->IsMiniGameOpen() && mTicks % 100 == 50) {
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

    // The waiter comes in queue order: a wish of the customer, or its table's order, is queued.
    bool IsServiceQueued(const cCustomer& c) const {
        for (const cWaiterTask* task : mGame->GetTasks())
            if (task->target == &c || (task->target != nullptr && task->target == c.GetTable()))
                return true;
        return false;
    }

    // The reasons to stay in one state that the customer's rules give.
    bool HasReasonToWait(const cCustomer& c) const {
        // A table wish while every table is taken.
        if (c.GetWish() != nullptr && c.GetWish() == mGame->FindActionByName("table") && !c.CanQueueService())
            return true;
        // A partner behind its leader: in the queue, or reading the menu at their table while the
        // leader orders.
        const cCustomer* partner = c.GetPartner();
        if (c.GetState() == cCustomer::kReadingMenu && !c.IsSeatLeader() && partner != nullptr &&
            c.GetTable() != nullptr && partner->GetTable() == c.GetTable())
            return true;
        // A partner waiting beside a thing while its leader there waits for a table.
        if (c.GetState() == cCustomer::kWaitingAtPlace && partner != nullptr &&
            partner->GetWish() == mGame->FindActionByName("table") && !partner->CanQueueService())
            return true;
        return c.GetState() == cCustomer::kInSeatQueue || c.GetState() == cCustomer::kEntering ||
               c.GetState() == cCustomer::kWaitingAtDoor || IsServiceQueued(c);
    }

    // The waiter with work to do changes its task step within a minute.
    void WatchWaiter() {
        const cWaiter* waiter = mGame->GetWaiter();
        const bool busy = waiter != nullptr && !mGame->GetTasks().empty();
        const std::pair<std::int32_t, const cObject*> step{waiter != nullptr ? waiter->GetTaskState() : -1,
                                                           waiter != nullptr ? waiter->GetTarget() : nullptr};
        if (!busy || step != mWaiterStep) {
            mWaiterStep = step;
            mWaiterSince = mTicks;
        } else if (mTicks - mWaiterSince > 6000 && !mStuck) {
            mStuck = true;
            std::fprintf(stderr, "stuck: the waiter in task state %d\n", step.first);
        }
    }

    void Watch() {
        WatchWaiter();
        std::map<cCustomer*, std::int32_t> now;
        for (const auto& object : mGame->GetScene()->GetLayer(cScene::kObjectLayer))
            if (auto* c = dynamic_cast<cCustomer*>(object.get())) {
                const auto seen = mSince.find(c);
                const bool same = seen != mSince.end() && mStates[c] == c->GetState();
                // Waiting with a reason does not count.
                now[c] = same && !HasReasonToWait(*c) ? seen->second : mTicks;
                mStates[c] = c->GetState();
                if (mTicks - now[c] > 6000 && !mStuck) {
                    mStuck = true;
                    const FloatPoint at = gSceneView.WorldToScreen(c->GetPosition());
                    std::fprintf(stderr, "stuck: %s in state %d wish %s queueable %d at %.0f,%.0f pointable %d\n",
                                 c->GetSubType().c_str(), c->GetState(),
                                 c->GetWish() ? c->GetWish()->name.c_str() : "-", c->CanQueueService(), at.x, at.y,
                                 PointOver(*c).has_value());
                }
            }
        mSince = now;
    }

    std::int32_t mTicks = 0;
    std::int32_t mClicks = 0;
    std::size_t mDialogsSeen = 0;
    bool mStuck = false;
    bool mKeptOpen = false;
    std::pair<std::int32_t, const cObject*> mWaiterStep{-1, nullptr};
    std::int32_t mWaiterSince = 0;
    std::map<cCustomer*, std::int32_t> mSince;
    std::map<cCustomer*, std::int32_t> mStates;
};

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
        mWaiterStep = {-1, nullptr};
        mWaiterSince = 0;
        mSince.clear();
        mStates.clear();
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

// Every level of the sample data is played to its end by clicking; none leaves a customer stuck.
TEST_F(EveryLevelTest, IsPlayedThroughItsInput) {
    MinigameCounts total;
    for (std::int32_t episode = 0; episode < 4; ++episode)
        for (std::int32_t level = 0; level < 10; ++level)
            PlayLevel(episode, level, total);
    std::fprintf(stderr, "minigames opened over the forty levels:%s\n", DescribeCounts(total).c_str());
    // Every game the level can open is met somewhere in the four episodes.
    const auto names = cLevelActions::MinigameNames();
    for (std::int32_t minigame = 0; minigame < static_cast<std::int32_t>(names.size()); ++minigame) {
        if (!cGame::DescribeMinigame(minigame).layout.empty()) {
            EXPECT_GT(total[minigame], 0) << names[static_cast<std::size_t>(minigame)];
        }
    }
}

} // namespace
} // namespace Orvel::Test
