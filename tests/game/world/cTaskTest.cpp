/*
 * Checks how a level's task file becomes numbers, goals and purchases, and how a goal becomes a
 * sentence for the player. The first half writes an ini file, reads it into a task and compares
 * the fields, including defaults, limits and the point where numbered entries stop. The second
 * half fills the global text table, builds a goal's text and looks at which key was used and which
 * placeholders were replaced. The table is shared state, so it is emptied before and after each of
 * those tests.
 */
#include "game/world/cTask.h"
#include "game/objects/TextTable.h"

#include "LevelDataFixture.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

class TaskFileTest : public DataFolderTest {
protected:
    // The result of the read is dropped here, so the tests judge by the fields alone. The
    // separator is the one placed between minutes and seconds in goal texts.
    cTask Read(const std::string& content) {
        Write("task.ini", content);
        cTask task;
        task.Read("task.ini", u":");
        return task;
    }
};

TEST_F(TaskFileTest, MainKeysAreStoredWithTheirUnits) {
    const cTask task = Read("[main]\ntime=3\nstart_num=2\nstart_index=1\nrespawn_base=9000\nrespawn_delta=3000\n"
                            "respawn_count=5\nrespawn_base1=8000\nrespawn_delta1=2000\nrespawn_count1=4\npair=30\n"
                            "cap0=500\ncap1=800\nsimular_pair=1\nqueue=6\nrapid_base=100\nrapid_delta=50\n"
                            "c0=cat,dog\nc1=fox\nc3=owl\n");
    // The main time is given in minutes and stored in milliseconds: 3 x 60000 = 180000. A goal's
    // time, tested further down, is given in seconds.
    EXPECT_EQ(task.time, 180000);
    // Must list the fields in the same order as the expected values; a failure reports only the
    // index.
    const std::int32_t numbers[] = {task.start_num,     task.start_index,   task.respawn_base,   task.respawn_delta,
                                    task.respawn_count, task.respawn_base1, task.respawn_delta1, task.respawn_count1,
                                    task.pair,          task.cap0,          task.cap1,           task.simular_pair,
                                    task.queue,         task.rapid_base,    task.rapid_delta};
    const std::int32_t expected[] = {2, 1, 9000, 3000, 5, 8000, 2000, 4, 30, 500, 800, 1, 6, 100, 50};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(numbers[i], expected[i]) << i;
    // A list stays one string, commas included, and the missing c2 does not stop c3 from being
    // read.
    EXPECT_EQ(task.c0, "cat,dog");
    EXPECT_EQ(task.c1, "fox");
    EXPECT_EQ(task.c2, "");
    EXPECT_EQ(task.c3, "owl");
}

struct DefaultCase {
    const char* main;
    std::int32_t time;
    std::int32_t cap1;
};

class TaskDefaultCases : public TaskFileTest, public testing::WithParamInterface<DefaultCase> {};

TEST_P(TaskDefaultCases, ZeroTimeAndCapTakeTheirDefaults) {
    const cTask task = Read(std::string("[main]\n") + GetParam().main);
    EXPECT_EQ(task.time, GetParam().time);
    EXPECT_EQ(task.cap1, GetParam().cap1);
}

// A zero or missing time becomes 1000. A zero cap1 becomes one and a half times cap0, cut towards
// zero: 5 gives 7 and -5 gives -7, while a given 6 stays. In the last case the time in
// milliseconds is held at the largest 32-bit value, and cap0 x 3 = 2999999997 would not fit in 32
// bits, though the halved result 1499999998 does.
INSTANTIATE_TEST_SUITE_P(Tasks, TaskDefaultCases,
                         testing::Values(DefaultCase{"", 1000, 0}, DefaultCase{"time=0\ncap0=5\n", 1000, 7},
                                         DefaultCase{"cap0=-5\n", 1000, -7}, DefaultCase{"cap0=5\ncap1=6\n", 1000, 6},
                                         DefaultCase{"time=999999999\ncap0=999999999\n", 2147483647, 1499999998}));

