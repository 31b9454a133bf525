#include "DisplayFixture.h"

#include "engine/graphics/Graphics.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "support/FakeWidgetHost.h"

#include <vector>

namespace Orvel::Test {
namespace {

// A widget that notes the screen surface's lock count each time it is drawn.
class LockProbe : public Widget {
public:
    explicit LockProbe(const DDImage& screen) : mScreen(screen) {}
    void Draw(Graphics& g) override {
        mCounts.push_back(mScreen.GetLockCount());
        g.SetColor(Color(255, 0, 0, 255));
        g.FillRect(0, 0, mWidth, mHeight);
    }
    const DDImage& mScreen;
    std::vector<std::int32_t> mCounts;
};

class WidgetDrawPass : public ::testing::Test, public DisplayFixture {
protected:
    void SetUp() override { Start(Platform::PixelFormats::kX8R8G8B8, 160, 60); }
    FakeWidgetHost mHost;
};

// The draw pass holds one lock of a surface screen for all its widgets and lets it go after.
TEST_F(WidgetDrawPass, SurfaceScreenIsLockedOnceForThePass) {
    DDImage& screen = MakeImage(80, 40, 0xFF000000u);
    WidgetManager manager(mHost);
    manager.mScreenImage = &screen;
    LockProbe first(screen);
    LockProbe second(screen);
    first.SetBounds(0, 0, 20, 20);
    second.SetBounds(30, 0, 20, 20);
    manager.AddChild(&first);
    manager.AddChild(&second);

    EXPECT_TRUE(manager.DrawDirtyWidgets());
    EXPECT_EQ(first.mCounts, std::vector<std::int32_t>{1});
    EXPECT_EQ(second.mCounts, std::vector<std::int32_t>{1});
    EXPECT_EQ(screen.GetLockCount(), 0);
    // The surface fill's own rounding gives 254 for a full channel.
    const std::uint32_t drawn = SurfacePixel(screen, 35, 5);
    EXPECT_GE((drawn >> 16) & 0xFFu, 0xFEu);
    EXPECT_EQ(drawn & 0xFFFFu, 0u);

    manager.RemoveChild(&first);
    manager.RemoveChild(&second);
}

// A caller's own lock is left as it was.
TEST_F(WidgetDrawPass, CallersLockIsLeftAsFound) {
    DDImage& screen = MakeImage(80, 40, 0xFF000000u);
    ASSERT_TRUE(screen.AcquireSurfaceLock());
    WidgetManager manager(mHost);
    manager.mScreenImage = &screen;
    LockProbe probe(screen);
    probe.SetBounds(0, 0, 20, 20);
    manager.AddChild(&probe);
    EXPECT_TRUE(manager.DrawDirtyWidgets());
    EXPECT_EQ(probe.mCounts, std::vector<std::int32_t>{2});
    EXPECT_EQ(screen.GetLockCount(), 1);
    EXPECT_TRUE(screen.ReleaseSurfaceLock());
    manager.RemoveChild(&probe);
}

} // namespace
} // namespace Orvel::Test
