#include "RunningLevelFixture.h"

#include "engine/fonts/ImageFont.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/cPoolEffect.h"
#include "game/services/RecordWriter.h"
#include "game/services/ResourceId.h"
#include "game/world/GameImages.h"
#include "game/world/cCustomer.h"
#include "game/world/cItem.h"
#include "game/world/cItemProto.h"
#include "game/world/cItemSlot.h"
#include "game/world/cTable.h"
#include "game/world/cTask.h"
#include "game/world/cTaskGoal.h"
#include "game/world/cWaiter.h"
#include "support/TempFolder.h"

#include <array>
#include <limits>

namespace Orvel::Test {
namespace {

// A level of the first episode whose schedule the test sets: no customers unless asked for.
class LevelRulesTest : public RunningLevelTest {
protected:
    LevelRulesTest() {
        cTask& task = mData->GetTask(0, 0);
        task.start_num = 0;
        task.respawn_base = 1000000;
        task.respawn_delta = 0;
        task.respawn_count = 0;
        task.respawn_count1 = 0;
        // Every minigame's tutorial counts as shown, so no game pauses the level.
        Player().mTips = 0;
    }
    cTask& Task() { return mData->GetTask(0, 0); }
    cTable& Table(const char* name) { return dynamic_cast<cTable&>(*mGame->GetScene()->FindObject(name)); }
    void SetGoals(const std::vector<cTaskGoal>& goals) { Task().goals = goals; }
    static cTaskGoal Goal(std::int32_t type, std::int32_t count, std::int32_t time = 0, std::int32_t combo = 0,
                          std::int32_t emotion = 0, std::int32_t index = 0) {
        cTaskGoal goal;
        goal.type = type;
        goal.count = count;
        goal.time = time;
        goal.combo = combo;
        goal.emotion = emotion;
        goal.index = index;
        return goal;
    }
    std::vector<std::int32_t> MessageKinds() const {
        std::vector<std::int32_t> kinds;
        for (const cLevelMessage& m : mGame->GetLevelMessages())
            kinds.push_back(m.kind);
        return kinds;
    }
};

// A wish to look at a thing is offered while the thing has free places to look from, as many as
// the customer and its partner need; its standing places do not count. The first episode's
// second wishes: the book (two places at the bookshelf) and the cookies.
TEST_F(LevelRulesTest, AWishToLookAtAThingNeedsItsFreePlaces) {
    struct Case {
        std::int32_t taken; // places to look from already taken
        bool pair;
        bool offered;
    };
    const Case cases[] = {{0, false, true}, {0, true, true}, {1, false, true}, {1, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taken << " taken, pair " << c.pair);
        mGame.reset();
        Player().SetUpgradeLevel(0, 0, 1);
        ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
        cAction* book = mGame->FindActionByName("book");
        ASSERT_NE(book, nullptr);
        ASSERT_NE(book->target, nullptr);
        cObject* someone = mGame->GetWaiter();
        const auto& slots = book->target->GetItemProto()->GetSlots();
        std::int32_t taken = 0;
        for (std::size_t i = 0; i < slots.size() && taken < c.taken; ++i)
            if (slots[i].kind == cItemSlot::kWalk) {
                book->target->OccupySlot(static_cast<std::int32_t>(i), someone);
                ++taken;
            }
        ASSERT_EQ(taken, c.taken);
        bool chosen = false;
        // The least chosen of the eligible wishes wins, so two choices reach both.
        for (int i = 0; i < 2; ++i)
            chosen |= mGame->ChooseWishAction(nullptr, someone, c.pair, 2, 2) == book;
        EXPECT_EQ(chosen, c.offered);
    }
}

// A thing guests use (the teapot stand) is also where guests wait for a table: whoever comes
// second is never sent onto the spot the first stands on. A guest hidden behind another cannot be
// clicked, and its wish waited for good.
TEST_F(LevelRulesTest, AGuestWaitingAtAThingAndAGuestUsingItNeverShareASpot) {
    struct Case {
        bool waiterFirst; // the guest waiting for a table comes first, else the one using the thing
        bool pair;        // the waiting guest has a partner
    };
    const Case cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "waiter first " << c.waiterFirst << ", pair " << c.pair);
        mGame.reset();
        Player().SetUpgradeLevel(0, 0, 1);
        ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
        cAction* tea = mGame->FindActionByName("tea");
        ASSERT_NE(tea, nullptr);
        ASSERT_EQ(tea->type, cAction::kUse);
        cItem* stand = tea->target;
        ASSERT_NE(stand, nullptr);
        cCustomer* waiting = mGame->SpawnCustomer(false, 0.5f, 0, 0);
        cCustomer* partner = c.pair ? mGame->SpawnCustomer(true, 0.5f, 0, 0) : nullptr;
        cCustomer* user = mGame->SpawnCustomer(false, 0.5f, 0, 0);
        ASSERT_TRUE(waiting != nullptr && user != nullptr && (!c.pair || partner != nullptr));
        if (partner != nullptr) {
            waiting->SetPartner(partner);
            partner->SetPartner(waiting);
        }
        const auto wait = [&] {
            cObject* place = mGame->FindFreePlace(*waiting);
            if (place == nullptr)
                return;
            for (cCustomer* guest : {waiting, partner})
                if (guest != nullptr)
                    guest->SetTable(place);
        };
        const auto use = [&] {
            // Offered only while the stand has room for one more; the least chosen wish wins, so
            // as many choices as there are wishes reach it.
            bool offered = false;
            for (std::size_t i = 0; i < 2 * mGame->GetActions().All().size(); ++i)
                offered |= mGame->ChooseWishAction(nullptr, nullptr, false, tea->level, tea->level) == tea;
            if (offered)
                user->SetWish(tea, true);
        };
        if (c.waiterFirst) {
            wait();
            ASSERT_EQ(waiting->GetTable(), stand) << "the stand is the first place to wait at";
            use();
        } else {
            use();
            ASSERT_EQ(user->GetWish(), tea);
            wait();
        }
        // A guest waiting at a thing goes to its place "customer" with its seat (0, the partner 1).
        std::vector<const cItemSlot*> spots;
        if (waiting->GetTable() == stand) {
            spots.push_back(stand->FindSlot("customer0"));
            if (partner != nullptr)
                spots.push_back(stand->FindSlot("customer1"));
        }
        if (user->GetWish() == tea && user->GetTargetSlot() != nullptr)
            spots.push_back(user->GetTargetSlot());
        for (std::size_t i = 0; i < spots.size(); ++i)
            for (std::size_t j = i + 1; j < spots.size(); ++j)
                EXPECT_NE(spots[i], spots[j]) << (spots[i] != nullptr ? spots[i]->name : std::string("none"));
        // The first keeps its spots. After a lone waiting guest the user takes the other spot;
        // after a waiting pair it gets no wish for the full stand; after the user the waiting
        // guests, who stand on the first spots, wait elsewhere.
        EXPECT_EQ(spots.size(), c.waiterFirst ? 2u : 1u);
    }
}

