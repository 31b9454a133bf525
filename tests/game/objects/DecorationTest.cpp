/*
 * Runs the decorative layout nodes (cloud, leaf, water and sky) through updates and compares what
 * they draw, or where their corners go, with values worked out by hand. Drawing goes to a
 * RecordingImage, which keeps each call as text and the vertices of triangle strips, so the tests
 * can read colours, texture coordinates and positions without a real screen. The leaf is judged by
 * its quad alone. Pictures come from the resource table, so a resource is added before the node
 * that is to show it.
 */
#include "game/objects/ObjectMath.h"
#include "game/objects/sObjCloud.h"
#include "game/objects/sObjLeaf.h"
#include "game/objects/sObjSky.h"
#include "game/objects/sObjWater.h"

#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"
#include "tests/game/objects/LayoutFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Orvel {
namespace {

using Test::At;
using Test::Box;
using Test::LayoutFixture;

float Distance(const FloatPoint& a, float x, float y) {
    return std::hypot(a.x - x, a.y - y);
}

TEST_F(LayoutFixture, CloudSlidesItsTextureOneWidthEveryThousandUpdates) {
    AddResource("cloud", "img\\8x8.png", false, 1, 1);
    auto& cloud = Add<sObjCloud>(
        "cloud", Box(0, 0, 64, 32),
        {{"_keyImg", "cloud"}, {"_fXVel", "0.001"}, {"_sModeDraw", "ADD"}, {"_colObj", "255"}, {"_iAlph", "200"}});
    // Each call draws on a fresh screen, so exactly one recorded call is expected however often
    // the lambda runs.
    const auto drawnU = [&] {
        Orvel::Test::RecordingImage screen(64, 64);
        Graphics graphics(&screen);
        graphics.SetColorizeImages(true);
        cloud.Draw(graphics);
        EXPECT_EQ(graphics.GetDrawMode(), 0) << "the draw mode goes back to normal";
        EXPECT_EQ(screen.mCalls.size(), 1u);
        EXPECT_NE(screen.mCalls.at(0).rfind("DrawTriangles3DWrapped ", 0), std::string::npos) << screen.mCalls[0];
        // Alpha 200 is c8, and the colour 255 comes out as ff0000: the low byte of _colObj is red.
        EXPECT_NE(screen.mCalls.at(0).find(" c8ff0000 1 "), std::string::npos) << screen.mCalls[0];
        return screen.mStrips.at(0)[1].mU; // the top-left corner
    };
    EXPECT_FLOAT_EQ(drawnU(), 0.0f);
    cloud.SetVisible(false);
    for (int i = 0; i < 1000; ++i)
        cloud.Update(i);
    cloud.SetVisible(true);
    const float u = drawnU();
    // 1000 updates of 0.001 add up to 1.0; the tolerance takes up the rounding of that many float
    // additions.
    EXPECT_NEAR(u, 1.0f, 1e-3f) << "updates go on while hidden; one image width after 10 s shows the same picture";
    EXPECT_FLOAT_EQ(cloud.mOffsetV, 0.0f);
    EXPECT_TRUE(cloud.mAnimations.empty());
}

TEST_F(LayoutFixture, LeafSwingsOnlyItsFlaggedCornersAboutThePivot) {
    // A swing's size is random, so the fixed seed makes each run repeat the same swings.
    SetRandomSeed(7);
    AddResource("leaf", "img\\8x8.png", false, 1, 1);
    // the stem at (120, 10): the two lower corners swing
    auto& leaf = Add<sObjLeaf>("leaf", Box(100, 10, 40, 60),
                               {{"_keyImg", "leaf"},
                                {"_fAltitudeMax", "0.3"},
                                {"_fVelMax", "0.2"},
                                {"_fCenterX", "120"},
                                {"_fCenterY", "10"},
                                {"_iLeft_down", "1"},
                                {"_iRight_down", "1"},
                                {"_fTimeOne", "2"}});
    // This has to be a copy: the updates below write the swung corners into leaf.mQuad itself.
    const FloatQuad rest = leaf.mQuad;
    leaf.Update(0);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(At(leaf.mQuad.corners[i]), At(rest.corners[i])) << "the first update only starts a swing";
    EXPECT_GT(leaf.mAmplitude, 0.0f);
    EXPECT_LT(leaf.mAmplitude, 0.3f);
    // The step is the share of the greatest swing times _fVelMax: a swing of 0.15 out of 0.3 would
    // step by 0.1, half of 0.2.
    EXPECT_FLOAT_EQ(leaf.mPhaseStep, leaf.mAmplitude * 0.2f / 0.3f) << "a larger swing oscillates faster";
    const float amplitude = leaf.mAmplitude;
    // Corner 2 rests at (140, 70), 20 right of and 60 below the pivot, so its distance is about
    // 63.2 and has to stay so through the turn.
    const float reach = Distance(rest.corners[2], 120, 10);
    float largest = 0.0f;
    for (int tick = 1; tick < 200; ++tick) {
        leaf.Update(tick);
        EXPECT_EQ(At(leaf.mQuad.corners[0]), At(rest.corners[0])) << "unflagged corners stay";
        EXPECT_EQ(At(leaf.mQuad.corners[1]), At(rest.corners[1]));
        EXPECT_NEAR(Distance(leaf.mQuad.corners[2], 120, 10), reach, 1e-3f) << "turned about the pivot";
        // At rest the corner lies at about 1.25 radians and swings by less than 0.3, so neither
        // atan2 result comes near the jump at pi and the plain difference holds.
        const float angle = std::atan2(leaf.mQuad.corners[2].y - 10.0f, leaf.mQuad.corners[2].x - 120.0f) -
                            std::atan2(rest.corners[2].y - 10.0f, rest.corners[2].x - 120.0f);
        // The limit shrinks in a straight line over the 200 updates of a 2 second swing: the full
        // amplitude at tick 1, half of it at tick 101.
        const float fading = amplitude * (1.0f - static_cast<float>(tick - 1) / 200.0f);
        EXPECT_LE(std::fabs(angle), fading + 1e-4f) << "tick " << tick;
        largest = std::max(largest, std::fabs(angle));
    }
    // Without this a leaf that stood still would pass the upper limit above.
    EXPECT_GT(largest, amplitude * 0.5f);
    // the timer's 0.01 steps reach 0 about 2 seconds after the swing began
    int more = 0;
    // A phase of 0 marks a swing that has just been started; the cap of 5 ends the loop if that
    // never comes.
    while (leaf.mPhase != 0.0f && more < 5)
        leaf.Update(200 + more++);
    EXPECT_LE(more, 2) << "a new swing starts after its 2 seconds";
    EXPECT_EQ(leaf.mTimer, leaf.mDuration);
}

TEST_F(LayoutFixture, LeafWithoutFlagsOrSwingNeverMoves) {
    SetRandomSeed(3);
    // Each entry lacks one thing a swing needs: a flagged corner, an amplitude, or a duration
    // above 0.
    const std::vector<std::vector<sProperty>> leaves = {
        {{"_fAltitudeMax", "0.5"}, {"_fVelMax", "0.3"}, {"_fCenterX", "5"}},
        {{"_iLeft_up", "1"}, {"_iRight_up", "1"}, {"_fVelMax", "0.3"}},
        {{"_iLeft_up", "1"}, {"_fAltitudeMax", "0.5"}, {"_fVelMax", "0.3"}, {"_fTimeOne", "0"}},
    };
    for (const auto& properties : leaves) {
        auto& leaf = Add<sObjLeaf>("leaf", Box(0, 0, 20, 30), properties);
        for (int tick = 0; tick < 700; ++tick)
            leaf.Update(tick);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(At(leaf.mQuad.corners[i]), At(Box(0, 0, 20, 30).corners[i])) << properties.front().key;
    }
}

TEST_F(LayoutFixture, WaterShowsAWindowOfItsTextureThroughTheMask) {
    AddResource("mask", "img\\32x16.png", false, 2, 1);
    AddResource("waves", "img\\solid8x8.png", false, 1, 1);
    // The mask has to come first and the texture second, because halves picks them by position.
    const std::vector<sProperty> full = {{"_keyImgMask", "mask"}, {"_keyImgTexture", "waves"}, {"_fXScale", "0.5"},
                                         {"_fYScale", "0.25"},    {"_fXVel", "0.01"},          {"_fYVel", "-0.02"},
                                         {"_iAlph", "128"}};
    const std::vector<std::vector<sProperty>> halves = {{full[0]}, {full[1]}};
    for (const auto& properties : halves) {
        auto& half = Add<sObjWater>("water", Box(0, 0, 10, 10), properties);
        Orvel::Test::RecordingImage screen(64, 64);
        Graphics graphics(&screen);
        half.Draw(graphics);
        EXPECT_TRUE(screen.mCalls.empty()) << "one picture missing: nothing drawn";
        // The half with the texture holds a use of waves, which would keep it loaded at the last
        // check of this test.
        half.ReleaseImages();
    }
    auto& water = Add<sObjWater>("water", Box(5, 6, 100, 100), full);
    water.FitToImage();
    // The mask is 32x16 in two columns, so a cel is 16x16 and the corner moves from (5, 6) to (21,
    // 22).
    EXPECT_EQ(At(water.mQuad.corners[2]), "21,22") << "one cel of the mask";
    for (int i = 0; i < 10; ++i)
        water.Update(i);
    Orvel::Test::RecordingImage screen(64, 64);
    Graphics graphics(&screen);
    graphics.SetColorizeImages(true);
    water.Draw(graphics);
    ASSERT_EQ(screen.mStrips.size(), 1u);
    EXPECT_EQ(screen.mCalls[0].rfind("DrawTriangles3DTwoTextures ", 0), 0u) << screen.mCalls[0];
    EXPECT_NE(screen.mCalls[0].find(" 80ffffff "), std::string::npos) << screen.mCalls[0];
    const auto& strip = screen.mStrips[0];
    // strip order: bottom-left, top-left, bottom-right, top-right
    EXPECT_NEAR(strip[1].mU2, 0.1f, 1e-6f);
    // Ten updates move the window to u 0.1 and v -0.2; the scales 0.5 and 0.25 are its size, so
    // the opposite corner is at 0.6 and 0.05.
    EXPECT_NEAR(strip[1].mV2, -0.2f, 1e-6f);
    EXPECT_NEAR(strip[2].mU2, 0.6f, 1e-6f);
    EXPECT_NEAR(strip[2].mV2, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(strip[2].mU, 1.0f) << "the mask covers the whole quad";
    water.ReleaseImages();
    EXPECT_FALSE(IsResourceLoaded("waves"));
}

TEST_F(LayoutFixture, SkyDrawsAtTheOriginWhereverItsQuadLies) {
    auto& bare = Add<sObjSky>("sky", Box(300, 200, 10, 10), {});
    Orvel::Test::RecordingImage none(64, 64);
    Graphics noneGraphics(&none);
    bare.Draw(noneGraphics);
    EXPECT_TRUE(none.mCalls.empty()) << "no map_sky, nothing drawn";
    AddResource("map_sky", "img\\solid40x30.png", false, 1, 1);
    // The sky above was made before map_sky was in the table, so a new node is made to show it.
    auto& sky = Add<sObjSky>("sky", Box(300, 200, 10, 10), {});
    sky.FitToImage();
    EXPECT_EQ(At(sky.mQuad.corners[2]), "340,230");
    Orvel::Test::RecordingImage screen(64, 64);
    Graphics graphics(&screen);
    graphics.SetColorizeImages(true);
    // A colour left behind by other drawing must not tint the sky: the call below is expected with
    // ffffffff.
    graphics.SetColorARGB(10, 1, 2, 3);
    sky.Draw(graphics);
    ASSERT_EQ(screen.mCalls.size(), 1u);
    EXPECT_EQ(screen.mCalls[0].rfind("DrawImage", 0), 0u) << screen.mCalls[0];
    EXPECT_NE(screen.mCalls[0].find(" 0,0 (0,0,40,30) ffffffff "), std::string::npos) << screen.mCalls[0];
    sky.ReleaseImages();
    EXPECT_FALSE(IsResourceLoaded("map_sky"));
}

} // namespace
} // namespace Orvel
