/*
 * Plays keyframe timelines in fixed time steps and checks node positions and the order of reported
 * events, then does the same for scenes loaded from XML. The first tests build nodes by hand:
 * insert keys, attach a listener, start the player and call UpdateAll with seconds. Others apply
 * or blend single keys and look at the resulting colour, text, controller target or drawn
 * triangles. The scene file tests write a small XML file, load it into an AnimationWidget and step
 * it with UpdateFraction, where 1.0 is one 10 ms update. Listeners are plain pointers to local
 * logs and are attached before the start, so the log has the first event too.
 */
#include "game/objects/AnimationListener.h"
#include "game/objects/AnimationWidget.h"
#include "game/objects/SceneController.h"
#include "game/objects/SceneControllerKey.h"
#include "game/objects/SceneObject.h"
#include "game/objects/SceneObjectPlayerListener.h"
#include "game/objects/SceneSprite.h"
#include "game/objects/SceneText.h"
#include "game/objects/SceneTextKey.h"

#include "engine/graphics/Graphics.h"
#include "game/objects/SceneSpriteKey.h"
#include "support/RecordingImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Orvel {
namespace {

// Records player events; a run of ticks shows as one "5".
class EventLog : public SceneObjectPlayerListener {
public:
    std::vector<std::int32_t> events;
    std::vector<float> keyReachedX; // the node's x whenever a key is reached

    // Logs each event in order, with ticks folded so that the number of steps does not matter to a
    // comparison. The position is read during the call, which shows where the node stood at that
    // moment.
    void OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event) override {
        if (event == kScenePlayerKeyReached)
            keyReachedX.push_back(player.GetOwner()->mPosition.x);
        // Only neighbouring ticks are folded. A tick after a reached key opens a new entry, so
        // about 400 ticks over two segments become two entries.
        if (event == kScenePlayerTick && !events.empty() && events.back() == kScenePlayerTick)
            return;
        events.push_back(event);
    }
};

// The default acc of 0.5 gives even motion, so an expected x follows directly from the time
// passed.
std::shared_ptr<SceneObjectKey> KeyAt(std::uint32_t frame, float x, float acc = 0.5f) {
    auto key = std::make_shared<SceneObjectKey>();
    key->mFrame = frame;
    key->mPosition = {x, 0.0f};
    key->mAcc = acc;
    return key;
}

// Updates in 10 ms steps until the player stops; the number of steps taken.
int RunToEnd(SceneObject& node, int limit = 5000) {
    int steps = 0;
    // The limit keeps a player that never stops from hanging the test: 5000 steps are 50 s of
    // scene time.
    while (node.Player().Timer().IsRunning() && steps < limit) {
        node.UpdateAll(0.01f);
        ++steps;
    }
    return steps;
}

TEST(ScenePlayerTest, KeysAtZeroTenTwentyReportInOrderAndEndOnTheLastKey) {
    SceneObject node;
    for (const auto& key : {KeyAt(0, 0), KeyAt(10, 100), KeyAt(20, 200)})
        node.mTimeline.InsertKey(key);
    EventLog log;
    // Attached before Start, so nothing reported from the start on is lost.
    node.Player().mListener = &log;
    ASSERT_TRUE(node.Player().Start(false));
    const int steps = RunToEnd(node);

    // Two segments of 10 frames x 0.2 s = 4 s, i.e. about 400 steps of 10 ms.
    EXPECT_NEAR(steps, 400, 1);
    // The key at frame 0 is reported before any tick, and the last key is followed directly by the
    // end of the pass and the stop.
    const std::vector<std::int32_t> expected{kScenePlayerStarted,    kScenePlayerPassBegun,  kScenePlayerKeyReached,
                                             kScenePlayerTick,       kScenePlayerKeyReached, kScenePlayerTick,
                                             kScenePlayerKeyReached, kScenePlayerPassEnded,  kScenePlayerStopped};
    EXPECT_EQ(log.events, expected);
    ASSERT_EQ(log.keyReachedX.size(), 3u);
    EXPECT_EQ(log.keyReachedX[0], 0.0f);
    // A step can run past the middle key. At 100 units in 2 s one step moves x by 0.5, hence the
    // tolerance, while the first and last keys are met exactly.
    EXPECT_NEAR(log.keyReachedX[1], 100.0f, 1.0f);
    EXPECT_EQ(log.keyReachedX[2], 200.0f);
    EXPECT_TRUE(node.Player().IsFinished());
    EXPECT_NEAR(node.Player().CurrentTime(), 4.0f, 0.02f);
}

