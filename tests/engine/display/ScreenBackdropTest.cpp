#include "DisplayFixture.h"

#include "engine/display/ScreenBackdrop.h"
#include "engine/graphics/Graphics.h"

#include <tuple>
#include <vector>

namespace Orvel::Test {
namespace {

namespace PF = Platform::PixelFormats;

constexpr std::int32_t kBackdropWidth = 64;
constexpr std::int32_t kBackdropHeight = 48;
constexpr std::uint32_t kKept = 0x283C50u;
constexpr std::uint32_t kOver = 0xC8641Eu;

void Fill(Image& screen, std::uint32_t rgb) {
    Graphics g(&screen);
    g.SetColor(Color(static_cast<std::int32_t>(rgb >> 16), static_cast<std::int32_t>(rgb >> 8 & 0xFF),
                     static_cast<std::int32_t>(rgb & 0xFF), 255));
    g.FillRect(0, 0, kBackdropWidth, kBackdropHeight);
}

class ScreenBackdropTest : public ::testing::Test, public DisplayFixture {};

// A picture kept from the screen comes back in the part asked for and only there, on the roads
// whose pixels it reaches (the Direct3D road's draw surface, a memory image); the screen draws on
// afterwards. The surface road keeps nothing, and the caller draws as before.
TEST_F(ScreenBackdropTest, APartComesBackAsItWasKept) {
    struct Road {
        const char* name;
        bool threeD;
        bool memory;
        bool kept;
    };
    const Road roads[] = {
        {"Direct3D", true, false, true}, {"memory", false, true, true}, {"surface", false, false, false}};
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Start(PF::kX8R8G8B8, kBackdropWidth, kBackdropHeight, road.threeD);
        MemoryImage memory(&mHost);
        const std::vector<std::uint32_t> black(kBackdropWidth * kBackdropHeight, 0xFF000000u);
        memory.SetPixels(black.data(), kBackdropWidth, kBackdropHeight, true);
        Image& screen = road.memory ? static_cast<Image&>(memory) : *mDisplay->GetScreenImage();
        ASSERT_EQ(mDisplay->GetScreenImage()->UsesHardwarePath(), road.threeD);
        const auto pixel = [&](std::int32_t x, std::int32_t y) {
            return (road.memory ? memory.GetPixels()[y * kBackdropWidth + x]
                                : mDisplay->GetDrawSurface()->PixelAt(x, y)) &
                   0xFFFFFFu;
        };

        Fill(screen, kKept);
        ScreenBackdrop backdrop;
        EXPECT_EQ(backdrop.Save(screen), road.kept);
        EXPECT_EQ(backdrop.HoldsFor(screen), road.kept);
        Fill(screen, kOver);
        const Rect part(10, 5, 20, 12);
        const std::uint32_t over = pixel(15, 10);
        EXPECT_EQ(backdrop.Restore(screen, part), road.kept);
        if (!road.kept) {
            EXPECT_EQ(pixel(15, 10), over) << "nothing written";
            continue;
        }
        for (const auto& [x, y, want] : std::vector<std::tuple<std::int32_t, std::int32_t, std::uint32_t>>{
                 {10, 5, kKept}, {29, 16, kKept}, {9, 5, kOver}, {30, 16, kOver}, {10, 4, kOver}, {29, 17, kOver}})
            EXPECT_EQ(pixel(x, y), want) << x << "," << y;
        // A part reaching past the screen is cut to it.
        EXPECT_TRUE(backdrop.Restore(screen, Rect(50, 40, 100, 100)));
        EXPECT_EQ(pixel(kBackdropWidth - 1, kBackdropHeight - 1), kKept);
        EXPECT_EQ(pixel(49, 40), kOver);
        // The screen draws and shows on: no lock is left behind.
        Graphics g(&screen);
        g.SetColor(Color(255, 255, 255, 255));
        g.FillRect(12, 6, 2, 2);
        EXPECT_EQ(pixel(12, 6), 0xFFFFFFu);
        if (!road.memory) {
            EXPECT_TRUE(mDisplay->PresentFrame(nullptr));
            EXPECT_TRUE(mDisplay->GetDrawSurface()->PaddingIntact());
        }
        // Another screen gets nothing.
        MemoryImage other(&mHost);
        other.SetPixels(black.data(), kBackdropWidth, kBackdropHeight, true);
        EXPECT_FALSE(backdrop.Restore(other, part));
        EXPECT_EQ(other.GetPixels()[10 * kBackdropWidth + 15] & 0xFFFFFFu, 0u);
        backdrop.Drop();
        EXPECT_FALSE(backdrop.Restore(screen, part));
        mImages.clear();
        mDisplay.reset();
    }
}

} // namespace
} // namespace Orvel::Test
