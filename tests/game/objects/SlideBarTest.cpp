/*
 * Builds slide bars with pictures, selects or presses pictures, runs updates and checks positions,
 * sizes and reports. Selecting a picture starts up to three things: the strip slides, the chosen
 * picture grows and the one chosen before shrinks back. Update advances them, so the tests run
 * enough updates before they look at a final state. What the bar tells its listener arrives as
 * strings of bar, picture and a number. Each bar gives its images back with ReleaseImages before
 * the test lets go of it.
 */
#include "game/objects/sObjSlideBar.h"

#include "WidgetFixture.h"
#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

// Distance between the two upper corners along x. This is the width as long as the object is not
// rotated.
float Width(const sObj& object) {
    return object.mQuad.corners[1].x - object.mQuad.corners[0].x;
}

// A 300 x 100 bar at (0, 0) with three 80 x 60 slots of 100 pixels.
class SlideBarTest : public Test::WidgetFixture {
protected:
    // Makes a ready bar: size and properties are set before Init, which lays out from them, and
    // pictures are added last. All pictures share one resource key.
    std::unique_ptr<sObjSlideBar> Bar(std::int32_t pictures, std::vector<sProperty> properties = {}) {
        AddResource("pic", "img\\8x6.png", false, 1, 1);
        auto bar = std::make_unique<sObjSlideBar>();
        bar->mName = "barPictures";
        bar->mParent = &root;
        bar->mQuad = FloatQuad{{{{0, 0}, {300, 0}, {300, 100}, {0, 100}}}};
        bar->mProperties = {{"_fWidthPic", "80"}, {"_fHeightPic", "60"}};
        // A test's own properties come after the two sizes and keep their order, which matters
        // when a name appears twice.
        bar->mProperties.insert(bar->mProperties.end(), properties.begin(), properties.end());
        bar->Init();
        bar->SetListener(&listener);
        for (std::int32_t i = 0; i < pictures; ++i)
            EXPECT_TRUE(bar->AddPicture("p" + std::to_string(i), "pic"));
        return bar;
    }
    // The number handed to Update starts again at 0 with every call of this helper.
    static void Run(sObjSlideBar& bar, int updates) {
        for (int i = 0; i < updates; ++i)
            bar.Update(i);
    }
    static std::vector<float> Centres(const sObjSlideBar& bar) {
        std::vector<float> centres;
        for (const auto& picture : bar.mPictures)
            centres.push_back(picture->mCenter.x);
        return centres;
    }
    // Parent of every bar here. It holds the focus that decides whether a bar takes a press.
    sObj root;
};

TEST_F(SlideBarTest, SelectionAnimationsGrowAndShrinkBack) {
    struct Case {
        sAnimation animation;
        const char* name;
        float scale;
    };
    // The second factor is 1 / 1.2, so growing and shrinking cancel out: 80 x 1.2 = 96 and 96 x
    // 0.8333333 = 80.
    const Case cases[] = {{sObjSlideBar::BuildSelOnAnimation(), "sel_on", 1.2f},
                          {sObjSlideBar::BuildSelOffAnimation(), "sel_off", 0.8333333f}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.animation.name, c.name);
        // The count is of frames, 0 to 5, while only the first and the last have a stored key.
        EXPECT_EQ(c.animation.keyCount, 6);
        EXPECT_EQ(c.animation.rate, 30);
        EXPECT_EQ(c.animation.type, 1);
        ASSERT_EQ(c.animation.keys.size(), 2u);
        const sAnimKey& first = c.animation.keys[0];
        const sAnimKey& last = c.animation.keys[1];
        EXPECT_EQ(first.frame, 0);
        EXPECT_EQ(last.frame, 5);
        EXPECT_FLOAT_EQ(first.scaleX, 1.0f);
        EXPECT_FLOAT_EQ(first.scaleY, 1.0f);
        EXPECT_FLOAT_EQ(last.scaleX, c.scale);
        EXPECT_FLOAT_EQ(last.scaleY, c.scale);
        EXPECT_TRUE(first.cosineEasing && last.cosineEasing);
    }

    auto bar = Bar(3);
    bar->SelectPicture(0);
    sObjSprite& first = *bar->Picture(0);
    EXPECT_TRUE(first.IsPlaying());
    Run(*bar, 30);
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_NEAR(Width(first), 96.0f, 1e-3f) << "80 x 1.2";
    bar->SelectPicture(1);
    Run(*bar, 30);
    EXPECT_NEAR(Width(first), 80.0f, 1e-3f) << "sel_off undoes sel_on";
    EXPECT_NEAR(Width(*bar->Picture(1)), 96.0f, 1e-3f);
    EXPECT_NEAR(Width(*bar->Picture(2)), 80.0f, 1e-3f);
    bar->ReleaseImages();
}

