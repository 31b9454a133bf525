/*
 * Drives the drawing of a level goal against a fake screen and checks where the pictures land. The
 * fixture loads real game data from a small temporary folder, but its image cache makes up blank
 * pictures of known size, so expected positions can be worked out by hand. A goal draws through a
 * Graphics onto a RecordingImage, which keeps the calls as text, and the tests pick out the calls
 * of one picture by its file name. Texts are caught by a font that notes what it is asked to draw.
 * Common data has to be loaded before the episode.
 */
#include "engine/graphics/Graphics.h"
#include "game/objects/TextTable.h"
#include "game/services/cImageCache.h"
#include "game/world/cGameData.h"
#include "support/RecordingImage.h"
#include "support/WideFont.h"

#include "LevelDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Orvel::Test {
namespace {

// Every picture is 20 x 20 and named after its file, the board 100 x 80; the calls show where each
// part of a goal goes.
class GoalDrawingTest : public DataFolderTest {
protected:
    // The episode file must be on disk before LoadEpisode runs. It defines food 2 alone, which is
    // what makes 2 the one valid food index in these tests.
    GoalDrawingTest() {
        mData.LoadCommon(0.0f, 1.0f);
        Write("data\\maps\\episode0.mel", "[food2]\nname=tea\nimage=tea.tga\n");
        mData.LoadEpisode(0, true, 0.0f, 1.0f);
    }
    // The text table is a global, not a member of the fixture, so entries left in it would carry
    // over into the next test.
    ~GoalDrawingTest() override { gTextTable.clear(); }

    // The drawing calls of one picture, by the last part of its file name.
    std::vector<std::string> CallsOf(const std::string& file) const {
        std::vector<std::string> calls;
        // The spaces around the name keep a file from matching as the tail of a longer name. The
        // text is cut where the source rectangle starting at 0,0 begins, so "DrawImage board.tga
        // 250,160" is what remains. A call without such a rectangle is kept whole, because substr
        // then gets npos as its length.
        for (const std::string& call : mTarget.mCalls)
            if (call.find(" " + file + " ") != std::string::npos)
                calls.push_back(call.substr(0, call.find(" (0,0,")));
        return calls;
    }