TEST_F(TaskFileTest, GoalsStopAtTheFirstSectionWithoutAType) {
    const cTask task = Read("[task0]\ntype=food\nindex=3\ncount=5\ntime=90\ncombo=2\ngroup=pair\nemotion=good\n"
                            "[task2]\ntype=score\ncount=100\n");
    // There is no task1 section, so reading ends there and task2 is never reached.
    ASSERT_EQ(task.goals.size(), 1u);
    const cTaskGoal& goal = task.goals[0];
    EXPECT_EQ(goal.type, cTaskGoal::kFood);
    EXPECT_EQ(goal.index, 3);
    EXPECT_EQ(goal.count, 5);
    // 90 seconds in milliseconds.
    EXPECT_EQ(goal.time, 90000);
    EXPECT_EQ(goal.combo, 2);
    EXPECT_EQ(goal.group, 2);
    EXPECT_EQ(goal.emotion, 2);
    EXPECT_EQ(goal.number, 0);
}

struct GoalCase {
    const char* section;
    std::int32_t type;
    std::int32_t index;
    std::int32_t group;
    std::int32_t emotion;
};

class GoalKeyCases : public TaskFileTest, public testing::WithParamInterface<GoalCase> {};

TEST_P(GoalKeyCases, NamesBecomeNumbers) {
    // The section always holds one goal, so a case only has to give the keys it is about.
    const cTask task = Read(std::string("[task0]\n") + GetParam().section);
    ASSERT_EQ(task.goals.size(), 1u);
    EXPECT_EQ(task.goals[0].type, GetParam().type);
    EXPECT_EQ(task.goals[0].index, GetParam().index);
    EXPECT_EQ(task.goals[0].group, GetParam().group);
    EXPECT_EQ(task.goals[0].emotion, GetParam().emotion);
}

// Group and emotion names must match in case: "pair" is 2 elsewhere, but "Pair" gives 0, and so
// does "Happy". For an order goal a given order name replaces the index: "pan" turns 4 into 21,
// and the unknown "pizza" turns it into 0 instead of leaving 4. Without an order name the 4 stays.
INSTANTIATE_TEST_SUITE_P(Goals, GoalKeyCases,
                         testing::Values(GoalCase{"type=Score\n", 0, 0, 0, 0},
                                         GoalCase{"type=group\ngroup=single\n", 9, 0, 1, 0},
                                         GoalCase{"type=dance\ngroup=Pair\nemotion=Happy\n", 7, 0, 0, 0},
                                         GoalCase{"type=customer\nemotion=no_bad\n", 8, 0, 0, 1},
                                         GoalCase{"type=order\nindex=4\norder=pan\nemotion=happy\n", 5, 21, 0, 3},
                                         GoalCase{"type=order\nindex=4\norder=pizza\n", 5, 0, 0, 0},
                                         GoalCase{"type=order\nindex=4\n", 5, 4, 0, 0},
                                         GoalCase{"type=not_loose\ngroup=none\n", 6, 0, 0, 0},
                                         GoalCase{"type=sim_customer\nindex=2\n", 2, 2, 0, 0},
                                         GoalCase{"type=combo\ncombo=3\n", 3, 0, 0, 0}));

TEST_F(TaskFileTest, PurchasesStopAtTheFirstMissingName) {
    const cTask task = Read("[buy]\n0name=sofa\n0level=1\n1name=lamp\n1level=2\n3name=rug\n3level=3\n");
    // Entry 2 has no name, so the rug at 3 is not read.
    ASSERT_EQ(task.purchases.size(), 2u);
    EXPECT_EQ(task.purchases[1].name, "lamp");
    EXPECT_EQ(task.purchases[1].level, 2);
}