TEST(ScenePlayerTest, LoopingPassesNeverStop) {
    SceneObject node;
    node.mTimeline.InsertKey(KeyAt(0, 0));
    // One frame at the default 0.2 s makes a pass of 20 steps.
    node.mTimeline.InsertKey(KeyAt(1, 10));
    EventLog log;
    node.Player().mListener = &log;
    ASSERT_TRUE(node.Player().Start(true));
    for (int i = 0; i < 100; ++i) // five passes of 0.2 s
        node.UpdateAll(0.01f);
    EXPECT_TRUE(node.Player().Timer().IsRunning());
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), kScenePlayerStopped), 0);
    // Four and not five, because rounding may put the end of the fifth pass just after the last
    // step.
    EXPECT_GE(std::count(log.events.begin(), log.events.end(), kScenePlayerPassEnded), 4);
    // One pass is open at any time after the start, so one more has begun than has ended.
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), kScenePlayerPassBegun),
              std::count(log.events.begin(), log.events.end(), kScenePlayerPassEnded) + 1);
}

// A true answer speaks for the keys alone: they must begin at frame 0 and be more than one. With a
// frame time of zero or less Start still answers true, yet the timer does not run and no event is
// sent.
TEST(ScenePlayerTest, StartAnswersWhetherTheTimelineCanBePlayed) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> frames;
        float frameTime;
        bool started;
    };
    const Case cases[] = {
        {"first key at frame 3", {3, 10}, 0.2f, false},
        {"one key", {0}, 0.2f, false},
        // Playable keys: the timer refuses the segment without length, so nothing ever runs.
        {"frame time 0", {0, 10}, 0.0f, true},
        {"negative frame time", {0, 10}, -0.2f, true},
    };
    for (const Case& c : cases) {
        SceneObject node;
        // The offset of 7 gives every key a position other than 0, so a node moved to a key can be
        // told from one left at x 0.
        for (const std::uint32_t frame : c.frames)
            node.mTimeline.InsertKey(KeyAt(frame, static_cast<float>(frame) + 7.0f));
        node.mTimeline.mFrameTimeLength = c.frameTime;
        node.Player().Reset();
        // Read after Reset, so the check below needs no knowledge of where Reset puts the node.
        const float shown = node.mPosition.x;
        EventLog log;
        node.Player().mListener = &log;
        EXPECT_EQ(node.Player().Start(false), c.started) << c.what;
        // 3 s in all, longer than the 2 s that ten frames of 0.2 s would take.
        for (int i = 0; i < 300; ++i)
            node.UpdateAll(0.01f);
        EXPECT_FALSE(node.Player().Timer().IsRunning()) << c.what;
        EXPECT_TRUE(log.events.empty()) << c.what;
        EXPECT_EQ(node.mPosition.x, shown) << c.what << ": the node stands still";
    }
}

TEST(ScenePlayerTest, StopReportsOnceAndAnIdlePlayerReportsNothing) {
    SceneObject node;
    node.mTimeline.InsertKey(KeyAt(0, 0));
    node.mTimeline.InsertKey(KeyAt(10, 100));
    EventLog log;
    node.Player().mListener = &log;
    node.Player().Stop();
    EXPECT_TRUE(log.events.empty());
    ASSERT_TRUE(node.Player().Start(false));
    // A quarter of the 2 s segment, so the player is still running when it is stopped.
    node.UpdateAll(0.5f);
    node.Player().Stop();
    node.Player().Stop();
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), kScenePlayerStopped), 1);
    EXPECT_EQ(log.events.back(), kScenePlayerStopped);
}

