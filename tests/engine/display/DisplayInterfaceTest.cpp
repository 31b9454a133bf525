/*
 * Starts DDInterface on a headless device and checks what it reports and what it shows. A table of
 * faults covers the outcomes of InitDisplay, the present tests cover conversion, lost surfaces,
 * flipping and stretching, and the cursor tests cover drawing, moving, animating and removing the
 * software cursor. Windowed results are read from the window, full-screen results from the primary
 * surface. The 3D mode, the size and the faults are set before InitDisplay, which acts on them.
 */
#include "DisplayFixture.h"

#include <atomic>
#include <numeric>
#include <string>
#include <thread>

#include "engine/graphics/Graphics.h"

namespace Orvel::Test {
namespace {

namespace PF = Platform::PixelFormats;

struct InitCase {
    const char* name;
    bool windowed;
    // Applied to the device before the display is built on it, so the fault is already there when
    // InitDisplay reaches the step concerned.
    std::function<void(Platform::DisplayDevice&)> fault;
    std::int32_t result;
    const char* errorText;
};

// failSurfaceAt picks the surface whose creation fails, counting from 1: in a window the primary
// comes first, then the draw surface, then the area saved under the cursor. An unsuitable desktop
// depth is reported by its result code alone and leaves the error text empty.
const InitCase kInitCases[] = {
    {"Ok", true, [](Platform::DisplayDevice&) {}, DDInterface::RESULT_OK, ""},
    {"NoDirectDraw", true, [](Platform::DisplayDevice& d) { d.Faults().failCreate = true; },
     DDInterface::RESULT_DD_CREATE_FAIL, "DirectDrawCreateEx: DDERR_NODIRECTDRAWHW"},
    {"TwentyFourBitDesktop", true,
     [](Platform::DisplayDevice& d) {
         d.SetDesktop({1280, 1024, PF::kR8G8B8, 60});
     },
     DDInterface::RESULT_INVALID_COLORDEPTH, ""},
    {"PrimaryOutOfMemory", true, [](Platform::DisplayDevice& d) { d.Faults().failSurfaceAt = 1; },
     DDInterface::RESULT_SURFACE_FAIL, "CreateSurface Windowed Primary: DDERR_OUTOFMEMORY"},
    {"DrawSurfaceOutOfMemory", true, [](Platform::DisplayDevice& d) { d.Faults().failSurfaceAt = 2; },
     DDInterface::RESULT_SURFACE_FAIL, "CreateSurface Windowed DrawSurface: DDERR_OUTOFMEMORY"},
    {"NoClipper", true, [](Platform::DisplayDevice& d) { d.Faults().failClipper = true; }, DDInterface::RESULT_FAIL,
     "CreateClipper Windowed: DDERR_OUTOFMEMORY"},
    {"CursorAreaOutOfMemory", true, [](Platform::DisplayDevice& d) { d.Faults().failSurfaceAt = 3; },
     DDInterface::RESULT_SURFACE_FAIL, "CreateSurface OldCursorArea: DDERR_OUTOFMEMORY"},
    {"FullScreen", false, [](Platform::DisplayDevice&) {}, DDInterface::RESULT_OK, ""},
    {"ExclusiveRefused", false, [](Platform::DisplayDevice& d) { d.Faults().refuseExclusive = true; },
     DDInterface::RESULT_EXCLUSIVE_FAIL, "SetCooperativeLevel FullScreen: DDERR_EXCLUSIVEMODEALREADYSET"},
    {"ModeRefused", false, [](Platform::DisplayDevice& d) { d.Faults().refuseAllModes = true; },
     DDInterface::RESULT_DISPCHANGE_FAIL, "SetDisplayMode FullScreen: DDERR_UNSUPPORTEDMODE"},
};

class DisplayInit : public ::testing::TestWithParam<InitCase> {};

TEST_P(DisplayInit, ResultCodesAndErrorTexts) {
    // The display is built by hand, because Start in the fixture asserts that InitDisplay succeeds
    // and most rows here expect it to fail.
    TestImageHost host;
    auto device = Platform::DisplayDevice::MakeHeadless(1280, 1024, PF::kX8R8G8B8);
    GetParam().fault(*device);
    Platform::HeadlessWindow window;
    window.Create({});
    DDInterface display(host, *device);
    const std::int32_t result = display.InitDisplay(&window, GetParam().windowed);
    EXPECT_EQ(result, GetParam().result) << display.GetResultCodeName(result);
    EXPECT_EQ(display.GetErrorText(), GetParam().errorText);
    // Readiness and the screen image go with the result: after a failed start, at whatever step,
    // the display is not ready and offers no image to draw on.
    EXPECT_EQ(display.IsReady(), result == DDInterface::RESULT_OK);
    EXPECT_EQ(display.GetScreenImage() != nullptr, result == DDInterface::RESULT_OK);
    if (result != DDInterface::RESULT_OK) {
        EXPECT_FALSE(display.PresentFrame(nullptr)) << "nothing is presented without a display";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DisplayInit, ::testing::ValuesIn(kInitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayInterface, ResultNamesAndThe3DFailure) {
    EXPECT_EQ(DDInterface::ResultCodeName(6), "RESULT_INVALID_COLORDEPTH");
    EXPECT_EQ(DDInterface::ResultCodeName(7), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::ResultCodeName(42), "RESULT_UNKNOWN");
    TestImageHost host;
    // The device renders into 32-bit surfaces only: a 16-bit desktop cannot start 3D (the
    // device turns down the narrow rows before it looks at the layout).
    auto device = Platform::DisplayDevice::MakeHeadless(1280, 1024, PF::kR5G6B5);
    Platform::HeadlessWindow window;
    window.Create({});
    DDInterface display(host, *device);
    // The mode is chosen before InitDisplay, which is where the 3D device is created and where
    // this start fails.
    display.Set3DMode(true);
    EXPECT_EQ(display.InitDisplay(&window, true), DDInterface::RESULT_3D_FAIL);
    EXPECT_EQ(display.GetErrorText(), "3D init error: CreateDevice IID_IDirect3DHALDevice: DDERR_INVALIDPARAMS");
}

TEST(DisplayInterface, RefreshRatesOutsideTheRangeAreReplaced) {
    // A rate of 0 becomes 60, 120 comes down to 100, and 75 is kept and not marked as substituted.
    for (const auto& [hz, expected, substituted] : {std::tuple{0u, 60u, true}, {120u, 100u, true}, {75u, 75u, false}}) {
        TestImageHost host;
        auto device = Platform::DisplayDevice::MakeHeadless(1280, 1024, PF::kX8R8G8B8);
        device->SetMonitorFrequency(hz);
        Platform::HeadlessWindow window;
        window.Create({});
        DDInterface display(host, *device);
        ASSERT_EQ(display.InitDisplay(&window, true), 0);
        EXPECT_EQ(display.GetRefreshRate(), expected);
        // The frame time is in whole milliseconds, rounded down: 16 for 60, 10 for 100 and 13 for
        // 75.
        EXPECT_EQ(display.GetFrameTime(), 1000 / expected);
        EXPECT_EQ(display.IsRefreshSubstituted(), substituted);
    }
}

class DisplayPresent : public ::testing::Test, public DisplayFixture {
protected:
    // Reads the whole window back and picks one pixel, alpha included. The rows follow each other
    // without a gap, w pixels each, and at() throws for an index past the end.
    std::uint32_t Shown(std::int32_t x, std::int32_t y) {
        std::vector<std::uint32_t> pixels;
        std::int32_t w = 0, h = 0;
        EXPECT_TRUE(mWindow.ReadBack(pixels, w, h));
        return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x));
    }
};

TEST_F(DisplayPresent, SixteenBitFramesAreConvertedForTheWindow) {
    Start(PF::kR5G6B5);
    Graphics g(mDisplay->GetScreenImage());
    g.SetColor(Color(255, 0, 0, 255));
    g.FillRect(0, 0, 64, 48);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    // Full red is 31 in the five bits of R5G6B5 and must widen to 0xFF, not to 0xF8.
    EXPECT_EQ(Shown(10, 10), 0xFFFF0000u);
}

TEST_F(DisplayPresent, PresentationUsesTheClientOriginOnTheDesktop) {
    Start(PF::kX8R8G8B8);
    // The client area now starts away from the desktop's corner. Both opposite corners of the
    // picture are checked below, so a present that missed the offset or cut the picture short
    // would show.
    mDevice->SetClientOrigin(100, 50);
    Graphics g(mDisplay->GetScreenImage());
    g.SetColor(Color(0, 255, 0, 255));
    g.FillRect(0, 0, 64, 48);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    // The 2D fill stores a full channel as 254 in this layout, hence 0xFE and not 0xFF.
    EXPECT_EQ(Shown(0, 0), 0xFF00FE00u);
    EXPECT_EQ(Shown(63, 47), 0xFF00FE00u);
}

TEST_F(DisplayPresent, LostSurfacesFailThePresentUntilTheDisplayIsMadeAgain) {
    Start(PF::kX8R8G8B8);
    mDevice->LoseSurfaces();
    EXPECT_FALSE(mDisplay->PresentFrame(nullptr));
    EXPECT_EQ(mDisplay->GetErrorText(), "Redraw Windowed: DDERR_SURFACELOST");
    // The same display object is initialised a second time, which makes its surfaces anew;
    // presenting works again without building a new DDInterface.
    ASSERT_EQ(mDisplay->InitDisplay(&mWindow, true), 0);
    EXPECT_TRUE(mDisplay->PresentFrame(nullptr));
}

TEST_F(DisplayPresent, FullScreenFlipsAndCopiesWhileAPopupIsShown) {
    mDevice = Platform::DisplayDevice::MakeHeadless(1280, 1024, PF::kX8R8G8B8);
    mDisplay = std::make_unique<DDInterface>(mHost, *mDevice);
    mWindow.Create({});
    ASSERT_EQ(mDisplay->InitDisplay(&mWindow, false), 0);
    // Start would do this after a successful InitDisplay; a test that sets up its own display has
    // to do it itself.
    mHost.mFormat = mDisplay.get();
    Graphics g(mDisplay->GetScreenImage());
    g.SetColor(Color(0, 0, 255, 255));
    g.FillRect(0, 0, 640, 480);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    // Full screen shows the primary surface, so that is read here and not the window.
    EXPECT_EQ(mDisplay->GetPrimarySurface()->PixelAt(5, 5), 0x0000FEu) << "flipped to the front";
    mDisplay->Settings().mSystemPopupShown = true;
    EXPECT_TRUE(mDisplay->PresentFrame(nullptr));
}

// The software cursor: a 4 x 4 white cursor over a picture of one colour.
class SoftwareCursor : public ::testing::Test, public DisplayFixture {
protected:
    void SetUp() override {
        Start(PF::kX8R8G8B8, 128, 96);
        Graphics g(mDisplay->GetScreenImage());
        // A channel of 128 is stored as 127 by the 2D fill, which makes the background 0x7F.
        g.SetColor(Color(0, 0, 128, 255));
        g.FillRect(0, 0, 128, 96);
        mCursor.InitEmpty(4, 4);
        std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
        mCursor.SetPixels(white.data(), 4, 4, true);
    }
    // What the window shows (the picture goes to it straight, past the primary surface).
    std::uint32_t Shown(std::int32_t x, std::int32_t y) {
        std::vector<std::uint32_t> pixels;
        std::int32_t w = 0, h = 0;
        EXPECT_TRUE(mWindow.ReadBack(pixels, w, h));
        return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) &
               0xFFFFFFu;
    }
    // The cursor thread's move and the main thread's showing of it.
    void MoveCursor(std::int32_t x, std::int32_t y) {
        // The move is noted here and becomes visible with the call after it, whose result is
        // dropped because it is false when the cursor already stands where it is drawn.
        mDisplay->MoveCursor(x, y);
        (void)mDisplay->PresentCursorMove();
    }
    MemoryImage mCursor;
    static constexpr std::uint32_t kBackground = 0x00007Fu;
};

// Full screen on a wider desktop in 3D mode shows the picture stretched between bars; the
// cursor's point shows where the pointer is in the picture, not at the picture's coordinates
// taken for the screen's.
TEST_F(DisplayPresent, TheCursorFollowsThePictureStretchedBetweenBars) {
    mDevice = Platform::DisplayDevice::MakeHeadless(1280, 720, PF::kX8R8G8B8);
    mDisplay = std::make_unique<DDInterface>(mHost, *mDevice);
    // Display and host each hold the mode, so both are set, and the display's before InitDisplay.
    mDisplay->Set3DMode(true);
    mHost.m3DMode = true;
    mDisplay->Settings().mWidth = 640;
    mDisplay->Settings().mHeight = 480;
    Platform::WindowSettings settings;
    settings.width = 640;
    settings.height = 480;
    settings.windowed = false;
    mWindow.Create(settings);
    ASSERT_EQ(mDisplay->InitDisplay(&mWindow, false), 0) << mDisplay->GetErrorText();
    mHost.mFormat = mDisplay.get();
    ASSERT_TRUE(mDisplay->IsAspectCorrected());
    const Rect presentation = mDisplay->GetPresentationRect();
    // 720 / 480 is 1.5, so the picture becomes 640 x 1.5 = 960 wide and leaves (1280 - 960) / 2 =
    // 160 for each bar.
    ASSERT_EQ((std::vector{presentation.mX, presentation.mY, presentation.mWidth, presentation.mHeight}),
              (std::vector{160, 0, 960, 720}));
    MemoryImage cursor;
    cursor.InitEmpty(4, 4);
    std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
    cursor.SetPixels(white.data(), 4, 4, true);
    mDisplay->SetCursorImage(&cursor);
    // The second round moves the pointer by 20 picture pixels, which must come out as 30 on the
    // screen.
    for (const bool moved : {false, true}) {
        Graphics g(mDisplay->GetScreenImage());
        g.SetColor(Color(0, 0, 128, 255));
        g.FillRect(0, 0, 640, 480);
        mDisplay->MoveCursor(moved ? 420 : 400, 300);
        ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
        const auto primary = [&](std::int32_t x, std::int32_t y) {
            return mDisplay->GetPrimarySurface()->PixelAt(x, y) & 0xFFFFFFu;
        };
        // (400, 300) of the picture is (160 + 400 x 1.5, 300 x 1.5) on the screen.
        const std::int32_t x = 160 + (moved ? 630 : 600);
        EXPECT_EQ(primary(x, 450), 0xFFFFFFu) << moved;
        // The same numbers taken as screen coordinates must show the picture and no cursor.
        EXPECT_NE(primary(moved ? 420 : 400, 300), 0xFFFFFFu) << moved;
    }
    // The cursor image is local to this test and the display outlives it, so the display must let
    // go of it first.
    mDisplay->SetCursorImage(nullptr);
}

// Full screen on a wider desktop in 3D mode stretches the picture between bars. A changed part
// presented alone lands on the screen exactly as a whole present stretches it, and no pixel
// outside the part's stretched place (widened by at most one step of the stretch) is written.
TEST_F(DisplayPresent, AStretchedPartLandsAsTheWholePictureStretchedWould) {
    // The pictures grow by 1.5, 1.2 and 1.40625. The first two parts lie inside the picture at odd
    // places; the third spans the full width and touches the bottom edge.
    const struct {
        std::int32_t desktopWidth, desktopHeight, width, height;
        Rect part;
    } cases[] = {
        {1280, 720, 640, 480, Rect(101, 37, 55, 21)},
        {1280, 720, 800, 600, Rect(333, 250, 70, 90)},
        {1920, 1080, 1024, 768, Rect(0, 740, 1024, 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        mDisplay.reset(); // before the device it draws on
        mDevice = Platform::DisplayDevice::MakeHeadless(c.desktopWidth, c.desktopHeight, PF::kX8R8G8B8);
        mDisplay = std::make_unique<DDInterface>(mHost, *mDevice);
        mDisplay->Set3DMode(true);
        mHost.m3DMode = true;
        mDisplay->Settings().mWidth = c.width;
        mDisplay->Settings().mHeight = c.height;
        Platform::WindowSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        settings.windowed = false;
        mWindow.Create(settings);
        ASSERT_EQ(mDisplay->InitDisplay(&mWindow, false), 0) << mDisplay->GetErrorText();
        mHost.mFormat = mDisplay.get();
        ASSERT_TRUE(mDisplay->IsAspectCorrected());
        ASSERT_TRUE(mDisplay->PresentsByFlip());
        const Rect p = mDisplay->GetPresentationRect();
        auto* const picture = mDisplay->GetDrawSurface().get();
        auto* const primary = mDisplay->GetPrimarySurface().get();
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t x = 0; x < c.width; ++x)
                picture->SetPixelAt(x, y, static_cast<std::uint32_t>(y * 1024 + x));
        ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
        // Above any position value and without the bit 0x800000 that marks the changed part, so it
        // cannot be mistaken for picture content.
        constexpr std::uint32_t kUntouched = 0x400000u;
        for (std::int32_t y = 0; y < primary->Height(); ++y)
            for (std::int32_t x = 0; x < primary->Width(); ++x)
                primary->SetPixelAt(x, y, kUntouched);
        for (std::int32_t y = c.part.mY; y < c.part.mY + c.part.mHeight; ++y)
            for (std::int32_t x = c.part.mX; x < c.part.mX + c.part.mWidth; ++x)
                picture->SetPixelAt(x, y, 0x800000u | static_cast<std::uint32_t>(y * 1024 + x));
        ASSERT_TRUE(mDisplay->PresentFrame(&c.part));
        // A copy is needed, because the whole present that serves as the reference overwrites the
        // primary surface.
        std::vector<std::uint32_t> partly;
        for (std::int32_t y = 0; y < primary->Height(); ++y)
            for (std::int32_t x = 0; x < primary->Width(); ++x)
                partly.push_back(primary->PixelAt(x, y) & 0xFFFFFFu);
        ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
        // One step of the stretch: the fewest picture pixels that fill a whole number of screen pixels.
        const std::int32_t stepX = c.width / std::gcd(c.width, p.mWidth);
        const std::int32_t stepY = c.height / std::gcd(c.height, p.mHeight);
        std::size_t shownNew = 0;
        for (std::int32_t y = 0; y < primary->Height(); ++y)
            for (std::int32_t x = 0; x < primary->Width(); ++x) {
                const std::uint32_t whole = primary->PixelAt(x, y) & 0xFFFFFFu;
                const std::uint32_t shown = partly[static_cast<std::size_t>(y * primary->Width() + x)];
                shownNew += (whole & 0x800000u) != 0 ? 1 : 0;
                // Where the whole picture shows new content, the part presented alone must have
                // shown the same, so no edge pixel of the part may be left out.
                if ((whole & 0x800000u) != 0) {
                    ASSERT_EQ(shown, whole) << "the part's pixel at " << x << "," << y;
                }
                if (shown == kUntouched)
                    continue;
                // Pixels written round the part are allowed, but they must hold what the whole
                // stretch puts there.
                ASSERT_EQ(shown, whole) << "at " << x << "," << y;
                // Maps the screen pixel back into the picture: with a bar of 160 and a stretch of
                // 1.5, x = 760 gives 600 x 640 / 960 = 400.
                const std::int32_t pictureX = (x - p.mX) * c.width / p.mWidth;
                const std::int32_t pictureY = (y - p.mY) * c.height / p.mHeight;
                // x is compared with the bar on its own, because the division rounds towards zero:
                // column 159 would give -640 / 960 = 0 and pass for the first picture column.
                ASSERT_TRUE(x >= p.mX && pictureX > c.part.mX - stepX && pictureX < c.part.mX + c.part.mWidth + stepX &&
                            pictureY > c.part.mY - stepY && pictureY < c.part.mY + c.part.mHeight + stepY)
                    << "written outside the part's place at " << x << "," << y;
            }
        // The stretch enlarges, so the part must cover more screen pixels than it has itself, 1155
        // in the first case. This also shows that the comparisons above had new content to look
        // at.
        EXPECT_GT(shownNew, static_cast<std::size_t>(c.part.mWidth * c.part.mHeight));
    }
}

TEST_F(SoftwareCursor, SameImageTwiceReportsNoChange) {
    EXPECT_TRUE(mDisplay->SetCursorImage(&mCursor));
    EXPECT_FALSE(mDisplay->SetCursorImage(&mCursor));
}

TEST_F(SoftwareCursor, PresentDrawsTheCursorIntoThePictureAndTakesItOutAgain) {
    // Without a surface in between, the cursor has to be drawn into the draw surface itself, and
    // the pixels under it must be saved and put back.
    ASSERT_TRUE(mDisplay->PresentsStraightFromThePicture());
    mDisplay->SetCursorImage(&mCursor);
    mDisplay->MoveCursor(40, 30);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    EXPECT_EQ(Shown(40, 30), 0xFFFFFFu);
    // The 4 x 4 cursor is centred on its point and covers columns 38 to 41, so column 37 is the
    // first one beside it.
    EXPECT_EQ(Shown(37, 30), kBackground);
    EXPECT_EQ(mDisplay->GetDrawSurface()->PixelAt(40, 30) & 0xFFFFFFu, kBackground)
        << "the draw surface is left without the cursor";
    EXPECT_TRUE(mDisplay->IsCursorSaved());
}

// A move between frames shows the cursor at its new place and the picture at its old one,
// also where the two places overlap; a part presented later keeps the cursor where it is.
TEST_F(SoftwareCursor, MovingLeavesNoTraceAndNoHoleWhereTheAreasOverlap) {
    mDisplay->SetCursorImage(&mCursor);
    mDisplay->MoveCursor(40, 30);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    // The 64 x 64 areas round the two places span columns 8 to 71 and 18 to 81. They share 54
    // columns, in which putting back the old area must not wipe out the new cursor.
    MoveCursor(50, 30);
    EXPECT_EQ(mDisplay->GetDrawnCursor(), (std::pair{50, 30}));
    for (std::int32_t x = 30; x < 70; ++x) {
        const bool cursor = x >= 48 && x < 52; // centred in its 64 x 64 area
        EXPECT_EQ(Shown(x, 30), cursor ? 0xFFFFFFu : kBackground) << x;
    }
    MoveCursor(120, 90); // no overlap any more
    EXPECT_EQ(Shown(49, 30), kBackground);
    EXPECT_EQ(Shown(119, 89), 0xFFFFFFu);
    const Rect part(100, 70, 28, 26);
    // The cursor stands inside this part, so the present has to draw it again and not cover it
    // with the bare picture.
    ASSERT_TRUE(mDisplay->PresentFrame(&part));
    EXPECT_EQ(Shown(119, 89), 0xFFFFFFu);
    EXPECT_EQ(Shown(115, 89), kBackground);
    EXPECT_FALSE(mDisplay->PresentCursorMove()) << "the cursor stands where it is drawn";
}

// A part presented while the cursor stands still and shows one picture goes to the window alone
// (the cursor stays on it as it was); a move, or a cursor that turns over its cels each present,
// brings the cursor's places along.
TEST_F(SoftwareCursor, APartTakesTheCursorAlongOnlyWhereItChanges) {
    struct Case {
        const char* name;
        std::pair<std::int32_t, std::int32_t> moveTo;
        std::int32_t celRows;
        Platform::WindowRect written;
    };
    const Rect part(0, 0, 30, 20);
    const Platform::WindowRect alone{0, 0, 30, 20};
    // The part and the cursor's areas are written as one rectangle round them all. The area about
    // (100, 80) ends at 132 and 112, which the picture's edges cut to 128 and 96.
    const Platform::WindowRect withCursor{0, 0, 128, 96}; // its 64 x 64 areas about (100, 80) and (90, 70)
    const Case cases[] = {
        {"Still", {100, 80}, 1, alone},
        {"Moved", {90, 70}, 1, withCursor},
        {"StillAndAnimated", {100, 80}, 2, withCursor},
    };
    for (const Case& c : cases) {
        // Set before the image is handed over; more than one row of cels makes the cursor an
        // animated one.
        mCursor.mCelRows = c.celRows;
        mDisplay->SetCursorImage(&mCursor);
        mDisplay->MoveCursor(100, 80);
        ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
        mDisplay->MoveCursor(c.moveTo.first, c.moveTo.second);
        ASSERT_TRUE(mDisplay->PresentFrame(&part)) << c.name;
        EXPECT_EQ(mWindow.LastWritten(), c.written) << c.name;
        EXPECT_EQ(Shown(c.moveTo.first, c.moveTo.second), 0xFFFFFFu) << c.name;
        // Setting the same image twice counts as no change, so it is taken off here for the next
        // round to hand it over afresh with its own number of rows.
        mDisplay->SetCursorImage(nullptr);
    }
}

// The cursor thread moves the pointer while the main thread presents frames and shows the moves:
// the window ends with the cursor at the last place only, the picture everywhere else.
TEST_F(SoftwareCursor, MovesFromAnotherThreadEndWithOneCursorAtTheLastPlace) {
    mDisplay->SetCursorImage(&mCursor);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    std::atomic<bool> done{false};
    std::thread cursor([&] {
        // The last step, i = 199, ends at x = 10 + 99 = 109 and y = 10 + 1393 % 70 = 73.
        for (std::int32_t i = 0; i < 200; ++i)
            mDisplay->MoveCursor(10 + i % 100, 10 + (i * 7) % 70);
        // Set after the last move, so once the main thread sees it, no further move will come.
        done = true;
    });
    // The part ends at row 47 while the cursor's point ranges from row 10 to row 73, so the cursor
    // is met inside the part, across its edge and below it.
    const Rect part(0, 0, 128, 48);
    while (!done) {
        ASSERT_TRUE(mDisplay->PresentFrame(&part));
        (void)mDisplay->PresentCursorMove();
    }
    // After the join the position is final. The loop may have ended before showing the last move,
    // so one more PresentCursorMove follows.
    cursor.join();
    (void)mDisplay->PresentCursorMove();
    const auto [x, y] = mDisplay->GetDrawnCursor();
    EXPECT_EQ((std::pair{x, y}), (std::pair{10 + 199 % 100, 10 + (199 * 7) % 70}));
    std::vector<std::uint32_t> pixels;
    std::int32_t w = 0, h = 0;
    ASSERT_TRUE(mWindow.ReadBack(pixels, w, h));
    for (std::int32_t py = 0; py < 96; ++py) {
        for (std::int32_t px = 0; px < 128; ++px) {
            // The cursor covers two pixels before its point and two from the point on, in each
            // direction.
            const bool under = px >= x - 2 && px < x + 2 && py >= y - 2 && py < y + 2;
            ASSERT_EQ(
                pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)] &
                    0xFFFFFFu,
                under ? 0xFFFFFFu : kBackground)
                << px << "," << py;
        }
    }
}

