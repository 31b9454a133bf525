/*
 * Checks the player that moves through an animation clip one tick at a time. The place is a
 * fixed-point number with 1024 units to a frame, so the frame is the position shifted right by 10.
 * SetClip chooses the clip and with it the length and step size, Play sets the flags and the
 * starting place, and Step advances and returns true on the tick that ends a pass. The last test
 * covers the geometry, where mirroring and scaling are applied to the cel and its box.
 */
#include "game/world/cAnimPlayer.h"

#include "game/world/cAnimClip.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvel::Test {
namespace {

// A clip of `frames` cels 40 x 100 lasting `ticks` ticks.
struct TestClip {
    // With 0 frames the picture still gets one row, so only the clip is empty and not the image.
    TestClip(std::uint16_t frames, std::uint16_t ticks) : image(40, 100 * (frames > 0 ? frames : 1)) {
        image.mCelRows = frames > 0 ? frames : 1;
        clip.frames = frames;
        clip.time = ticks;
        // Points into this same object, so a TestClip must not be copied or moved and has to
        // outlive the player's use of it.
        clip.image = &image;
    }
    RecordingImage image;
    cAnimClip clip;
};

TEST(AnimPlayer, ANewPlayerIsStoppedAndReportsNothingPlaying) {
    cAnimPlayer player;
    EXPECT_EQ(player.GetClip(), nullptr);
    EXPECT_EQ(player.GetFlags(), 0);
    EXPECT_FLOAT_EQ(player.GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(player.GetDurationFactor(), 1.0f);
    EXPECT_TRUE(player.Step());
    EXPECT_EQ(player.GetLoopCount(), 0);
    // A clip without image plays nothing and never counts.
    TestClip noImage(4, 4);
    noImage.clip.image = nullptr;
    player.SetClip(&noImage.clip, 0, true);
    player.Play({.loop = true}, 0);
    // Step reports an end here but the loop count stays 0, unlike for a clip that has an image and
    // cannot move, where the count rises on each tick.
    EXPECT_TRUE(player.Step());
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.GetLoopCount(), 0);
}

// Forward, 3072 + 1024 reaches the length of 4096: a loop wraps to 0, a single pass stops at 4095,
// the last unit of frame 3. Backward, 1023 - 1024 gives -1: a loop wraps to 4095, a single pass
// stops at 0.
TEST(AnimPlayer, FourModesTickByTick) {
    struct Case {
        const char* name;
        bool loop;
        bool backward;
        std::int32_t start;
        std::vector<std::int32_t> positions; // after each step
        std::vector<bool> results;
        // A finished single pass ends again on each further step, so five steps count 2 there and
        // 1 for a loop.
        std::int32_t loops;
    };
    // 4 frames in 4 ticks: one frame (1024) per tick.
    const Case cases[] = {
        {"forward loop", true, false, 0, {1024, 2048, 3072, 0, 1024}, {false, false, false, true, false}, 1},
        {"forward once", false, false, 0, {1024, 2048, 3072, 4095, 4095}, {false, false, false, true, true}, 2},
        {"backward loop", true, true, 4095, {3071, 2047, 1023, 4095, 3071}, {false, false, false, true, false}, 1},
        {"backward once", false, true, 4095, {3071, 2047, 1023, 0, 0}, {false, false, false, true, true}, 2},
    };
    for (const Case& c : cases) {
        TestClip test(4, 4);
        cAnimPlayer player;
        player.SetClip(&test.clip, 0, true);
        EXPECT_EQ(player.GetLength(), 4096);
        EXPECT_EQ(player.GetStepSize(), 1024);
        player.Play({.loop = c.loop, .backward = c.backward}, 0);
        EXPECT_EQ(player.GetPosition(), c.start) << c.name;
        EXPECT_EQ(player.GetFrame(), c.start >> 10) << c.name;
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(player.Step(), c.results[i]) << c.name << " step " << i;
            EXPECT_EQ(player.GetPosition(), c.positions[i]) << c.name << " step " << i;
        }
        EXPECT_EQ(player.GetLoopCount(), c.loops) << c.name;
        EXPECT_TRUE(player.HasFlag(cAnimPlayer::kPlaying)) << "a single pass stays playing";
    }
}

TEST(AnimPlayer, ReverseClipsPlayBackwardAndPlayReplacesTheMirrorBits) {
    TestClip test(4, 8);
    test.clip.reverse = 1;
    cAnimPlayer player;
    player.SetClip(&test.clip, 0, true);
    player.SetFlag(cAnimPlayer::kMirrorX, true);
    player.Play({}, 1);
    // The exact comparison shows that Play drops the mirror bit set just before, and that a
    // reverse clip gets the backward bit without being asked.
    EXPECT_EQ(player.GetFlags(), cAnimPlayer::kPlaying | cAnimPlayer::kBackward);
    // Backward play counts the start frame from the end: one frame in from 4095 is 3071, in frame
    // 2.
    EXPECT_EQ(player.GetPosition(), 4096 - 1024 - 1);
    EXPECT_EQ(player.GetStepSize(), 512);
    // A start frame shortens the clip.
    player.SetClip(&test.clip, 2, true);
    // Two of the four frames remain: 2 x 1024.
    EXPECT_EQ(player.GetLength(), 2048);
}