// The time-out needs the clock past the limit; the level is over already at the limit.
TEST_F(LevelRulesTest, TheLevelIsOverAtItsLimitAndClosesOnlyPastIt) {
    Task().time = 1000;
    SetGoals({Goal(cTaskGoal::kScore, 1000000)});
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    Tick(99);
    EXPECT_EQ(mGame->GetClock(), 990u);
    EXPECT_FALSE(mGame->IsLevelOver());
    Tick();
    EXPECT_EQ(mGame->GetClock(), 1000u);
    EXPECT_TRUE(mGame->IsLevelOver());
    EXPECT_TRUE(mGame->GetLevelMessages().empty());
    Tick();
    EXPECT_EQ(mGame->GetClock(), 1010u);
    EXPECT_EQ(MessageKinds(), std::vector<std::int32_t>{cLevelMessage::kComplete});
}

// While a dialog is open the clock stands; the first update waits for the fader.
TEST_F(LevelRulesTest, PausesStopTheClock) {
    ASSERT_TRUE(Build(0, 0));
    Tick(3);
    EXPECT_EQ(mGame->GetClock(), 30u);
    mGame->SetDialogPause(true);
    Tick(5);
    EXPECT_EQ(mGame->GetClock(), 30u);
    mGame->SetDialogPause(false);
    mGame->OnKeyUp(27);
    EXPECT_TRUE(mGame->IsDialogPaused());
    EXPECT_EQ(mDialogs.opened.back(), "menu");
    Tick(2);
    EXPECT_EQ(mGame->GetClock(), 30u);
}

TEST_F(LevelRulesTest, ScoreGainsShrinkBetweenTheCaps) {
    Task().cap0 = 100;
    Task().cap1 = 200;
    ASSERT_TRUE(Build(0, 0));
    struct Case {
        std::int32_t points;
        std::int32_t scoreAfter;
    };
    // At cap0 a gain is whole; past it it shrinks by 1 - sqrt((score - cap0) / (cap1 - cap0)); a loss
    // is never scaled; at cap1 a gain is 0.
    for (const Case& c : {Case{100, 100}, Case{50, 150}, Case{40, 162}, Case{-30, 132}, Case{100, 175}, Case{-2, 173},
                          Case{1000, 319}, Case{5, 319}}) {
        mGame->AddScore(c.points);
        EXPECT_EQ(mGame->GetScore(), c.scoreAfter) << c.points;
    }
    EXPECT_EQ(mGame->GetStats().scoreTotal, 319);
}

