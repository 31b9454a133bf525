// The developer's keys in the running game: the program itself, headless, driven by its script,
// arms the keys, shows the frame-rate overlay, saves screenshots and opens the video statistics.
// (The image dump writes some 500 pictures: its key is tried on the engine's own application.)
#include "GameProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Orvel::Test::ColourDistance;
using Orvel::Test::PixelAt;
using Orvel::Test::TempFolder;

constexpr std::int32_t kFrameWidth = 1024;
constexpr std::int32_t kFrameHeight = 768;

// Mean colour distance between the frame and the window, whose picture is the frame scaled into
// its middle with bars beside; sampled on a grid of window pixels, nearest frame pixel.
double MeanDistanceToWindow(const Orvel::ImageLib::Image& frame, const Orvel::ImageLib::Image& window) {
    const double scale = std::min(static_cast<double>(window.GetWidth()) / frame.GetWidth(),
                                  static_cast<double>(window.GetHeight()) / frame.GetHeight());
    const double left = (window.GetWidth() - frame.GetWidth() * scale) / 2;
    const double top = (window.GetHeight() - frame.GetHeight() * scale) / 2;
    std::int64_t total = 0;
    std::int64_t samples = 0;
    for (std::int32_t fy = 4; fy < frame.GetHeight() - 4; fy += 8) {
        for (std::int32_t fx = 4; fx < frame.GetWidth() - 4; fx += 8) {
            const auto wx = static_cast<std::int32_t>(left + (fx + 0.5) * scale);
            const auto wy = static_cast<std::int32_t>(top + (fy + 0.5) * scale);
            total += ColourDistance(PixelAt(frame, fx, fy), PixelAt(window, wx, wy));
            ++samples;
        }
    }
    return static_cast<double>(total) / static_cast<double>(samples);
}

// Pixels of the frame's bottom-right corner that differ clearly between two frames.
std::int32_t ChangedCornerPixels(const Orvel::ImageLib::Image& a, const Orvel::ImageLib::Image& b) {
    std::int32_t changed = 0;
    for (std::int32_t y = kFrameHeight - 40; y < kFrameHeight; ++y)
        for (std::int32_t x = kFrameWidth - 90; x < kFrameWidth; ++x)
            changed += ColourDistance(PixelAt(a, x, y), PixelAt(b, x, y)) > 96 ? 1 : 0;
    return changed;
}

TEST(GameDebugKeysTest, TheKeysShowTheOverlaySaveTheScreenAndOpenTheStatistics) {
    const TempFolder home;
    const std::filesystem::path window = home.Path() / "window.png";
    // The menu fades in over 50 updates; the overlay counts the frames of a second.
    const Orvel::Test::GameProgramRun run =
        Orvel::Test::RunGameProgram(home, "key ctrl+alt+D; visible btnClickHere; click btnClickHere; screen 1; "
                                          "frames 60; key F11; frames 3; key F3; frames 120; key F11; frames 3; shot " +
                                              window.string() + "; key F8; frames 2; quit");
    ASSERT_EQ(run.status, 0) << run.log;
    const std::filesystem::path user = home.Path() / "data" / "OrvelCafe";

    // The numbered screenshots are whole frames; the second has the overlay in its corner.
    const auto plain = Orvel::ReadPngFile((user / "_screenshots" / "image1.png").string());
    const auto overlaid = Orvel::ReadPngFile((user / "_screenshots" / "image2.png").string());
    ASSERT_TRUE(plain && overlaid) << run.log;
    ASSERT_EQ(plain->GetWidth(), kFrameWidth);
    ASSERT_EQ(plain->GetHeight(), kFrameHeight);
    ASSERT_EQ(overlaid->GetWidth(), kFrameWidth);
    ASSERT_EQ(overlaid->GetHeight(), kFrameHeight);
    EXPECT_GT(ChangedCornerPixels(*plain, *overlaid), 200);

    // The saved frame is what the window showed (the window is taken a few frames later, with the
    // cursor over it).
    const auto shown = Orvel::ReadPngFile(window.string());
    ASSERT_TRUE(shown) << run.log;
    EXPECT_LT(MeanDistanceToWindow(*overlaid, *shown), 12.0);

    EXPECT_NE(run.log.find("[Video Stats] 3D-Mode is"), std::string::npos) << run.log;
}

} // namespace