// An acc of 0.5 moves evenly, so half the time is half the way. At 0.0 the node starts slowly and
// has gone only 25, at 1.0 it starts fast and has already gone 75.
TEST(ScenePlayerTest, AccShapesTheMotionOfASegment) {
    // Keys at 0 and 5 with 0.2 s a frame: one second; x after 0.5 s for each acc.
    const struct {
        float acc;
        float xAtHalf;
    } cases[] = {{0.5f, 50.0f}, {0.0f, 25.0f}, {1.0f, 75.0f}};
    for (const auto& c : cases) {
        SceneObject node;
        node.mTimeline.InsertKey(KeyAt(0, 0, c.acc));
        node.mTimeline.InsertKey(KeyAt(5, 100, c.acc));
        ASSERT_TRUE(node.Player().Start(false));
        node.UpdateAll(0.5f);
        EXPECT_NEAR(node.mPosition.x, c.xAtHalf, 0.01f) << "acc " << c.acc;
    }
}

TEST(ScenePlayerTest, AKeyWithoutInterpolationHoldsUntilTheNext) {
    SceneObject node;
    auto first = KeyAt(0, 0);
    // Set on the first key alone: the key that begins a segment decides whether the segment
    // blends.
    first->mInterpolation = 0;
    node.mTimeline.InsertKey(first);
    node.mTimeline.InsertKey(KeyAt(5, 100));
    ASSERT_TRUE(node.Player().Start(false));
    node.UpdateAll(0.9f);
    EXPECT_EQ(node.mPosition.x, 0.0f);
    // 1.1 s in total passes the end of the 1 s segment, and x jumps to the second key without a
    // value in between.
    node.UpdateAll(0.2f);
    EXPECT_EQ(node.mPosition.x, 100.0f);
}

TEST(SceneNodeTest, ColourIsInheritedChannelByChannel) {
    SceneObject parent;
    parent.mColor = Color(128, 128, 128, 255);
    parent.mVisible = true;
    auto childNode = std::make_unique<SceneObject>();
    childNode->mColor = Color(255, 128, 0, 255);
    childNode->mVisible = true;
    SceneObject* child = parent.AddChild(std::move(childNode));
    parent.UpdateAll(0.0f);
    // Each channel is multiplied and divided by 255: red 255 x 128 / 255 = 128, green 128 x 128 /
    // 255 = 64 after cutting, blue 0.
    EXPECT_EQ(child->mEffectiveColor, Color(128, 64, 0, 255));

    // Without either inheritance the child keeps its own colour and visibility.
    child->mInheritProperties = false;
    parent.mVisible = false;
    // The fields were changed after the last update, so the tree is marked dirty to have the
    // effective values worked out again.
    parent.SetDirtyAll();
    parent.UpdateAll(0.0f);
    EXPECT_EQ(child->mEffectiveColor, Color(255, 128, 0, 255));
    EXPECT_TRUE(child->mEffectiveVisible);
}

// A false answer does not mean that nothing changed. Parts read before the fault stay in the key,
// and "acc" answers false even for a good number.
TEST(SceneNodeTest, KeyAttributesReadTheirValues) {
    struct Case {
        const char* name;
        std::string value;
        bool answer;
        Color colour;
        float x;
    };
    // Each case starts from red 9, green 9, blue 9, alpha 77 and x 5.
    const Case cases[] = {
        {"color", "255, 0, 0", false, Color(255, 0, 0, 77), 5.0f},
        {"color", "1,2 ,3, 4", true, Color(1, 2, 3, 4), 5.0f},
        {"color", "1, x, 3, 4", false, Color(1, 0, 9, 77), 5.0f},
        {"position", "12.5; 3", true, Color(9, 9, 9, 77), 12.5f},
        {"position", "7 q", false, Color(9, 9, 9, 77), 7.0f},
        {"position", "x 3", false, Color(9, 9, 9, 77), 5.0f},
        // Values are read up to their 127th character.
        {"position", std::string(126, ' ') + "8 1", false, Color(9, 9, 9, 77), 8.0f},
        {"position", std::string(127, ' ') + "8 1", false, Color(9, 9, 9, 77), 5.0f},
        {"acc", "0.25", false, Color(9, 9, 9, 77), 5.0f},
        {"no_such", "1", false, Color(9, 9, 9, 77), 5.0f},
    };
    for (const Case& c : cases) {
        SceneObjectKey key;
        key.mColor = Color(9, 9, 9, 77);
        key.mPosition = {5.0f, 0.0f};
        // The length is printed instead of the value, since two of the values are mostly spaces.
        EXPECT_EQ(key.SetAttribute(c.name, c.value), c.answer) << c.name << " " << c.value.size();
        EXPECT_EQ(key.mColor, c.colour) << c.name;
        EXPECT_EQ(key.mPosition.x, c.x) << c.name;
    }
}

