/*
 * Checks how Graphics turns drawing requests into calls on its destination image: translation,
 * clipping, colour, the state stack, transforms, cels and nine-slice boxes. The destination is a
 * RecordingImage whose mCalls log holds one line of text per call, and the tests compare those
 * lines exactly. A typical test sets state on mGraphics, draws, then uses Take() to collect the
 * log and empty it. State set on mGraphics carries on through the rest of a test body, so the
 * order of statements matters there, while gtest builds a fresh fixture for the next test.
 */
#include "engine/graphics/Graphics.h"

#include "engine/common/LazyTransform.h"
#include "engine/common/Matrix3x3.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

using Test::RecordingImage;
using Calls = std::vector<std::string>;

// mScreen must stay declared before mGraphics: members are initialised in declaration order, and
// the Graphics constructor derives its first clip, (0,0,100,100), from the image it receives.
class GraphicsTest : public ::testing::Test {
protected:
    RecordingImage mScreen{100, 100};
    RecordingImage mSprite{10, 10};
    Graphics mGraphics{&mScreen};

    void SetUp() override { mSprite.mName = "sprite"; }
    // Swapping in an empty list means the next check sees just the calls made since this one;
    // otherwise earlier draws would show up in later expectations.
    Calls Take() { return std::exchange(mScreen.mCalls, {}); }
};

TEST_F(GraphicsTest, DefaultsAndDummyDestination) {
    EXPECT_EQ(RecordingImage::Text(mGraphics.mClipRect), "(0,0,100,100)");
    EXPECT_EQ(mGraphics.mColor, Color(0, 0, 0, 255));
    EXPECT_EQ(mGraphics.mDrawMode, 0);
    EXPECT_TRUE(mGraphics.mWriteColorCodes);
    // A null destination is replaced by the shared gDummyImage, so mDestImage can still be
    // dereferenced, and the clip starts out empty.
    const Graphics measuring(nullptr);
    EXPECT_EQ(measuring.mDestImage, &gDummyImage);
    EXPECT_EQ(RecordingImage::Text(measuring.mClipRect), "(0,0,0,0)");
}

// Truncation and flooring differ for negative offsets. With -0.5 the rectangle stays at 0 and
// keeps its width of 4, where flooring would move it to -1 and leave 3. With -1.5 it starts at -1,
// and the clip at 0 cuts the width to 3.
TEST_F(GraphicsTest, FillPlacementTruncatesTowardZero) {
    struct Case {
        float transX;
        const char* expected;
    };
    const Case cases[] = {
        {-0.5f, "FillRect (0,0,4,4) ff000000 0"},
        {0.75f, "FillRect (0,0,4,4) ff000000 0"},
        {-1.5f, "FillRect (0,0,3,4) ff000000 0"},
        {2.9f, "FillRect (2,0,4,4) ff000000 0"},
    };
    for (const Case& c : cases) {
        mGraphics.mTransX = c.transX;
        mGraphics.FillRect(0, 0, 4, 4);
        EXPECT_EQ(Take(), Calls{c.expected}) << c.transX;
    }
}

// Zero alpha stops fills and outlines before they reach the image, in draw mode 0 as well as 1,
// even though the red, green and blue parts are at full strength.
TEST_F(GraphicsTest, TransparentColourFillsNothing) {
    mGraphics.SetColor(Color(255, 255, 255, 0));
    for (const std::int32_t mode : {0, 1}) {
        mGraphics.SetDrawMode(mode);
        mGraphics.FillRect(0, 0, 5, 5);
        mGraphics.DrawRect(0, 0, 5, 5);
    }
    EXPECT_TRUE(Take().empty());
    // An empty intersection still reaches the image.
    mGraphics.SetColorARGB(255, 1, 2, 3);
    // x = 200 lies beyond the 100 pixel wide screen, so the clipped rectangle collapses to
    // (0,0,0,0). The trailing 1 in the expected line is the draw mode left over from the loop
    // above.
    mGraphics.FillRect(200, 0, 5, 5);
    EXPECT_EQ(Take(), Calls{"FillRect (0,0,0,0) ff010203 1"});
}