// The score caption's font stands in with the glyphs of a gain, so a caption's text can be read back.
class GainFont {
public:
    GainFont() {
        const std::string glyphs = "+0123456789";
        std::string metrics = "4 8\n";
        for (const char glyph : glyphs)
            metrics += std::string(1, glyph) + " 4\n";
        mStrip.InitEmpty(4 * static_cast<std::int32_t>(glyphs.size()), 8);
        mFont = std::make_unique<ImageFont>(&mStrip, mFolder.Write("gain.txt", metrics).string());
        mSaved = FONT_BLUE_BOLD;
        FONT_BLUE_BOLD = mFont.get();
    }
    ~GainFont() { FONT_BLUE_BOLD = mSaved; }
    GainFont(const GainFont&) = delete;
    GainFont& operator=(const GainFont&) = delete;

    // The caption's text letters (its coin left out).
    static std::string Text(const cLetterCaption& caption) {
        std::string text;
        for (const cCaptionLetter& letter : caption.Letters())
            if (letter.character != 0)
                text += static_cast<char>(letter.character);
        return text;
    }

private:
    TempFolder mFolder;
    MemoryImage mStrip;
    std::unique_ptr<ImageFont> mFont;
    Font* mSaved = nullptr;
};

// Past the level's first cap a gain shrinks and at the second it is nothing: what floats over a
// served table or a guest paid for a minigame is what the score gained, and nothing when it gained nothing.
TEST_F(LevelRulesTest, ACaptionFloatsOnlyWhatTheScoreGained) {
    const GainFont font;
    Task().cap0 = 100;
    Task().cap1 = 200;
    struct Case {
        std::int32_t scoreBefore;
        std::int32_t gain;
        const char* caption; // none when null
    };
    // 20 x (1 - sqrt(50 / 100)) = 5.86 rounds to 6.
    const Case cases[] = {{0, 20, "+20"}, {100, 20, "+20"}, {150, 6, "+6"}, {200, 0, nullptr}, {640, 0, nullptr}};
    enum class Way { ServedTable, MinigameReward };
    for (const Way way : {Way::ServedTable, Way::MinigameReward}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((way == Way::ServedTable ? "served table, score " : "minigame reward, score ") +
                         std::to_string(c.scoreBefore));
            mGame.reset();
            ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
            mGame->AddScore(c.scoreBefore);
            ASSERT_EQ(mGame->GetScore(), c.scoreBefore);
            if (way == Way::ServedTable) {
                cAction* food = mGame->GetFoodAction();
                ASSERT_NE(food, nullptr);
                ASSERT_EQ(food->score, 20);
                cTable& table = Table("table1");
                ASSERT_EQ(table.GetBonus(), 0);
                table.SetWish(food, false);
                ASSERT_TRUE(mGame->QueueTask(table));
                const std::size_t captions = mGame->GetFloatingCaptions().size();
                mGame->ScoreWish(table, food);
                ASSERT_EQ(mGame->GetFloatingCaptions().size(), captions + (c.caption != nullptr ? 1u : 0u));
            } else {
                cCustomer* guest = mGame->SpawnCustomer(false, 0.5f, 0, 0);
                ASSERT_NE(guest, nullptr);
                const std::size_t captions = mGame->GetFloatingCaptions().size();
                // A neutral result keeps the guest's hearts and pays the reward.
                EXPECT_TRUE(guest->ApplyMiniGameResult(2, 0, 20));
                // The neutral reaction floats its icon first, then the reward.
                ASSERT_EQ(mGame->GetFloatingCaptions().size(), captions + 1u + (c.caption != nullptr ? 1u : 0u));
            }
            EXPECT_EQ(mGame->GetScore(), c.scoreBefore + c.gain);
            if (c.caption != nullptr) {
                EXPECT_EQ(GainFont::Text(*mGame->GetFloatingCaptions().back().caption), c.caption);
            }
        }
    }
}

