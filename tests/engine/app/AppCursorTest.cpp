#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/app/BuiltInCursors.h"
#include "engine/widgets/Dialog.h"
#include "platform/headless/HeadlessCursors.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

using Platform::Cursors;
using Platform::SystemCursor;

class AppCursorTest : public AppFixture {
protected:
    void SetUp() override {
        mApp = MakeApp();
        mApp->mLoadingThreadWanted = false;
        mApp->InitializeApplication();
        // The pointer is over the window.
        Send(Platform::WM_MOUSEMOVE, 5, 5);
    }
    void Send(std::uint32_t code, std::int32_t x, std::int32_t y) {
        mApp->MainWindowProcedure(AppWindow::Main, {code, 0, Platform::MakePointParam(x, y)});
        mApp->DrainQueuedMessages(false);
    }
    Platform::HeadlessCursors& Shown() { return static_cast<Platform::HeadlessCursors&>(mServices->GetCursors()); }
    // The colour cursor shown now, none for a system shape.
    const Platform::HeadlessCursors::ColorCursor* ShownPicture() { return Shown().Find(Shown().Current()); }

    std::unique_ptr<TestApp> mApp;
};

// Kinds 1 and 2 are the application's own hands, 32 x 32 with their hot spots: the pointing hand
// at the finger's tip (11, 4), the open hand for dragging at (15, 10); the rest are the system's.
TEST_F(AppCursorTest, EachKindShowsItsCursor) {
    const struct {
        std::int32_t kind;
        std::optional<SystemCursor> shape; // none: a built-in picture, or hidden
        std::int32_t hotX;
        std::int32_t hotY;
    } cases[] = {
        {0, SystemCursor::Arrow, 0, 0},    {1, std::nullopt, 11, 4},        {2, std::nullopt, 15, 10},
        {3, SystemCursor::IBeam, 0, 0},    {4, SystemCursor::No, 0, 0},     {5, SystemCursor::SizeAll, 0, 0},
        {6, SystemCursor::SizeNESW, 0, 0}, {7, SystemCursor::SizeNS, 0, 0}, {8, SystemCursor::SizeNWSE, 0, 0},
        {9, SystemCursor::SizeWE, 0, 0},   {10, SystemCursor::Wait, 0, 0},  {11, std::nullopt, -1, -1},
        {12, std::nullopt, -1, -1},
    };
    std::set<std::vector<std::uint32_t>> pictures;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        mApp->SetCursorKind(c.kind);
        if (c.shape) {
            EXPECT_EQ(Shown().Current(), Cursors::IdOf(*c.shape));
            continue;
        }
        if (c.hotX < 0) {
            EXPECT_EQ(Shown().Current(), Cursors::kHidden);
            continue;
        }
        const Platform::HeadlessCursors::ColorCursor* picture = ShownPicture();
        ASSERT_NE(picture, nullptr) << "the application's own picture";
        EXPECT_EQ(picture->width, 32);
        EXPECT_EQ(picture->height, 32);
        EXPECT_EQ(picture->hotX, c.hotX);
        EXPECT_EQ(picture->hotY, c.hotY);
        // Black outline, white fill, transparent around; the hot spot lies on the hand.
        EXPECT_TRUE(std::all_of(picture->pixels.begin(), picture->pixels.end(),
                                [](std::uint32_t p) { return p == 0xFF000000u || p == 0xFFFFFFFFu || p == 0u; }));
        EXPECT_NE(picture->pixels[static_cast<std::size_t>(c.hotY * 32 + c.hotX)], 0u);
        pictures.insert(picture->pixels);
    }
    EXPECT_EQ(pictures.size(), 2u) << "two different hands";
}

// Dragging a dialog shows the open hand, and letting go the arrow again.
TEST_F(AppCursorTest, ADialogBeingDraggedShowsTheOpenHand) {
    Dialog* dialog = mApp->OpenDialog(5, false, u"Header", u"Some lines", u"", Dialog::kModeYesNo);
    ASSERT_NE(dialog, nullptr);
    const std::int32_t x = dialog->mX + dialog->mWidth / 2;
    const std::int32_t y = dialog->mY + 4;
    Send(Platform::WM_MOUSEMOVE, x, y);
    Send(Platform::WM_LBUTTONDOWN, x, y);
    ASSERT_EQ(mApp->GetCursorKind(), 2);
    const Platform::HeadlessCursors::ColorCursor* picture = ShownPicture();
    ASSERT_NE(picture, nullptr) << "not the system's pointing hand";
    EXPECT_EQ(picture->pixels, BuiltInCursors::Pixels(BuiltInCursors::kOpenHand));
    Send(Platform::WM_MOUSEMOVE, x + 30, y + 20);
    EXPECT_EQ(ShownPicture(), picture);
    Send(Platform::WM_LBUTTONUP, x + 30, y + 20);
    EXPECT_EQ(Shown().Current(), Cursors::IdOf(SystemCursor::Arrow));
}

} // namespace
} // namespace Orvel::Test
