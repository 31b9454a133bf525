#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrontFixture.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/DialogIds.h"
#include "game/app/GameLevelDialogs.h"
#include "game/services/ScreenSlots.h"
#include "game/world/cCustomer.h"

namespace Orvel {
namespace {

constexpr std::int32_t kScreenWidth = 1024;
constexpr std::int32_t kScreenHeight = 768;
constexpr std::int32_t kEscapeKey = 27;
// A button's look fades to the next one in 17 updates (255 by 15 an update).
constexpr int kButtonFadeTicks = 17;

// A picture of 64 x 64 in colours of its own (from its path), with clear, half and whole alpha,
// so that what the level draws shows in the screen's pixels.
std::unique_ptr<Image> ColouredPicture(const std::string& path) {
    const auto seed = static_cast<std::uint32_t>(std::hash<std::string>{}(path));
    std::vector<std::uint32_t> pixels(64 * 64);
    for (std::uint32_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t x = i % 64;
        const std::uint32_t y = i / 64;
        const std::uint32_t alpha = (x + y) % 5 == 0 ? 0x00u : x < 32 ? 0xFFu : 0x80u;
        const std::uint32_t red = (seed + x * 4) & 0xFFu;
        const std::uint32_t green = ((seed >> 8) + y * 4) & 0xFFu;
        const std::uint32_t blue = (seed >> 16) & 0xFFu;
        pixels[i] = alpha << 24 | red << 16 | green << 8 | blue;
    }
    auto image = std::make_unique<MemoryImage>();
    image->SetPixels(pixels.data(), 64, 64, true);
    image->mName = path;
    return image;
}

// The first level on coloured pictures, running in the application's level slot with its own
// dialogs, drawn by the widget manager on a black screen of its size.
class PausedLevelDrawing : public Test::FrontFixture {
protected:
    cGame& ShowLevel() {
        cGame& level = BuildLevel(0, 0, ColouredPicture);
        level.AdoptDialogs(std::make_unique<GameLevelDialogs>(level));
        app->Screens().Put(ScreenSlot::Level, std::move(mGame));
        app->Screens().Show(ScreenSlot::Level);
        Blacken(mScreen);
        Manager().mScreenImage = &mScreen;
        Manager().SetKeyboardFocus(&level);
        return level;
    }
    ~PausedLevelDrawing() override { Manager().mScreenImage = nullptr; }

    WidgetManager& Manager() const { return app->GetWidgetManager(); }
    static void Blacken(MemoryImage& screen) {
        const std::vector<std::uint32_t> black(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u);
        screen.SetPixels(black.data(), kScreenWidth, kScreenHeight, true);
    }
    // Updates and draws; the number of frames that drew anything.
    int Frames(int ticks) {
        int drawn = 0;
        for (int tick = 0; tick < ticks; ++tick) {
            Tick();
            drawn += Manager().DrawDirtyWidgets() ? 1 : 0;
        }
        return drawn;
    }
    static std::vector<std::uint32_t> PixelsOf(MemoryImage& screen) {
        const std::uint32_t* pixels = screen.GetPixels();
        return {pixels, pixels + static_cast<std::size_t>(kScreenWidth) * kScreenHeight};
    }
    // Every widget drawn anew on a screen of its own, as a frame that keeps nothing shows them.
    // Each such screen lives to the test's end: none shares an address with one before, for
    // which the level may keep its picture.
    std::vector<std::uint32_t> WholeFrame() {
        MemoryImage& whole = *mWholeFrames.emplace_back(std::make_unique<MemoryImage>());
        Blacken(whole);
        Manager().mScreenImage = &whole;
        Manager().InvalidateAll();
        (void)Manager().DrawDirtyWidgets();
        Manager().mScreenImage = &mScreen;
        return PixelsOf(whole);
    }
    // The pixels of the screen that differ from the whole frame's.
    std::size_t DifferentPixels() {
        const std::vector<std::uint32_t> shown = PixelsOf(mScreen);
        const std::vector<std::uint32_t> whole = WholeFrame();
        std::size_t differ = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            differ += shown[i] != whole[i] ? 1 : 0;
        return differ;
    }
    // The pointer moved over the menu's button, a pixel a frame; the frames that drew anything.
    int MoveOver(std::string_view objectName, int frames) {
        const sObj* object = Object(kDialogGameMenu, objectName);
        EXPECT_NE(object, nullptr) << objectName;
        int drawn = 0;
        for (int i = 0; object != nullptr && i < frames; ++i) {
            Manager().HandleMouseMove(static_cast<std::int32_t>(object->mCenter.x) + i,
                                      static_cast<std::int32_t>(object->mCenter.y));
            drawn += Frames(1);
        }
        return drawn;
    }

