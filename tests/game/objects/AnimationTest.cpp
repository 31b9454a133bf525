/*
 * Checks how sObj nodes play keyframe animations, from parsing key strings through stepping,
 * blending and drawing to the hooks fired at the begin and end of a run. The playing tests build a
 * node from name and value properties, call PlayAnimation, tick it with Update and read the pose
 * after Draw. Expected tick counts come from replaying the timer's float countdown, so its
 * rounding is matched too. Other tests call the pose and colour helpers directly, with hand-worked
 * numbers or against a plainer calculation. The test of animation files fills the global
 * gAnimationTable and empties it again at its end.
 */
#include "game/objects/AnimationFiles.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/sEffectTarget.h"
#include "game/objects/sListener.h"
#include "game/objects/sObj.h"

#include "engine/graphics/Graphics.h"
#include "support/GameDataFolder.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Orvel {
namespace {

// Keeps each end notice as "object/animation" in order of arrival, so one comparison checks the
// names, the count and the order.
class RecordingListener : public sListener {
public:
    std::vector<std::string> ends;
    void OnAnimationEnd(std::string object, std::string animation) override {
        ends.push_back(object + "/" + animation);
    }
};

// A node that shows where the frame is: a 10 x 10 square at the origin.
std::unique_ptr<sObj> AnimatedNode(std::vector<sProperty> properties) {
    // The properties are in place before Init because the animations are read from them there;
    // tests index mAnimations as soon as this helper returns.
    auto node = std::make_unique<sObj>();
    node->mName = "node";
    node->mQuad = FloatQuad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
    node->mProperties = std::move(properties);
    node->Init();
    return node;
}

// Ticks a timer of `length` seconds takes to run out, counted as the layer counts.
int TicksToRunOut(float length) {
    // Counts by subtracting floats instead of dividing. 0.01 has no exact binary form, so after
    // the 50 steps of 0.5 / 0.01 a tiny rest may remain and cost one more tick. A length of 0
    // gives 0 ticks.
    float remaining = length;
    int ticks = 0;
    while (remaining != 0.0f) {
        remaining -= 0.01f;
        // The clamp makes the remainder exactly zero, which the loop condition relies on; without
        // it the value would step past zero and the loop would go on.
        if (remaining < 0.0f)
            remaining = 0.0f;
        ++ticks;
    }
    return ticks;
}

// The node's x offset after the tick, as drawing shows it.
float PoseAfterTick(sObj& node, Graphics& graphics) {
    // Update advances the run and Draw works out the pose, so both are needed, in this order.
    // While the node plays, the posed quad is read from mSavedQuad; in the tick that ends the run
    // the last pose has become mQuad, hence the choice by IsPlaying.
    node.Update(0);
    node.Draw(graphics);
    return node.IsPlaying() ? node.mSavedQuad.corners[0].x : node.mQuad.corners[0].x;
}

class AnimationTest : public ::testing::Test {
protected:
    // screen is declared before graphics because members are built in declaration order and
    // graphics is given its address.
    Orvel::Test::RecordingImage screen{64, 64};
    Graphics graphics{&screen};
    RecordingListener listener;
};

TEST_F(AnimationTest, OnceRunStepsSmoothlyStopsAndKeepsTheLastPose) {
    // Key numbers count from 1 and frames from 0, so keys 1 and 10 are frames 0 and 9, and at 10
    // frames a second the run lasts 0.9 s. No _sAnimType_ is given, which leaves play mode 1, a
    // single run.
    auto node = AnimatedNode(
        {{"_iAniKey_go", "10"}, {"_iAniRate_go", "10"}, {"_sAniKey_go_1", "t(0,0)"}, {"_sAniKey_go_10", "t(90,0)"}});
    node->SetListener(&listener);
    node->PlayAnimation("go");
    EXPECT_EQ(node->mPlayMode, 1);
    // tick 1 takes the step of 9 frames (0.9 s); the run ends in the tick its timer runs out
    const int expected = 1 + TicksToRunOut(0.1f * 9.0f);
    EXPECT_NEAR(expected, 91, 1);
    // Starts below the first pose of 0 so that the first comparison holds. The cap of 200 ticks
    // ends the loop if no end notice ever comes.
    float previous = -1.0f;
    int ticks = 0;
    while (listener.ends.empty() && ticks < 200) {
        const float x = PoseAfterTick(*node, graphics);
        EXPECT_GE(x, previous);
        previous = x;
        ++ticks;
    }
    EXPECT_EQ(ticks, expected);
    ASSERT_EQ(listener.ends, std::vector<std::string>{"node/go"});
    EXPECT_NEAR(node->mQuad.corners[0].x, 90.0f, 1e-3f) << "the last pose becomes the quad";
    // The centre moves with the quad: 5 at rest plus the 90 of the last key.
    EXPECT_NEAR(node->mCenter.x, 95.0f, 1e-3f);
    EXPECT_FALSE(node->IsPlaying());
}

// Posing remembers where the key pair lies; keys changed in place, moved to new storage, or a
// copied node with its own keys must still pose from the keys as they are now.
TEST_F(AnimationTest, PoseFollowsKeysChangedMovedOrCopiedWhilePlaying) {
    auto node = AnimatedNode(
        {{"_iAniKey_go", "10"}, {"_iAniRate_go", "10"}, {"_sAniKey_go_1", "t(0,0)"}, {"_sAniKey_go_10", "t(90,0)"}});
    node->PlayAnimation("go");
    // Thirty ticks put the pose roughly a third of the way along, well clear of both keys.
    for (int i = 0; i < 30; ++i)
        node->Update(0);
    node->Draw(graphics);
    // The first key is at 0, so the blended x is proportional to the second key's x. With no tick
    // in between, an end of 180 must give 2x and an end of 360 must give 4x.
    const float x = node->mSavedQuad.corners[0].x;
    ASSERT_GT(x, 0.0f);
    ASSERT_LT(x, 90.0f);
    // This is a reference to the node's own vector, so the assignments below replace the keys the
    // node plays from.
    std::vector<sAnimKey>& keys = node->mAnimations[0].keys;
    ASSERT_EQ(keys.size(), 2u);

    keys[1].translationX = 180.0f; // in place
    node->Draw(graphics);
    EXPECT_FLOAT_EQ(node->mSavedQuad.corners[0].x, 2.0f * x);

    // The copy is made while the old keys still exist, so its storage has to lie at another
    // address, and a remembered pointer into the old buffer would be stale.
    std::vector<sAnimKey> moved = keys; // new storage, the old one freed
    moved[1].translationX = 360.0f;
    keys = std::vector<sAnimKey>();
    keys = std::move(moved);
    node->Draw(graphics);
    EXPECT_FLOAT_EQ(node->mSavedQuad.corners[0].x, 4.0f * x);

    auto copy = std::make_unique<sObj>(*node);
    // Setting the original's end key to 0 before freeing it makes a wrong read visible: a copy
    // still posing from the original would no longer show 4x.
    node->mAnimations[0].keys[1].translationX = 0.0f;
    node.reset(); // the original's keys are gone; the copy reads its own
    copy->Draw(graphics);
    EXPECT_FLOAT_EQ(copy->mSavedQuad.corners[0].x, 4.0f * x);
    copy->mAnimations[0].keys[1].translationX = 90.0f;
    copy->Draw(graphics);
    EXPECT_FLOAT_EQ(copy->mSavedQuad.corners[0].x, x);
}

TEST_F(AnimationTest, LoopWaitsAtTheEndAndAgainAtTheFirstKey) {
    // CIRCLE selects play mode 2, and the wait of 0.5 s is spent at both ends of a pass.
    auto node = AnimatedNode({{"_iAniKey_go", "10"},
                              {"_iAniRate_go", "10"},
                              {"_sAnimType_go", "CIRCLE"},
                              {"_fTimeWait_go", "0.5"},
                              {"_sAniKey_go_1", "t(0,0)"},
                              {"_sAniKey_go_10", "t(90,0)"}});
    node->PlayAnimation("go");
    EXPECT_EQ(node->mPlayMode, 2);
    // Poses are gathered first and checked by index afterwards; poses[i] is the pose after tick i
    // + 1.
    std::vector<float> poses;
    for (int i = 0; i < 400; ++i)
        poses.push_back(PoseAfterTick(*node, graphics));
    // With counts of 50 and 90, for example, indexes 0 to 50 show 0, the run climbs from 51,
    // indexes 140 to 190 show 90, 191 to 241 show 0 again, and 242 is moving. The 400 gathered
    // ticks cover this with room to spare.
    const int wait = TicksToRunOut(0.5f);
    const int run = TicksToRunOut(0.9f);
    // the first step starts the wait: the first key holds, then the run, then the last key holds
    for (int i = 0; i <= wait; ++i)
        EXPECT_NEAR(poses[i], 0.0f, 1e-3f) << i;
    EXPECT_GT(poses[wait + 1], 0.0f);
    const int end = wait + run;
    for (int i = end; i <= end + wait; ++i)
        EXPECT_NEAR(poses[i], 90.0f, 1e-3f) << i;
    for (int i = end + wait + 1; i <= end + 2 * wait + 1; ++i)
        EXPECT_NEAR(poses[i], 0.0f, 1e-3f) << i;
    EXPECT_GT(poses[end + 2 * wait + 2], 0.0f);
    EXPECT_TRUE(node->IsPlaying());
}

TEST_F(AnimationTest, PingPongTurnsAtBothEndsAndWaitsAtTheLowerOne) {
    // At 100 frames a second a frame lasts one tick of 0.01 s, so 40 ticks are enough for the way
    // up, the way back, the wait and the next start.
    auto node = AnimatedNode({{"_iAniKey_pp", "3"},
                              {"_iAniRate_pp", "100"},
                              {"_sAnimType_pp", "PING_PONG"},
                              {"_fTimeWait_pp", "0.03"},
                              {"_sAniKey_pp_1", "t(0,0)"},
                              {"_sAniKey_pp_2", "t(10,0)"},
                              {"_sAniKey_pp_3", "t(20,0)"}});
    node->PlayAnimation("pp");
    std::vector<std::int32_t> frames;
    std::vector<std::int32_t> directions;
    for (int i = 0; i < 40; ++i) {
        node->Update(0);
        frames.push_back(node->mCurrentFrame);
        directions.push_back(node->mDirection);
    }
    // forward to frame 2, back to 0, then forward again
    const auto firstTwo = std::find(frames.begin(), frames.end(), 2);
    ASSERT_NE(firstTwo, frames.end());
    const auto backToZero = std::find(firstTwo, frames.end(), 0);
    ASSERT_NE(backToZero, frames.end());
    // A direction of -1 is backward. The node still counts as going backward in the tick that
    // first reports frame 0; the turn comes after it.
    EXPECT_EQ(directions[static_cast<std::size_t>(backToZero - frames.begin())], -1);
    const auto forwardAgain = std::find(backToZero, frames.end(), 1);
    ASSERT_NE(forwardAgain, frames.end());
    // The distance between the iterators is the number of ticks from reaching frame 0 to reaching
    // frame 1.
    EXPECT_GE(forwardAgain - backToZero, TicksToRunOut(0.03f)) << "the wait at the lower end";
}

TEST_F(AnimationTest, StopWithoutAnAnimationStillTellsTheListener) {
    // This node has no properties and never calls Init, so there is no animation to name and the
    // notice carries an empty string after the slash.
    sObj node;
    node.mName = "idle";
    node.SetListener(&listener);
    node.StopAnimation();
    EXPECT_EQ(listener.ends, std::vector<std::string>{"idle/"});
}

TEST_F(AnimationTest, FinishJumpsToTheLastKeySilently) {
    // Just the last key carries c(100), so alpha tells which key was applied: 100 after finishing,
    // and the default 255 once the first key is shown.
    auto node = AnimatedNode({{"_iAniKey_go", "10"},
                              {"_iAniRate_go", "10"},
                              {"_sAniKey_go_1", "t(0,0)"},
                              {"_sAniKey_go_10", "t(90,0)c(100)"}});
    node->SetListener(&listener);
    node->PlayAnimation("go");
    node->Update(0);
    // One tick into the run, this skips the remaining ticks and makes the last pose the node's
    // quad and colour. Unlike a run that ends by its timer, it sends no end notice.
    node->FinishAnimation();
    EXPECT_TRUE(listener.ends.empty());
    EXPECT_NEAR(node->mQuad.corners[0].x, 90.0f, 1e-3f);
    EXPECT_EQ(node->mAlpha, 100);
    EXPECT_FALSE(node->IsPlaying());
    // The first key's t(0,0) is added to the quad, which now rests at 90, so x stays at 90 and
    // does not go back to 0.
    node->ShowFirstKey("go");
    EXPECT_NEAR(node->mQuad.corners[0].x, 90.0f, 1e-3f) << "the first key is shown relative to the quad";
    EXPECT_EQ(node->mAlpha, 255);
}

TEST_F(AnimationTest, UnknownNamePlaysNothingAndRateZeroStillSteps) {
    // Dividing by this rate would give an infinite step, and a timer set from it would never run
    // out.
    auto node = AnimatedNode(
        {{"_iAniKey_z", "2"}, {"_iAniRate_z", "0"}, {"_sAniKey_z_1", "t(0,0)"}, {"_sAniKey_z_2", "t(10,0)"}});
    node->PlayAnimation("missing");
    EXPECT_FALSE(node->IsPlaying());
    node->PlayAnimation("z");
    EXPECT_TRUE(std::isfinite(node->mStep));
    // One frame at one frame a second takes about 100 ticks, so 200 are ample.
    for (int i = 0; i < 200; ++i)
        node->Update(0);
    EXPECT_FALSE(node->IsPlaying()) << "a rate of 0 plays at one frame a second";
}

TEST_F(AnimationTest, BlendingEasesCornersAndPaths) {
    sObj node;
    sAnimKey a, b, out;
    // icos(1) on the first key turns easing on for the blend to the second. An even blend would
    // give 25 at a quarter of the way.
    ParseKeyString(a, "t(0,0)icos(1)");
    ParseKeyString(b, "t(100,0)");
    node.InterpolateKeys(a, b, out, 0.25f);
    EXPECT_NEAR(out.translationX, CosineInterpolate(0, 100, 0.25f), 1e-4f);
    EXPECT_LT(out.translationX, 25.0f) << "an eased start";
    // Parsing into the same key again clears the easing flag, since this string has no icos(, and
    // x blends evenly to 25. Alpha goes from 0 to the 255 that b has by default, so a quarter of
    // the way is 63.75.
    ParseKeyString(a, "t(0,0)c(0,0,0,0)");
    node.InterpolateKeys(a, b, out = {}, 0.25f);
    EXPECT_NEAR(out.translationX, 25.0f, 1e-4f);
    EXPECT_NEAR(out.alpha, 63.75f, 1e-4f) << "colour is never eased";

    // v( gives one (x, y) offset for each corner, and each is blended by itself: halfway to (10,
    // 0) is 5 and halfway to (0, 20) is 10. TransformQuad adds the offsets to the corners, so the
    // last corner goes from x = 0 to -2.
    sAnimKey c1, c2, corners;
    ParseKeyString(c1, "v(0,0,0,0,0,0,0,0)");
    ParseKeyString(c2, "v(10,0,0,20,0,0,-4,0)");
    node.InterpolateKeys(c1, c2, corners, 0.5f);
    EXPECT_TRUE(corners.cornerMode);
    EXPECT_FLOAT_EQ(corners.cornerOffsets[0].x, 5.0f);
    EXPECT_FLOAT_EQ(corners.cornerOffsets[1].y, 10.0f);
    FloatQuad quad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
    node.TransformQuad({}, {5, 5}, quad, corners);
    EXPECT_FLOAT_EQ(quad.corners[0].x, 5.0f);
    EXPECT_FLOAT_EQ(quad.corners[3].x, -2.0f);

    // The motion runs from the second point, x = 10, to the next to last, x = 30, so five points
    // give two segments with a length each. The path is taken from the first key; end is a plain
    // default key.
    sAnimKey path, end, along;
    ParseKeyString(path, "in(0,0,10,0,20,0,30,0,40,0)");
    ASSERT_EQ(path.path.points.size(), 5u);
    ASSERT_EQ(path.path.lengths.size(), 2u);
    node.InterpolateKeys(path, end, along, 0.0f);
    EXPECT_NEAR(along.translationX, 10.0f, 1e-3f) << "t = 0 is the second point";
    node.InterpolateKeys(path, end, along, 1.0f);
    EXPECT_NEAR(along.translationX, 30.0f, 1e-3f) << "t = 1 is the next to last point";
    node.InterpolateKeys(path, end, along, 0.5f);
    EXPECT_NEAR(along.translationX, 20.0f, 0.5f);
    // InterpolateKeys reads the node's direction, so the same t = 0 now lies at the other end of
    // the path.
    node.mDirection = -1;
    node.InterpolateKeys(path, end, along, 0.0f);
    EXPECT_NEAR(along.translationX, 30.0f, 1e-3f) << "backward runs the path from its end";
}

TEST_F(AnimationTest, TransformScalesAndRotatesAboutThePivot) {
    sObj node;
    sAnimKey key;
    // Each corner becomes (corner - pivot) * scale + pivot + translation, with the pivot at the
    // centre (5, 5). Corner 0 in x is (0 - 5) * 2 + 5 + 1 = -4, and corner 2 in y is (10 - 5) * 2
    // + 5 = 15.
    ParseKeyString(key, "s(2,2)t(1,0)");
    FloatQuad quad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
    node.TransformQuad({}, {5, 5}, quad, key);
    EXPECT_FLOAT_EQ(quad.corners[0].x, -4.0f);
    EXPECT_FLOAT_EQ(quad.corners[2].y, 15.0f);
    // pp( is an offset from the centre, so the pivot is (5, 5) + (-5, -5) = (0, 0). Parsing again
    // also puts the scale back to 1; otherwise the turned corner would lie 20 away and not 10.
    ParseKeyString(key, "r(90)pp(-5,-5)");
    // TransformQuad changes the quad in place, so the resting corners have to be set again.
    quad = FloatQuad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
    node.TransformQuad({key.pivotX, key.pivotY}, {5, 5}, quad, key);
    // about the top-left corner, a quarter turn counter-clockwise on the screen
    EXPECT_NEAR(quad.corners[1].x, 0.0f, 1e-4f);
    EXPECT_NEAR(quad.corners[1].y, -10.0f, 1e-4f);
}

// The transform against the scale and turn matrices it stands for, bit for bit, on values
// where a shortcut would differ: a -0 from a zero scale, infinities and NaNs in the corners.
TEST_F(AnimationTest, TransformGivesTheMatricesResultBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rotation is in radians here, unlike the degrees of r( in a key string.
    const struct {
        const char* what;
        float scaleX, scaleY, rotation;
        FloatQuad quad;
    } cases[] = {
        {"plain", 2.0f, 0.5f, 0.0f, FloatQuad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}}},
        {"turned", 1.5f, 1.0f, 0.7f, FloatQuad{{{{-3, 2}, {10, 0}, {11, 12}, {0, 10}}}}},
        {"zero and negative scale", 0.0f, -0.0f, 0.0f, FloatQuad{{{{5, 5}, {-2, 7}, {10, -0.0f}, {0, 10}}}}},
        {"zero scale turned", -0.0f, 0.0f, -1.2f, FloatQuad{{{{5, 5}, {6, 5}, {6, 6}, {5, 6}}}}},
        {"infinite corner", 1.0f, 2.0f, 0.0f, FloatQuad{{{{inf, 0}, {10, -inf}, {10, 10}, {0, 10}}}}},
        {"NaN corner turned", 1.0f, 1.0f, 0.3f, FloatQuad{{{{nan, 0}, {10, 0}, {10, nan}, {0, 10}}}}},
    };
    const FloatPoint centre{5, 5};
    const FloatPoint pivotOffset{-0.0f, 0.0f};
    for (const auto& c : cases) {
        sAnimKey key;
        key.scaleX = c.scaleX;
        key.scaleY = c.scaleY;
        key.rotation = c.rotation;
        // Adding -0 leaves a zero's sign as it is, while adding +0 would turn -0 into +0.
        key.translationX = -0.0f;
        key.translationY = 0.25f;
        sObj node;
        FloatQuad moved = c.quad;
        node.TransformQuad(pivotOffset, centre, moved, key);
        AffineMatrix2D scale;
        scale.SetIdentity();
        scale.SetScale(c.scaleX, c.scaleY);
        AffineMatrix2D turn;
        turn.SetIdentity();
        // At rotation 0 no turn is applied, not even an identity matrix: a product such as
        // infinity times 0 is NaN and could spoil an untouched coordinate.
        if (c.rotation != 0.0f)
            turn.SetRotation(c.rotation);
        const FloatPoint pivot{centre.x + pivotOffset.x, centre.y + pivotOffset.y};
        for (std::size_t k = 0; k < 4; ++k) {
            const FloatPoint& corner = c.quad.corners[k];
            FloatPoint p = scale.TransformPoint({corner.x - pivot.x, corner.y - pivot.y});
            if (c.rotation != 0.0f)
                p = turn.TransformPoint(p);
            // The pivot is added back before the translation. Float addition is not associative,
            // so another grouping could differ in the last bit.
            const FloatPoint expected{p.x + pivot.x + key.translationX, p.y + pivot.y + key.translationY};
            // Bit patterns are compared because == takes -0 and +0 as equal and a NaN as unequal
            // to itself.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(moved.corners[k].x), std::bit_cast<std::uint32_t>(expected.x))
                << c.what << ", corner " << k;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(moved.corners[k].y), std::bit_cast<std::uint32_t>(expected.y))
                << c.what << ", corner " << k;
        }
    }
}

