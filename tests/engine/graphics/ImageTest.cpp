/*
 * Checks the base image's cel layout, its fallback drawing and its copying, then the step tables
 * and pass length that CelAnimation works out. The image tests read results from public fields or
 * from subclasses that record calls, so no real drawing surface is needed. The animation tests
 * fill in the public fields first and then call SetUp, which derives the frame map, step count,
 * delays and total time from them.
 */
#include "engine/graphics/Image.h"
#include "engine/graphics/CelAnimation.h"

#include "support/RecordingImage.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

using Test::RecordingImage;

// Cel sizes are whole divisions: 10 / 3 gives 3 and 7 / 2 gives 3, so column 9 and row 6 belong to
// no cel. A cel's corner is its index times that size, as 2 * 3 = 6 for column 2.
TEST(ImageTest, CelGeometryLeavesRemainderOutsideEveryCel) {
    RecordingImage image(10, 7);
    image.mCelColumns = 3;
    image.mCelRows = 2;
    EXPECT_EQ(image.GetCelWidth(), 3);
    EXPECT_EQ(image.GetCelHeight(), 3);
    EXPECT_EQ(RecordingImage::Text(image.GetCelRect(2, 0)), "(6,0,3,3)");
    EXPECT_EQ(RecordingImage::Text(image.GetCelRect(1, 1)), "(3,3,3,3)");
}

// Only FillRect is overridden, so the base outline and span operations show their fills.
class FillRecorder : public Image {
public:
    // Kept in call order, so the tests pin the order of the fills as well as their rectangles.
    std::vector<std::string> mFills;
    void FillRect(const Rect& rect, const Color&, std::int32_t) override {
        mFills.push_back(RecordingImage::Text(rect));
    }
};

// An outline covers one pixel more than its rectangle in each direction. For (1,2,3,4) the top and
// bottom fills are 3 + 1 = 4 wide at y 2 and 2 + 4 = 6, and the sides are 4 - 1 = 3 high from y 3,
// so no corner is filled twice. An empty rectangle still fills its one corner, and its sides come
// out with height -1, which a FillRect override must accept.
TEST(ImageTest, OutlineAndSpansFallBackOnFills) {
    FillRecorder image;
    image.DrawRectOutline(Rect(5, 5, 0, 0), gWhiteColor, 0);
    EXPECT_EQ(image.mFills, (std::vector<std::string>{"(5,5,1,1)", "(5,5,1,1)", "(5,6,1,-1)", "(5,6,1,-1)"}));
    image.mFills.clear();
    image.DrawRectOutline(Rect(1, 2, 3, 4), gWhiteColor, 0);
    EXPECT_EQ(image.mFills, (std::vector<std::string>{"(1,2,4,1)", "(1,6,4,1)", "(1,3,1,3)", "(4,3,1,3)"}));
    image.mFills.clear();
    // A span is row, first column, width: {3, 1, 4} becomes the fill (1,3,4,1).
    const ScanSpan spans[] = {{3, 1, 4}, {4, 0, 2}};
    image.FillSpans(spans, gWhiteColor, 0);
    EXPECT_EQ(image.mFills, (std::vector<std::string>{"(1,3,4,1)", "(0,4,2,1)"}));
}

// The base class accepts each of these calls without a surface: the polygon fill reports false,
// and the source of a draw is not marked as drawn.
TEST(ImageTest, PlainImageSwallowsDrawing) {
    Image& dummy = gDummyImage;
    EXPECT_EQ(dummy.GetWidth(), 0);
    EXPECT_EQ(dummy.GetHeight(), 0);
    const IntPoint points[] = {{0, 0}, {5, 0}, {0, 5}};
    EXPECT_FALSE(dummy.FillPolygon(points, nullptr, gWhiteColor, 0, 0, 0));
    RecordingImage source(4, 4);
    dummy.FillRect(Rect(0, 0, 10, 10), gWhiteColor, 0);
    dummy.DrawImage(&source, 0, 0, Rect(0, 0, 4, 4), gWhiteColor, 0);
    dummy.DrawLine(0, 0, 5, 5, gWhiteColor, 0);
    EXPECT_FALSE(source.mDrawnFlag);
}

TEST(ImageTest, CopyHasItsOwnAnimationAndNoName) {
    auto original = std::make_unique<RecordingImage>(8, 4);
    original->mName = "walk";
    original->mCelColumns = 4;
    original->mCelAnimation = std::make_unique<CelAnimation>();
    original->mCelAnimation->mFrameMap = {0, 1, 2};
    original->mDrawnFlag = true;
    const Image copy(*original);
    // Ending the original before the checks shows that the copy shares no animation with it.
    original.reset();
    EXPECT_TRUE(copy.mName.empty());
    EXPECT_FALSE(copy.mDrawnFlag);
    EXPECT_EQ(copy.mWidth, 8);
    EXPECT_EQ(copy.mCelColumns, 4);
    ASSERT_NE(copy.mCelAnimation, nullptr);
    EXPECT_EQ(copy.mCelAnimation->mFrameMap, (std::vector<std::int32_t>{0, 1, 2}));

    Image target;
    target.mCelAnimation = std::make_unique<CelAnimation>();
    // Attributes replace what the target had: copying from a default image removes the animation
    // and sets the columns back to 1. The size is no attribute, so the target stays 0 wide
    // although the copy is 8 wide.
    target.CopyAttributes(Image());
    EXPECT_EQ(target.mCelAnimation, nullptr);
    EXPECT_EQ(target.mCelColumns, 1);
    target.CopyAttributes(copy);
    EXPECT_EQ(target.mCelColumns, 4);
    EXPECT_EQ(target.mWidth, 0);
    ASSERT_NE(target.mCelAnimation, nullptr);
    EXPECT_NE(target.mCelAnimation.get(), copy.mCelAnimation.get());
}

