#include "RunningLevelFixture.h"

#include "game/level/cCustomer.h"
#include "game/level/cTable.h"
#include "game/level/cTask.h"
#include "game/level/cWaiter.h"

#include <map>

namespace Orvel::Test {
namespace {

// A player that clicks the first waiting wish once a second and plays every minigame to a good
// result; a watchdog reports a customer that stays in one state for 60 s of game time.
class LevelPlayTest : public RunningLevelTest {
protected:
    LevelPlayTest() { Player().mTips = 0; }

    // The wishing objects of the scene, in layer order.
    std::vector<cObject*> Wishing() const {
        std::vector<cObject*> found;
        for (const auto& object : mGame->GetScene()->GetLayer(cScene::kObjectLayer)) {
            auto* o = dynamic_cast<cObject*>(object.get());
            const bool kind =
                o != nullptr && (o->GetType() == cObject::kTypeCustomer || o->GetType() == cObject::kTypeTable ||
                                 o->GetType() == cObject::kTypeCharge);
            if (kind && o->IsWishing() && o->CanQueueService())
                found.push_back(o);
        }
        return found;
    }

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
                for (cObject* wishing : Wishing())
                    if (Click(*wishing)) {
                        ++mClicks;
                        break;
                    }
            Watch();
            if (!mDialogs.opened.empty() && mDialogs.opened.back().starts_with("levelup"))
                return;
        }
    }

    void Watch() {
        std::map<cCustomer*, std::int32_t> now;
        for (const auto& object : mGame->GetScene()->GetLayer(cScene::kObjectLayer))
            if (auto* c = dynamic_cast<cCustomer*>(object.get())) {
                const auto seen = mSince.find(c);
                const bool same = seen != mSince.end() && mStates[c] == c->GetState();
                now[c] = same ? seen->second : mTicks;
                mStates[c] = c->GetState();
                if (mTicks - now[c] > 6000 && c->GetState() != cCustomer::kInSeatQueue)
                    mStuck = true;
            }
        mSince = now;
    }

    std::int32_t mTicks = 0;
    std::int32_t mClicks = 0;
    bool mStuck = false;
    std::map<cCustomer*, std::int32_t> mSince;
    std::map<cCustomer*, std::int32_t> mStates;
};

TEST_F(LevelPlayTest, TheFirstLevelIsPlayedThroughItsInput) {
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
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
    std::fprintf(stderr, "level 0-0: %d clicks, %d served, score %d, grade %d, clock %u of %u\n", mClicks, served,
                 mGame->GetScore(), mGame->GetGoalGrade(), mGame->GetClock(), mGame->GetTimeLimit());
}

} // namespace
} // namespace Orvel::Test
