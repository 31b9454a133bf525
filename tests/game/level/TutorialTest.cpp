#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "game/level/cTutorial.h"
#include "game/level/cTutorialMenuTarget.h"
#include "game/objects/IniReader.h"
#include "game/objects/TextTable.h"
#include "game/services/ResourceId.h"
#include "game/world/Profiles.h"
#include "support/GameDataFolder.h"
#include "support/RecordingImage.h"
#include "support/WideFont.h"

namespace Orvel {
namespace {

using Test::WideFont;

std::string StepFile(const std::string& name, const std::string& autoName = "", int flags = 0,
                     const std::string& extra = "") {
    std::string text = "[main]\nname=" + name + "\n";
    if (!autoName.empty())
        text += "auto=" + autoName + "\n";
    if ((flags & 1) != 0)
        text += "pause=1\n";
    if ((flags & 2) != 0)
        text += "next=1\n";
    text += "[point0]\nx0=10\ny0=10\nx1=20\ny1=10\n";
    text += "[message0]\ntext=tutText\nx=100\ny=200\nsx=300\n";
    return text + extra;
}

// A data folder with step files, a current profile with tips on, and the text table.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        gProfiles.Clear();
        ASSERT_TRUE(gProfiles.Create(u"Ann", 1, 1));
        gTextTable = {{"txtSkipTutorial", u"Skip"}, {"tutNext", u"Next"}, {"tutText", u"Go"}, {"tutClick1", u"Here"}};
        gTutorial.Clear();
        gTutorialPause = 0;
        // The INI reader keeps the last file it read, by name; every test writes its own.
        IniFileFreeCache();
    }
    void TearDown() override {
        IniFileFreeCache();
        gTutorial.Clear();
        gProfiles.Clear();
        gTextTable.clear();
        gTutorialPause = 0;
    }
    void Write(const std::string& file, const std::string& content) { data.Write("DATA/TUTORIAL/" + file, content); }
    void Load() { gTutorial.LoadSteps(cTutorial::kFolder, cTutorialImages{}); }
    sProfile& Profile() { return *CurrentProfile(); }
    std::string Shown() const {
        const cTutorialStep* step = gTutorial.ShownStep();
        return step != nullptr ? step->mName : "-";
    }

    Orvel::Test::GameDataFolder data;
};

TEST_F(TutorialTest, StepsLoadInNameOrderAndLinkTheirChains) {
    Write("b.ini", StepFile("game_goal", "game_score"));
    Write("a.ini", StepFile("game_score", "", 2, "[point1]\nx0=1\ny0=2\nx1=3\ny1=4\nclick=1\n[point3]\nx0=5\n"));
    Write("c.ini", StepFile("gam_goal_misspelt", "no such name"));
    Write("notes.txt", StepFile("game_clock"));
    Load();
    ASSERT_EQ(gTutorial.StepCount(), 3u);
    const auto& steps = gTutorial.Steps();
    EXPECT_EQ(steps[0]->mName, "game_score");
    EXPECT_EQ(steps[1]->mName, "game_goal");
    // Misspelt names count as "pre_intro", the step and its auto alike.
    EXPECT_EQ(steps[2]->mIndex, 0);
    EXPECT_EQ(steps[2]->mAuto, 0);
    EXPECT_EQ(steps[1]->mNextStep, steps[0].get());
    EXPECT_EQ(steps[0]->mPreviousStep, steps[1].get());
    EXPECT_EQ(steps[0]->mAuto, cTutorialStep::kNone);
    // The arrow list ends at the first section without "x0"; a click arrow carries its text.
    ASSERT_EQ(steps[0]->mArrows.size(), 2u);
    EXPECT_TRUE(steps[0]->mArrows[1].mHasText);
    EXPECT_EQ(steps[0]->mArrows[1].mText, u"Here");
    EXPECT_TRUE(steps[0]->mMessage.mButtonShown);
    EXPECT_FALSE(steps[1]->mMessage.mButtonShown);
}

TEST_F(TutorialTest, AutoChainsThatLoopAreCut) {
    // "pre_intro" names itself through a misspelt auto, and two steps name each other.
    Write("a.ini", StepFile("pre_intro", "pre_intro_typo"));
    Write("b.ini", StepFile("game_clock", "game_score"));
    Write("c.ini", StepFile("game_score", "game_clock"));
    Load();
    const auto& steps = gTutorial.Steps();
    EXPECT_EQ(steps[0]->mNextStep, nullptr);
    EXPECT_EQ(steps[1]->mNextStep, steps[2].get());
    EXPECT_EQ(steps[2]->mNextStep, nullptr);
    // Closing a cut chain ends; the whole chain is recorded.
    Profile().mTutorialShown = {};
    gTutorial.Trigger({1});
    EXPECT_EQ(Shown(), "pre_intro");
    gTutorial.CloseStep();
    EXPECT_EQ(Profile().mTutorialShown[0], 1);
}