// One animation to set up: the first group is stored in the fields, frames, begin and end go to
// SetUp, and the expected values are read back afterwards.
struct SetUpCase {
    const char* name;
    std::int32_t kind;
    std::int32_t frameDelay;
    std::vector<std::int32_t> perFrameDelays;
    std::vector<std::int32_t> frameMap;
    std::int32_t frames, begin, end;
    std::vector<std::int32_t> expectedMap;
    std::int32_t expectedCount;
    std::vector<std::int32_t> expectedDelays;
    std::int32_t expectedTotal;
};

// Ping-pong walks back without repeating either end, so 4 frames make 2 * 4 - 2 = 6 steps. A begin
// or end delay replaces that of the first or last step: 50 + 5 * 10 = 100. An empty delay table
// means that each step takes the frame delay.
TEST(CelAnimationTest, SetUp) {
    const SetUpCase cases[] = {
        {"ping-pong with begin delay", 2, 10, {}, {}, 4, 50, 0, {0, 1, 2, 3, 2, 1}, 6, {50, 10, 10, 10, 10, 10}, 100},
        {"loop without delays", 3, 10, {}, {}, 3, 0, 0, {}, 3, {}, 30},
        {"one given delay", 3, 10, {5}, {}, 3, 0, 0, {}, 3, {5, 10, 10}, 25},
        {"no frames", 3, 10, {}, {}, 0, 0, 0, {}, 1, {}, 10},
        {"ping-pong of one frame", 2, 10, {}, {}, 1, 0, 0, {}, 1, {}, 10},
        {"frame map decides the count", 1, 10, {}, {4, 3, 2, 1, 0}, 2, 0, 0, {4, 3, 2, 1, 0}, 5, {}, 50},
        {"end delay on the last ping-pong step", 2, 10, {}, {}, 3, 0, 40, {0, 1, 2, 1}, 4, {10, 10, 10, 40}, 70},
        {"zero frame delay becomes 1", 3, 0, {}, {}, 4, 0, 0, {}, 4, {}, 4},
    };
    for (const SetUpCase& c : cases) {
        CelAnimation animation;
        animation.mKind = c.kind;
        animation.mFrameDelay = c.frameDelay;
        animation.mPerFrameDelays = c.perFrameDelays;
        animation.mFrameMap = c.frameMap;
        EXPECT_TRUE(animation.SetUp(c.frames, c.begin, c.end)) << c.name;
        EXPECT_EQ(animation.mFrameMap, c.expectedMap) << c.name;
        EXPECT_EQ(animation.mFrameCount, c.expectedCount) << c.name;
        EXPECT_EQ(animation.mPerFrameDelays, c.expectedDelays) << c.name;
        EXPECT_EQ(animation.mTotalTime, c.expectedTotal) << c.name;
    }
}

// Forged counts must not grow the step tables towards billions of entries, nor delays
// overflow the pass length.
TEST(CelAnimationTest, TablesBeyondTheLimitsAreRefused) {
    // The totals at the edge: 2 * 2^30 is 2^31, one more than the signed maximum, and is refused,
    // while 3 * 2^29 still fits.
    constexpr std::int32_t kMax = CelAnimation::kMaxFrames;
    constexpr std::int32_t kBig = 2000000000;
    const struct {
        const char* name;
        std::int32_t kind;
        std::int32_t frameDelay;
        std::vector<std::int32_t> perFrameDelays;
        std::int32_t frames, end;
        bool made;
        std::int32_t expectedTotal;
    } cases[] = {
        {"ping-pong of two billion frames", CelAnimation::kPingPong, 1, {}, kBig, 0, false, 0},
        {"end delay after two billion frames", CelAnimation::kOnce, 1, {}, kBig, 5, false, 0},
        {"ping-pong at the limit", CelAnimation::kPingPong, 1, {}, kMax, 0, true, 2 * kMax - 2},
        {"once just past the limit", CelAnimation::kOnce, 1, {}, kMax + 1, 0, false, 0},
        {"frame delay times frames past 2^31", CelAnimation::kLoop, 1 << 30, {}, 2, 0, false, 0},
        {"frame delay times frames just fitting", CelAnimation::kLoop, 1 << 29, {}, 3, 0, true, 3 << 29},
        {"per-frame delays summing past 2^31", CelAnimation::kLoop, 1, {INT32_MAX, INT32_MAX}, 2, 0, false, 0},
        {"end delay summing past 2^31", CelAnimation::kLoop, 1, {}, 2, INT32_MAX, false, 0},
    };
    for (const auto& c : cases) {
        CelAnimation animation;
        animation.mKind = c.kind;
        animation.mFrameDelay = c.frameDelay;
        animation.mPerFrameDelays = c.perFrameDelays;
        EXPECT_EQ(animation.SetUp(c.frames, 0, c.end), c.made) << c.name;
        // The total is compared only after a successful SetUp; a refused one promises nothing
        // about it here.
        if (c.made) {
            EXPECT_EQ(animation.mTotalTime, c.expectedTotal) << c.name;
        }
    }
}

// Setting step 2 of an empty table makes three entries with zeros before it; setting step 0
// afterwards changes that entry alone.
TEST(CelAnimationTest, SetFrameDelayGrowsWithZeros) {
    CelAnimation animation;
    animation.SetFrameDelay(2, 7);
    EXPECT_EQ(animation.mPerFrameDelays, (std::vector<std::int32_t>{0, 0, 7}));
    animation.SetFrameDelay(0, 3);
    EXPECT_EQ(animation.mPerFrameDelays, (std::vector<std::int32_t>{3, 0, 7}));
}

} // namespace
} // namespace Orvel::Test