// Both keys begin at index 2, so only the length is blended, from 0 to 5. At step 3 it is 0.6 x 5
// = 3, and three characters from index 2 are "cde".
TEST(SceneNodeTest, TextLengthBlendTypesTheTextOut) {
    SceneText text;
    text.mText = u"abcdefghij";
    SceneTextKey from;
    SceneTextKey to;
    from.mTextBeginIndex = 2;
    to.mTextBeginIndex = 2;
    from.mTextLength = 0;
    to.mTextLength = 5;
    std::vector<std::u16string> shown;
    for (int step = 0; step <= 5; ++step) {
        SceneTextKey work;
        work.Interpolate(from, to, static_cast<float>(step) / 5.0f);
        text.ApplyKey(work);
        shown.push_back(text.ShownText());
    }
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"", u"c", u"cd", u"cde", u"cdef", u"cdefg"}));
}

TEST(SceneNodeTest, AControllerReachesOnlyItsOwnSubtree) {
    SceneObject root;
    auto outsider = std::make_unique<SceneObject>();
    outsider->SetAttribute("id", "outsider");
    root.AddChild(std::move(outsider));
    auto controllerNode = std::make_unique<SceneController>();
    controllerNode->SetAttribute("id", "ctl");
    // AddChild takes the ownership and returns the node as its base type. The cast is right
    // because the node was made as a SceneController just above.
    auto* controller = static_cast<SceneController*>(root.AddChild(std::move(controllerNode)));
    auto inner = std::make_unique<SceneObject>();
    inner->SetAttribute("id", "inner");
    controller->AddChild(std::move(inner));

    SceneControllerKey key;
    key.mTargetName = "outsider";
    controller->ApplyKey(key);
    // "outsider" exists in the tree, but as a sibling of the controller, so the search from the
    // controller down does not find it.
    EXPECT_EQ(controller->mTarget, nullptr);
    key.mTargetName = "inner";
    controller->ApplyKey(key);
    ASSERT_NE(controller->mTarget, nullptr);
    EXPECT_EQ(controller->mTarget->GetId(), "inner");
}

TEST(SceneNodeTest, ASpriteDrawsItsCellThroughTheWorldMatrix) {
    Orvel::Test::RecordingImage screen{64, 64};
    Orvel::Test::RecordingImage texture{40, 20};
    // Two columns on a 40 pixel wide texture make cells of 20 pixels. Cell column 1 covers u from
    // 0.5 to 1.0.
    texture.mCelColumns = 2;
    SceneSprite sprite;
    sprite.mImage = &texture;
    SceneSpriteKey key;
    key.mQuad = FloatQuad{{{{0, 0}, {20, 0}, {20, 20}, {0, 20}}}};
    key.mPosition = {5.0f, 7.0f};
    key.mScale = {2.0f, 1.0f};
    key.mColor = Color(10, 20, 30, 40);
    key.mCellColumn = 1;
    sprite.ApplyKey(key);
    sprite.UpdateAll(0.0f);
    Graphics graphics(&screen);
    sprite.DrawAll(graphics);
    // The quad is drawn as two triangles of three vertices. The first begins with top left, top
    // right and bottom left.
    ASSERT_EQ(screen.mLastTriangles.size(), 6u);
    const RasterVertex& topRight = screen.mLastTriangles[1];
    // The corner (20, 0) is scaled first and then moved: 20 x 2 + 5 = 45, and 0 x 1 + 7 = 7 for y.
    EXPECT_EQ(topRight.mX, 45.0f);
    EXPECT_EQ(topRight.mY, 7.0f);
    EXPECT_EQ(topRight.mU, 1.0f);
    EXPECT_EQ(topRight.mV, 0.0f);
    EXPECT_EQ(screen.mLastTriangles[2].mU, 0.5f); // the bottom-left corner starts the second cell
    // Packed as alpha, red, green, blue: 40 is 0x28, 10 is 0x0A, 20 is 0x14 and 30 is 0x1E.
    EXPECT_EQ(topRight.mColor, 0x280A141Eu);
    EXPECT_EQ(graphics.GetDrawMode(), 0);
}