// DrawRect(0, 0, 9, 9) touches pixels 0 to 9 in both directions, so it needs a 10 by 10 clip. When
// it fits, one outline call is enough; when it does not, the four sides are sent as separately
// clipped fills.
TEST_F(GraphicsTest, DrawRectOutlineOrFourFills) {
    mGraphics.SetClipRect(0, 0, 10, 10);
    mGraphics.DrawRect(0, 0, 9, 9);
    EXPECT_EQ(Take(), Calls{"DrawRectOutline (0,0,9,9) ff000000 0"});
    // With a 5 by 5 clip, the top side shrinks from 10 to 5 pixels and the left side, which starts
    // at y = 1 below the top one, keeps 4 rows. The sides at 9 fall outside and become empty
    // fills.
    mGraphics.SetClipRect(0, 0, 5, 5);
    mGraphics.DrawRect(0, 0, 9, 9);
    EXPECT_EQ(Take(), (Calls{"FillRect (0,0,5,1) ff000000 0", "FillRect (0,0,0,0) ff000000 0",
                             "FillRect (0,1,1,4) ff000000 0", "FillRect (0,0,0,0) ff000000 0"}));
}

// Whole-pixel draws carry no clip rectangle to the image. The source rectangle is trimmed instead,
// and the destination moves by the amount cut off at the left: x = -3 becomes 0 with source x = 3
// and width 7. A source reaching outside the image is refused outright, not trimmed.
TEST_F(GraphicsTest, WholePixelImageDrawsClipTheSource) {
    struct Case {
        const char* name;
        std::int32_t x, y;
        Rect source;
        bool region;
        bool mirror;
        std::vector<std::string> expected;
    };
    // Mirroring swaps the side of the source that is lost. At x = 95 five columns are visible, and
    // they show the right half of the sprite, hence source x = 5. At x = -4 the four hidden
    // columns are the sprite's last ones, so the source stays at 0 with width 6.
    const Case cases[] = {
        {"plain, cut on the left", -3, 2, Rect(), false, false, {"DrawImage sprite 0,2 (3,0,7,10) ffffffff 0"}},
        {"region, cut at the bottom",
         5,
         95,
         Rect(2, 1, 6, 8),
         true,
         false,
         {"DrawImage sprite 5,95 (2,1,6,5) ffffffff 0"}},
        {"mirror, cut on the right",
         95,
         0,
         Rect(0, 0, 10, 10),
         true,
         true,
         {"DrawImageMirrored sprite 95,0 (5,0,5,10) ffffffff 0"}},
        {"mirror, cut on the left",
         -4,
         0,
         Rect(0, 0, 10, 10),
         true,
         true,
         {"DrawImageMirrored sprite 0,0 (0,0,6,10) ffffffff 0"}},
        {"source one pixel too wide", 0, 0, Rect(0, 0, 11, 10), true, false, {}},
        {"source one pixel too high", 0, 0, Rect(0, 1, 10, 10), true, true, {}},
        {"source left of the image", 0, 0, Rect(-1, 0, 5, 5), true, false, {}},
        {"source above the image", 0, 0, Rect(0, -2, 5, 5), true, true, {}},
        {"outside the clip", 100, 0, Rect(0, 0, 10, 10), true, false, {}},
    };
    for (const Case& c : cases) {
        if (!c.region) {
            mGraphics.DrawImage(&mSprite, c.x, c.y);
        } else {
            mGraphics.DrawImageMirrorRegion(&mSprite, c.x, c.y, c.source, c.mirror);
        }
        EXPECT_EQ(Take(), c.expected) << c.name;
    }
}

// The current colour tints an image only after SetColorizeImages(true); before that the image is
// drawn with white. The draw mode is passed on in both cases. The colour is logged with alpha
// first, so (10, 20, 30, 40) reads 280a141e.
TEST_F(GraphicsTest, ImageColourAndDrawModeArePassed) {
    mGraphics.SetColor(Color(10, 20, 30, 40));
    mGraphics.SetDrawMode(1);
    mGraphics.DrawImage(&mSprite, 0, 0);
    mGraphics.SetColorizeImages(true);
    mGraphics.DrawImage(&mSprite, 0, 0);
    EXPECT_EQ(Take(),
              (Calls{"DrawImage sprite 0,0 (0,0,10,10) ffffffff 1", "DrawImage sprite 0,0 (0,0,10,10) 280a141e 1"}));
}