TEST_F(SlideBarTest, SelectionSlidesTheStripWithoutLeavingAnEmptySlot) {
    struct Case {
        std::int32_t pictures, select, steps;
        std::vector<float> centres; // after the slide
    };
    // Picture i starts at 50 + 100 x i. For five pictures and index 4 that is 450, and the last
    // slot is at 250, so the strip moves by -200. In these cases a slide takes 40 steps plus one
    // for each 100 pixels.
    const Case cases[] = {
        // five pictures in three slots: the last stops in the last slot (200 pixels, 42 steps)
        {5, 4, 42, {-150, -50, 50, 150, 250}},
        {5, 2, 41, {-50, 50, 150, 250, 350}}, // the picture comes to the bar's middle
        {5, 0, 40, {50, 150, 250, 350, 450}}, // the first never leaves the first slot
        // no more pictures than slots: the picture's centre comes to the bar's centre
        {2, 0, 41, {150, 250}},
        {3, 2, 41, {-50, 50, 150}},
    };
    for (const Case& c : cases) {
        auto bar = Bar(c.pictures);
        bar->SelectPicture(c.select);
        EXPECT_EQ(bar->mStepsLeft, c.steps) << c.pictures << " " << c.select;
        // Five updates more than the slide needs, to show that the strip stays where it stopped.
        Run(*bar, c.steps + 5);
        const std::vector<float> centres = Centres(*bar);
        ASSERT_EQ(centres.size(), c.centres.size());
        for (std::size_t i = 0; i < centres.size(); ++i)
            EXPECT_NEAR(centres[i], c.centres[i], 1e-3f) << c.pictures << " " << c.select << " picture " << i;
        bar->ReleaseImages();
    }
}

TEST_F(SlideBarTest, SelectionRulesAndReports) {
    auto bar = Bar(3);
    bar->SelectPrevious();
    EXPECT_FALSE(bar->mHasSelection) << "nothing before the first";
    EXPECT_FLOAT_EQ(bar->GetSelectionFraction(), 0.0f);
    // From index 0 this goes to 1 although nothing has been selected yet, so picture 0 is skipped.
    bar->SelectNext();
    EXPECT_EQ(bar->mSelectedIndex, 1) << "a new bar's selection starts at 0";
    // Selecting the current picture again, an index past the end and an unknown name are all
    // ignored. The list of reports below has no entry for them.
    bar->SelectPicture(1);
    bar->SelectPicture(7);
    bar->SelectPictureByName("p2");
    bar->SelectPictureByName("nobody");
    // Index divided by the count less one: 2 / 2 = 1 for the last of three pictures.
    EXPECT_FLOAT_EQ(bar->GetSelectionFraction(), 1.0f);
    bar->SelectPicture(0);
    EXPECT_FLOAT_EQ(bar->GetSelectionFraction(), 0.0f);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"picture barPictures p1 1", "picture barPictures p2 1",
                                                         "picture barPictures p0 1"}));
    // No update has run since the selections, so the animations are still at their start.
    ASSERT_TRUE(bar->Picture(2)->IsPlaying());
    EXPECT_EQ(bar->Picture(2)->CurrentAnimation()->name, "sel_off") << "the old picture shrinks back";
    EXPECT_EQ(bar->Picture(0)->CurrentAnimation()->name, "sel_on");
    bar->ReleaseImages();
    EXPECT_EQ(bar->GetPictureCount(), 0);
    // The pictures were the only users of the image, so it is freed with them.
    EXPECT_FALSE(IsResourceLoaded("pic"));

    auto single = Bar(1);
    single->SelectPicture(0);
    EXPECT_FLOAT_EQ(single->GetSelectionFraction(), 0.0f) << "one picture: no division by zero";
    // A picture whose key is unknown is refused and not added, and the count stays at 1.
    EXPECT_FALSE(single->AddPicture("ghost", "no such key"));
    EXPECT_EQ(single->GetPictureCount(), 1);
    single->ReleaseImages();
}