    // Stands in for loading from disk. The name is what follows the last backslash; for a path
    // without one, npos + 1 wraps to 0 and the whole path is kept. The cache is declared before
    // mData, which is built on it, just as mTarget comes before mGraphics.
    cImageCache mCache{[](const std::string& path) {
        auto image = std::make_unique<Image>();
        image->mName = path.substr(path.find_last_of('\\') + 1);
        image->mWidth = image->mName == "board.tga" ? 100 : 20;
        image->mHeight = image->mName == "board.tga" ? 80 : 20;
        return image;
    }};
    cGameData mData{mCache};
    RecordingImage mTarget{1024, 768};
    Graphics mGraphics{&mTarget};
};

// The icon entry is a piece of text to find inside the call, while smile and groupImage are the
// complete lists of expected calls. An empty list therefore means that the picture must not be
// drawn at all.
struct BoxCase {
    const char* name;
    std::int32_t combo, emotion, group;
    std::vector<std::string> icon, smile, groupImage;
};

class IconBoxCases : public GoalDrawingTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(IconBoxCases, PlaceEachPartByHowManyThereAre) {
    // The row is centred on x 300. A lone icon has its centre there (290 + 10), two parts sit 25
    // to either side (275 and 325), and three sit at 255, 300 and 345. A combo takes up a place
    // too: with an emotion it pushes the icon out to 245, as a group does.
    cTaskGoal goal;
    goal.type = cTaskGoal::kScore;
    goal.combo = GetParam().combo;
    goal.emotion = GetParam().emotion;
    goal.group = GetParam().group;
    goal.DrawIconBox(mGraphics, mData, {300.0f, 200.0f}, mData.GetImage(GameImage::Board),
                     mData.GetImage(GameImage::TaskCoin), 1.0f, 255);
    // The board is centred on the given point: 300 - 100 / 2 = 250 and 200 - 80 / 2 = 160. The
    // parts have their centres 5 higher than that point, at y 195.
    EXPECT_EQ(CallsOf("board.tga"), std::vector<std::string>{"DrawImage board.tga 250,160"});
    std::vector<std::string> icon = CallsOf("task_coin.tga");
    // Has to be an ASSERT, since the next line reads icon[0].
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_NE(icon[0].find(GetParam().icon[0]), std::string::npos) << icon[0];
    EXPECT_EQ(CallsOf("smile_good_big.tga"), GetParam().smile);
    EXPECT_EQ(CallsOf("group_big.tga"), GetParam().groupImage);
}

// Every part is centred on its point: the icon through its (here unscaled) transform, the others
// drawn from their top-left corner.
INSTANTIATE_TEST_SUITE_P(
    Parts, IconBoxCases,
    testing::Values(BoxCase{"IconOnly", 0, 0, 0, {"(290,185,20,20)"}, {}, {}},
                    BoxCase{"WithEmotion", 0, 2, 0, {"(265,185,20,20)"}, {"DrawImage smile_good_big.tga 315,185"}, {}},
                    BoxCase{"WithGroup", 0, 0, 2, {"(265,185,20,20)"}, {}, {"DrawImage group_big.tga 315,185"}},
                    BoxCase{
                        "ComboAndEmotion", 3, 2, 0, {"(245,185,20,20)"}, {"DrawImage smile_good_big.tga 335,185"}, {}},
                    BoxCase{"EmotionAndGroup",
                            0,
                            2,
                            2,
                            {"(245,185,20,20)"},
                            {"DrawImage smile_good_big.tga 335,185"},
                            {"DrawImage group_big.tga 290,185"}},
                    BoxCase{"AllFour",
                            3,
                            2,
                            2,
                            {"(245,185,20,20)"},
                            {"DrawImage smile_good_big.tga 335,185"},
                            {"DrawImage group_big.tga 290,185"}}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// Writes down each text drawn with it on the screen's Graphics (not in a measuring pass) and the
// colour it came in.
class InkFont : public WideFont {
public:
    explicit InkFont(const Graphics& screen) : mScreen(screen) {}
    void DrawString(Graphics& g, std::int32_t, std::int32_t, const std::u16string& text, const Color& color,
                    const Rect&) override {
        // Compares addresses, not contents: a text drawn on another Graphics, as when it is being
        // measured, is left out. Without this the same text could be counted twice.
        if (&g == &mScreen)
            mDrawn.emplace_back(text, color);
    }
    const Graphics& mScreen;
    std::vector<std::pair<std::u16string, Color>> mDrawn;
};

// The board's number and the goal's line are both written in the goal font, white at the
// row's alpha: the font's own outline is what sets them off the cream panels.
TEST_F(GoalDrawingTest, TheBoardsNumberAndTheGoalLineAreWhiteInTheGoalFont) {
    InkFont goalFont(mGraphics);
    // The font has to be set before DrawIcon, and it must live as long as goals are drawn with it.
    mData.SetGoalFont(&goalFont);
    cTaskGoal goal;
    goal.type = cTaskGoal::kScore;
    goal.count = 300;
    goal.text = u"Earn 300 coins";
    goal.DrawIcon(mGraphics, mData, {30.0f, 500.0f}, 450, 0, 200, {});
    // One entry for the number and at least one for the line; the checks below rely on entry 0
    // being there.
    ASSERT_GE(goalFont.mDrawn.size(), 2u);
    EXPECT_EQ(goalFont.mDrawn[0].first, u"300");
    std::u16string line;
    // The line may arrive in several pieces, so they are joined from entry 1 on. No separator is
    // added, so the pieces must bring their own spaces.
    for (std::size_t i = 1; i < goalFont.mDrawn.size(); ++i)
        line += goalFont.mDrawn[i].first;
    EXPECT_EQ(line, u"Earn 300 coins");
    for (const auto& [text, ink] : goalFont.mDrawn)
        EXPECT_EQ(ink, Color(255, 255, 255, 200)) << ink.mRed << "," << ink.mGreen << "," << ink.mBlue;
}

TEST_F(GoalDrawingTest, AFoodIndexOutsideTheMenuDrawsNoIcon) {
    // Index 2 is the food the fixture defines and shows that an icon can be found; 6 lies past the
    // menu and -1 before it.
    for (std::int32_t index : {2, 6, -1}) {
        cTaskGoal goal;
        goal.type = cTaskGoal::kFood;
        goal.index = index;
        float scale = 0.0f;
        Image* icon = goal.PickIcon(mData, {}, scale);
        EXPECT_EQ(icon != nullptr, index == 2) << index;
        if (icon != nullptr) {
            // A 20 x 20 picture needs 60 / 20 = 3.
            EXPECT_FLOAT_EQ(scale, 3.0f); // the larger side made 60
        }
    }
}

TEST_F(GoalDrawingTest, ASimCustomerIndexPastTheKindsFallsBackToTheFirst) {
    cTaskGoal goal;
    goal.type = cTaskGoal::kSimCustomer;
    goal.index = 5;
    const std::vector<std::string> kinds{"cat", "dog"};
    float scale = 0.0f;
    // PickIcon corrects the goal itself: with two kinds, index 5 is written back as 0, so later
    // draws of this goal use the first kind as well.
    goal.PickIcon(mData, kinds, scale);
    EXPECT_EQ(goal.index, 0);
}

TEST_F(GoalDrawingTest, TheHudShowsTheStateBadgeOrNothingForANoneGoal) {
    cTaskGoal goal;
    goal.type = cTaskGoal::kDance;
    // The argument after the alpha is the state: 1 gives the complete badge and -1 the failed one.
    // The badge is centred 20 below the given point, so its corner is at 500 - 10 = 490 and 40 +
    // 20 - 10 = 50.
    goal.DrawHud(mGraphics, mData, {500.0f, 40.0f}, 1, 0, 255, 1, {});
    EXPECT_EQ(CallsOf("goal_complete.tga"), std::vector<std::string>{"DrawImage goal_complete.tga 490,50"});
    goal.DrawHud(mGraphics, mData, {500.0f, 40.0f}, 1, 0, 255, -1, {});
    EXPECT_EQ(CallsOf("goal_fail.tga"), std::vector<std::string>{"DrawImage goal_fail.tga 490,50"});
    // The two badges drawn above are still recorded, and the last check wants a list that is
    // completely empty.
    mTarget.mCalls.clear();
    goal.type = cTaskGoal::kNone;
    goal.DrawHud(mGraphics, mData, {500.0f, 40.0f}, 1, 0, 255, 1, {});
    EXPECT_TRUE(mTarget.mCalls.empty());
}

} // namespace
} // namespace Orvel::Test
