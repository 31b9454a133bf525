#include "RunningLevelFixture.h"

#include "engine/fonts/ImageFont.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/graphics/MemoryImage.h"
#include "game/services/ResourceId.h"
#include "support/SampleTexts.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace Orvel::Test {
namespace {

constexpr std::uint32_t kHandInk = 0xFFFF0000u;
constexpr std::uint32_t kMaskInk = 0xFF0000FFu;
constexpr std::uint32_t kCoinInk = 0xFF00FF00u;
constexpr float kPivotX = 8.0f;
constexpr float kPivotY = 760.0f;

std::unique_ptr<MemoryImage> Picture(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& ink) {
    auto image = std::make_unique<MemoryImage>();
    image->SetPixels(ink.data(), width, height, true);
    return image;
}

// The hand is a solid 14 x 104 bar; the mask is a quarter disc of radius 106 about its middle,
// from straight up to the right, as the dial's scale runs; the score's coin a green square. Other
// pictures draw nothing.
std::unique_ptr<Image> ClockPictures(const std::string& path) {
    if (path.ends_with("ORDERS\\task_coin.tga"))
        return Picture(40, 40, std::vector<std::uint32_t>(40 * 40, kCoinInk));
    if (path.ends_with("INTERNAL\\arr.tga"))
        return Picture(14, 104, std::vector<std::uint32_t>(14 * 104, kHandInk));
    if (path.ends_with("INTERNAL\\clock_mask.tga")) {
        std::vector<std::uint32_t> ink(240 * 240, 0u);
        for (std::int32_t y = 0; y < 120; ++y)
            for (std::int32_t x = 120; x < 240; ++x)
                if ((x - 120) * (x - 120) + (y - 120) * (y - 120) <= 106 * 106)
                    ink[static_cast<std::size_t>(y * 240 + x)] = kMaskInk;
        return Picture(240, 240, ink);
    }
    return RunningLevelTest::StandIn(path);
}

// The level's clock, read from the drawn screen: the hand is a bar turned about the pivot
// (8, 760), the middle of its pixels lies the way it points; the mask is the part of the dial
// still to come.
class LevelClockTest : public RunningLevelTest {
protected:
    LevelClockTest() : RunningLevelTest(ClockPictures) { mScreen.InitEmpty(1024, 768); }

    void DrawScreen() {
        Graphics graphics(&mScreen);
        mGame->Draw(graphics);
    }
    // Whether the pixel shows the ink: its colour channel near full, the others near none (the
    // filtered turn leaves a few steps off).
    bool Shows(std::int32_t x, std::int32_t y, std::uint32_t ink) {
        const std::uint32_t pixel = mScreen.GetPixels()[y * mScreen.mWidth + x];
        for (const std::uint32_t shift : {0u, 8u, 16u}) {
            const std::uint32_t want = (ink >> shift) & 0xFFu;
            const std::uint32_t got = (pixel >> shift) & 0xFFu;
            if ((want == 0xFFu && got < 0xE0u) || (want == 0u && got > 0x20u))
                return false;
        }
        return true;
    }

    // The hand's direction in degrees clockwise from straight up: from the pivot to the middle
    // of its drawn pixels (the bar reaches 97 past the pivot and 7 behind it); NaN without any.
    float HandDegrees() {
        double sumX = 0.0;
        double sumY = 0.0;
        std::int32_t count = 0;
        for (std::int32_t y = 0; y < mScreen.mHeight; ++y)
            for (std::int32_t x = 0; x < mScreen.mWidth; ++x)
                if (Shows(x, y, kHandInk)) {
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++count;
                }
        if (count == 0)
            return std::numeric_limits<float>::quiet_NaN();
        const double dx = sumX / count - kPivotX;
        const double dy = sumY / count - kPivotY;
        return static_cast<float>(std::atan2(dx, -dy) * 180.0 / std::numbers::pi);
    }
    // Whether the mask covers the point 80 pixels from the pivot in the direction (degrees
    // clockwise from straight up).
    bool MaskAt(float degrees) {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        return Shows(static_cast<std::int32_t>(kPivotX + 80.0f * std::sin(a)),
                     static_cast<std::int32_t>(kPivotY - 80.0f * std::cos(a)), kMaskInk);
    }

    MemoryImage mScreen;
};

// A day of 1-1 lasts three minutes: 40 s into it the hand has turned 20 degrees clockwise to
// the right of straight up, and the mask with it, so the first 20 degrees of the dial are bare.
// When the day is over the hand lies flat, pointing right.
TEST_F(LevelClockTest, TheHandAndTheMaskTurnClockwiseFromStraightUp) {
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    ASSERT_EQ(mGame->GetTimeLimit(), 180000u);
    for (std::int32_t tick = 0; tick < 20000 && mGame->GetClock() < 40000u; ++tick)
        Tick();
    ASSERT_EQ(mGame->GetClock(), 40000u);
    DrawScreen();
    EXPECT_NEAR(HandDegrees(), 20.0f, 2.0f);
    EXPECT_FALSE(MaskAt(10.0f)) << "the dial's passed part";
    EXPECT_TRUE(MaskAt(45.0f));
    EXPECT_TRUE(MaskAt(85.0f));

    for (std::int32_t tick = 0; tick < 30000 && !mGame->IsLevelOver(); ++tick)
        Tick();
    ASSERT_TRUE(mGame->IsLevelOver());
    mScreen.ClearPixels();
    DrawScreen();
    EXPECT_NEAR(HandDegrees(), 90.0f, 2.0f);
    EXPECT_FALSE(MaskAt(45.0f)) << "no mask once the day is over";
}

// When the day is over the clock says "Closed" in the menu font (the build's font and text), and
// the score's coin beside it stays in view, not a pixel of it written over.
TEST_F(LevelClockTest, ClosedLeavesTheScoreCoinWhole) {
    StandaloneFontHost host;
    ImageFont menu(&host, ORVEL_BUILD_DATA_ROOT "/data/fonts/menu_active.txt");
    ASSERT_TRUE(menu.IsLoaded());
    Font* const savedMenu = FONT_MENU_ACTIVE;
    FONT_MENU_ACTIVE = &menu;
    ReadSampleTexts();
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    for (std::int32_t tick = 0; tick < 30000 && !mGame->IsLevelOver(); ++tick)
        Tick();
    ASSERT_TRUE(mGame->IsLevelOver());
    DrawScreen();
    std::int32_t coin = 0;
    std::int32_t written = 0;
    for (std::int32_t y = 650; y < 768; ++y)
        for (std::int32_t x = 30; x < 222; ++x) {
            const std::uint32_t pixel = mScreen.GetPixels()[y * mScreen.mWidth + x];
            if (Shows(x, y, kCoinInk))
                ++coin;
            // The text's light letters, beside the clock's hand.
            else if (((pixel >> 8) & 0xFFu) > 0xA0u && ((pixel >> 16) & 0xFFu) > 0xA0u)
                ++written;
        }
    EXPECT_GT(written, 200) << "no \"Closed\" drawn";
    EXPECT_EQ(coin, 40 * 40) << "the text covers the coin";
    FONT_MENU_ACTIVE = savedMenu;
    gTextTable.clear();
}

} // namespace
} // namespace Orvel::Test