// Three food orders in a row build a combo of three: bonuses s x sqrt(c - 1), each scored once, and
// a trophy for the chain of three.
TEST_F(LevelRulesTest, OrdersInARowBuildACombo) {
    ASSERT_TRUE(Build(0, 0));
    cAction* food = mGame->GetFoodAction();
    ASSERT_NE(food, nullptr);
    ASSERT_EQ(food->score, 20);
    std::vector<cTable*> tables{&Table("table1"), &Table("table2"), &Table("table3")};
    for (cTable* table : tables) {
        table->SetWish(food, false);
        ASSERT_TRUE(mGame->QueueTask(*table));
    }
    ASSERT_EQ(mGame->GetTasks().size(), 3u);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mGame->GetTasks()[static_cast<std::size_t>(i)]->position, i + 1);
        EXPECT_EQ(mGame->GetTasks()[static_cast<std::size_t>(i)]->comboCount, i + 1);
    }
    EXPECT_EQ(mGame->GetCombo().longest, 3);
    // Every food order waits for its menu game.
    EXPECT_EQ(mGame->GetMinigameQueue().size(), 3u);
    const std::int32_t bonus = tables[0]->GetBonus() + tables[1]->GetBonus() + tables[2]->GetBonus();
    for (cTable* table : tables)
        mGame->ScoreWish(*table, food);
    EXPECT_EQ(mGame->GetScore(), 20 + 40 + 48 + bonus); // 20 x sqrt(2) = 28.28 rounds to 28
    // A wish that is not the task's scores nothing.
    mGame->ScoreWish(*tables[0], mGame->GetTableAction());
    EXPECT_EQ(mGame->GetScore(), 20 + 40 + 48 + bonus);
    // The table order never chains.
    tables[0]->SetWish(mGame->GetTableAction(), false);
    mGame->RemoveTask(*tables[0], TaskEnd::Dropped);
    ASSERT_TRUE(mGame->QueueTask(*tables[0]));
    EXPECT_EQ(mGame->GetTasks().back()->comboCount, 1);
    Tick();
    EXPECT_EQ(MessageKinds(), std::vector<std::int32_t>{cLevelMessage::kTrophy});
}

// Removing a task erases every queued minigame of its object, not only the front one; a task in the
// middle renumbers the ones behind it.
TEST_F(LevelRulesTest, RemovingATaskForgetsItsMinigamesAndRenumbers) {
    ASSERT_TRUE(Build(0, 0));
    cAction* food = mGame->GetFoodAction();
    std::vector<cTable*> tables{&Table("table1"), &Table("table2"), &Table("table3")};
    for (cTable* table : tables) {
        table->SetWish(food, false);
        ASSERT_TRUE(mGame->QueueTask(*table));
    }
    Tick();
    ASSERT_EQ(mDialogs.launches.size(), 1u);
    EXPECT_EQ(mDialogs.opened.back(), "dlgMenu 113");
    EXPECT_EQ(mDialogs.launches[0].guestA, nullptr); // nobody sits at the table yet
    mGame->RemoveTask(*tables[1], TaskEnd::Dropped);
    ASSERT_EQ(mGame->GetTasks().size(), 2u);
    EXPECT_EQ(mGame->GetTasks()[1]->target, tables[2]);
    EXPECT_EQ(mGame->GetTasks()[1]->position, 2);
    ASSERT_EQ(mGame->GetMinigameQueue().size(), 2u);
    EXPECT_EQ(mGame->GetMinigameQueue()[1].object, tables[2]);
    // The open game's own table leaves: its game is finished at once.
    mGame->RemoveTask(*tables[0], TaskEnd::Dropped);
    EXPECT_EQ(mDialogs.finished, 1);
    mGame->OnMiniGameResult(3, 3, 0, 0);
    EXPECT_EQ(mGame->GetMinigameQueue().size(), 1u);
    Tick();
    EXPECT_EQ(mDialogs.launches.size(), 2u);
    EXPECT_EQ(mGame->GetMinigameQueue().front().object, tables[2]);
}

// A tenth task is refused.
TEST_F(LevelRulesTest, AtMostNineTasksWait) {
    ASSERT_TRUE(Build(0, 0));
    cAction* clean = mGame->GetCleanAction();
    std::vector<cTable*> tables{&Table("table1"), &Table("table2"), &Table("table3"), &Table("table4")};
    std::int32_t queued = 0;
    for (std::int32_t round = 0; round < 3; ++round)
        for (cTable* table : tables) {
            table->SetWish(clean, false);
            queued += mGame->QueueTask(*table) ? 1 : 0;
        }
    EXPECT_EQ(queued, 9);
    EXPECT_EQ(mGame->GetTasksInUse(), 9);
}