// A key's colour becomes the node's whole-number colour truncated toward zero; values no int
// holds clamp to its ends and a NaN gives 0, at the very edges of the range too.
TEST_F(AnimationTest, PosedColourTruncatesAndClampsAtTheIntRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const float inf = std::numeric_limits<float>::infinity();
    // Floats lie 128 apart just below 2^31 and 256 apart just above it. So 2147483392 is the
    // second largest float below 2^31, and -2147483904 is the first one beyond -2^31.
    const struct {
        float value;
        std::int32_t expected;
    } cases[] = {
        {127.9f, 127},
        {-3.7f, -3},
        {-0.0f, 0},
        {2147483520.0f, kMax}, // the largest float below 2^31 already counts as past the end
        {2147483392.0f, 2147483392},
        {2147483648.0f, kMax},
        {-2147483648.0f, kMin},
        {-2147483904.0f, kMin},
        {1e30f, kMax},
        {-1e30f, kMin},
        {inf, kMax},
        {-inf, kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        // Alpha and red take the tested value while green and blue keep ordinary ones, so a clamp
        // that spills over into another colour would show.
        sAnimKey key;
        key.alpha = c.value;
        key.red = c.value;
        key.green = -0.5f;
        key.blue = 255.0f;
        sObj node;
        node.ApplyKey(key);
        EXPECT_EQ(node.mAlpha, c.expected) << c.value;
        EXPECT_EQ(node.mRed, c.expected) << c.value;
        EXPECT_EQ(node.mGreen, 0) << c.value;
        EXPECT_EQ(node.mBlue, 255) << c.value;
    }
}

// The four-at-once conversion gives what the one-by-one rule gives, for colours wholly in range
// (the vector step) and for colours with any one value out of range or a NaN (the rule's way).
TEST(ColourToInt, FourAtOnceMatchOneByOne) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float edges[] = {127.9f,
                           -3.7f,
                           -0.0f,
                           2147483392.0f,
                           -2147483520.0f,
                           2147483520.0f,
                           2147483648.0f,
                           -2147483648.0f,
                           1e30f,
                           -1e30f,
                           inf,
                           -inf,
                           nan};
    const std::array<float, 4> usual = {255.0f, 0.5f, 64.25f, -1.5f};
    for (const float edge : edges) {
        // The edge value visits each of the four places while the others stay ordinary, so a range
        // check that misses one place is caught.
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::array<float, 4> colour = usual;
            colour[lane] = edge;
            EXPECT_EQ(ColoursToInts(colour), ColoursToIntsPlain(colour)) << edge << " in lane " << lane;
        }
    }
    // The loop compares two functions with each other and would miss a mistake they share, so
    // fixed numbers pin the result here. The parentheses around the expected array keep the commas
    // in its braces from splitting the macro's arguments.
    EXPECT_EQ(ColoursToInts({2147483392.0f, -2147483520.0f, -0.0f, 127.9f}),
              (std::array<std::int32_t, 4>{2147483392, -2147483520, 0, 127}));
}

