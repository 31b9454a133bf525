/*
 * Checks the windows and cursors by giving them small pictures and reading back what they show.
 * Full presents hand over a pixel array with its pitch, while partial ones pass a callback that
 * the window calls with the area it wants written; the tests record those areas to see how much
 * was asked for. One shared check runs on both the headless and the SDL window. Some SDL tests
 * also read the window surface itself, since ReadBack composes the picture anew and would hide a
 * part drawn at the wrong place.
 */
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/headless/HeadlessCursors.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/SdlWindow.h"

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

TEST(Window, FitPictureKeepsTheAspect) {
    const struct {
        std::int32_t cw, ch, pw, ph;
        WindowRect expected;
    } cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},     {1280, 720, 640, 480, {160, 0, 960, 720}}, // bars left and right
        {800, 800, 640, 480, {0, 100, 800, 600}},                                              // bars above and below
        {1366, 768, 800, 600, {171, 0, 1024, 768}}, {0, 480, 640, 480, {0, 0, 0, 0}},
    };
    // In 1280x720 the height limits a 640x480 picture: 720 / 480 is 1.5, so the width is 960 and
    // the left bar (1280 - 960) / 2 = 160. A client area without width gives an empty rectangle.
    for (const auto& c : cases)
        EXPECT_EQ(Window::FitPicture(c.cw, c.ch, c.pw, c.ph), c.expected) << c.cw << "x" << c.ch;
}

// The pitch counts pixels, not bytes. Places past the width keep the filler 0x12345678, which must
// not show up in a picture.
std::vector<std::uint32_t> Checker(std::int32_t width, std::int32_t height, std::int32_t pitch) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch * height), 0x12345678u);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * pitch + x)] = ((x + y) % 2) != 0 ? 0x00FF0000u : 0x000000FFu;
    return pixels;
}