// SetClipRect takes translated coordinates and intersects with the clip already in force, so a
// clip can be widened again only by PopState or ClearClipRect.
TEST_F(GraphicsTest, ClipOnlyShrinksUntilClearedOrPopped) {
    mGraphics.Translate(5, 5);
    mGraphics.PushState();
    mGraphics.SetClipRect(0, 0, 10, 10);
    EXPECT_EQ(RecordingImage::Text(mGraphics.mClipRect), "(5,5,10,10)");
    // After translation this is (25,25,10,10), which does not meet (5,5,10,10). The result is the
    // empty clip, under which image draws make no call at all.
    mGraphics.SetClipRect(20, 20, 10, 10);
    EXPECT_EQ(RecordingImage::Text(mGraphics.mClipRect), "(0,0,0,0)");
    mGraphics.DrawImage(&mSprite, 0, 0);
    mGraphics.DrawImageCelRC(&mSprite, 0, 0, 0, 0);
    EXPECT_TRUE(Take().empty());
    // This brings back the full clip saved by PushState. The translation of 5,5 was set before the
    // push, so it survives and the sprite lands at 5,5.
    mGraphics.PopState();
    mGraphics.DrawImage(&mSprite, 0, 0);
    EXPECT_EQ(Take(), Calls{"DrawImage sprite 5,5 (0,0,10,10) ffffffff 0"});
    mGraphics.SetClipRect(50, 50, 1, 1);
    mGraphics.ClearClipRect();
    EXPECT_EQ(RecordingImage::Text(mGraphics.mClipRect), "(0,0,100,100)");
}

TEST_F(GraphicsTest, StateStack) {
    RecordingImage other(20, 20);
    // Popping an empty stack must leave the current state alone.
    mGraphics.PopState();
    EXPECT_EQ(mGraphics.mDestImage, &mScreen);
    mGraphics.SetColor(Color(1, 2, 3));
    mGraphics.PushState();
    // The destination belongs to the saved state too, so the outer PopState has to switch drawing
    // back to mScreen, while the inner one must keep the other image.
    mGraphics.mDestImage = &other;
    mGraphics.Translate(3, 4);
    mGraphics.SetColor(Color(9, 9, 9));
    mGraphics.PushState();
    mGraphics.SetDrawMode(1);
    mGraphics.SetFastStretch(true);
    mGraphics.PopState();
    EXPECT_EQ(mGraphics.mDrawMode, 0);
    EXPECT_FALSE(mGraphics.mFastStretch);
    EXPECT_EQ(mGraphics.mDestImage, &other);
    mGraphics.PopState();
    EXPECT_EQ(mGraphics.mDestImage, &mScreen);
    EXPECT_EQ(mGraphics.mTransX, 0.0f);
    EXPECT_EQ(mGraphics.mColor, Color(1, 2, 3));
    EXPECT_TRUE(mGraphics.mStateStack.empty());

    // Pushing first gives the original a non-empty stack, which shows that the copy takes over the
    // current state but not the saved ones.
    mGraphics.PushState();
    const std::unique_ptr<Graphics> copy = mGraphics.CreateCopy();
    EXPECT_TRUE(copy->mStateStack.empty());
    EXPECT_EQ(copy->mColor, Color(1, 2, 3));
}

// Unlike whole-pixel draws, these calls keep their full source and destination and hand the clip
// to the image. The translation of 2,3 shifts both the clip and the positions, so 1,1 becomes 3,4,
// but not the rotation centre, which is relative to the image.
TEST_F(GraphicsTest, StretchedFloatRotatedAndMatrixDrawsPassTheClip) {
    mGraphics.Translate(2, 3);
    mGraphics.SetClipRect(0, 0, 50, 50);
    // With both settings on, the stretched draws report fast, whereas the matrix and triangle
    // draws report smooth: fast stretching takes precedence for the former and has no effect on
    // the latter.
    mGraphics.SetFastStretch(true);
    mGraphics.SetLinearBlend(true);
    const Rect source(1, 1, 4, 4);
    mGraphics.DrawImageStretched(&mSprite, 1, 1, 20, 30);
    mGraphics.DrawImageMirrorStretched(&mSprite, Rect(0, 0, 5, 5), source, true);
    mGraphics.DrawImageMirrorStretched(&mSprite, Rect(0, 0, 5, 5), source, false);
    mGraphics.DrawImageRegionF(&mSprite, 0.25f, 0.5f, source);
    mGraphics.DrawImageRotated(&mSprite, 1, 1, 0.5, 5, 6);
    mGraphics.DrawImageMatrix(&mSprite, Matrix3x3(), 1.5f, 2.5f);
    const RasterVertex triangle[3] = {};
    // The vertices are not moved by Graphics; the translation goes along as a separate offset of
    // 2,3.
    mGraphics.DrawTrianglesTex(&mSprite, triangle, 1);
    EXPECT_EQ(Take(), (Calls{"DrawImageStretched sprite (3,4,20,30) (0,0,10,10) clip (2,3,50,50) ffffffff 0 fast",
                             "DrawImageStretchedMirrored sprite (2,3,5,5) (1,1,4,4) clip (2,3,50,50) ffffffff 0 fast",
                             "DrawImageStretched sprite (2,3,5,5) (1,1,4,4) clip (2,3,50,50) ffffffff 0 fast",
                             "DrawImageAtFloat sprite 2.25,3.5 (1,1,4,4) clip (2,3,50,50) ffffffff 0",
                             "DrawImageRotated sprite 3,4 (0,0,10,10) clip (2,3,50,50) ffffffff 0 angle 0.5 centre 5,6",
                             "DrawImageTransformed sprite 3.5,5.5 (0,0,10,10) clip (2,3,50,50) ffffffff 0 smooth",
                             "DrawTexturedTriangles sprite 1 clip (2,3,50,50) ffffffff 0 offset 2,3 smooth"}));
}