TEST_F(SlideBarTest, PressesHitOnlyPicturesWhollyInsideTheBar) {
    auto bar = Bar(4); // the fourth picture sits outside, at 350
    EXPECT_FALSE(bar->MouseDown(150, 50, 0)) << "not the focused child";
    // Moving over the bar gives it the focus, without which the same press was refused just
    // before.
    bar->MouseMove(150, 50);
    ASSERT_EQ(root.mFocusedChild, bar.get()) << "a bar takes a free focus";
    EXPECT_TRUE(bar->MouseDown(150, 50, 2)) << "a double click before any selection";
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(bar->MouseDown(295, 50, 0)) << "between pictures: taken, nothing hit";
    EXPECT_TRUE(listener.events.empty());
    bar->mPictures[3]->Move({-60, 0}); // now 290 .. 370: sticks out
    EXPECT_TRUE(bar->MouseDown(295, 50, 0));
    EXPECT_TRUE(listener.events.empty()) << "a picture sticking out is no hit";
    // Picture 1 reaches from 110 to 190, wholly inside the bar. The last number of a report is the
    // click count that was passed in.
    EXPECT_TRUE(bar->MouseDown(150, 50, 1));
    EXPECT_TRUE(bar->MouseDown(150, 50, 2));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"picture barPictures p1 1", "picture barPictures p1 2"}));
    bar->ReleaseImages();
}

TEST_F(SlideBarTest, VerticalBarsLayOutDownAndCountStepsWithoutMoving) {
    // The properties are read in order: the first type takes effect and the unknown one after it
    // is passed over.
    auto bar = Bar(2, {{"_sType", "VERT"}, {"_iNumPict", "2"}, {"_sType", "DIAG"}});
    EXPECT_EQ(bar->mOrientation, sObjSlideBar::kVertical) << "an unknown type keeps the last one";
    // Two slots in a height of 100 make a pitch of 50. The second picture is centred at 1.5 x 50 =
    // 75, and x stays in the middle of the width.
    EXPECT_FLOAT_EQ(bar->mPitch, 50.0f);
    EXPECT_FLOAT_EQ(bar->Picture(1)->mCenter.x, 150.0f);
    EXPECT_FLOAT_EQ(bar->Picture(1)->mCenter.y, 75.0f);
    bar->SelectPicture(1);
    Run(*bar, 60);
    EXPECT_EQ(bar->mStepsLeft, 0);
    EXPECT_FLOAT_EQ(bar->Picture(1)->mCenter.y, 75.0f);
    bar->ReleaseImages();

    auto noSlots = Bar(2, {{"_iNumPict", "0"}});
    // Zero slots give a pitch of 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(noSlots->mPitch, 0.0f);
    noSlots->SelectPicture(1);
    EXPECT_EQ(noSlots->mStepsLeft, 40) << "no pitch: only the shortest slide";
    noSlots->ReleaseImages();
}

TEST_F(SlideBarTest, TheStripGrowsWhilePicturesAnimate) {
    auto bar = Bar(3);
    bar->SelectPicture(0);
    sObjSprite* first = bar->Picture(0);
    Run(*bar, 3);
    ASSERT_TRUE(first->IsPlaying());
    // Adds 37 pictures to the 3 there are, one before each update, so the list grows while the
    // first picture is animated.
    for (int i = 3; i < 40; ++i) {
        ASSERT_TRUE(bar->AddPicture("p" + std::to_string(i), "pic"));
        bar->Update(i);
    }
    // The pointer taken before the growth is still the same, so callers may keep it while pictures
    // are added.
    EXPECT_EQ(bar->Picture(0), first) << "pictures keep their place while the strip grows";
    Run(*bar, 30);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_NEAR(Width(*first), 96.0f, 1e-3f);
    Orvel::Test::RecordingImage screen(400, 200);
    Graphics graphics(&screen);
    bar->SetVisible(false);
    bar->Draw(graphics);
    EXPECT_EQ(screen.mCalls.size(), 40u) << "every picture draws, also on an invisible bar";
    bar->ReleaseImages();
}

} // namespace
} // namespace Orvel
