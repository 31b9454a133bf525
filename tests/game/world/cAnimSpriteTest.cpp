/*
 * Checks the sprite that plays clips out of a table and draws the current cel. SetClipTable and
 * Play choose the clip, a cAnimPlayer inside the sprite keeps the place, and the sprite adds its
 * own mirroring and scale to the geometry. Play decides whether a clip goes on or starts again,
 * and a change of table carries the place over. The drawing test follows one cel through the
 * global scene view to its triangles on a recording image.
 */
#include "game/world/cAnimSprite.h"

#include "engine/graphics/Graphics.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/SceneView.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

#include <array>

namespace Orvel::Test {
namespace {

// Two clips over strips of 40-pixel-wide cels: 4 frames in 4 ticks and 8 frames in 8 ticks.
class AnimSpriteTest : public testing::Test {
protected:
    AnimSpriteTest() {
        mFour.mCelRows = 4;
        mEight.mCelRows = 8;
        Setup(mClips[0], mFour, 4);
        Setup(mClips[1], mEight, 8);
        Setup(mOther[0], mEight, 8);
    }
    // Time equals frames, so one step is one frame. The box spans 10 to 30 and the cel 5 to 45 in
    // all three clips, so the expected offsets hold for whichever is playing.
    static void Setup(cAnimClip& clip, RecordingImage& image, std::uint16_t frames) {
        clip.image = &image;
        clip.frames = frames;
        clip.time = frames;
        clip.bbx = 10;
        clip.bbxs = 20;
        clip.bby = 0;
        clip.bbys = 100;
        clip.sprx = 5;
        clip.spry = -100;
    }

    // Declared before the clips, with the sprite last: clips point to images and the sprite to
    // clips, and members are destroyed in reverse order.
    RecordingImage mFour{40, 400};
    RecordingImage mEight{40, 800};
    std::array<cAnimClip, 2> mClips{};
    std::array<cAnimClip, 1> mOther{};
    cAnimSprite mSprite;
};

TEST(DirectionRows, EightDirectionsOnFiveRows) {
    // Directions 5, 6 and 7 reuse rows 3, 2 and 1 mirrored, which is row 8 - d. Rows 0 and 4 have
    // no mirrored twin.
    const DirectionRow expected[8] = {{0, false}, {1, false}, {2, false}, {3, false},
                                      {4, false}, {3, true},  {2, true},  {1, true}};
    for (std::int32_t d = 0; d < 8; ++d) {
        EXPECT_EQ(DirectionToRow(d).row, expected[d].row) << d;
        EXPECT_EQ(DirectionToRow(d).mirrored, expected[d].mirrored) << d;
    }
}

TEST_F(AnimSpriteTest, PlayingTheSameClipGoesOnUnlessForced) {
    EXPECT_EQ(mSprite.GetFlags(), cAnimSprite::kScaleBox);
    mSprite.SetClipTable(mClips);
    mSprite.Play(0, {.loop = true});
    mSprite.Step();
    mSprite.Step();
    ASSERT_EQ(mSprite.GetPlayer().GetFrame(), 2);
    mSprite.Play(0, {.loop = true});
    EXPECT_EQ(mSprite.GetPlayer().GetFrame(), 2) << "same clip, same bits: it goes on";
    mSprite.Play(0, {.loop = true, .force = true});
    EXPECT_EQ(mSprite.GetPlayer().GetFrame(), 0) << "forced with restart";
    mSprite.Step();
    mSprite.Play(0, {.loop = true, .force = true}, ClipStart::KeepPlace);
    EXPECT_EQ(mSprite.GetPlayer().GetFrame(), 1) << "forced without restart keeps the place";
    // KeepPlace does not help here: the missing loop bit makes this a different way of playing,
    // and that restarts without force.
    mSprite.Play(0, {}, ClipStart::KeepPlace);
    EXPECT_EQ(mSprite.GetPlayer().GetFrame(), 0) << "other loop bit: restarted";
    EXPECT_FALSE(mSprite.GetPlayer().HasFlag(cAnimPlayer::kLoop));
    // Another clip of the table.
    mSprite.Play(1, {.loop = true});
    EXPECT_EQ(mSprite.GetClip(), &mClips[1]);
    EXPECT_EQ(mSprite.GetClipIndex(), 1u);
}

TEST_F(AnimSpriteTest, AnotherTableKeepsTheIndexAndTheProportionalPlace) {
    // Only the first clip is offered, so this table and mOther both have one entry and index 0 is
    // valid in each.
    mSprite.SetClipTable(std::span<const cAnimClip>(mClips).first(1));
    mSprite.Play(0, {.loop = true, .force = true});
    mSprite.Step();
    mSprite.Step();
    mSprite.SetClipTable(mOther);
    EXPECT_EQ(mSprite.GetClip(), &mOther[0]);
    EXPECT_EQ(mSprite.GetPlayer().GetFrame(), 4) << "frame 2 of 4 continues at frame 4 of 8";
    EXPECT_TRUE(mSprite.GetPlayer().HasFlag(cAnimPlayer::kLoop));
    mSprite.SetClipTable(mOther);
    EXPECT_EQ(mSprite.GetPlayer().GetFrame(), 4) << "the same table changes nothing";
}

TEST_F(AnimSpriteTest, MirroringSurvivesPlayAndMovesTheDrawOffset) {
    mSprite.SetClipTable(mClips);
    mSprite.Play(0, {.loop = true, .force = true});
    EXPECT_FLOAT_EQ(mSprite.GetGeometry().drawOffset.x, 5.0f);
    mSprite.SetFlipX(true);
    EXPECT_FLOAT_EQ(mSprite.GetGeometry().drawOffset.x, -5.0f) << "10 - (5 + 40 - 30)";
    // The player's own Play clears its mirror bits, so the sprite has to set them again after
    // starting a clip.
    mSprite.Play(1, {.force = true});
    EXPECT_TRUE(mSprite.GetPlayer().HasFlag(cAnimPlayer::kMirrorX)) << "the sprite restores its mirror bit";
    EXPECT_FLOAT_EQ(mSprite.GetGeometry().drawOffset.x, -5.0f);
    mSprite.SetScale(2.0f);
    // The mirrored offset is scaled as a whole: -5 x 2.
    EXPECT_FLOAT_EQ(mSprite.GetGeometry().drawOffset.x, -10.0f);
    EXPECT_FLOAT_EQ(mSprite.GetGeometry().boxSize.x, 40.0f) << "new sprites scale their box";
    mSprite.SetFlipX(false);
    EXPECT_FALSE(mSprite.GetPlayer().HasFlag(cAnimPlayer::kMirrorX));
    EXPECT_FLOAT_EQ(mSprite.GetGeometry().drawOffset.x, 10.0f);
}

// Point i is a box corner plus its own offset, with corners left-top, left-bottom, right-bottom,
// right-top and right-top again: point 2 is (30 + 5, 100 + 6). Mirroring in x gives 40 - x, in y
// 100 - y.
TEST_F(AnimSpriteTest, OutlineMirroredKeepsItsTurn) {
    // Box L 10, T 0, R 30, B 100; distinct offsets per point.
    mClips[0].polygon = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}};
    mSprite.SetClipTable(mClips);
    mSprite.Play(0, {.loop = true, .force = true});
    struct Case {
        bool mirrorX;
        bool mirrorY;
        // One mirror alone would turn the outline the other way round, so the order is reversed as
        // well: in x the points come as 4, 3, 2, 1, 0 and in y as 1, 0, 4, 3, 2. Two mirrors
        // cancel out, so the order runs forward again, from point 2: (35, 106) becomes (5, -6) and
        // comes first.
        std::array<FloatPoint, 5> points;
    };
    const Case cases[] = {
        {false, false, {{{11, 2}, {13, 104}, {35, 106}, {37, 8}, {39, 10}}}},
        {true, false, {{{1, 10}, {3, 8}, {5, 106}, {27, 104}, {29, 2}}}},
        {false, true, {{{13, -4}, {11, 98}, {39, 90}, {37, 92}, {35, -6}}}},
        {true, true, {{{5, -6}, {3, 92}, {1, 90}, {29, 98}, {27, -4}}}},
    };
    for (const Case& c : cases) {
        // The bits are set on the player itself, as the test needs both axes independently.
        mSprite.GetPlayer().SetFlag(cAnimPlayer::kMirrorX, c.mirrorX);
        mSprite.GetPlayer().SetFlag(cAnimPlayer::kMirrorY, c.mirrorY);
        const auto points = mSprite.GetPolygon();
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(points[i].x, c.points[i].x) << c.mirrorX << c.mirrorY << " point " << i;
            EXPECT_FLOAT_EQ(points[i].y, c.points[i].y) << c.mirrorX << c.mirrorY << " point " << i;
        }
    }
}