// The wishes a click would queue are listed the longest waiting first, ties in layer order.
TEST_F(LevelRulesTest, TheLongestWaitingWishIsListedFirst) {
    ASSERT_TRUE(Build(0, 0));
    cAction* clean = mGame->GetCleanAction();
    const std::vector<cTable*> tables{&Table("table1"), &Table("table2"), &Table("table3"), &Table("table4")};
    for (cTable* table : tables)
        table->SetWish(clean, false);
    // Waited beyond the others: table3 two seconds, table4 one.
    const std::pair<cTable*, std::int32_t> waits[] = {{tables[2], 200}, {tables[3], 100}};
    for (const auto& [table, ticks] : waits)
        for (std::int32_t i = 0; i < ticks; ++i)
            table->TickWaitTimer();
    const std::vector<cObject*> expected{tables[2], tables[3], tables[0], tables[1]};
    EXPECT_EQ(mGame->FindQueueableWishes(), expected);
}

struct GradeCase {
    std::int32_t goals;
    std::vector<std::int32_t> grades;
    std::vector<std::int32_t> messages;
};

class GoalGradeTest : public LevelRulesTest, public testing::WithParamInterface<GradeCase> {};

// Customers served count toward customer goals once their icon has flown to the board.
TEST_P(GoalGradeTest, EachCompletedGoalRaisesTheGrade) {
    const GradeCase& c = GetParam();
    std::vector<cTaskGoal> goals;
    for (std::int32_t i = 0; i < c.goals; ++i)
        goals.push_back(Goal(cTaskGoal::kCustomer, i + 1));
    SetGoals(goals);
    ASSERT_TRUE(Build(0, 0));
    Frame();
    std::vector<std::int32_t> grades;
    std::vector<std::int32_t> shown;
    auto run = [&](std::int32_t ticks) {
        for (std::int32_t i = 0; i < ticks && mDialogs.launches.empty(); ++i) {
            Tick();
            if (mGame->GetCurrentMessage() && (shown.empty() || shown.back() != mGame->GetCurrentMessage()->kind))
                shown.push_back(mGame->GetCurrentMessage()->kind);
        }
    };
    for (std::int32_t served = 0; served < c.goals; ++served) {
        mGame->ReportServedCustomer(0, 2, 0, {0.0f, 500.0f});
        EXPECT_EQ(mGame->GetGoalGrade(), served == 0 ? 0 : grades.back()) << "before the icon lands";
        run(150);
        grades.push_back(mGame->GetGoalGrade());
    }
    EXPECT_EQ(grades, c.grades);
    EXPECT_TRUE(mGame->IsLevelOver());
    EXPECT_EQ(Player().mCounters[5], c.goals);
    run(3000);
    EXPECT_EQ(shown, c.messages);
    // Expert closes the cafe with the money game of one of the level's kinds; its end asks the
    // level-up dialog.
    ASSERT_EQ(mDialogs.launches.size(), 1u);
    EXPECT_EQ(mDialogs.launches[0].layout, "dlgMoney");
    EXPECT_EQ(mDialogs.launches[0].dialogId, 118);
    ASSERT_NE(mDialogs.launches[0].kindA, nullptr);
    EXPECT_EQ(mDialogs.launches[0].kindB, nullptr);
    EXPECT_TRUE(mGame->IsEndSequenceRunning());
    EXPECT_EQ(mGame->GetBillAction(true), mGame->GetBillAction(false));
    mGame->OnMiniGameResult(3, 3, 0, 0);
    EXPECT_EQ(mDialogs.opened.back(), "levelup ask");
    EXPECT_TRUE(mGame->IsDialogPaused());
}

INSTANTIATE_TEST_SUITE_P(
    GoalCounts, GoalGradeTest,
    testing::Values(GradeCase{1, {3}, {cLevelMessage::kExpert}},
                    GradeCase{2, {2, 3}, {cLevelMessage::kMaster, cLevelMessage::kExpert}},
                    GradeCase{3, {1, 2, 3}, {cLevelMessage::kMain, cLevelMessage::kMaster, cLevelMessage::kExpert}}));