TEST(TutorialArrow, TextArrowsSnapToTheDominantAxis) {
    struct Case {
        int x1, y1;
        bool text;
        int kind;
        float dx, dy;
    };
    const Case cases[] = {
        {90, 105, true, cTutorialArrow::kLeft, -8.0f, 0.0f},   {105, 105, true, cTutorialArrow::kDown, 0.0f, 8.0f},
        {110, 97, true, cTutorialArrow::kRight, 8.0f, 0.0f},   {98, 50, true, cTutorialArrow::kUp, 0.0f, -8.0f},
        {95, 95, true, cTutorialArrow::kUp, 0.0f, -8.0f},      {106, 108, false, cTutorialArrow::kRight, 4.8f, 6.4f},
        {100, 100, false, cTutorialArrow::kRight, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        cTutorialArrow arrow;
        arrow.mHasText = c.text;
        arrow.SetPoints(100, 100, c.x1, c.y1);
        EXPECT_EQ(arrow.mKind, c.kind) << c.x1 << "," << c.y1;
        EXPECT_NEAR(arrow.mDx, c.dx, 1e-5f) << c.x1 << "," << c.y1;
        EXPECT_NEAR(arrow.mDy, c.dy, 1e-5f) << c.x1 << "," << c.y1;
        EXPECT_EQ(arrow.mX, 100);
    }
    cTutorialArrow left;
    left.mHasText = true;
    left.SetPoints(100, 100, 90, 105);
    EXPECT_FLOAT_EQ(left.mAngle, 0.0f);
}

// A bubble of "Click here!" (head 30 x 40, base 150 x 60, overlapping by 5: it reaches 175 px
// from the tip pointing sideways, 95 px pointing up or down) turns to the other side where it would leave the screen,
// and only where that side has room.
TEST(TutorialArrow, TextArrowsKeepTheirBubbleOnTheScreen) {
    struct Case {
        const char* what;
        std::int32_t kind;
        float px, py;
        std::int32_t drawn;
    };
    const Case cases[] = {
        {"right, a guest at the left edge", cTutorialArrow::kRight, 60.0f, 300.0f, cTutorialArrow::kLeft},
        {"right, room on the left", cTutorialArrow::kRight, 175.0f, 300.0f, cTutorialArrow::kRight},
        {"left, at the right edge", cTutorialArrow::kLeft, 900.0f, 300.0f, cTutorialArrow::kRight},
        {"left, room on the right", cTutorialArrow::kLeft, 849.0f, 300.0f, cTutorialArrow::kLeft},
        {"down, at the top", cTutorialArrow::kDown, 500.0f, 40.0f, cTutorialArrow::kUp},
        {"up, at the bottom", cTutorialArrow::kUp, 500.0f, 700.0f, cTutorialArrow::kDown},
        {"up, room below", cTutorialArrow::kUp, 500.0f, 500.0f, cTutorialArrow::kUp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cTutorialArrow::KindOnScreen(c.kind, c.px, c.py, 30.0f, 40.0f, 150.0f, 60.0f), c.drawn) << c.what;
}

// A text arrow whose bubble would cover an area to keep clear (the cook at work) points at the
// same point from the other side, its tip mirrored about that point; where the other side leaves
// the screen or covers the area too, it stays.
TEST(TutorialArrow, TextArrowsTurnTheirBubbleOffTheAreasToKeepClear) {
    MemoryImage head;
    head.InitEmpty(30, 40);
    MemoryImage base;
    base.InitEmpty(150, 60);
    cTutorialImages images;
    for (Image*& arrow : images.arrows)
        arrow = &head;
    images.arrowBase = &base;
    struct Case {
        const char* what;
        std::int32_t toX; // aimed from 5 px left of it, at y 300
        Rect keep;
        bool turned;
    };
    const Case cases[] = {
        {"nothing to keep clear", 500, Rect{}, false},
        {"the cook left of the point", 500, Rect{380, 280, 60, 80}, true},
        {"the cook right of the point", 500, Rect{600, 280, 60, 80}, false},
        {"the other side off the screen", 900, Rect{780, 280, 60, 80}, false},
        {"both sides covered", 500, Rect{300, 280, 500, 80}, false},
    };
    for (const Case& c : cases) {
        cTutorialArrow arrow;
        arrow.mHasText = true;
        arrow.SetPoints(c.toX - 5, 300, c.toX, 300);
        const std::vector<Rect> keep = c.keep.mWidth > 0 ? std::vector<Rect>{c.keep} : std::vector<Rect>{};
        const Rect bounds = arrow.Bounds(images, keep);
        // Turned, the arrow lies right of the point it is aimed at (its tip 5 px past it, bobbing 8).
        EXPECT_EQ(bounds.mX >= c.toX - 3, c.turned) << c.what << ": " << bounds.mX << "," << bounds.mY;
        if (c.turned) {
            EXPECT_EQ(bounds.mX, c.toX + 5 - 8) << c.what;
            EXPECT_FALSE(bounds.mX < c.keep.mX + c.keep.mWidth && c.keep.mX < bounds.mX + bounds.mWidth)
                << c.what << ": the turned bubble still covers the area";
        }
    }
}

TEST_F(TutorialTest, MessageBoxGeometryFollowsItsPicturesAndFonts) {
    WideFont font;
    Font* savedGeneral = FONT_GENERAL;
    Font* savedText = FONT_TEXT;
    FONT_GENERAL = &font;
    FONT_TEXT = &font;
    const auto image = [](int w, int h, int rows = 1) {
        auto made = std::make_unique<MemoryImage>();
        made->InitEmpty(w, h);
        made->mCelRows = rows;
        return made;
    };
    auto corner = image(40, 50);
    auto skip = image(30, 60, 2);
    auto button = image(120, 90, 3);
    cTutorialImages images;
    images.cornerUpLeft = images.cornerUpRight = images.cornerDownLeft = images.cornerDownRight = corner.get();
    images.skipBox = skip.get();
    images.button = button.get();

    cTutorialMessage message;
    // 40 characters of 7 pixels wrap into 2 lines of the 240-pixel text width.
    message.Layout(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh", 100, 200, 300, images);
    EXPECT_EQ(message.mWidth, 300);
    EXPECT_EQ(message.mTextWidth, 240);
    EXPECT_EQ(message.mSkipWidth, 4 * 7 + 30);
    EXPECT_EQ(message.mSkipHeight, 30);
    EXPECT_EQ(message.mTextHeight, 40);
    EXPECT_EQ(message.mHeight, 30 + 40 + 110);
    EXPECT_EQ(message.mSkipX, 100 + (300 - 58) / 2);
    EXPECT_EQ(message.mSkipY, 200 + 180 - 30 - 30);
    EXPECT_EQ(message.mButtonX, 100 + (300 - 120) / 2);
    EXPECT_EQ(message.mButtonY, 200 + 180 - 24);

    EXPECT_FALSE(message.mButtonShown);

    // With a Next button the skip box (left) and the button (right) share a row 24 px under the
    // text, 16 px in from the sides; the box ends 14 px under the row.
    message.Layout(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh", 100, 200, 300, images, true);
    EXPECT_TRUE(message.mButtonShown);
    EXPECT_EQ(message.mWidth, 300);
    EXPECT_EQ(message.mSkipX, 116);
    EXPECT_EQ(message.mSkipY, 200 + 60 + 40 + 24);
    EXPECT_EQ(message.mButtonX, 100 + 300 - 16 - 120);
    EXPECT_EQ(message.mButtonY, 200 + 60 + 40 + 24);
    EXPECT_EQ(message.mHeight, 60 + 40 + 24 + 30 + 14);

    // The minimum widths: both top corners, the skip box + 60, the button; with the button the
    // row of both, 8 px apart, and the insets.
    message.Layout(u"", 0, 0, 10, images);
    EXPECT_EQ(message.mWidth, 120);
    EXPECT_EQ(message.mHeight, 140);
    message.Layout(u"", 0, 0, 10, images, true);
    EXPECT_EQ(message.mWidth, 58 + 8 + 120 + 32);
    FONT_GENERAL = savedGeneral;
    FONT_TEXT = savedText;
}

// Which step each event starts, from a list holding one step of each name.
TEST_F(TutorialTest, StartingConditions) {
    const char* names[] = {"game_start_table",
                           "game_start_food",
                           "game_bill",
                           "game_clear",
                           "game_food_again",
                           "game_reaction_good",
                           "game_reaction_neutral",
                           "game_reaction_bad",
                           "game_phone_empty",
                           "game_goal",
                           "game_dance",
                           "mini_tea",
                           "mini_bento",
                           "shop_stars",
                           "shop_location",
                           "pre_select",
                           "game_fruits_charge"};
    int n = 0;
    for (const char* name : names)
        Write("s" + std::to_string(10 + n++) + ".ini", StepFile(name));
    Load();
    struct Case {
        cTutorialEvent event;
        const char* starts;
    };
    const Case cases[] = {
        {{19, 0, 300, 400}, "game_start_table"},
        {{19, 1, 300, 400}, "game_start_food"},
        {{19, 8, 300, 400}, "game_bill"},
        {{19, 11, 300, 400}, "game_clear"},
        {{19, 10, 300, 400}, "game_food_again"},
        {{19, 9, 300, 400}, "-"}, // not the fruit bowl's wish
        {{19, 3, 300, 400}, "-"},
        {{18, 1, 300, 400}, "game_reaction_good"},
        {{18, 0, 300, 400}, "game_reaction_neutral"},
        {{18, -2, 300, 400}, "game_reaction_bad"},
        {{20, 17, 300, 400}, "game_phone_empty"},
        {{20, 16, 300, 400}, "-"},
        {{2}, "game_goal"},
        {{24, 50, 60}, "game_dance"},
        {{16}, "mini_tea"},
        {{17}, "mini_bento"},
        {{3}, "shop_stars"},
        {{32}, "shop_location"},
        {{27, 0, 1}, "-"}, // shown only as a successor
        {{0}, "-"},
    };
    for (const Case& c : cases) {
        Profile().mTutorialShown = {};
        gTutorial.Reset();
        gTutorial.Trigger(c.event);
        EXPECT_EQ(Shown(), c.starts) << "event " << c.event.code << " p1 " << c.event.p1;
    }
    // The first arrow moves to the event's point.
    Profile().mTutorialShown = {};
    gTutorial.Reset();
    gTutorial.Trigger({19, 1, 300, 400});
    const cTutorialArrow& arrow = gTutorial.ShownStep()->mArrows.front();
    EXPECT_EQ(arrow.mX, 295);
    EXPECT_EQ(arrow.mY, 480);
    gTutorial.Reset();
    gTutorial.Trigger({24, 50, 60});
    EXPECT_EQ(gTutorial.ShownStep()->mArrows.front().mY, 50);

    // A recorded step never starts again; with tips off nothing starts.
    gTutorial.Reset();
    Profile().mTutorialShown[11] = 1;
    gTutorial.Trigger({2});
    EXPECT_EQ(Shown(), "-");
    Profile().mTutorialShown = {};
    Profile().mTips = 0;
    gTutorial.Trigger({2});
    EXPECT_EQ(Shown(), "-");
}

TEST_F(TutorialTest, FileOrderDecidesBetweenStepsOfOneEvent) {
    Write("a.ini", StepFile("game_happy"));
    Write("b.ini", StepFile("game_reaction_good"));
    Load();
    gTutorial.Trigger({18, 2, 0, 0});
    EXPECT_EQ(Shown(), "game_happy");
    gTutorial.Reset();
    gTutorial.Trigger({18, 1, 0, 0});
    EXPECT_EQ(Shown(), "game_reaction_good");
}

TEST_F(TutorialTest, ServedWishesEndTheirStepsAndChainsAreRecordedAtTheirEnd) {
    Write("a.ini", StepFile("game_start_table", "game_score"));
    Write("b.ini", StepFile("game_score", "game_clock"));
    Write("c.ini", StepFile("game_clock"));
    Write("d.ini", StepFile("game_start_food"));
    Load();
    gTutorial.Trigger({19, 0, 10, 10});
    EXPECT_EQ(Shown(), "game_start_table");
    // Another step's event and other served orders go nowhere while a step is shown.
    gTutorial.Trigger({21, 1});
    gTutorial.Trigger({19, 1});
    EXPECT_EQ(Shown(), "game_start_table");
    gTutorial.Trigger({21, 0});
    EXPECT_EQ(Shown(), "game_score");
    EXPECT_EQ(Profile().mTutorialShown[14], 0);
    gTutorial.Trigger({0});
    EXPECT_EQ(Shown(), "game_clock");
    gTutorial.Trigger({0});
    EXPECT_EQ(Shown(), "-");
    EXPECT_EQ(Profile().mTutorialShown[14], 1);
    EXPECT_EQ(Profile().mTutorialShown[12], 1);
    EXPECT_EQ(Profile().mTutorialShown[13], 1);
    EXPECT_EQ(Profile().mTutorialShown[15], 0);
}

TEST_F(TutorialTest, FoodChoiceStepsBranch) {
    for (const char* name : {"pre_select", "pre_number", "pre_cancel0", "pre_cancel1", "pre_reselect", "pre_cancel2",
                             "pre_cancel3", "pre_intro"})
        Write(std::string(name) + ".ini", StepFile(name, std::string(name) == "pre_intro" ? "pre_select" : ""));
    // pre_select's successor is pre_number.
    Write("pre_select.ini", StepFile("pre_select", "pre_number"));
    Load();
    struct Case {
        std::vector<cTutorialEvent> events;
        const char* shown;
    };
    const Case cases[] = {
        {{{0}, {27, 0, 3}}, "pre_number"},
        {{{0}, {27, 1, 3}}, "pre_cancel0"},
        {{{0}, {27, 4, 3}}, "pre_cancel0"},
        {{{0}, {27, 2, 3}}, "pre_cancel1"},
        {{{0}, {27, 0, 3}, {27, 0, 1}}, "pre_number"},
        {{{0}, {27, 0, 3}, {28, 0, 2}}, "pre_reselect"},
        {{{0}, {27, 0, 3}, {28, 0, 2}, {27, 1, 2}}, "pre_cancel3"},
        {{{0}, {27, 0, 3}, {28, 0, 2}, {27, 5, 2}}, "pre_cancel2"},
        {{{0}, {27, 2, 3}, {28, 0, 1}}, "pre_cancel1"},
        {{{0}, {27, 2, 3}, {28, 0, 2}}, "-"},
    };
    for (const Case& c : cases) {
        gTutorial.Reset();
        Profile().mTutorialShown = {};
        gTutorial.Trigger({1});
        ASSERT_EQ(Shown(), "pre_intro");
        EXPECT_EQ(gTutorialPause, 1);
        for (const cTutorialEvent& e : c.events)
            gTutorial.Trigger(e);
        EXPECT_EQ(gTutorialPause, 0);
        EXPECT_EQ(Shown(), c.shown) << c.events.size() << " events";
    }
}

TEST_F(TutorialTest, NextStepTakesEveryPressAndItsButtonAdvances) {
    Write("a.ini", StepFile("game_goal", "game_score", 3));
    Write("b.ini", StepFile("game_score"));
    Load();
    EXPECT_FALSE(gTutorial.MouseMove(5, 5));
    EXPECT_FALSE(gTutorial.MouseDown());
    gTutorial.Trigger({2});
    ASSERT_EQ(Shown(), "game_goal");
    EXPECT_EQ(gTutorial.Update(), 1);
    cTutorialMessage& message = gTutorial.ShownStep()->mMessage;
    // Far from the box the press is still taken and nothing advances.
    EXPECT_TRUE(gTutorial.MouseMove(900, 20));
    EXPECT_TRUE(gTutorial.MouseDown());
    EXPECT_TRUE(gTutorial.MouseUp());
    gTutorial.Update();
    EXPECT_EQ(Shown(), "game_goal");
    // A release over the button (pressed elsewhere) asks for the next step on the next update.
    message.mButtonWidth = 50;
    message.mButtonHeight = 20;
    EXPECT_TRUE(gTutorial.MouseMove(message.mButtonX + 1, message.mButtonY + 1));
    EXPECT_TRUE(message.mButtonHover);
    EXPECT_TRUE(gTutorial.MouseUp());
    EXPECT_EQ(Shown(), "game_goal");
    EXPECT_EQ(gTutorial.Update(), 0);
    EXPECT_EQ(Shown(), "game_score");
    // Not a "next" step: presses outside its skip box go through.
    EXPECT_FALSE(gTutorial.MouseMove(900, 20));
    EXPECT_FALSE(gTutorial.MouseDown());
    EXPECT_FALSE(gTutorial.MouseUp());
}

// A press a "next" step takes from the screen (say on "Open the cafe") must not look ignored:
// the box says for a while that Next comes first. Presses on its own button or skip box, and
// presses under a step without Next, say nothing.
TEST_F(TutorialTest, APressTakenByANextStepSaysThatNextComesFirst) {
    Write("a.ini", StepFile("game_goal", "game_score", 3));
    Write("b.ini", StepFile("game_score"));
    Load();
    gTutorial.Trigger({2});
    ASSERT_EQ(Shown(), "game_goal");
    cTutorialMessage& message = gTutorial.ShownStep()->mMessage;
    message.mButtonWidth = 50;
    message.mButtonHeight = 20;
    message.mSkipWidth = 40;
    message.mSkipHeight = 20;
    message.mSkipX = message.mX; // clear of the button
    EXPECT_FALSE(gTutorial.ShowsNextFirst());

    gTutorial.MouseMove(message.mSkipX + 1, message.mSkipY + 1);
    gTutorial.MouseDown();
    gTutorial.MouseUp();
    EXPECT_FALSE(gTutorial.ShowsNextFirst()) << "the skip box";
    Profile().mTips = 1;

    EXPECT_TRUE(gTutorial.MouseMove(400, 700));
    EXPECT_TRUE(gTutorial.MouseDown());
    EXPECT_TRUE(gTutorial.MouseUp());
    EXPECT_TRUE(gTutorial.ShowsNextFirst());
    for (std::int32_t t = 10; t < cTutorial::kNextFirstTime; t += 10)
        gTutorial.Update();
    EXPECT_TRUE(gTutorial.ShowsNextFirst()) << "just before its time is up";
    gTutorial.Update();
    EXPECT_FALSE(gTutorial.ShowsNextFirst()) << "after " << cTutorial::kNextFirstTime << " ms";

    // A press on Next itself is no refusal; the next step starts without the line.
    gTutorial.MouseMove(400, 700);
    gTutorial.MouseDown();
    EXPECT_TRUE(gTutorial.ShowsNextFirst());
    gTutorial.MouseMove(message.mButtonX + 1, message.mButtonY + 1);
    gTutorial.MouseUp();
    gTutorial.Update();
    ASSERT_EQ(Shown(), "game_score");
    EXPECT_FALSE(gTutorial.ShowsNextFirst()) << "carried over to the next step";
    gTutorial.MouseMove(400, 700);
    EXPECT_FALSE(gTutorial.MouseDown());
    EXPECT_FALSE(gTutorial.ShowsNextFirst()) << "a step without Next lets the press through";
}

// A font that draws nothing and notes each text it is asked to draw among the screen's calls.
class NotingFont : public WideFont {
public:
    explicit NotingFont(std::vector<std::string>& calls) : mCalls(calls) {}
    void DrawString(Graphics&, std::int32_t, std::int32_t, const std::u16string& text, const Color&,
                    const Rect&) override {
        mCalls.push_back("text " + std::string(text.begin(), text.end()));
    }

private:
    std::vector<std::string>& mCalls;
};

// While the Next button flashes after a refused press, its label stays drawn over the flash, and
// the line that asks to read the tip first lies in the box's band above the text.
TEST_F(TutorialTest, TheFlashingNextButtonKeepsItsLabelAndTheLineStaysInTheBox) {
    gTextTable.push_back({"tutNextFirst", u"Read it first"});
    Write("a.ini", StepFile("game_goal", "", 3));
    Orvel::Test::RecordingImage screen(1024, 768);
    NotingFont font(screen.mCalls);
    Font* const saved[] = {FONT_GENERAL, FONT_TEXT, FONT_MENU_ACTIVE, FONT_MENU_PRESSED};
    FONT_GENERAL = FONT_TEXT = FONT_MENU_ACTIVE = FONT_MENU_PRESSED = &font;
    Orvel::Test::RecordingImage button(120, 90);
    button.mName = "button";
    button.mCelRows = 3;
    cTutorialImages images;
    images.button = &button;
    gTutorial.LoadSteps(cTutorial::kFolder, images);
    gTutorial.Trigger({2});
    ASSERT_EQ(Shown(), "game_goal");
    EXPECT_TRUE(gTutorial.MouseMove(900, 700));
    EXPECT_TRUE(gTutorial.MouseDown());
    ASSERT_TRUE(gTutorial.ShowsNextFirst());
    Graphics g(&screen);
    gTutorial.Draw(g);
    const std::vector<std::string>& calls = screen.mCalls;
    const auto lastButton = std::find_if(calls.rbegin(), calls.rend(),
                                         [](const std::string& call) { return call.starts_with("DrawImage button"); });
    ASSERT_NE(lastButton, calls.rend());
    EXPECT_TRUE(std::find(calls.rbegin(), lastButton, "text Next") != lastButton)
        << "the flash is drawn over the label: " << *lastButton;
    const cTutorialMessage& message = gTutorial.ShownStep()->mMessage;
    const Rect line = message.NextFirstBox();
    EXPECT_TRUE(line.mWidth > 0 && line.mX >= message.mX && line.mX + line.mWidth <= message.mX + message.mWidth &&
                line.mY >= message.mY && line.mY + line.mHeight <= message.mY + message.mTextTop)
        << line.mX << "," << line.mY << " " << line.mWidth << "x" << line.mHeight;
    FONT_GENERAL = saved[0];
    FONT_TEXT = saved[1];
    FONT_MENU_ACTIVE = saved[2];
    FONT_MENU_PRESSED = saved[3];
}

TEST_F(TutorialTest, SkipBoxSwitchesTipsOffAndTheChainEndsRecordedAtItsNextAdvance) {
    Write("a.ini", StepFile("game_goal", "game_score"));
    Write("b.ini", StepFile("game_score", "game_clock"));
    Write("c.ini", StepFile("game_clock"));
    Load();
    gTutorial.Trigger({2});
    cTutorialMessage& message = gTutorial.ShownStep()->mMessage;
    message.mSkipWidth = 40;
    message.mSkipHeight = 20;
    EXPECT_TRUE(gTutorial.MouseMove(message.mSkipX + 39, message.mSkipY + 19));
    EXPECT_TRUE(gTutorial.MouseDown());
    EXPECT_EQ(Profile().mTips, 0);
    EXPECT_TRUE(gTutorial.MouseUp());
    EXPECT_EQ(Shown(), "game_goal");
    gTutorial.Trigger({0});
    EXPECT_EQ(Shown(), "-");
    for (int step : {11, 12, 13})
        EXPECT_EQ(Profile().mTutorialShown[step], 1) << step;
}

TEST_F(TutorialTest, CloseRecordsTheChainAndResetRecordsNothing) {
    Write("a.ini", StepFile("game_goal", "game_score", 1));
    Write("b.ini", StepFile("game_score"));
    Load();
    gTutorial.Trigger({2});
    EXPECT_EQ(gTutorial.IsPaused(), 1);
    gTutorial.Reset();
    EXPECT_EQ(gTutorial.IsPaused(), 0);
    EXPECT_EQ(Profile().mTutorialShown[11], 0);
    gTutorial.Trigger({2});
    gTutorial.CloseStep();
    EXPECT_EQ(Shown(), "-");
    EXPECT_EQ(Profile().mTutorialShown[11], 1);
    EXPECT_EQ(Profile().mTutorialShown[12], 1);
}

// The sample data's own steps: however the player plans the kitchen before the first level,
// the chain is recorded when the dialog closes and does not start again before the next level.
TEST_F(TutorialTest, TheSampleKitchenPlanStepsStartOnlyOnce) {
    const auto folder = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata/files/data/tutorial";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        Write(entry.path().filename().string(), Orvel::Test::TempFolder::Read(entry.path()));
    Load();
    struct Case {
        const char* what;
        std::vector<cTutorialEvent> events; // after the dialog's opening (event 1)
        const char* shownAtClose;
    };
    // Four portions to plan: event 27 adds one of food p1, 28 takes one back; p2 is the number left.
    const std::vector<Case> cases{
        {"opened and closed", {}, "pre_intro"},
        {"the first dish, then all portions", {{0}, {27, 0, 3}, {27, 2, 2}, {27, 3, 1}, {27, 1, 0}}, "pre_start"},
        {"another dish first", {{0}, {27, 1, 3}, {27, 3, 2}}, "pre_cancel0"},
        {"a third dish first", {{0}, {27, 5, 3}}, "pre_cancel1"},
        {"a portion taken back", {{0}, {27, 0, 3}, {27, 0, 2}, {27, 0, 1}, {28, 0, 2}}, "pre_reselect"},
        {"taken back, then another dish",
         {{0}, {27, 0, 3}, {27, 0, 2}, {27, 0, 1}, {28, 0, 2}, {27, 4, 1}},
         "pre_cancel3"},
    };
    for (const Case& c : cases) {
        Profile().mTutorialShown.fill(0);
        gTutorial.Trigger({1});
        for (const cTutorialEvent& event : c.events)
            gTutorial.Trigger(event);
        EXPECT_EQ(Shown(), c.shownAtClose) << c.what;
        gTutorial.CloseStep();
        for (const char* step : {"pre_intro", "pre_select", "pre_number", "pre_start"})
            EXPECT_EQ(Profile().mTutorialShown[static_cast<std::size_t>(cTutorialStep::EventIndex(step))], 1)
                << c.what << ": " << step;
        gTutorial.Trigger({1});
        EXPECT_EQ(Shown(), "-") << c.what;
    }
}

// A level step still shown when a minigame opens is not drawn over the minigame; the
// minigame's own steps are.
TEST_F(TutorialTest, OnlyMinigameStepsShowOverAMinigame) {
    Write("a.ini", StepFile("game_clear"));
    Write("b.ini", StepFile("mini_tea", "", 3));
    Load();
    gTutorial.Trigger({19, 11, 300, 200});
    ASSERT_EQ(Shown(), "game_clear");
    EXPECT_FALSE(gTutorial.ShowsOverMinigame());
    gTutorial.Trigger({21, 11});
    gTutorial.Trigger({16});
    ASSERT_EQ(Shown(), "mini_tea");
    EXPECT_TRUE(gTutorial.ShowsOverMinigame());
}

// A screen whose own panel shows what the step's arrow points at hides the arrow, not the message.
TEST_F(TutorialTest, HiddenArrowsLeaveTheMessageDrawn) {
    Write("a.ini", StepFile("game_clear"));
    Orvel::Test::RecordingImage arrow(64, 32);
    cTutorialImages images;
    images.arrow = &arrow;
    gTutorial.LoadSteps(cTutorial::kFolder, images);
    gTutorial.Trigger({19, 11, 300, 200});
    ASSERT_EQ(Shown(), "game_clear");
    Orvel::Test::RecordingImage screen(1024, 768);
    Graphics g(&screen);
    gTutorial.Draw(g);
    const std::vector<std::string> drawn = screen.mCalls;
    screen.mCalls.clear();
    gTutorial.Draw(g, cTutorial::Arrows::Hidden);
    ASSERT_EQ(screen.mCalls.size() + 1, drawn.size());
    EXPECT_EQ(screen.mCalls, std::vector<std::string>(drawn.begin(), drawn.end() - 1));
}

// A step file may put its box anywhere and ask for any width: the box is drawn whole on the
// screen all the same, where the file puts it when it fits there.
TEST_F(TutorialTest, TheMessageBoxIsDrawnWholeOnTheScreen) {
    const auto solid = [](int w, int h) {
        auto made = std::make_unique<MemoryImage>();
        made->InitEmpty(w, h);
        made->FillRect(Rect(0, 0, w, h), Color(200, 100, 50, 255), 0);
        return made;
    };
    auto corner = solid(20, 20);
    auto edge = solid(20, 20);
    auto centre = solid(8, 8);
    cTutorialImages images;
    images.cornerUpLeft = images.cornerUpRight = images.cornerDownLeft = images.cornerDownRight = corner.get();
    images.midUp = images.midDown = images.midLeft = images.midRight = edge.get();
    images.center = centre.get();
    struct Case {
        const char* what;
        std::int32_t x, y, sx;
        std::int32_t boxX, boxY, boxWidth;
    };
    // Without fonts and a skip box the box is 110 pixels high.
    const Case cases[] = {
        {"where the file puts it", 100, 200, 300, 100, 200, 300},
        {"far right and below", 100000, 100000, 300, 1024 - 300, 768 - 110, 300},
        {"far left and above", -100000, -100000, 300, 0, 0, 300},
        {"past the right edge", 900, 20, 300, 1024 - 300, 20, 300},
        {"wider than the screen", 100000, -5, 100000, 0, 0, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gTutorial.Clear();
        IniFileFreeCache();
        Write("a.ini", "[main]\nname=game_clear\n[message0]\ntext=tutText\nx=" + std::to_string(c.x) +
                           "\ny=" + std::to_string(c.y) + "\nsx=" + std::to_string(c.sx) + "\n");
        gTutorial.LoadSteps(cTutorial::kFolder, images);
        gTutorial.Trigger({19, 11, 300, 200});
        ASSERT_EQ(Shown(), "game_clear");
        const cTutorialMessage& box = gTutorial.ShownStep()->mMessage;
        MemoryImage screen;
        screen.InitEmpty(1024, 768);
        Graphics g(&screen);
        gTutorial.Draw(g);
        // Every pixel of the box is drawn, and nothing else.
        std::int32_t left = 1024, top = 768, right = -1, bottom = -1, lit = 0;
        const std::uint32_t* pixels = screen.GetPixels();
        for (std::int32_t y = 0; y < 768; ++y)
            for (std::int32_t x = 0; x < 1024; ++x)
                if (pixels[y * 1024 + x] != 0) {
                    ++lit;
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GT(lit, 0);
        EXPECT_EQ(box.mHeight, 110);
        EXPECT_EQ(left, c.boxX);
        EXPECT_EQ(top, c.boxY);
        EXPECT_EQ(right + 1 - left, c.boxWidth);
        EXPECT_EQ(bottom + 1 - top, 110);
        EXPECT_EQ(lit, c.boxWidth * 110);
    }
}

class FakeMenu : public cTutorialMenuTarget {
public:
    bool ready = false, cooking = false, missing = false;
    bool FindReadyFoodPoint(std::int32_t& x, std::int32_t& y) const override { return Give(ready, 10, x, y); }
    bool FindCookingFoodPoint(std::int32_t& x, std::int32_t& y) const override { return Give(cooking, 20, x, y); }
    bool FindMissingFoodPoint(std::int32_t& x, std::int32_t& y) const override { return Give(missing, 30, x, y); }

private:
    static bool Give(bool has, int at, std::int32_t& x, std::int32_t& y) {
        x = at;
        y = at + 100;
        return has;
    }
};

TEST_F(TutorialTest, MenuStepsFollowTheFoodOnTheDialog) {
    for (const char* name :
         {"mini_menu", "mini_menu_complete", "mini_menu_process", "mini_menu_incomplete", "mini_tea"})
        Write(std::string(name) + ".ini", StepFile(name));
    Write("mini_menu.ini", StepFile("mini_menu", "mini_tea"));
    Load();
    FakeMenu menu;
    menu.ready = menu.cooking = menu.missing = true;
    TriggerTutorial(4, 0, 0, &menu);
    ASSERT_EQ(Shown(), "mini_menu");
    // Each step's first arrow points down at the middle of its food from 20 px above it, whatever
    // its file says (here from (10, 10) to the right).
    struct Case {
        const char* step;
        std::int32_t foodX;
    };
    for (const Case c :
         {Case{"mini_menu_complete", 10}, Case{"mini_menu_process", 20}, Case{"mini_menu_incomplete", 30}}) {
        gTutorial.Trigger({0});
        ASSERT_EQ(Shown(), c.step);
        const cTutorialArrow& arrow = gTutorial.ShownStep()->mArrows.front();
        const std::int32_t foodY = c.foodX + 100;
        EXPECT_EQ(arrow.mX, c.foodX) << c.step;
        EXPECT_EQ(arrow.mY, foodY - 20) << c.step;
        EXPECT_EQ(arrow.mDx, 0.0f) << c.step;
        EXPECT_EQ(arrow.mDy, 8.0f) << c.step;
    }
    gTutorial.Trigger({0});
    EXPECT_EQ(Shown(), "-");

    Profile().mTutorialShown = {};
    menu.ready = menu.cooking = menu.missing = false;
    TriggerTutorial(4, 0, 0, &menu);
    gTutorial.Trigger({0});
    EXPECT_EQ(Shown(), "mini_tea");
}

} // namespace
} // namespace Orvel