    MemoryImage mScreen;
    std::vector<std::unique_ptr<MemoryImage>> mWholeFrames;
};

// Escape pauses the level under its menu. Once the menu is in and nothing moves, no frame draws
// anything; a button's hover draws the menu again over the picture kept of the level, which is
// not drawn again; what the screen shows is what a whole frame drawn anew shows. A bonus counted
// into the level under a dialog is drawn; resumed, the level runs and is drawn again at once.
TEST_F(PausedLevelDrawing, UnderItsMenuTheLevelStandsStillAndLooksTheSame) {
    cGame& level = ShowLevel();
    // Guests come in and wish (a wish bubble grows in while the level is paused too).
    for (int tick = 0; tick < 6000 && level.GetCustomersInside().size() < 2; ++tick)
        Tick();
    ASSERT_GE(level.GetCustomersInside().size(), 2u) << "the level has guests to draw";
    EXPECT_GE(Frames(20), 10) << "the running level is drawn every second update";

    (void)Manager().HandleKeyDown(kEscapeKey);
    (void)Manager().HandleKeyUp(kEscapeKey);
    ASSERT_NE(Dialog(kDialogGameMenu), nullptr);
    ASSERT_TRUE(level.IsDialogPaused());
    EXPECT_GT(Frames(kFade + 40), 0) << "the menu fades in over the level";
    EXPECT_GT(level.GetStillUpdates(), 0);
    const std::uint32_t levelDraws = level.GetLevelDrawCount();
    EXPECT_EQ(Frames(300), 0) << "nothing changes under the menu";
    EXPECT_EQ(level.GetLevelDrawCount(), levelDraws);
    EXPECT_EQ(DifferentPixels(), 0u) << "the screen is the whole frame's";
    EXPECT_TRUE(app->IsStillWithFocus()) << "the loop may wait for input";

    // The whole frame's draw kept the level's picture for its own screen: one draw here keeps it
    // for this one, the frames after it put it back under the menu drawn again.
    const std::uint32_t beforeHover = level.GetLevelDrawCount();
    EXPECT_EQ(MoveOver("btnResume", 10), 10) << "the menu is drawn again as the pointer moves over it";
    EXPECT_FALSE(app->IsStillWithFocus()) << "the hover settles first";
    EXPECT_EQ(level.GetLevelDrawCount(), beforeHover + 1);
    EXPECT_EQ(DifferentPixels(), 0u) << "the menu over the picture kept of the level";
    // One move onto a button: its look fades from one cel to the other an update at a time, each
    // step drawn.
    Frames(kFade);
    const int moved = MoveOver("btnOptions", 1);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(moved + Frames(kButtonFadeTicks + 5), kButtonFadeTicks)
        << "each step of the hover's fade is drawn, to its end";
    Frames(kFade);
    EXPECT_EQ(DifferentPixels(), 0u) << "from one button to the other";
    EXPECT_TRUE(app->IsStillWithFocus());

    // A bonus counted into the level by a dialog over it (as the level's end counts the time
    // left) is drawn with the next frames.
    const std::uint32_t beforeBonus = level.GetLevelDrawCount();
    level.AddTimeBonus(10, 0);
    Frames(2);
    EXPECT_GT(level.GetLevelDrawCount(), beforeBonus);

    Click("btnResume");
    ASSERT_EQ(Dialog(kDialogGameMenu), nullptr);
    EXPECT_FALSE(level.IsDialogPaused());
    const std::uint32_t beforeResume = level.GetLevelDrawCount();
    EXPECT_EQ(Frames(1), 1);
    EXPECT_EQ(level.GetLevelDrawCount(), beforeResume + 1) << "the running level at once";
    EXPECT_EQ(DifferentPixels(), 0u);
    EXPECT_GE(Frames(20), 10) << "and every second update after it";
    EXPECT_EQ(level.GetStillUpdates(), 0);
}

} // namespace
} // namespace Orvel