TEST(HeadlessWindow, ShowsThePictureScaledIntoTheClientArea) {
    HeadlessWindow window({0, 0, 8, 4});
    ASSERT_TRUE(window.Create({u"Caf\u00E9", 4, 2, true, std::nullopt, std::nullopt}));
    EXPECT_EQ(window.Bounds(), (WindowRect{2, 1, 4, 2})); // centred on the screen
    const auto pixels = Checker(2, 1, 3);                 // padded pitch
    window.Present({pixels, 2, 1, 3});
    std::vector<std::uint32_t> shown;
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_TRUE(window.ReadBack(shown, w, h));
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    // 2x1 picture in a 4x2 client: the picture rect is 4x2, each source pixel 2x2.
    const std::vector<std::uint32_t> expected = {0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u,
                                                 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u};
    // The pixels went in with a top byte of 00 and come back with FF: the window makes them
    // opaque.
    EXPECT_EQ(shown, expected);

    ASSERT_TRUE(window.SetWindowed(false)); // full screen: 8x4 with bars
    EXPECT_EQ(window.PictureRect(), (WindowRect{0, 0, 8, 4}));
    ASSERT_TRUE(window.ReadBack(shown, w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(shown[0], 0xFF0000FFu);
    EXPECT_EQ(shown[7], 0xFFFF0000u);
    EXPECT_EQ(window.Title(), u"Caf\u00E9");
}

TEST(HeadlessWindow, MouseOverFollowsTheClientArea) {
    HeadlessWindow window({0, 0, 800, 600});
    ASSERT_TRUE(window.Create({u"t", 640, 480, true, 10, 20}));
    const struct {
        std::int32_t x, y;
        bool over;
    } cases[] = {{0, 0, true}, {639, 479, true}, {640, 10, false}, {10, 480, false}, {-1, 5, false}};
    for (const auto& c : cases) {
        // Positions count from the client area's corner, not the screen's, although the window
        // stands at (10, 20). The far edge is outside: 639 is the last column of 640.
        window.SetCursorPosition(c.x, c.y);
        EXPECT_EQ(window.IsMouseOver(), c.over) << c.x << "," << c.y;
    }
    EXPECT_TRUE(window.HasFocus());
    window.SetFocus(false);
    EXPECT_FALSE(window.HasFocus());
}

TEST(HeadlessWindow, RefusesShortPictures) {
    HeadlessWindow window;
    ASSERT_TRUE(window.Create({u"t", 4, 4, true, 0, 0}));
    // A 4x4 picture with pitch 4 needs 16 pixels. With one too few the present is dropped and not
    // counted.
    const std::vector<std::uint32_t> tooFew(15, 0xFFFFFFFFu);
    window.Present({tooFew, 4, 4, 4});
    EXPECT_EQ(window.PresentCount(), 0);
}

TEST(HeadlessCursors, SystemColourAndHidden) {
    HeadlessCursors cursors;
    EXPECT_EQ(cursors.Current(), Cursors::IdOf(SystemCursor::Arrow));
    std::vector<std::uint32_t> hand(32 * 32, 0);
    // Row 4, column 11, the same place as the hot spot given below as x 11, y 4.
    hand[4 * 32 + 11] = 0xFF000000u;
    const std::uint32_t id = cursors.CreateColorCursor({hand, 32, 32, 32}, 11, 4);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(cursors.Find(id)->hotX, 11);
    EXPECT_EQ(cursors.Find(id)->pixels[4 * 32 + 11], 0xFF000000u);
    // The columns run from 0 to 31, so 32 is refused; an id of 0 means that no cursor was made.
    EXPECT_EQ(cursors.CreateColorCursor({hand, 32, 32, 32}, 32, 0), 0u); // hot spot outside
    EXPECT_TRUE(cursors.SetCursor(id));
    EXPECT_EQ(cursors.Current(), id);
    EXPECT_TRUE(cursors.SetCursor(Cursors::kHidden));
    EXPECT_TRUE(cursors.SetCursor(Cursors::IdOf(SystemCursor::IBeam)));
    // An unknown id is refused and the cursor set before stays, as the next line shows.
    EXPECT_FALSE(cursors.SetCursor(0x999));
    EXPECT_EQ(cursors.Current(), Cursors::IdOf(SystemCursor::IBeam));
    cursors.SetCursor(id);
    // Destroying the cursor in use must not leave its id current; the arrow takes over.
    cursors.DestroyCursor(id);
    EXPECT_EQ(cursors.Current(), Cursors::IdOf(SystemCursor::Arrow));
}

// The SDL window on whatever video driver the tests run with (the dummy one by default).
TEST(SdlWindow, PresentsAndReadsBack) {
    // Must come before the window starts SDL video, which reads the variable then. The last
    // argument 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0); // never a real display from the unit tests
    SdlWindow window;
    if (!window.Create({u"test", 64, 48, true, std::nullopt, std::nullopt}))
        GTEST_SKIP() << "no SDL video here";
    std::vector<std::uint32_t> pixels(64 * 48, 0xFF204060u);
    pixels[0] = 0xFFFFFFFFu;
    window.Present({pixels, 64, 48, 64});
    std::vector<std::uint32_t> shown;
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_TRUE(window.ReadBack(shown, w, h));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    EXPECT_EQ(shown[0], 0xFFFFFFFFu);
    EXPECT_EQ(shown[1], 0xFF204060u);
    EXPECT_EQ(shown[64 * 48 - 1], 0xFF204060u);
}

// Presents a 16x8 picture of one colour, then changes only the part (4, 2, 5x3) to another:
// the window must keep the first picture around the part and ask to write only the part
// (everything after a change of size).
void CheckPartialPresent(Window& window, const std::function<WindowRect()>& lastWritten) {
    // Makes the callback for PresentArea: it notes the area it is asked for and fills it. The rows
    // begin at the area's own corner, so x and y count from 0 there, and rows.pitch is the step
    // between lines in pixels.
    const auto fill = [](std::uint32_t colour, std::vector<WindowRect>* asked) {
        return [colour, asked](const WindowRect& area, const FrameRows& rows) {
            if (asked != nullptr)
                asked->push_back(area);
            for (std::int32_t y = 0; y < area.height; ++y)
                for (std::int32_t x = 0; x < area.width; ++x)
                    rows.pixels[static_cast<std::size_t>(y * rows.pitch + x)] = colour;
        };
    };
    std::vector<WindowRect> asked;
    // No earlier picture exists to surround the part, so the window asks for all 16x8 instead of
    // 5x3.
    window.PresentArea(16, 8, {4, 2, 5, 3}, fill(0xFF0000FFu, &asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (WindowRect{0, 0, 16, 8})) << "the first picture is written whole";
    window.PresentArea(16, 8, {4, 2, 5, 3}, fill(0xFFFF0000u, &asked));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], (WindowRect{4, 2, 5, 3}));
    // A part reaching past the picture is cut to it; nothing outside is asked for.
    window.PresentArea(16, 8, {14, 6, 10, 10}, fill(0xFF00FF00u, &asked));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2], (WindowRect{14, 6, 2, 2}));
    // Empty for a window that cannot tell what it wrote last; calling an empty std::function would
    // throw.
    if (lastWritten) {
        EXPECT_EQ(lastWritten(), (WindowRect{14, 6, 2, 2}));
    }
    std::vector<std::uint32_t> shown;
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_TRUE(window.ReadBack(shown, w, h));
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 8);
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            const bool part = x >= 4 && x < 9 && y >= 2 && y < 5;
            const bool corner = x >= 14 && y >= 6;
            // The part ends before column 4 + 5 = 9 and row 2 + 3 = 5, so it does not meet the
            // corner; what belongs to neither still has the first colour.
            const std::uint32_t expected = corner ? 0xFF00FF00u : part ? 0xFFFF0000u : 0xFF0000FFu;
            ASSERT_EQ(shown[static_cast<std::size_t>(y * 16 + x)], expected) << x << "," << y;
        }
    window.PresentArea(8, 8, {1, 1, 1, 1}, fill(0xFF0000FFu, &asked));
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[3], (WindowRect{0, 0, 8, 8})) << "a new size is written whole";
}