TEST_F(TaskFileTest, AMissingFileGivesTheDefaults) {
    cTask task;
    // The read reports failure but still fills in the defaults, so the time is 1000 here too.
    EXPECT_FALSE(task.Read("DATA\\MAPS\\task-0-00.ini", u":"));
    EXPECT_EQ(task.time, 1000);
    EXPECT_TRUE(task.goals.empty());
    EXPECT_TRUE(task.purchases.empty());
    // Only the second number is padded to two digits.
    EXPECT_EQ(TaskFilePath(3, 9), "DATA\\MAPS\\task-3-09.ini");
}

// The goal sentences come from the text table.
class GoalTextTest : public testing::Test {
protected:
    // Emptied on both sides, so a key from one test cannot supply the text of another.
    void SetUp() override { gTextTable.clear(); }
    void TearDown() override { gTextTable.clear(); }
    static void Text(const char* key, const std::u16string& text) { gTextTable.push_back({key, text}); }
};

struct PostfixCase {
    std::u16string list;
    // Tells a missing list from one that is present but empty; both have an empty string above.
    bool hasList;
    std::int32_t number;
    // True selects the key ending in 0, false the one ending in 1.
    bool postfixZero;
};

class PostfixCases : public GoalTextTest, public testing::WithParamInterface<PostfixCase> {};

TEST_P(PostfixCases, FollowThePluralList) {
    if (GetParam().hasList)
        Text("goalPostfixNumber", GetParam().list);
    EXPECT_EQ(cTaskGoal::IsPostfixNumber(GetParam().number), GetParam().postfixZero);
}

// 2, 3 and 4 give true with or without a list. Otherwise the digits are compared as text, not as a
// value: with "1,21" both 15 and 100 pass, and "-" accepts -5. An empty item before a comma
// accepts 5 in ",1" and 7 in "1,,2", but nothing follows the comma in "1,", so 7 fails. 1000001 is
// false even with an empty item.
INSTANTIATE_TEST_SUITE_P(Numbers, PostfixCases,
                         testing::Values(PostfixCase{u"", false, 2, true}, PostfixCase{u"", false, 4, true},
                                         PostfixCase{u"", false, 5, false}, PostfixCase{u"", false, 1, false},
                                         PostfixCase{u"1,21", true, 1, true}, PostfixCase{u"1,21", true, 15, true},
                                         PostfixCase{u"1,21", true, 100, true}, PostfixCase{u"1,21", true, 21, true},
                                         PostfixCase{u"1,21", true, 3, true}, PostfixCase{u"1,21", true, 5, false},
                                         PostfixCase{u",1", true, 5, true}, PostfixCase{u"1,,2", true, 7, true},
                                         PostfixCase{u"1,", true, 7, false}, PostfixCase{u"", true, 7, false},
                                         PostfixCase{u",", true, 1000001, false}, PostfixCase{u"-", true, -5, true}));

struct TextCase {
    const char* name;
    cTaskGoal goal;
    const char* key;
    std::u16string expected;
};

class BuildTextCases : public GoalTextTest, public testing::WithParamInterface<TextCase> {};

// Every key's text names the key, so the expected sentence shows which key was read.
TEST_P(BuildTextCases, ReadsTheKeyOfTypeEmotionComboAndPostfix) {
    const std::string key = GetParam().key;
    // The key is widened character by character, which works because keys are plain ASCII. The
    // second <N> shows that only the first one is replaced.
    Text(GetParam().key, std::u16string(key.begin(), key.end()) + u" <N> <C> <T> <N>");
    // Present in all cases, but only combo goals put this word in place of <C>; the others with a
    // combo show the number.
    Text("goalCombo3", u"triple");
    cTaskGoal goal = GetParam().goal;
    goal.BuildText(u":");
    EXPECT_EQ(goal.text, GetParam().expected);
}

