/*
 * Drives the DirectDraw model on a headless display device and checks result codes, pixels and
 * video memory accounting. Tests on the fixture share its way of building a device, a DirectDraw
 * object and surfaces, with new ones for each test. The showing test builds its own device for
 * each pixel format, since a primary surface takes its layout from the display, and compares the
 * window's pixels with what was stored. The last test needs no device and checks pixel format
 * conversion and naming.
 */
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/ddraw/SdlDisplayModes.h"
#include "platform/headless/HeadlessWindow.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

namespace DD = Platform::DDResult;
using Platform::SurfaceDesc;
using Platform::SurfaceRect;

// Gives each test a fresh 800 by 600 display in R5G6B5, so surfaces lost or memory used by one
// test cannot reach the next.
class DirectDrawModel : public ::testing::Test {
protected:
    void SetUp() override {
        mDevice = Platform::DisplayDevice::MakeHeadless(800, 600, Platform::PixelFormats::kR5G6B5);
        // A fatal failure here makes gtest skip the test body, so the tests can use mDirectDraw
        // without checking it.
        ASSERT_EQ(Platform::DirectDraw::Create(*mDevice, mDirectDraw), DD::kOk);
    }
    // Makes a surface of the given size and expects success, so a test that wants a refusal calls
    // CreateSurface itself. The check is an EXPECT because ASSERT can't be used in a function that
    // returns a value.
    std::shared_ptr<Platform::DirectDrawSurface> Make(std::int32_t w, std::int32_t h, std::uint32_t caps) {
        SurfaceDesc desc;
        // No pixel format is flagged, which leaves the surface to take the display's.
        desc.flags = Platform::DDDesc::kCaps | Platform::DDDesc::kWidth | Platform::DDDesc::kHeight;
        desc.width = w;
        desc.height = h;
        desc.caps = caps;
        std::shared_ptr<Platform::DirectDrawSurface> surface;
        EXPECT_EQ(mDirectDraw->CreateSurface(desc, surface), DD::kOk);
        return surface;
    }
    // Declared before mDirectDraw so that it is destroyed after it: the DirectDraw object was
    // created on this device.
    std::unique_ptr<Platform::DisplayDevice> mDevice;
    std::shared_ptr<Platform::DirectDraw> mDirectDraw;
};

TEST_F(DirectDrawModel, SurfacesTakeTheDisplayLayoutWithPaddedRows) {
    const auto surface = Make(7, 3, Platform::DDCaps::kSystemMemory);
    EXPECT_EQ(surface->Format(), Platform::PixelFormats::kR5G6B5);
    // Seven 16-bit pixels fill 14 bytes. The pitch must be larger, so that rows end in padding and
    // a write past a row's pixels can be noticed by PaddingIntact.
    EXPECT_GT(surface->Pitch(), 7 * 2);
    EXPECT_TRUE(surface->PaddingIntact());
}

TEST_F(DirectDrawModel, BlitsAreRefusedOnLockedSurfaces) {
    const auto a = Make(4, 4, Platform::DDCaps::kSystemMemory);
    const auto b = Make(4, 4, Platform::DDCaps::kSystemMemory);
    SurfaceDesc desc;
    ASSERT_EQ(a->Lock(desc, Platform::DDLock::kWait), DD::kOk);
    // Even with the wait flag the second lock answers busy at once. The lock is held by this same
    // thread, so waiting for it would never end.
    EXPECT_EQ(a->Lock(desc, Platform::DDLock::kWait), DD::kSurfaceBusy);
    EXPECT_EQ(b->Blt(nullptr, a.get(), nullptr, Platform::DDBlt::kWait, nullptr), DD::kSurfaceBusy);
    ASSERT_EQ(a->Unlock(), DD::kOk);
    EXPECT_EQ(a->Unlock(), DD::kNotLocked);
    EXPECT_EQ(b->Blt(nullptr, a.get(), nullptr, Platform::DDBlt::kWait, nullptr), DD::kOk);
}

TEST_F(DirectDrawModel, ColourKeyedStretchLeavesKeyedPixelsOut) {
    const auto source = Make(2, 1, Platform::DDCaps::kSystemMemory);
    source->SetPixelAt(0, 0, 0x1234);
    source->SetPixelAt(1, 0, 0x0002);
    // The key is a range with both ends at 2, so 0x0002 is left out and 0x1234 is copied.
    ASSERT_EQ(source->SetColorKey(Platform::DDColorKeyFlags::kSourceBlt, {2, 2}), DD::kOk);
    const auto dest = Make(4, 1, Platform::DDCaps::kSystemMemory);
    dest->SetPixelAt(3, 0, 0x7777);
    // Stretching two pixels to four doubles each one: columns 0 and 1 come from the first source
    // pixel, 2 and 3 from the keyed second. The 0x7777 put in column 3 beforehand must therefore
    // survive.
    const SurfaceRect to{0, 0, 4, 1};
    ASSERT_EQ(dest->Blt(&to, source.get(), nullptr, Platform::DDBlt::kWait | Platform::DDBlt::kKeySrc, nullptr),
              DD::kOk);
    EXPECT_EQ(dest->PixelAt(0, 0), 0x1234u);
    EXPECT_EQ(dest->PixelAt(1, 0), 0x1234u);
    EXPECT_EQ(dest->PixelAt(3, 0), 0x7777u);
    EXPECT_TRUE(dest->PaddingIntact());
}