// A counted event's icon flies to the goal board with a rocket trail and two glows that turn
// against each other; when it lands the glows fade out and the goal counts it.
TEST_F(LevelRulesTest, AGoalIconFliesWithItsTwoGlows) {
    const ObjectServices saved = GetObjectServices();
    GetObjectServices().loadImage = [](const std::string&) -> std::unique_ptr<MemoryImage> {
        const std::vector<std::uint32_t> pixels(64 * 64, 0xFFFFFFFFu);
        auto image = std::make_unique<MemoryImage>();
        image->SetPixels(pixels.data(), 64, 64, true);
        return image;
    };
    ClearResourceTable();
    AddResource("play1_glow", "data\\fx\\play1_glow.png", true, 1, 1);
    AddResource("play1_glow1", "data\\fx\\play1_glow1.png", true, 1, 1);
    SetGoals({Goal(cTaskGoal::kCustomer, 2)});
    ASSERT_TRUE(Build(0, 0));
    Frame();
    const auto seed = static_cast<std::uint32_t>(gRandomSeed.load());
    mGame->ReportServedCustomer(0, 2, 0, {0.0f, 500.0f});
    ASSERT_EQ(mGame->Flyers().size(), 1u);
    const cFlyObject& flyer = mGame->Flyers().front();
    ASSERT_NE(flyer.mTrail, nullptr);
    ASSERT_NE(flyer.mFirstFollower, nullptr);
    ASSERT_NE(flyer.mSecondFollower, nullptr);
    cPoolEffect& first = *flyer.mFirstFollower;
    cPoolEffect& second = *flyer.mSecondFollower;
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.image, GetResource("play1_glow"));
    EXPECT_EQ(second.image, GetResource("play1_glow1"));
    ASSERT_NE(first.image, nullptr);
    for (const cPoolEffect* glow : {&first, &second}) {
        EXPECT_NE(glow->active, 0);
        EXPECT_EQ(glow->flags, cPoolEffect::kLoop) << "looping, not linear";
        EXPECT_EQ(glow->duration, 1000);
        EXPECT_EQ(glow->position.x, flyer.mPosition.x);
        EXPECT_EQ(glow->position.y, flyer.mPosition.y);
    }
    // Lightness 255: white whatever the hue, from 1/8 to 1/4 alpha and back.
    EXPECT_EQ(first.fromColour, (cPoolEffect::Rgba{255, 255, 255, 32}));
    EXPECT_EQ(first.toColour, (cPoolEffect::Rgba{255, 255, 255, 64}));
    EXPECT_EQ(second.fromColour, (cPoolEffect::Rgba{255, 255, 255, 64}));
    EXPECT_EQ(second.toColour, (cPoolEffect::Rgba{255, 255, 255, 32}));
    // One draw for the trail's tint and four hues: the level's random sequence goes on from there.
    std::uint32_t expected = seed;
    for (int i = 0; i < 5; ++i)
        expected = expected * 214013u + 2531011u;
    EXPECT_EQ(static_cast<std::uint32_t>(gRandomSeed.load()), expected);
    EXPECT_GT(first.rotationStep, 0.0f);
    EXPECT_LT(second.rotationStep, 0.0f);
    EXPECT_FLOAT_EQ(first.widthFrom, 100.0f);
    EXPECT_FLOAT_EQ(first.widthChange, 50.0f);
    EXPECT_FLOAT_EQ(second.widthFrom, 150.0f);
    EXPECT_FLOAT_EQ(second.widthChange, -50.0f);

    std::int32_t ticks = 0;
    while (mGame->GetGoalProgress()[0].arrived == 0 && ticks < 500) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(mGame->GetGoalProgress()[0].arrived, 1);
    for (const cPoolEffect* glow : {&first, &second}) {
        EXPECT_EQ(glow->flags, cPoolEffect::kLinear) << "a linear fade, no longer looping";
        EXPECT_EQ(glow->duration, 100);
        EXPECT_EQ(glow->toColour, (cPoolEffect::Rgba{255, 255, 255, 0}));
        EXPECT_FLOAT_EQ(glow->widthChange, 200.0f);
    }
    Tick(11);
    EXPECT_EQ(first.active, 0);
    EXPECT_EQ(second.active, 0);
    mGame.reset();
    ClearResourceTable();
    GetObjectServices() = saved;
}

// The floating captions: the coin before points, a heart before hearts, an icon alone.
TEST_F(LevelRulesTest, CaptionsCarryTheirIcon) {
    ASSERT_TRUE(Build(0, 0));
    const struct {
        void (cGame::*show)(FloatPoint, const std::u16string&);
        GameImage icon;
    } cases[] = {{&cGame::ShowScoreCaption, GameImage::TaskCoin},
                 {&cGame::ShowHeartCaption, GameImage::InternalHeart1},
                 {&cGame::ShowHeartCaptionAlt, GameImage::InternalHeart2}};
    for (const auto& c : cases) {
        ((*mGame).*c.show)({100.0f, 600.0f}, u"+2");
        const cLetterCaption& caption = *mGame->GetFloatingCaptions().back().caption;
        ASSERT_FALSE(caption.Letters().empty());
        ASSERT_NE(GameImageOf(c.icon), nullptr);
        EXPECT_EQ(caption.Letters().front().image, GameImageOf(c.icon));
    }
    EXPECT_EQ(mGame->GetFloatingCaptions().size(), 3u);
}