TEST(HeadlessWindow, PresentsOnlyTheChangedPart) {
    HeadlessWindow window({0, 0, 64, 64});
    ASSERT_TRUE(window.Create({u"t", 16, 8, true, 0, 0}));
    CheckPartialPresent(window, [&window] { return window.LastWritten(); });
}

TEST(SdlWindow, PresentsOnlyTheChangedPart) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlWindow window;
    if (!window.Create({u"test", 16, 8, true, std::nullopt, std::nullopt}))
        GTEST_SKIP() << "no SDL video here";
    CheckPartialPresent(window, {});
}

// What the window itself holds (not the picture composed again, as ReadBack does): a part
// shown alone must land at its place over the last picture, which stays around it.
// The pixel the window shows at (x, y) as 0xRRGGBB, whatever the window surface's format.
std::uint32_t ShownRgb(SDL_Surface* shown, std::int32_t x, std::int32_t y) {
    // SDL's pitch counts bytes, so it is divided by 4 to step in pixels. This holds for surfaces
    // with four bytes a pixel, which the caller has to see to.
    const std::uint32_t raw = static_cast<const std::uint32_t*>(
        shown->pixels)[static_cast<std::size_t>(y) * static_cast<std::size_t>(shown->pitch / 4) + x];
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    // Takes the colour apart by the surface's own format, which makes results from different
    // formats comparable.
    SDL_GetRGB(raw, shown->format, &r, &g, &b);
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

TEST(SdlWindow, TheWindowKeepsItsPictureAroundAPartShownAlone) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlWindow window;
    if (!window.Create({u"test", 16, 8, true, std::nullopt, std::nullopt}))
        GTEST_SKIP() << "no SDL video here";
    // Each pixel gets its place in the picture added to its colour, so a part landing elsewhere is
    // noticed: the part's first pixel at (4, 2) gets 2 * 16 + 4 = 36. The highest number is 127,
    // so it stays within the lowest byte.
    const auto fill = [](std::uint32_t colour) {
        return [colour](const WindowRect& area, const FrameRows& rows) {
            for (std::int32_t y = 0; y < area.height; ++y)
                for (std::int32_t x = 0; x < area.width; ++x)
                    rows.pixels[static_cast<std::size_t>(y * rows.pitch + x)] =
                        colour + static_cast<std::uint32_t>((area.y + y) * 16 + area.x + x);
        };
    };
    window.PresentArea(16, 8, {0, 0, 16, 8}, fill(0xFF000000u));
    window.PresentArea(16, 8, {4, 2, 5, 3}, fill(0xFFFF0000u));
    SDL_Surface* shown = SDL_GetWindowSurface(window.Handle());
    ASSERT_NE(shown, nullptr);
    ASSERT_GE(shown->w, 16);
    ASSERT_GE(shown->h, 8);
    ASSERT_EQ(shown->format->BytesPerPixel, 4);
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            const bool part = x >= 4 && x < 9 && y >= 2 && y < 5;
            const std::uint32_t expected = (part ? 0xFF0000u : 0u) + static_cast<std::uint32_t>(y * 16 + x);
            ASSERT_EQ(ShownRgb(shown, x, y), expected) << x << "," << y;
        }
}