// ---- Scene files ---------------------------------------------------------------------------

class CodeLog : public AnimationListener {
public:
    std::vector<std::pair<std::int32_t, std::string>> codes; // without ticks, keys and passes
    // The codes left out come many times or once per key and pass, and would bury the starts and
    // stops that the tests compare.
    void OnSceneEvent(std::int32_t code, AnimationWidget& /*widget*/, SceneObject& node) override {
        if (code == kSceneTick || code == kSceneKeyReached || code == kScenePassBegun || code == kScenePassEnded)
            return;
        codes.emplace_back(code, node.GetId());
    }
};

class SceneFileTest : public ::testing::Test {
protected:
    Orvel::Test::TempFolder folder;
    AnimationWidget widget{SceneServices{}};

    // Wraps the objects in a complete scene file and answers what LoadScene answers. The file name
    // is the same each time, so a test may call this repeatedly and load a new tree into the same
    // widget.
    bool Load(const std::string& body) {
        const auto path = folder.Write("scene.xml", "<?xml version=\"1.0\"?>\n<scene><body resource_group_id=\"G\">" +
                                                        body + "</body></scene>\n");
        return widget.LoadScene(path.string());
    }
};

TEST_F(SceneFileTest, ChildrenComeInFileOrderEachWithItsTimeline) {
    ASSERT_TRUE(Load(R"(<object type="dummy" id="root">
        <childs>
          <object type="sprite" id="a"><animation ftl="0.1"><key frame="0"/><key frame="4"/></animation></object>
          <object type="text" id="b"><animation loop="1"><key frame="0"/><key frame="2"/><key frame="5"/></animation></object>
          <object type="spirte" id="c"/>
        </childs></object>)"));
    EXPECT_EQ(widget.ResourceGroup(), "G");
    // The outermost object of the file becomes the widget's root itself and not a child of it.
    EXPECT_EQ(widget.Root().GetId(), "root");
    const auto& children = widget.Root().Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->GetId(), "a");
    EXPECT_NE(dynamic_cast<SceneSprite*>(children[0].get()), nullptr);
    EXPECT_EQ(children[0]->mTimeline.Keys().size(), 2u);
    EXPECT_EQ(children[0]->mTimeline.mFrameTimeLength, 0.1f);
    EXPECT_NE(dynamic_cast<SceneText*>(children[1].get()), nullptr);
    EXPECT_EQ(children[1]->mTimeline.Keys().size(), 3u);
    EXPECT_TRUE(children[1]->mTimeline.mLoop);
    // A misspelt type is a sprite.
    EXPECT_NE(dynamic_cast<SceneSprite*>(children[2].get()), nullptr);
}