TEST_F(SoftwareCursor, ACursorAtTheCornerSavesOnlyItsLowerRightQuarter) {
    mDisplay->SetCursorImage(&mCursor);
    // The 64 x 64 area round this point would start at -32, so only the quarter from 0 to 31 lies
    // within the picture and can be saved.
    mDisplay->MoveCursor(0, 0);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    EXPECT_TRUE(mDisplay->IsCursorSaved());
    EXPECT_EQ(Shown(0, 0), 0xFFFFFFu);
    mDisplay->SetCursorImage(nullptr);
    // Without an image the position still changes, but nothing may be drawn there.
    MoveCursor(5, 5);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    EXPECT_FALSE(mDisplay->IsCursorSaved()) << "nothing is saved or drawn without an image";
    EXPECT_EQ(Shown(0, 0), kBackground);
    EXPECT_EQ(Shown(5, 5), kBackground);
}

TEST_F(SoftwareCursor, AnimatedCursorAdvancesEveryThirdOrFourthDraw) {
    MemoryImage strip;
    std::vector<std::uint32_t> pixels(2 * 8, 0xFFFFFFFFu);
    strip.SetPixels(pixels.data(), 2, 8, true);
    // Four rows divide the 2 x 8 strip into cels of 2 x 2.
    strip.mCelRows = 4;
    mDisplay->SetCursorImage(&strip);
    std::vector<std::int32_t> cels;
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
        // The cast drops the fraction, which leaves the number of the cel.
        cels.push_back(static_cast<std::int32_t>(mDisplay->GetCursorPhase()));
    }
    // The phase is a float: ten steps of 0.3 stay just below 3.
    EXPECT_EQ(cels, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 0}));
}

} // namespace
} // namespace Orvel::Test