// A not_loose goal is done when its time runs out unharmed, failed by any patience loss.
TEST_F(LevelRulesTest, NotLooseGoalsEndByTimeOrByALoss) {
    SetGoals({Goal(cTaskGoal::kNotLoose, 0, 500), Goal(cTaskGoal::kNotLoose, 0, 5000)});
    ASSERT_TRUE(Build(0, 0));
    Tick(50);
    EXPECT_EQ(mGame->GetGoalProgress()[0].state, cGoalProgress::kDone);
    EXPECT_EQ(mGame->GetGoalGrade(), 2);
    mGame->CountAngryReaction();
    Tick();
    EXPECT_EQ(mGame->GetGoalProgress()[1].state, cGoalProgress::kFailed);
    EXPECT_EQ(mGame->GetGoalGrade(), 2);
    EXPECT_EQ(MessageKinds(), (std::vector<std::int32_t>{cLevelMessage::kLoose}));
}

// A happy dance goal counts once for each run of its combo of happy dances in a row, a dance
// without a good mood starting the run again; a dance goal of another emotion counts every dance.
TEST_F(LevelRulesTest, AHappyDanceGoalCountsEachFullRunOfHappyDances) {
    constexpr std::int32_t kHappy = 3;
    SetGoals({Goal(cTaskGoal::kDance, 10, 0, 3, kHappy), Goal(cTaskGoal::kDance, 10, 0, 3, 0)});
    ASSERT_TRUE(Build(0, 0));
    struct Step {
        std::int32_t mood;
        std::int32_t happyCounted; // the happy goal's count after the dance
    };
    const Step steps[] = {{1, 0}, {1, 0}, {1, 1},          // the third happy dance in a row counts
                          {1, 1}, {1, 1}, {0, 1}, {-1, 1}, // a neutral or bad dance breaks the run
                          {1, 1}, {1, 1}, {1, 2}};
    std::int32_t dances = 0;
    for (const Step& step : steps) {
        mGame->CountDanceGoals(step.mood, {500.0f, 400.0f});
        ++dances;
        SCOPED_TRACE("dance " + std::to_string(dances));
        EXPECT_EQ(mGame->GetGoalProgress()[0].counted, step.happyCounted);
        EXPECT_EQ(mGame->GetGoalProgress()[1].counted, dances);
    }
}

// The typed words complete running goals only: a done goal stays done and the grade stays.
TEST_F(LevelRulesTest, TypedWordsCompleteRunningGoalsOnce) {
    SetGoals({Goal(cTaskGoal::kScore, 100000), Goal(cTaskGoal::kScore, 200000)});
    ASSERT_TRUE(Build(0, 0));
    auto type = [&](std::u16string_view word) {
        for (char16_t ch : word)
            mGame->OnChar(ch);
    };
    type(u"vorn2");
    EXPECT_EQ(mGame->GetGoalGrade(), 0);
    type(u"vorn0");
    EXPECT_EQ(mGame->GetGoalGrade(), 2);
    type(u"vorn0");
    EXPECT_EQ(mGame->GetGoalGrade(), 2);
    type(u"quibbet");
    EXPECT_EQ(mGame->GetGoalGrade(), 3);
    EXPECT_TRUE(mGame->AreGoalsSettled());
}