TEST_F(AnimSpriteTest, DrawPutsTheCurrentCelThroughTheSceneView) {
    RecordingImage screen(1024, 768);
    Graphics graphics(&screen);
    const GameGraphicsScope scope(graphics);
    // The scene view is global, so it is saved here and put back at the end.
    const SceneView saved = gSceneView;
    gSceneView = {};
    gSceneView.scale = 0.5f;
    gSceneView.centreX = 100.0f;
    gSceneView.halfWidth = 512.0f;
    gSceneView.halfHeight = 384.0f;
    const QuadColors white{Color(255, 255, 255, 255), Color(255, 255, 255, 255), Color(255, 255, 255, 255),
                           Color(255, 255, 255, 255)};

    mSprite.Draw({0, 0}, white, 0);
    EXPECT_TRUE(screen.mCalls.empty()) << "no clip: nothing drawn";
    mSprite.SetClipTable(mClips);
    mSprite.Play(0, {.loop = true, .force = true});
    // One step leads to frame 1, so a draw that ignored the current frame would fail the check of
    // mV.
    mSprite.Step();
    mSprite.SetFlipX(true);
    mSprite.Draw({300, 200}, white, 0);
    ASSERT_EQ(screen.mLastTriangles.size(), 6u);
    // Cel from (300 - 5, 200 - 100) to (+40, +100), then (w - 100) x 0.5 + (512, 384).
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mX, (295.0f - 100.0f) * 0.5f + 512.0f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mY, 100.0f * 0.5f + 384.0f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[2].mX, (335.0f - 100.0f) * 0.5f + 512.0f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[2].mY, 200.0f * 0.5f + 384.0f);
    // The left edge takes the texture's right side. Only the texture coordinates are swapped, the
    // corners keep their order.
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mU, 1.0f) << "mirrored";
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mV, 0.25f) << "frame 1 of 4";

    // Cleared so that the next check sees only the draw without an image.
    screen.mCalls.clear();
    // Changed in the table's clip itself, without another Play: the sprite refers to the clip and
    // sees it at once.
    mClips[0].image = nullptr;
    mSprite.Draw({300, 200}, white, 0);
    EXPECT_TRUE(screen.mCalls.empty()) << "no image: nothing drawn";
    gSceneView = saved;
}

} // namespace
} // namespace Orvel::Test