TEST_F(DirectDrawModel, RectanglesOutsideASurfaceAreRefused) {
    const auto a = Make(4, 4, Platform::DDCaps::kSystemMemory);
    const auto b = Make(4, 4, Platform::DDCaps::kSystemMemory);
    // Overlaps the 4 by 4 surface in its lower right quarter. A partial overlap is refused, not
    // clipped, whether the rectangle is for the destination or the source.
    const SurfaceRect outside{2, 2, 6, 6};
    EXPECT_EQ(b->Blt(&outside, a.get(), nullptr, Platform::DDBlt::kWait, nullptr), DD::kInvalidRect);
    EXPECT_EQ(b->Blt(nullptr, a.get(), &outside, Platform::DDBlt::kWait, nullptr), DD::kInvalidRect);
}

TEST_F(DirectDrawModel, LostVideoSurfacesRefuseWorkUntilRestored) {
    const auto video = Make(4, 4, Platform::DDCaps::kVideoMemory);
    const auto system = Make(4, 4, Platform::DDCaps::kSystemMemory);
    // Losing surfaces touches those in video memory. The system surface stays usable, yet a blit
    // into it fails while its source is lost.
    mDevice->LoseSurfaces();
    SurfaceDesc desc;
    EXPECT_EQ(video->Lock(desc, 0), DD::kSurfaceLost);
    EXPECT_EQ(system->Blt(nullptr, video.get(), nullptr, 0, nullptr), DD::kSurfaceLost);
    EXPECT_EQ(system->IsLost(), DD::kOk);
    ASSERT_EQ(video->Restore(), DD::kOk);
    EXPECT_EQ(video->Lock(desc, 0), DD::kOk);
    EXPECT_EQ(video->Unlock(), DD::kOk);
}

TEST_F(DirectDrawModel, VideoMemoryRunsOutAndComesBack) {
    const std::int64_t before = mDevice->FreeVideoMemory();
    {
        // The charge is exactly width times height times 2 bytes, 2097152 here, with no row
        // padding counted. Leaving the block drops the last reference, which must give the memory
        // back.
        const auto big = Make(1024, 1024, Platform::DDCaps::kVideoMemory);
        EXPECT_EQ(mDevice->FreeVideoMemory(), before - 1024 * 1024 * 2);
    }
    EXPECT_EQ(mDevice->FreeVideoMemory(), before);
    SurfaceDesc desc;
    desc.flags = Platform::DDDesc::kCaps | Platform::DDDesc::kWidth | Platform::DDDesc::kHeight;
    // 16384 by 16384 at 2 bytes a pixel asks for 512 MiB, more than the device offers.
    desc.width = 16384;
    desc.height = 16384;
    desc.caps = Platform::DDCaps::kVideoMemory;
    std::shared_ptr<Platform::DirectDrawSurface> tooBig;
    EXPECT_EQ(mDirectDraw->CreateSurface(desc, tooBig), DD::kOutOfVideoMemory);
}

TEST_F(DirectDrawModel, FullScreenNeedsExclusiveModeAndAnOfferedMode) {
    EXPECT_EQ(mDirectDraw->SetDisplayMode(640, 480, 16), DD::kNoExclusiveMode);
    ASSERT_EQ(mDirectDraw->SetCooperativeLevel(nullptr, Platform::DDCooperative::kNormal), DD::kOk);
    // Normal level is accepted without a window, but exclusive full screen has to name one, so
    // null is refused.
    EXPECT_EQ(mDirectDraw->SetCooperativeLevel(nullptr, Platform::DDCooperative::kExclusive |
                                                            Platform::DDCooperative::kFullScreen),
              DD::kInvalidParams);
}

// A raw pixel value as the format stores it, and the ARGB value the window must show for it.
struct ShowCase {
    const char* name;
    Platform::PixelFormat format;
    std::uint32_t stored;
    std::uint32_t shown;
};