// A transform is reduced to the simplest image call that can express it, and the general matrix
// call remains for the rest. The given position is the centre of the sprite: with integer
// placement its corner lands at 20 - 5 = 15. The sub-pixel variant lands half a pixel further on,
// so a shift of 3 gives 18.5 instead of 18.
TEST_F(GraphicsTest, TransformDrivenPlacement) {
    struct Case {
        const char* name;
        void (*build)(LazyTransform&);
        bool subPixel;
        const char* expected;
    };
    const Case cases[] = {
        {"translation only", [](LazyTransform& t) { t.Translate(3, 4); }, false,
         "DrawImage sprite 18,19 (0,0,10,10) ffffffff 0"},
        {"translation only, sub-pixel", [](LazyTransform& t) { t.Translate(3, 4); }, true,
         "DrawImageAtFloat sprite 18.5,19.5 (0,0,10,10) clip (0,0,100,100) ffffffff 0"},
        {"mirror", [](LazyTransform& t) { t.Scale(-1, 1); }, false,
         "DrawImageMirrored sprite 15,15 (0,0,10,10) ffffffff 0"},
        {"double size", [](LazyTransform& t) { t.Scale(2, 2); }, false,
         "DrawImageStretched sprite (10,10,20,20) (0,0,10,10) clip (0,0,100,100) ffffffff 0 smooth"},
        {"double size moved after",
         [](LazyTransform& t) {
             // A shift made after scaling is not scaled itself, so the corner moves from 10 to 15
             // and a plain stretch still suffices. The general matrix case has the order reversed,
             // and its shift gets doubled.
             t.Scale(2, 2);
             t.Translate(5, 0);
         },
         false, "DrawImageStretched sprite (15,10,20,20) (0,0,10,10) clip (0,0,100,100) ffffffff 0 smooth"},
        {"rotation", [](LazyTransform& t) { t.Rotate(0.5f); }, false,
         "DrawImageRotated sprite 15,15 (0,0,10,10) clip (0,0,100,100) ffffffff 0 angle 0.5 centre 5,5"},
        {"rotation about a moved centre, sub-pixel",
         [](LazyTransform& t) {
             // Moving before rotating shifts the corner left by 1 and the centre inside the image
             // right by 1, so the pivot keeps its place on screen: 14.5 + 6 equals 15.5 + 5.
             t.Translate(-1, 0);
             t.Rotate(0.5f);
         },
         true, "DrawImageRotated sprite 14.5,15.5 (0,0,10,10) clip (0,0,100,100) ffffffff 0 angle 0.5 centre 6,5"},
        {"general matrix",
         [](LazyTransform& t) {
             t.Translate(1, 0);
             t.Scale(2, 2);
         },
         false, "DrawImageTransformed sprite 20,20 (0,0,10,10) clip (0,0,100,100) ffffffff 0 nearest"},
    };
    for (const Case& c : cases) {
        LazyTransform transform;
        c.build(transform);
        if (c.subPixel) {
            mGraphics.DrawImageTransformF(&mSprite, transform, 20, 20);
        } else {
            mGraphics.DrawImageTransform(&mSprite, transform, 20, 20);
        }
        EXPECT_EQ(Take(), Calls{c.expected}) << c.name;
    }
}