TEST_F(SceneFileTest, TheLastKeyOfAFrameWins) {
    ASSERT_TRUE(Load(R"(<object type="dummy"><animation ftl="0.2">
        <key frame="0" position="1 1"/><key frame="10" position="2 2"/><key frame="10" position="3 3"/>
        </animation></object>)"));
    const KeyTimeline& timeline = widget.Root().mTimeline;
    // The second key at frame 10 replaces the first, so two keys remain and not three.
    ASSERT_EQ(timeline.Keys().size(), 2u);
    EXPECT_EQ(timeline.FindKey(10)->mPosition.x, 3.0f);
}

// The first child without an id is kept. The second is dropped together with everything below it,
// so "deep" is not in the tree, while a later child with an id of its own is still read.
TEST_F(SceneFileTest, ASecondSiblingWithoutIdIsDropped) {
    ASSERT_TRUE(Load(R"(<object type="dummy"><childs>
        <object type="sprite"><animation ftl="0.2"><key frame="0" position="1 1"/><key frame="1"/></animation></object>
        <object type="text"><childs><object type="sprite" id="deep"/></childs></object>
        <object type="sprite" id="kept"/>
        </childs></object>)"));
    const auto& children = widget.Root().Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_NE(dynamic_cast<SceneSprite*>(children[0].get()), nullptr);
    // The dropped object left the timeline of the first one untouched.
    EXPECT_EQ(children[0]->mTimeline.Keys().size(), 2u);
    EXPECT_EQ(children[1]->GetId(), "kept");
    EXPECT_EQ(widget.Root().FindByName("deep"), nullptr);
}

TEST_F(SceneFileTest, TimelinesWithoutTimeLoadAndStandStillWhileTheRestPlays) {
    // Zero, two negative values and a text that is no number are all treated alike.
    const char* const frameTimes[] = {"0", "-1", "-0.2", "none"};
    for (const char* frameTime : frameTimes) {
        const std::string still = std::string(R"(<object type="dummy" id="still"><animation ftl=")") + frameTime +
                                  R"("><key frame="0" position="7 3"/><key frame="5" position="50 50"/>
                                  </animation></object>)";
        ASSERT_TRUE(Load(R"(<object type="dummy" id="root"><childs>)" + still +
                         R"(<object type="dummy" id="moving"><animation ftl="0.1"><key frame="0" position="0 0"/>
                              <key frame="2" position="20 0"/></animation></object>
                            </childs></object>)"))
            << frameTime;
        SceneObject* const node = widget.Root().FindByName("still");
        ASSERT_NE(node, nullptr) << frameTime;
        EXPECT_EQ(node->mTimeline.Keys().size(), 2u) << frameTime;
        CodeLog log;
        widget.mListener = &log;
        widget.Root().StartAll();
        // 100 updates are 1 s. The moving node needs two frames of 0.1 s, so it has long stopped
        // at its last key.
        for (int i = 0; i < 100; ++i)
            widget.UpdateFraction(1.0f);
        EXPECT_EQ(node->mPosition.x, 7.0f) << frameTime;
        EXPECT_EQ(node->mPosition.y, 3.0f) << frameTime;
        EXPECT_EQ(widget.Root().FindByName("moving")->mPosition.x, 20.0f) << frameTime;
        // The still node sends nothing. That leaves "moving" as both the first to start and the
        // last to stop, and the scene's code comes before the node's own each time.
        const std::vector<std::pair<std::int32_t, std::string>> expected{
            {kSceneFirstStarted, "moving"},
            {kScenePlayerStartedEvent, "moving"},
            {kSceneLastStopped, "moving"},
            {kScenePlayerStoppedEvent, "moving"},
        };
        EXPECT_EQ(log.codes, expected) << frameTime;
        // The log ends with this round of the loop but the widget lives on, so the pointer must
        // not stay.
        widget.mListener = nullptr;
    }
}

TEST_F(SceneFileTest, AKeyWithoutAFrameIsLeftOutAndTheOthersPlay) {
    ASSERT_TRUE(Load(R"(<object type="dummy" id="root"><animation ftl="0.1">
        <key frame="0" position="0 0"/><key position="90 90"/><key frame="2" position="20 0"/>
        </animation></object>)"));
    const KeyTimeline& timeline = widget.Root().mTimeline;
    EXPECT_EQ(timeline.Keys().size(), 2u);
    // The key was not stored under the marker value for a missing frame either.
    EXPECT_EQ(timeline.FindKey(SceneObjectKey::kNoFrame), nullptr);
    CodeLog log;
    widget.mListener = &log;
    widget.Root().StartAll();
    for (int i = 0; i < 100; ++i)
        widget.UpdateFraction(1.0f);
    EXPECT_EQ(widget.Root().mPosition.x, 20.0f);
    // Ends the test here if nothing was logged, because back() on an empty vector is undefined.
    ASSERT_FALSE(log.codes.empty());
    EXPECT_EQ(log.codes.back().first, kScenePlayerStoppedEvent);
    widget.mListener = nullptr;
}

TEST_F(SceneFileTest, TreesBeyondTheDepthBoundAreRefused) {
    // Builds the given number of objects, each inside the one before, the innermost with an empty
    // child list.
    const auto nested = [](int depth) {
        std::string body;
        for (int i = 0; i < depth; ++i)
            body += "<object type=\"dummy\"><childs>";
        for (int i = 0; i < depth; ++i)
            body += "</childs></object>";
        return body;
    };
    EXPECT_TRUE(Load(nested(AnimationWidget::kMaxSceneDepth)));
    EXPECT_EQ(widget.Root().Children().size(), 1u);
    EXPECT_FALSE(Load(nested(AnimationWidget::kMaxSceneDepth + 1)));
    // The tree loaded just before had a child, so a refused load does not leave the earlier scene
    // in place.
    EXPECT_TRUE(widget.Root().Children().empty());
}

TEST_F(SceneFileTest, MissingAndBrokenFilesAnswerFalse) {
    EXPECT_FALSE(widget.LoadScene((folder.Path() / "none.xml").string()));
    // The child list is never closed, so the file is not well-formed XML.
    EXPECT_FALSE(Load(R"(<object type="dummy"><childs></object>)"));
}

// The timelines last 2 s for root, 1 s for a and 4 s for b. Starts are reported from the parent
// down in file order, stops in order of length: a, root, b.
TEST_F(SceneFileTest, ListenerHearsTheFirstStartAndTheLastStop) {
    ASSERT_TRUE(
        Load(R"(<object type="dummy" id="root"><animation ftl="0.2"><key frame="0"/><key frame="10"/></animation>
        <childs>
          <object type="dummy" id="a"><animation ftl="0.2"><key frame="0"/><key frame="5"/></animation></object>
          <object type="dummy" id="b"><animation ftl="0.2"><key frame="0"/><key frame="20"/></animation></object>
        </childs></object>)"));
    CodeLog log;
    widget.mListener = &log;
    widget.Root().StartAll();
    EXPECT_EQ(widget.RunningPlayers(), 3);
    // 5 s in all, one more than the longest timeline.
    for (int i = 0; i < 500; ++i)
        widget.UpdateFraction(1.0f);
    const std::vector<std::pair<std::int32_t, std::string>> expected{
        {kSceneFirstStarted, "root"},    {kScenePlayerStartedEvent, "root"}, {kScenePlayerStartedEvent, "a"},
        {kScenePlayerStartedEvent, "b"}, {kScenePlayerStoppedEvent, "a"},    {kScenePlayerStoppedEvent, "root"},
        {kSceneLastStopped, "b"},        {kScenePlayerStoppedEvent, "b"},
    };
    EXPECT_EQ(log.codes, expected);
    EXPECT_EQ(widget.RunningPlayers(), 0);
}

TEST_F(SceneFileTest, OnlyWholeUpdatesMoveTheScene) {
    ASSERT_TRUE(Load(R"(<object type="dummy"><animation ftl="0.2"><key frame="0" position="0 0"/>
        <key frame="10" position="200 0"/></animation></object>)"));
    widget.Root().StartAll();
    WidgetFlagState state;
    // Half an update leaves the scene exactly where it was. The whole update after it moves x by
    // 200 x 0.01 / 2 = 1.
    widget.UpdateTreeFraction(state, 0.5f);
    EXPECT_EQ(widget.Root().mPosition.x, 0.0f);
    widget.UpdateFraction(1.0f); // 10 ms of a 2 s segment
    EXPECT_NEAR(widget.Root().mPosition.x, 1.0f, 0.001f);
}

} // namespace
} // namespace Orvel
