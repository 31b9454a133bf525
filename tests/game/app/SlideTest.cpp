/*
 * Runs the slide screen on a tiny XML scene and checks when it leaves and for which screen.
 * gSlideScene chooses the scene and has to be set before CSlide is constructed, since the scene
 * widget is there right afterwards. LeftTo() stays -1 until a skip or the scene's end names a
 * screen slot; the end of scene 4 also raises gShowHighScores.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "game/app/CSlide.h"
#include "game/objects/AnimationWidget.h"
#include "game/objects/IniReader.h"
#include "game/objects/SceneObject.h"
#include "game/services/GameGlobals.h"
#include "game/services/ScreenSlots.h"
#include "support/GameDataFolder.h"

namespace Orvel {
namespace {

// A scene whose "Finish" node stops after three frames of 0.1 s.
const char* const kScene = R"(<?xml version="1.0" encoding="utf-8"?>
<scene>
  <body>
    <object type="dummy" id="root">
      <childs>
        <object type="dummy" id="Finish2"><animation ftl="0.1"><key frame="0"/><key frame="1"/></animation></object>
        <object type="dummy" id="Finish"><animation ftl="0.1"><key frame="0"/><key frame="3"/></animation></object>
      </childs>
    </object>
  </body>
</scene>
)";

class SlideTest : public ::testing::Test {
protected:
    // Only scenes 2 and 4 get a file; scene 3 stays absent for the missing-scene test.
    void SetUp() override {
        gShowHighScores = 0;
        data.Write("data/slide/scene2.xml", kScene);
        data.Write("data/slide/scene4.xml", kScene);
    }
    // Both globals outlive the fixture, so they are put back for whatever test runs next.
    void TearDown() override {
        gShowHighScores = 0;
        gSlideScene = 0;
    }
    Orvel::Test::GameDataFolder data;
};

TEST_F(SlideTest, SkippingAnEpisodeSceneGoesToTheMap) {
    gSlideScene = 2;
    CSlide slide("no such layout");
    ASSERT_NE(slide.SceneWidget(), nullptr);
    // The scene lies under the layout's drawer and takes no mouse input.
    ASSERT_EQ(slide.mChildren.size(), 2u);
    EXPECT_EQ(slide.mChildren.front(), slide.SceneWidget());
    EXPECT_FALSE(slide.SceneWidget()->mMouseVisible);
    slide.OnButtonClick("btnOther");
    EXPECT_EQ(slide.LeftTo(), -1);
    slide.OnButtonClick("btnSkip");
    EXPECT_EQ(slide.LeftTo(), static_cast<int>(ScreenSlot::Map));
    EXPECT_EQ(gShowHighScores, 0);
}

TEST_F(SlideTest, OnlyTheFinishNodeEndsTheScene) {
    gSlideScene = 4;
    CSlide slide("no such layout");
    SceneObject node;
    struct Case {
        int code;
        const char* id;
    };
    // Each row misses by one thing: a longer id, another case, another event code or an empty id.
    // Code and exact id must both match.
    for (const Case c : {Case{3, "Finish2"}, Case{3, "finish"}, Case{2, "Finish"}, Case{3, ""}}) {
        ASSERT_TRUE(node.SetAttribute("id", c.id));
        slide.OnSceneEvent(c.code, *slide.SceneWidget(), node);
        EXPECT_EQ(slide.LeftTo(), -1) << c.code << " " << c.id;
    }
    // The played scene: "Finish2" stops first and changes nothing; "Finish" stops after 0.3 s.
    int updates = 0;
    // The bound of 100 turns a scene that never ends into a failure instead of a hang.
    while (slide.LeftTo() == -1 && updates < 100) {
        slide.Update();
        ++updates;
    }
    // Three frames of 0.1 s in about 30 updates means roughly 0.01 s each. "Finish2" stops near
    // update 10, so leaving on it would fall below this limit.
    EXPECT_GE(updates, 30);
    EXPECT_LE(updates, 32);
    EXPECT_EQ(slide.LeftTo(), static_cast<int>(ScreenSlot::MainMenu));
    EXPECT_EQ(gShowHighScores, 1);
}

TEST_F(SlideTest, AMissingSceneLeavesOnlyTheSkipButton) {
    gSlideScene = 3;
    CSlide slide("no such layout");
    // 50 updates are more than the 32 at most that a played scene needs to end.
    for (int i = 0; i < 50; ++i)
        slide.Update();
    EXPECT_EQ(slide.LeftTo(), -1);
    slide.OnButtonClick("btnSkip");
    EXPECT_EQ(slide.LeftTo(), static_cast<int>(ScreenSlot::Map));
}

} // namespace
} // namespace Orvel