// The first row's top byte 0x7F is unused and must turn into an opaque 0xFF. In the second, blue
// is 0x56, green 0x34 and red 0x12, which gives 0x123456 once reordered. The short formats fill
// one channel, which must widen to a full 0xFF.
const ShowCase kShowCases[] = {
    {"X8R8G8B8WithTheUnusedByteSet", Platform::PixelFormats::kX8R8G8B8, 0x7F123456u, 0xFF123456u},
    {"X8B8G8R8", Platform::PixelFormats::kX8B8G8R8, 0x00563412u, 0xFF123456u},
    {"R5G6B5", Platform::PixelFormats::kR5G6B5, 0xF800u, 0xFFFF0000u},
    {"X1R5G5B5", Platform::PixelFormats::kX1R5G5B5, 0x03E0u, 0xFF00FF00u},
};

// A windowed primary is shown through the window's client area on the desktop, as opaque
// ARGB; what lies off the desktop shows black, also after a showing that had none.
TEST(DirectDrawShow, TheClientAreaOfThePrimaryReachesTheWindow) {
    for (const ShowCase& c : kShowCases) {
        SCOPED_TRACE(c.name);
        const auto device = Platform::DisplayDevice::MakeHeadless(8, 6, c.format);
        std::shared_ptr<Platform::DirectDraw> directDraw;
        ASSERT_EQ(Platform::DirectDraw::Create(*device, directDraw), DD::kOk);
        Platform::HeadlessWindow window(Platform::WindowRect{0, 0, 8, 6});
        Platform::WindowSettings settings;
        // The client area is smaller than the 8 by 6 primary, so its origin decides which part is
        // shown.
        settings.width = 4;
        settings.height = 3;
        ASSERT_TRUE(window.Create(settings));
        ASSERT_EQ(directDraw->SetCooperativeLevel(&window, Platform::DDCooperative::kNormal), DD::kOk);
        SurfaceDesc desc;
        desc.flags = Platform::DDDesc::kCaps;
        desc.caps = Platform::DDCaps::kPrimarySurface;
        std::shared_ptr<Platform::DirectDrawSurface> primary;
        ASSERT_EQ(directDraw->CreateSurface(desc, primary), DD::kOk);
        for (std::int32_t y = 0; y < 6; ++y)
            for (std::int32_t x = 0; x < 8; ++x)
                primary->SetPixelAt(x, y, c.stored);

        // Moves the client area, shows the primary and returns the window's pixels row by row. The
        // origin must be set before the flip, which is what brings the pixels to the window.
        const auto shownAt = [&](std::int32_t originX, std::int32_t originY) {
            device->SetClientOrigin(originX, originY);
            EXPECT_EQ(directDraw->FlipToGDISurface(), DD::kOk);
            std::vector<std::uint32_t> pixels;
            std::int32_t width = 0;
            std::int32_t height = 0;
            EXPECT_TRUE(window.ReadBack(pixels, width, height));
            EXPECT_EQ(width, 4);
            EXPECT_EQ(height, 3);
            return pixels;
        };
        // From (2, 1) the area covers columns 2 to 5 and rows 1 to 3, wholly on the desktop, so
        // all 12 pixels come from the primary.
        const std::vector<std::uint32_t> inside = shownAt(2, 1);
        EXPECT_EQ(inside, std::vector<std::uint32_t>(12, c.shown));
        // One column left of the desktop, the last row below it.
        const std::vector<std::uint32_t> overEdges = shownAt(-1, 4);
        ASSERT_EQ(overEdges.size(), 12u);
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 4; ++x) {
                // With the origin at (-1, 4), column 0 falls on desktop column -1 and row 2 on
                // desktop row 6, one past the last. Those pixels must be opaque black and not keep
                // what the first showing left there.
                const bool onDesktop = x >= 1 && y <= 1;
                EXPECT_EQ(overEdges[static_cast<std::size_t>(y * 4 + x)], onDesktop ? c.shown : 0xFF000000u)
                    << x << "," << y;
            }
        }
    }
}

TEST(PixelFormat, ConversionsWidenShortChannels) {
    // A full 5 or 6 bit channel must become 0xFF, not 0xF8 or 0xFC, or white would turn grey.
    // Going back to X1R5G5B5 leaves the unused top bit clear, hence 0x7FFF.
    EXPECT_EQ(Platform::PixelFormats::kR5G6B5.ToArgb(0xFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(Platform::PixelFormats::kB5G6R5.ToArgb(0x001F), 0xFFFF0000u);
    EXPECT_EQ(Platform::PixelFormats::kX1R5G5B5.FromArgb(0xFFFFFFFFu), 0x7FFFu);
    EXPECT_EQ(Platform::DDResult::Name(Platform::DDResult::kSurfaceLost), "DDERR_SURFACELOST");
    EXPECT_EQ(Platform::ParsePixelFormat("R5G6B5"), Platform::PixelFormats::kR5G6B5);
    EXPECT_EQ(Platform::ParsePixelFormat("32"), Platform::PixelFormats::kX8R8G8B8);
    EXPECT_FALSE(Platform::ParsePixelFormat("24").has_value());
}

} // namespace
} // namespace Orvel::Test