// A part shown 1:1 is written straight into the window's pixels, not the texture: an expose,
// which composes the window from the texture again, must keep it; a resize that loses the
// window's pixels must ask for it again at the next present, before the picture is shown whole.
TEST(SdlWindow, PartsWrittenStraightToTheWindowSurviveExposeAndResize) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlWindow window;
    if (!window.Create({u"test", 16, 8, true, std::nullopt, std::nullopt}))
        GTEST_SKIP() << "no SDL video here";
    std::vector<WindowRect> asked;
    const auto fill = [&asked](std::uint32_t colour) {
        return [colour, &asked](const WindowRect& area, const FrameRows& rows) {
            asked.push_back(area);
            for (std::int32_t y = 0; y < area.height; ++y)
                for (std::int32_t x = 0; x < area.width; ++x)
                    rows.pixels[static_cast<std::size_t>(y * rows.pitch + x)] = colour;
        };
    };
    // Asks SDL for the surface at every call, because a resize makes the earlier surface invalid.
    const auto shownAt = [&window](std::int32_t x, std::int32_t y) {
        return ShownRgb(SDL_GetWindowSurface(window.Handle()), x, y);
    };
    window.PresentArea(16, 8, {0, 0, 16, 8}, fill(0xFF0000FFu));
    window.PresentArea(16, 8, {4, 2, 5, 3}, fill(0xFFFF0000u));
    window.Redraw();
    EXPECT_EQ(shownAt(4, 2), 0xFF0000u) << "the expose kept the part";
    EXPECT_EQ(shownAt(9, 2), 0x0000FFu);
    window.PresentArea(16, 8, {0, 0, 2, 1}, fill(0xFF00FF00u));
    // Three presents led to three requests: the redraw in between asked for nothing.
    ASSERT_EQ(asked.size(), 3u);

    // Out to another size and back before the next present: the window's pixels are new, and
    // the picture is 1:1 again.
    SDL_SetWindowSize(window.Handle(), 32, 16);
    SDL_PumpEvents();
    window.Redraw();
    SDL_SetWindowSize(window.Handle(), 16, 8);
    SDL_PumpEvents();
    window.Redraw();
    window.PresentArea(16, 8, {10, 6, 1, 1}, fill(0xFFFFFFFFu));
    // The last present caused two requests: first the part lost in the resize, then its own. The
    // part at (4, 2) was shown before the first redraw and is not asked for again, yet it is still
    // there below.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[3], (WindowRect{0, 0, 2, 1})) << "the part the resize lost is asked for again";
    EXPECT_EQ(asked[4], (WindowRect{10, 6, 1, 1}));
    // White, not the green from before: the lost part is written anew by the callback of the
    // present that asks for it.
    EXPECT_EQ(shownAt(0, 0), 0xFFFFFFu);
    EXPECT_EQ(shownAt(4, 2), 0xFF0000u);
    EXPECT_EQ(shownAt(10, 6), 0xFFFFFFu);
    EXPECT_EQ(shownAt(15, 7), 0x0000FFu);
    std::vector<std::uint32_t> pixels;
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_TRUE(window.ReadBack(pixels, w, h));
    ASSERT_EQ(w, 16);
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[static_cast<std::size_t>(2 * 16 + 4)], 0xFFFF0000u);
}