// A step size of 0 must neither divide by zero nor hang a caller waiting for the end, so each tick
// counts as a finished pass, looped or not.
TEST(AnimPlayer, ClipsThatCannotMoveEndTheirPassEveryTick) {
    struct Case {
        const char* name;
        std::uint16_t frames;
        std::uint16_t ticks;
        float durationFactor;
        bool loop;
    };
    const Case cases[] = {
        {"time 0", 4, 0, 1.0f, false},
        {"time 0 looped", 4, 0, 1.0f, true},
        {"ticks rounded to 0", 4, 2, 0.2f, false},
        {"no frames", 0, 40, 1.0f, true},
    };
    for (const Case& c : cases) {
        TestClip test(c.frames, c.ticks);
        cAnimPlayer player;
        // Set before SetClip, so that the clip is measured with it: 2 ticks x 0.2 is 0.4, which
        // rounds to 0 ticks.
        player.SetDurationFactor(c.durationFactor);
        player.SetClip(&test.clip, 0, true);
        EXPECT_EQ(player.GetStepSize(), 0) << c.name;
        player.Play({.loop = c.loop}, 0);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(player.Step()) << c.name;
            EXPECT_TRUE(player.PassEnded()) << c.name;
            EXPECT_EQ(player.GetLoopCount(), i) << c.name;
            EXPECT_EQ(player.GetFrame(), 0) << c.name << ": the start frame stays";
        }
    }
}

TEST(AnimPlayer, SetClipCarriesThePlaceInProportion) {
    TestClip four(4, 4);
    TestClip eight(8, 8);
    TestClip none(0, 4);
    cAnimPlayer player;
    player.SetClip(&four.clip, 0, true);
    player.Play({.loop = true}, 0);
    player.Step();
    player.Step();
    ASSERT_EQ(player.GetFrame(), 2);
    // Position 2048 of 4096 becomes 4096 of 8192. Without the reset the place is scaled to the new
    // length.
    player.SetClip(&eight.clip, 0, false);
    EXPECT_EQ(player.GetFrame(), 4) << "frame 2 of 4 continues at frame 4 of 8";
    // Reset keeps the place as it is but restarts the counts.
    player.Step();
    player.Step();
    player.Step();
    player.Step();
    // Four steps of 1024 go from 4096 to 8192, the end, and wrap to 0. Play was not called again,
    // so the loop flag has survived the change of clip.
    ASSERT_EQ(player.GetLoopCount(), 1);
    player.SetClip(&four.clip, 0, true);
    EXPECT_EQ(player.GetLoopCount(), 0);
    EXPECT_EQ(player.GetPosition(), 0);
    player.Step();
    // From a clip of no frames there is nothing to carry: the place starts over.
    player.SetClip(&none.clip, 0, true);
    // With the reset the place is kept unscaled, even though this clip has no length.
    ASSERT_EQ(player.GetPosition(), 1024);
    player.SetClip(&eight.clip, 0, false);
    EXPECT_EQ(player.GetPosition(), 0);
    // The duration factor stretches the clip.
    player.SetDurationFactor(2.0f);
    player.SetClip(&eight.clip, 0, true);
    // 8192 units over 8 x 2 ticks.
    EXPECT_EQ(player.GetStepSize(), 512);
}

// The box spans 10 to 30 across and 20 to 80 down, the cel 5 to 45 and -80 to 20. Mirroring turns
// the cel's overhang on one side of the box into the same overhang on the other.
TEST(AnimPlayer, GeometryMirrorsTheCelAboutTheBoxAndScales) {
    TestClip test(4, 4); // cel 40 x 100
    test.clip.bbx = 10;
    test.clip.bbxs = 20;
    test.clip.sprx = 5;
    test.clip.bby = 20;
    test.clip.bbys = 60;
    test.clip.spry = -80;
    test.clip.flipDy = 3;
    cAnimPlayer player;
    player.SetClip(&test.clip, 0, true);
    cClipGeometry g;
    player.GetGeometry(g, true);
    EXPECT_FLOAT_EQ(g.drawOffset.x, 5.0f);
    EXPECT_FLOAT_EQ(g.drawOffset.y, -80.0f);
    EXPECT_FLOAT_EQ(g.celSize.x, 40.0f);
    EXPECT_FLOAT_EQ(g.celSize.y, 100.0f);
    player.SetFlag(cAnimPlayer::kMirrorX, true);
    player.SetFlag(cAnimPlayer::kMirrorY, true);
    player.GetGeometry(g, true);
    EXPECT_FLOAT_EQ(g.drawOffset.x, -5.0f) << "10 - (45 - 30)";
    // Comes to 83. The 3 of flipDy is added only when mirrored vertically: the unmirrored offset
    // above is plain -80.
    EXPECT_FLOAT_EQ(g.drawOffset.y, 20.0f - (-80.0f + 100.0f - 80.0f) + 3.0f);
    player.SetScale(2.0f, 0.5f);
    player.GetGeometry(g, false);
    EXPECT_FLOAT_EQ(g.drawOffset.x, -10.0f);
    EXPECT_FLOAT_EQ(g.celSize.y, 50.0f);
    EXPECT_FLOAT_EQ(g.boxSize.x, 20.0f) << "the box keeps its size without the box-scale flag";
    player.GetGeometry(g, true);
    EXPECT_FLOAT_EQ(g.boxSize.x, 40.0f);
    EXPECT_FLOAT_EQ(g.boxOrigin.y, 10.0f);
}

} // namespace
} // namespace Orvel::Test