// Keeps the table below short; fields not given stay 0, and the time is in milliseconds.
cTaskGoal Goal(std::int32_t type, std::int32_t count, std::int32_t combo = 0, std::int32_t emotion = 0,
               std::int32_t index = 0, std::int32_t time = 0) {
    cTaskGoal goal;
    goal.type = type;
    goal.count = count;
    goal.combo = combo;
    goal.emotion = emotion;
    goal.index = index;
    goal.time = time;
    return goal;
}

// Emotions 1, 2 and 3 add NoLoose, Smile and Happy to the key. The last digit follows the count;
// with a combo number there is one more digit before it for the combo. CustomerCombo has combo 2
// (0) and count 10 (1), hence 01, and GroupHappyCombo has 7 (1) and 3 (0), hence 10. An order goal
// uses the Eat key for index 1 and the Order key for 21. Placeholders a type does not fill stay as
// they are, and 90000 ms shows as 1:30. ComboZero and None give an empty text although their key
// exists.
INSTANTIATE_TEST_SUITE_P(
    Goals, BuildTextCases,
    testing::Values(
        TextCase{"Score", Goal(cTaskGoal::kScore, 500), "goalScore", u"goalScore 500 <C> <T> <N>"},
        TextCase{"NotLoose", Goal(cTaskGoal::kNotLoose, 0, 0, 0, 0, 90000), "goalNotLoose",
                 u"goalNotLoose <N> <C> 1:30 <N>"},
        TextCase{"ComboNoEmotion", Goal(cTaskGoal::kCombo, 5, 3), "goalComboTask1", u"goalComboTask1 5 triple <T> <N>"},
        TextCase{"ComboNoBad", Goal(cTaskGoal::kCombo, 2, 3, 1), "goalComboTaskNoLoose0",
                 u"goalComboTaskNoLoose0 2 triple <T> <N>"},
        TextCase{"ComboSmile", Goal(cTaskGoal::kCombo, 5, 3, 2), "goalComboTaskSmile1",
                 u"goalComboTaskSmile1 5 triple <T> <N>"},
        TextCase{"ComboHappy", Goal(cTaskGoal::kCombo, 5, 3, 3), "goalComboTaskHappy1",
                 u"goalComboTaskHappy1 5 triple <T> <N>"},
        TextCase{"ComboZero", Goal(cTaskGoal::kCombo, 5, 0), "goalComboTask1", u""},
        TextCase{"Sim", Goal(cTaskGoal::kSimCustomer, 5), "goalSim1", u"goalSim1 5 <C> <T> <N>"},
        TextCase{"FoodSmile", Goal(cTaskGoal::kFood, 5, 0, 2), "goalFoodSmile1", u"goalFoodSmile1 5 <C> <T> <N>"},
        TextCase{"Eat", Goal(cTaskGoal::kOrder, 3, 0, 0, 1), "goalEat0", u"goalEat0 3 <C> <T> <N>"},
        TextCase{"Order", Goal(cTaskGoal::kOrder, 3, 0, 3, 21), "goalOrderHappy0", u"goalOrderHappy0 3 <C> <T> <N>"},
        TextCase{"Dance", Goal(cTaskGoal::kDance, 4, 0, 1), "goalDanceNoLoose0", u"goalDanceNoLoose0 4 <C> <T> <N>"},
        TextCase{"CustomerCombo", Goal(cTaskGoal::kCustomer, 10, 2), "goalCustomerCombo01",
                 u"goalCustomerCombo01 10 2 <T> <N>"},
        TextCase{"GroupHappyCombo", Goal(cTaskGoal::kGroup, 3, 7, 3), "goalGroupHappyCombo10",
                 u"goalGroupHappyCombo10 3 7 <T> <N>"},
        TextCase{"SmileCombo", Goal(cTaskGoal::kFood, 6, 4, 2), "goalFoodSmileCombo01",
                 u"goalFoodSmileCombo01 6 4 <T> <N>"},
        TextCase{"None", Goal(cTaskGoal::kNone, 6), "goal", u""}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

} // namespace
} // namespace Orvel::Test