// In a window larger than the picture, a changed part is stretched alone to its place: the
// window then shows exactly what a whole present of the new picture shows, and no pixel outside
// the part's stretched place (edges included) was written.
TEST(SdlWindow, AScaledWindowShowsAChangedPartAsAWholePresentWould) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // None of these sizes is a whole multiple of 16x8, so the edges of a stretched part can fall
    // between window pixels; 13x7 even shrinks the picture.
    const struct {
        std::int32_t windowWidth, windowHeight;
        WindowRect part;
    } cases[] = {
        {37, 19, {4, 2, 5, 3}},
        {50, 21, {14, 6, 2, 2}},
        {13, 7, {3, 1, 4, 4}},
        {45, 24, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        SdlWindow window;
        if (!window.Create({u"test", 16, 8, true, std::nullopt, std::nullopt}))
            GTEST_SKIP() << "no SDL video here";
        SDL_SetWindowSize(window.Handle(), c.windowWidth, c.windowHeight);
        SDL_PumpEvents();
        std::vector<WindowRect> asked;
        const auto fill = [&asked](std::uint32_t colour) {
            return [colour, &asked](const WindowRect& area, const FrameRows& rows) {
                asked.push_back(area);
                for (std::int32_t y = 0; y < area.height; ++y)
                    for (std::int32_t x = 0; x < area.width; ++x)
                        rows.pixels[static_cast<std::size_t>(y * rows.pitch + x)] =
                            colour + static_cast<std::uint32_t>((area.y + y) * 16 + area.x + x);
            };
        };
        const auto shown = [&window] {
            SDL_Surface* surface = SDL_GetWindowSurface(window.Handle());
            std::vector<std::uint32_t> pixels;
            for (std::int32_t y = 0; y < surface->h; ++y)
                for (std::int32_t x = 0; x < surface->w; ++x)
                    pixels.push_back(ShownRgb(surface, x, y));
            return pixels;
        };
        window.PresentArea(16, 8, {0, 0, 16, 8}, fill(0xFF000000u));
        const std::vector<std::uint32_t> before = shown();
        SDL_Surface* surface = SDL_GetWindowSurface(window.Handle());
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->format->BytesPerPixel, 4);
        ASSERT_EQ(surface->w, c.windowWidth);
        // Neither fill has any green in it, so no pixel of the picture can have this colour by
        // chance.
        constexpr std::uint32_t kUntouched = 0x123456u;
        // Paints over the window's pixels without the window's knowledge. Whatever the next
        // present leaves alone keeps this colour and can be told from what it wrote.
        for (std::int32_t y = 0; y < surface->h; ++y)
            for (std::int32_t x = 0; x < surface->w; ++x)
                static_cast<std::uint32_t*>(surface->pixels)[static_cast<std::size_t>(y * surface->pitch / 4 + x)] =
                    SDL_MapRGB(surface->format, 0x12, 0x34, 0x56);
        window.PresentArea(16, 8, c.part, fill(0xFFFF0000u));
        ASSERT_EQ(asked.back(), c.part);
        // Has to be read before Redraw, which covers the marked pixels.
        const std::vector<std::uint32_t> partly = shown();
        window.Redraw(); // the picture composed whole again
        const std::vector<std::uint32_t> whole = shown();
        std::size_t changed = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A pixel that differs between the two whole pictures lies in the part's stretched
            // place and must already have its final colour; all the others must still have the
            // marker.
            const std::uint32_t expected = whole[i] != before[i] ? whole[i] : kUntouched;
            changed += whole[i] != before[i] ? 1 : 0;
            ASSERT_EQ(partly[i], expected) << "at " << i % surface->w << "," << i / surface->w;
        }
        // Guards against a comparison that passes because the part changed nothing.
        EXPECT_GT(changed, 0u);
    }
}

} // namespace
} // namespace Orvel::Test