TEST(KeyStrings, ParserRules) {
    struct Case {
        const char* text;
        float scaleX, scaleY, translationX, rotationDegrees, alpha, red;
        bool easing;
        std::size_t pathPoints;
    };
    // The scale is read from the first "s(" in the string, even the one that ends "icos(". So
    // "icos(1)s(2,2)" takes its scale of 1 from the easing mark and the 2 is not used, while
    // "s(2,2)icos(1)" gives both. Degrees are cut to whole numbers, an empty argument keeps the
    // default, and a group without its closing bracket has no effect. A path needs at least four
    // points; an empty number inside it still holds its place.
    const Case cases[] = {
        {"s(2,2)icos(1)", 2, 2, 0, 0, 255, 255, true, 0},
        {"icos(1)s(2,2)", 1, 1, 0, 0, 255, 255, true, 0},
        {"c(128)", 1, 1, 0, 0, 128, 255, false, 0},
        {"r(45)", 1, 1, 0, 45, 255, 255, false, 0},
        {"r(45.5)", 1, 1, 0, 45, 255, 255, false, 0},
        {"t(5)s(,3)", 1, 3, 5, 0, 255, 255, false, 0},
        {"t(7", 1, 1, 0, 0, 255, 255, false, 0},
        {"icos(2)", 2, 1, 0, 0, 255, 255, false, 0}, // the s( at the end of icos(
        {"in(0,0,1,1,2,2)", 1, 1, 0, 0, 255, 255, false, 0},
        {"in(0,0,1,1,2,2,3,3)", 1, 1, 0, 0, 255, 255, false, 4},
        {"in(0,0,1,,2,2,3,3)", 1, 1, 0, 0, 255, 255, false, 4},
        {"c( 10, 20)", 1, 1, 0, 0, 10, 20, false, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new key, because some strings keep values already in the key, as the
        // corner string below does.
        sAnimKey key;
        ParseKeyString(key, c.text);
        EXPECT_FLOAT_EQ(key.scaleX, c.scaleX) << c.text;
        EXPECT_FLOAT_EQ(key.scaleY, c.scaleY) << c.text;
        EXPECT_FLOAT_EQ(key.translationX, c.translationX) << c.text;
        EXPECT_NEAR(key.rotation, c.rotationDegrees * 3.1415927f / 180.0f, 1e-6f) << c.text;
        EXPECT_FLOAT_EQ(key.alpha, c.alpha) << c.text;
        EXPECT_FLOAT_EQ(key.red, c.red) << c.text;
        EXPECT_EQ(key.cosineEasing, c.easing) << c.text;
        EXPECT_EQ(key.path.points.size(), c.pathPoints) << c.text;
    }
    sAnimKey path;
    ParseKeyString(path, "in(0,0,10,0,20,0,30,0)");
    ASSERT_EQ(path.path.lengths.size(), 1u) << "four points make one segment, second to third";
    EXPECT_NEAR(path.path.lengths[0], 10.0f, 0.1f);
    // A v( string sets the corner mode and offsets and leaves the other values alone. Its eight
    // numbers fill four (x, y) pairs, the last y being 8.
    sAnimKey working;
    ParseKeyString(working, "s(3,3)t(5,5)");
    ParseKeyString(working, "v(1,2,3,4,5,6,7,8)");
    EXPECT_TRUE(working.cornerMode);
    EXPECT_FLOAT_EQ(working.scaleX, 3.0f) << "corner keys keep the working key's scale";
    EXPECT_FLOAT_EQ(working.translationY, 5.0f);
    EXPECT_FLOAT_EQ(working.cornerOffsets[3].y, 8.0f);
}

TEST(AnimationFilesTest, FilesLoadInNameOrderAndPropertiesAdjustThem) {
    Orvel::Test::GameDataFolder folder;
    // The later name is written first, so the order in the table must come from the names and not
    // from the order of writing.
    folder.Write("data/animations/show.atxt", "keys=2\nrate=10\ntype=PING_PONG\nkey_1=t(0,0)\nkey_2=t(30,0)\n"
                                              "effBegin=effA\nsound_end=sprS\ntime_wait_rnd=0.5\n");
    folder.Write("data/animations/Blink.atxt", "keys=3\nrate =10\nrate=5\ntime_wait=1.5\nkey_1=c(0)\n");
    folder.Write("data/animations/readme.txt", "not an animation");
    ScanAnimationFiles();
    ASSERT_EQ(gAnimationTable.size(), 2u);
    EXPECT_EQ(gAnimationTable[0].name, "Blink");
    EXPECT_EQ(gAnimationTable[0].rate, 5) << "\"rate \" is another key";
    // time_wait gives a fixed wait, while time_wait_rnd in the other file marks the wait as
    // random.
    EXPECT_FALSE(gAnimationTable[0].randomWait);
    EXPECT_FLOAT_EQ(gAnimationTable[0].waitTime, 1.5f);
    const sAnimation* show = FindAnimationTemplate("show");
    ASSERT_NE(show, nullptr);
    // PING_PONG is stored as type 3, and key_2 as frame 1, one less than its number.
    EXPECT_EQ(show->type, 3);
    EXPECT_EQ(show->keys.size(), 2u);
    EXPECT_EQ(show->keys[1].frame, 1);
    EXPECT_EQ(show->effBeginName, "effA");
    EXPECT_EQ(show->soundEndName, "sprS");
    EXPECT_TRUE(show->randomWait);

    // The value of an _sAniLoad_ property names the template to copy: "show" is asked for twice
    // and "none" has no file. The key and rate properties with the same name then change the
    // node's copy.
    auto node = AnimatedNode({{"_sAniLoad_a", "show"},
                              {"_sAniLoad_b", "show"},
                              {"_sAniLoad_c", "none"},
                              {"_sAniKey_show_2", "t(50,0)"},
                              {"_iAniRate_show", "20"}});
    ASSERT_EQ(node->mAnimations.size(), 1u) << "a name already there is not loaded twice";
    const sAnimation& copy = node->mAnimations[0];
    EXPECT_EQ(copy.rate, 20);
    ASSERT_EQ(copy.keys.size(), 2u);
    EXPECT_FLOAT_EQ(copy.keys[1].translationX, 50.0f) << "the property replaces the file's key of frame 1";
    // The template still holds 30, so the property changed the node's own keys and not the shared
    // ones.
    EXPECT_FLOAT_EQ(FindAnimationTemplate("show")->keys[1].translationX, 30.0f);
    // The table is global; emptying it keeps these templates away from tests that run later.
    gAnimationTable.clear();
}

// An effect node for the link tests: it records what animations ask of it.
class RecordingEffect : public sObj, public sEffectTarget {
public:
    std::vector<std::string> calls;
    // Returning itself here is what lets the linking step accept this node as an effect.
    sEffectTarget* AsEffectTarget() override { return this; }
    void StartEffectAt(const FloatPoint& point) override {
        // x is kept as a whole number, so the centre of the 10 x 10 square reads "at 5".
        calls.push_back("at " + std::to_string(static_cast<int>(point.x)));
    }
    void StartEffectFollowing(const FloatPoint* point) override {
        calls.push_back(point != nullptr ? "follow" : "follow none");
    }
    void StopEffect() override { calls.push_back("stop"); }
};

class SoundNode : public sObj {
public:
    int cues = 0;
    void StartSoundCue() override { ++cues; }
};

TEST(AnimationLinks, OnlyEffectNodesBecomeEffectHooks) {
    sObjList list;
    // The hooks start out as names. LinkAnimationObjects looks them up in the list, so it has to
    // run once the nodes are in the list and before the animation plays.
    list.push_back(AnimatedNode({{"_iAniKey_a", "2"},
                                 {"_iAniRate_a", "100"},
                                 {"_sEffBegin_a", "eff"},
                                 {"_sEffPlayed_a", "plain"},
                                 {"_sEffEnd_a", "eff"},
                                 {"_sSoundBegin_a", "snd"},
                                 {"_sSoundEnd_a", "other"},
                                 {"_sAniKey_a_1", "t(0,0)"},
                                 {"_sAniKey_a_2", "t(1,0)"}}));
    auto effect = std::make_unique<RecordingEffect>();
    effect->mName = "eff";
    // The move hands ownership to the list; the raw pointer stays valid until the list is
    // destroyed.
    RecordingEffect* eff = effect.get();
    list.push_back(std::move(effect));
    auto plain = std::make_unique<sObj>();
    plain->mName = "plain";
    list.push_back(std::move(plain));
    auto sound = std::make_unique<SoundNode>();
    sound->mName = "snd";
    SoundNode* snd = sound.get();
    list.push_back(std::move(sound));
    LinkAnimationObjects(list);
    const sAnimation& animation = list[0]->mAnimations[0];
    EXPECT_EQ(animation.effBegin, eff);
    EXPECT_EQ(animation.effPlayed, nullptr) << "a plain node is no effect";
    EXPECT_EQ(animation.soundBegin, snd);
    EXPECT_EQ(animation.soundEnd, nullptr) << "a name not in the list";
    list[0]->PlayAnimation("a");
    // The begin sound starts inside PlayAnimation, before any tick.
    EXPECT_EQ(snd->cues, 1);
    // One frame at 100 frames a second lasts 0.01 s, so five ticks outlast the run.
    for (int i = 0; i < 5; ++i)
        list[0]->Update(0);
    EXPECT_FALSE(list[0]->IsPlaying());
    EXPECT_EQ(eff->calls, (std::vector<std::string>{"at 5", "at 5"})) << "begin at the centre, end at the saved centre";
    // This comes last because eff, snd and animation all refer to objects the list owns.
    DestroyObjects(list);
}

} // namespace
} // namespace Orvel