// The result written into the profile: score to money, rank and rating with their caps, the last
// play's score stored, the level's grade, and the next level, episode or the game's end.
TEST_F(LevelRulesTest, TheResultIsCommittedToTheProfile) {
    struct Case {
        const char* what;
        std::int32_t episode, level, rankPoints, rating, best, grade, score;
        bool won;
        std::int32_t nextEpisode, nextLevel, furthestEpisode, furthestLevel, rank, newRankPoints, newRating, newBest;
    };
    const Case cases[] = {
        {"first level on Expert", 0, 0, 0, 0, 0, 3, 500, false, 0, 1, 0, 1, 1, 3, 3, 500},
        {"no goal: the level stays", 0, 4, 5, 7, 0, 0, 120, false, 0, 4, 0, 4, 2, 5, 7, 120},
        {"a worse replay replaces the stored score", 0, 2, 0, 0, 800, 1, 300, false, 0, 3, 0, 3, 1, 1, 1, 300},
        {"tenth level, rank 2: episode 2 only reached", 1, 9, 4, 10, 0, 2, 400, false, 1, 9, 2, 0, 2, 6, 12, 400},
        {"tenth level, rank 3: on to episode 2", 1, 9, 9, 10, 0, 1, 400, false, 2, 0, 2, 0, 3, 10, 11, 400},
        {"the last level of the game", 3, 9, 60, 100, 0, 2, 900, true, 3, 9, 3, 9, 4, 62, 102, 900},
        {"rank points and rating at their caps", 0, 0, 79, 119, 0, 3, 10, false, 0, 1, 0, 1, 4, 80, 120, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sProfile& p = Player();
        p = sProfile::MakeNew(u"Tester", 1, 1);
        p.mFurthestEpisode = static_cast<std::uint32_t>(c.episode);
        p.mFurthestLevel = static_cast<std::uint32_t>(c.level);
        p.mRankPoints = c.rankPoints;
        p.mRating = c.rating;
        p.mMoney = 1000;
        p.mTotalScore = 5000;
        p.SetBestScore(c.episode, c.level, c.best);
        // Three goals: each completed one raises the grade by one.
        mData->GetTask(c.episode, c.level).goals = {Goal(0, 1), Goal(0, 1), Goal(0, 1)};
        mGame.reset();
        ASSERT_TRUE(Build(c.episode, c.level)) << mGame->GetSetupError();
        for (std::int32_t i = 0; i < c.grade; ++i)
            mGame->OnGoalCompleted(i);
        ASSERT_EQ(mGame->GetGoalGrade(), c.grade);
        mGame->AddScore(c.score);

        EXPECT_EQ(mGame->CommitLevelResult(), c.won);
        EXPECT_EQ(p.mLastPlayStars, c.grade);
        EXPECT_EQ(p.mLastPlayEpisode, c.episode);
        EXPECT_EQ(p.mLastPlayLevel, c.level);
        EXPECT_EQ(p.mMoney, 1000 + c.score);
        EXPECT_EQ(p.mTotalScore, 5000 + c.score);
        EXPECT_EQ(p.mRankPoints, c.newRankPoints);
        EXPECT_EQ(p.mRank, c.rank);
        EXPECT_EQ(p.mPreviousRating, c.rating);
        EXPECT_EQ(p.mRating, c.newRating);
        EXPECT_EQ(p.GetBestScore(c.episode, c.level), c.newBest);
        EXPECT_EQ(p.GetLevelGrade(c.episode, c.level), c.grade + 1);
        EXPECT_EQ(p.mEpisode, c.nextEpisode);
        EXPECT_EQ(p.mLevel, c.nextLevel);
        EXPECT_EQ(p.mFurthestEpisode, static_cast<std::uint32_t>(c.furthestEpisode));
        EXPECT_EQ(p.mFurthestLevel, static_cast<std::uint32_t>(c.furthestLevel));
    }
}

// A player read from a file with money and score at INT_MAX plays a level: the sums stop at the
// top of their range instead of wrapping negative (signed overflow).
TEST_F(LevelRulesTest, AResultOnARecordAtTheTopOfItsRangesStaysInThem) {
    std::array<std::uint8_t, sProfile::kSize> bytes{};
    sProfile::MakeNew(u"Tester", 1, 1).Serialize(bytes);
    RecordWriter writer(bytes);
    for (const std::size_t at : {68, 72, 536, 540})
        writer.I32(at, std::numeric_limits<std::int32_t>::max());
    sProfile& p = Player();
    p = sProfile::Parse(bytes);
    mData->GetTask(0, 0).goals = {Goal(0, 1), Goal(0, 1), Goal(0, 1)};
    mGame.reset();
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    for (std::int32_t i = 0; i < 3; ++i)
        mGame->OnGoalCompleted(i);
    mGame->AddScore(564);
    EXPECT_FALSE(mGame->CommitLevelResult());
    EXPECT_EQ(p.mMoney, sProfile::kMaxMoney);
    EXPECT_EQ(p.mTotalScore, sProfile::kMaxMoney);
    EXPECT_EQ(p.mRankPoints, sProfile::kMaxRankPoints);
    EXPECT_EQ(p.mRating, sProfile::kMaxRating);
    EXPECT_EQ(p.mLastPlayStars, 3);
}

TEST_F(LevelRulesTest, NumbersAreGroupedAfterTheSign) {
    ASSERT_TRUE(Build(0, 0));
    struct Case {
        std::int32_t n;
        std::u16string text;
    };
    const std::u16string dot = mData->GetThousandsSeparator();
    for (const Case& c : {Case{1234567, u"1" + dot + u"234" + dot + u"567"}, Case{999, u"999"}, Case{0, u"0"},
                          Case{-123, u"-123"}, Case{-1234, u"-1" + dot + u"234"}, Case{1000, u"1" + dot + u"000"}})
        EXPECT_EQ(FormatGroupedNumber(c.n), c.text) << c.n;
}

} // namespace
} // namespace Orvel::Test