// The 40 by 20 sheet has 4 columns and 2 rows of 10 by 10 cels. A single index counts along the
// rows, so cel 5 is column 1, row 1, and cel 8 is already past the end. Where two indices are
// given, the column comes first. Of the nine draws, five name a cel outside the grid and leave no
// call.
TEST_F(GraphicsTest, CelsOutsideTheGridDrawNothing) {
    RecordingImage sheet(40, 20);
    sheet.mName = "sheet";
    sheet.mCelColumns = 4;
    sheet.mCelRows = 2;
    mGraphics.DrawImageCel(&sheet, 0, 0, 5);
    mGraphics.DrawImageCel(&sheet, 0, 0, 8);
    mGraphics.DrawImageCelRC(&sheet, 0, 0, 0, 2);
    mGraphics.DrawImageCelRC(&sheet, 0, 0, -1, 0);
    mGraphics.DrawImageCelF(&sheet, 1.5f, 2.5f, 3, 1, false);
    // A mirrored cel is drawn at whole pixels, so 1.5,2.5 becomes 1,2, while the unmirrored draw
    // above keeps its fraction.
    mGraphics.DrawImageCelF(&sheet, 1.5f, 2.5f, 3, 1, true);
    mGraphics.DrawImageCelF(&sheet, 1.5f, 2.5f, 4, 1, true);
    mGraphics.DrawImageCelRotated(&sheet, 1.0f, 2.0f, 1, 0, 0.25, 3, 4);
    mGraphics.DrawImageCelTransform(&sheet, 10, 10, 2, 2, LazyTransform());
    EXPECT_EQ(Take(),
              (Calls{"DrawImage sheet 0,0 (10,10,10,10) ffffffff 0",
                     "DrawImageAtFloat sheet 1.5,2.5 (30,10,10,10) clip (0,0,100,100) ffffffff 0",
                     "DrawImageMirrored sheet 1,2 (30,10,10,10) ffffffff 0",
                     "DrawImageRotated sheet 1,2 (10,0,10,10) clip (0,0,100,100) ffffffff 0 angle 0.25 centre 3,4"}));
}

TEST_F(GraphicsTest, NineSliceBoxTilesEdgesAndCentre) {
    RecordingImage frame(30, 30);
    frame.mName = "frame";
    mGraphics.DrawImageBox(Rect(0, 0, 95, 50), &frame);
    const Calls calls = Take();
    // The 30 by 30 frame splits into 10 by 10 pieces. Between the corners, 75 pixels across need 8
    // tiles and 30 pixels down need 3. That makes 4 corners, 2 * 8 for top and bottom, 2 * 3 for
    // the sides and 8 * 3 for the centre.
    ASSERT_EQ(calls.size(), 4u + 16u + 6u + 24u);
    EXPECT_EQ(
        Calls(calls.begin(), calls.begin() + 4),
        (Calls{"DrawImage frame 0,0 (0,0,10,10) ffffffff 0", "DrawImage frame 85,0 (20,0,10,10) ffffffff 0",
               "DrawImage frame 0,40 (0,20,10,10) ffffffff 0", "DrawImage frame 85,40 (20,20,10,10) ffffffff 0"}));
    // Top and bottom tiles alternate, so even indices from 4 to 18 belong to the top edge and odd
    // ones from 5 to 19 to the bottom edge.
    EXPECT_EQ(calls[4], "DrawImage frame 10,0 (10,0,10,10) ffffffff 0");
    EXPECT_EQ(calls[5], "DrawImage frame 10,40 (10,20,10,10) ffffffff 0");
    // The eighth top tile at x = 80 is cut at 85 by the edge clip.
    EXPECT_EQ(calls[18], "DrawImage frame 80,0 (10,0,5,10) ffffffff 0");
    EXPECT_EQ(calls[19], "DrawImage frame 80,40 (10,20,5,10) ffffffff 0");
    EXPECT_EQ(
        Calls(calls.begin() + 20, calls.begin() + 26),
        (Calls{"DrawImage frame 0,10 (0,10,10,10) ffffffff 0", "DrawImage frame 85,10 (20,10,10,10) ffffffff 0",
               "DrawImage frame 0,20 (0,10,10,10) ffffffff 0", "DrawImage frame 85,20 (20,10,10,10) ffffffff 0",
               "DrawImage frame 0,30 (0,10,10,10) ffffffff 0", "DrawImage frame 85,30 (20,10,10,10) ffffffff 0"}));
    EXPECT_EQ(calls[26], "DrawImage frame 10,10 (10,10,10,10) ffffffff 0");
    // The last centre tile starts at 80 and is cut at 85, just like the edge tiles above and below
    // it.
    EXPECT_EQ(calls.back(), "DrawImage frame 80,30 (10,10,5,10) ffffffff 0");

    // Two pixels wide: corners of width 0 draw nothing, the middle is 2 wide.
    RecordingImage thin(2, 30);
    thin.mName = "thin";
    mGraphics.DrawImageBox(Rect(0, 0, 4, 30), &thin);
    const Calls thinCalls = Take();
    ASSERT_FALSE(thinCalls.empty());
    EXPECT_EQ(thinCalls[0], "DrawImage thin 0,0 (0,0,2,10) ffffffff 0");
    // A source without area draws nothing.
    mGraphics.DrawImageBoxRegion(Rect(0, 0, 0, 30), Rect(0, 0, 50, 50), &frame);
    EXPECT_TRUE(Take().empty());
}

} // namespace
} // namespace Orvel::Test
