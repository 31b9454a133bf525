/*
 * Drives a headless application through its debug keys and checks the effects on its flags and
 * speed, on message boxes, on files in the data folder and on drawn pixels. The fixture
 * initializes an application before a test body runs. Press then calls the key handler directly,
 * with the modifiers written into the widget manager's key table, so it works while the debug keys
 * are switched off. Two tests post window messages and drain the queue instead, which is the path
 * that arms the keys. The last test dumps the image registry while a second thread keeps changing
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <latch>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/AppDataFolder.h"
#include "engine/common/StringHelpers.h"
#include "engine/debug/DebugOverlays.h"
#include "engine/debug/SectionProfiler.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/files/ImageFiles.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/VirtualKey.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "support/TestApp.h"
#include "support/WaitUntil.h"

namespace Orvel::Test {
namespace {

// Function keys have consecutive virtual key codes, so F8 is VK_F1 plus 7 and F11 is VK_F1 plus
// 10.
constexpr std::int32_t kF2 = Platform::VK_F1 + 1;
constexpr std::int32_t kF3 = Platform::VK_F1 + 2;
constexpr std::int32_t kF8 = Platform::VK_F1 + 7;
constexpr std::int32_t kF10 = Platform::VK_F10;
constexpr std::int32_t kF11 = Platform::VK_F1 + 10;

// Modifier keys held during a press. The defaults let a test name just those it holds, as in
// {.shift = true}. Designated initializers must follow the member order, so shift comes before
// ctrl and ctrl before alt.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

class DebugKeysTest : public AppFixture {
protected:
    // Runs before the test body, so a test that needs different start conditions has to reset mApp
    // and build it again, as the table tests do.
    void SetUp() override {
        mApp = MakeApp();
        mApp->InitializeApplication();
    }

    // Presses a key without going through the message queue. The handler receives just the key
    // code and finds the modifiers in the widget manager's table, so they must be written there
    // first. Returns the handler's answer, whether it consumed the key; several keys act and still
    // return false, so the result alone doesn't tell whether something happened.
    bool Press(std::int32_t key, Modifiers held = {}) {
        auto& keys = mApp->mWidgetManager->mKeyDown;
        keys.fill(false);
        keys[Platform::VK_SHIFT] = held.shift;
        keys[Platform::VK_CONTROL] = held.ctrl;
        keys[Platform::VK_MENU] = held.alt;
        const bool consumed = mApp->HandleDebugKey(key);
        // Released again so that no modifier leaks into a later press or drawn frame. This also
        // hides what the handler itself did to the table, which is why the Alt+R test fills the
        // table by hand.
        keys.fill(false);
        return consumed;
    }

    std::filesystem::path AppData() const { return AppDataFolderPath(); }

    std::unique_ptr<TestApp> mApp;
};

// One press and the complete state expected after it. State carries over from step to step, so a
// step has to repeat the values that its key leaves alone.
struct KeyStep {
    std::int32_t key;
    Modifiers held;
    bool consumed;
    bool overlayShown;
    std::int32_t overlayMode;
    double speedFactor;
    std::int32_t stepMode;
};

// Presses made in order on one freshly started application. The start speed is written after
// initialization and before the first press.
struct KeySequence {
    const char* title;
    double startSpeed;
    std::vector<KeyStep> steps;
};

// Points the rows pin down: Shift+F3 shows the overlay and moves the mode 0, 1, 0, 1, while F3
// alone flips the visibility and keeps the mode. Ctrl+Alt+F3 acts like plain F3. Ctrl+F10 goes to
// 0.25 from another speed, so 1.5 becomes 0.25, and goes from 0.25 back to 1.0. With Ctrl and
// Shift both held on F10, Ctrl wins: the speed changes and step mode 1 stays, whereas Shift alone
// returns the step mode to 0.
const KeySequence kKeySequences[] = {
    {"RWithoutAltAndUnlistedKeysDoNothing",
     1.0,
     {{'R', {}, false, false, 0, 1.0, 0}, {'Q', {}, false, false, 0, 1.0, 0}, {kF3 + 1, {}, false, false, 0, 1.0, 0}}},
    {"ShiftF3CyclesTheModesThenF3Hides",
     1.0,
     {{kF3, {.shift = true}, false, true, 1, 1.0, 0},
      {kF3, {.shift = true}, false, true, 0, 1.0, 0},
      {kF3, {.shift = true}, false, true, 1, 1.0, 0},
      {kF3, {}, false, false, 1, 1.0, 0},
      {kF3, {.ctrl = true, .alt = true}, false, true, 1, 1.0, 0}}},
    {"CtrlF10TogglesQuarterSpeed",
     1.0,
     {{kF10, {.ctrl = true}, true, false, 0, 0.25, 0}, {kF10, {.ctrl = true}, true, false, 0, 1.0, 0}}},
    {"CtrlF10FromADemoSpeedGoesToQuarter", 1.5, {{kF10, {.ctrl = true}, true, false, 0, 0.25, 0}}},
    {"CtrlShiftF10LeavesTheStepMode",
     1.0,
     {{kF10, {}, true, false, 0, 1.0, 1}, {kF10, {.shift = true, .ctrl = true}, true, false, 0, 0.25, 1}}},
    {"F10StepsAndShiftF10RunsFree",
     1.0,
     {{kF10, {}, true, false, 0, 1.0, 1}, {kF10, {.shift = true}, true, false, 0, 1.0, 0}}},
};

TEST_F(DebugKeysTest, KeyTable) {
    for (const KeySequence& sequence : kKeySequences) {
        SCOPED_TRACE(sequence.title);
        mApp.reset(); // one instance at a time
        mApp = MakeApp();
        // An exit during start-up arrives here as an exception. Catching it reports the exit code
        // together with the logged message boxes, and FAIL leaves the test before the half-started
        // application is used.
        try {
            mApp->InitializeApplication();
        } catch (const ExitCalled& exit) {
            FAIL() << "exit " << exit.code << " " << mBoxLog.str();
        }
        mApp->mSpeedFactor = sequence.startSpeed;
        for (const KeyStep& step : sequence.steps) {
            // Adds the key code to the sequence title in a failure message, since the same
            // expectations run for all the steps.
            SCOPED_TRACE(step.key);
            EXPECT_EQ(Press(step.key, step.held), step.consumed);
            EXPECT_EQ(mApp->IsOverlayShown(), step.overlayShown);
            EXPECT_EQ(mApp->GetOverlayMode(), step.overlayMode);
            EXPECT_DOUBLE_EQ(mApp->mSpeedFactor, step.speedFactor);
            EXPECT_EQ(mApp->mDebugStepMode, step.stepMode);
        }
    }
}

// Alt+R and Alt+Enter also produce system characters, and these must be swallowed in either letter
// case; other characters pass through. The second loop checks that InterceptKeyDown claims none of
// the codes 0 to 254, even with both of its flags set.
TEST_F(DebugKeysTest, SystemCharactersAndInterceptedKeys) {
    for (const char16_t c : {u'R', u'r', u'\r'})
        EXPECT_TRUE(mApp->SwallowSystemChar(c));
    for (const char16_t c : {u'd', u'1', u' '})
        EXPECT_FALSE(mApp->SwallowSystemChar(c));
    for (std::int32_t key = 0; key < 255; ++key)
        EXPECT_FALSE(mApp->InterceptKeyDown(key, true, true));
}

TEST_F(DebugKeysTest, CtrlAltDArmsTheKeysThroughTheQueue) {
    // Sends one key message and drains the queue until nothing is left. Draining after each
    // message matters: the key table must already show Ctrl and Alt as down when the D is handled.
    const auto key = [&](std::uint32_t message, std::uintptr_t code) {
        mApp->MainWindowProcedure(AppWindow::Main, {message, code, 0});
        while (mApp->DrainQueuedMessages(false)) {
        }
    };
    // The same F3 stroke is sent before and after Ctrl+Alt+D. That the first has no effect shows
    // that the queue path checks the armed state, which the direct call in Press skips.
    key(Platform::WM_KEYDOWN, kF3);
    key(Platform::WM_KEYUP, kF3);
    EXPECT_FALSE(mApp->IsOverlayShown()) << "the debug keys start off";
    key(Platform::WM_KEYDOWN, Platform::VK_CONTROL);
    key(Platform::WM_SYSKEYDOWN, Platform::VK_MENU);
    key(Platform::WM_SYSKEYDOWN, 'D');
    key(Platform::WM_SYSKEYUP, 'D');
    key(Platform::WM_SYSKEYUP, Platform::VK_MENU);
    key(Platform::WM_KEYUP, Platform::VK_CONTROL);
    EXPECT_TRUE(mApp->AreDebugKeysOn());
    key(Platform::WM_KEYDOWN, kF3);
    EXPECT_TRUE(mApp->IsOverlayShown());
}

TEST_F(DebugKeysTest, ValuesReReadAndTheDebugKeysSwitchedSoundTheCommandSound) {
    constexpr std::int32_t kSound = 9;
    // Same post-and-drain step as in the test above, so that a full Ctrl+Alt+D stroke is finished,
    // releases included, before the next one starts.
    const auto message = [&](std::uint32_t code, std::uintptr_t key) {
        mApp->MainWindowProcedure(AppWindow::Main, {code, key, 0});
        while (mApp->DrainQueuedMessages(false)) {
        }
    };
    const auto ctrlAltD = [&] {
        message(Platform::WM_KEYDOWN, Platform::VK_CONTROL);
        message(Platform::WM_SYSKEYDOWN, Platform::VK_MENU);
        message(Platform::WM_SYSKEYDOWN, 'D');
        message(Platform::WM_SYSKEYUP, 'D');
        message(Platform::WM_SYSKEYUP, Platform::VK_MENU);
        message(Platform::WM_KEYUP, Platform::VK_CONTROL);
    };
    // Expected results per case. A successful re-read plays the command sound once and keeps the
    // key table; one that finds nothing plays no sound and clears the table. Without Alt the
    // re-read isn't attempted, so the count stays 0. The last case switches twice, on and off, and
    // hears the sound both times.
    const struct {
        const char* title;
        std::optional<bool> reparse; // set: Alt+R (or R alone) with this re-read result
        bool alt;
        int reparses;
        int sounds;
        bool keysKept; // a key held before stays recorded
    } cases[] = {
        {"Alt+R re-reads values", true, true, 1, 1, true},
        {"Alt+R finds nothing to re-read", false, true, 1, 0, false},
        {"R without Alt", true, false, 0, 0, true},
        {"Ctrl+Alt+D switches the keys on, then off", std::nullopt, false, 0, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        mApp.reset(); // one instance at a time
        mApp = MakeApp();
        mApp->InitializeApplication();
        mApp->commandSound = kSound;
        mApp->reparseResult = c.reparse;
        // Taken anew in each round, because the table belongs to the application just built; a
        // reference from the previous round would dangle after the reset.
        auto& keys = mApp->mWidgetManager->mKeyDown;
        keys.fill(false);
        // Q is the witness: it plays no part in the commands, so it goes up only if the handler
        // clears the table.
        keys['Q'] = true;
        // Tests whether the optional holds a value, not the value itself, so the case with false
        // also takes this branch and presses R.
        if (c.reparse) {
            keys[Platform::VK_MENU] = c.alt;
            EXPECT_FALSE(mApp->HandleDebugKey('R'));
        } else {
            keys['Q'] = false; // the key messages below keep the table themselves
            ctrlAltD();
            EXPECT_TRUE(mApp->AreDebugKeysOn());
            ctrlAltD();
            EXPECT_FALSE(mApp->AreDebugKeysOn());
            keys['Q'] = true;
        }
        EXPECT_EQ(mApp->reparses, c.reparses);
        // Counts the instances of this one sound id, so other sounds that were played wouldn't
        // disturb the result.
        EXPECT_EQ(std::count(mApp->sound->instanceIds.begin(), mApp->sound->instanceIds.end(), kSound), c.sounds);
        EXPECT_EQ(keys['Q'], c.keysKept);
    }
}

TEST_F(DebugKeysTest, F11SavesTheComposedFrameAsTheNextNumber) {
    // Draws two colours on purpose: a PNG of a single colour could match at the probed points even
    // if rows or offsets were wrong.
    DDImage* screen = mApp->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    {
        Graphics g(screen);
        g.SetColor(Color(20, 140, 220, 255));
        g.FillRect(0, 0, screen->GetWidth(), screen->GetHeight());
        g.SetColor(Color(250, 10, 30, 255));
        g.FillRect(7, 5, 40, 30);
    }
    // The frame has to be presented first, since the saved picture is compared with the draw
    // surface and not with the screen image painted above.
    ASSERT_TRUE(mApp->PresentScreen(nullptr));
    std::filesystem::create_directories(AppData() / "_screenshots");
    // The file holds plain text instead of a picture; its name is enough to make the next number
    // 8.
    std::ofstream(AppData() / "_screenshots" / "image7.png") << "old";

    EXPECT_TRUE(Press(kF11));
    const auto shot = ReadPngFile((AppData() / "_screenshots" / "image8.png").string());
    ASSERT_NE(shot, nullptr);
    const auto& surface = mApp->GetDisplay()->GetDrawSurface();
    ASSERT_NE(surface, nullptr) << "the draw surface is back in the display";
    ASSERT_EQ(shot->GetWidth(), mApp->GetDisplay()->GetWidth());
    ASSERT_EQ(shot->GetHeight(), mApp->GetDisplay()->GetHeight());
    // Counts mismatches over the whole picture and reports them once, instead of one failure per
    // pixel. The surface pixel gets a full alpha byte before the comparison, because the PNG is
    // expected to be opaque.
    std::int32_t differing = 0;
    for (std::int32_t y = 0; y < shot->GetHeight(); ++y)
        for (std::int32_t x = 0; x < shot->GetWidth(); ++x)
            differing += shot->GetBits()[y * shot->GetWidth() + x] != (surface->PixelAt(x, y) | 0xFF000000u);
    EXPECT_EQ(differing, 0) << "the PNG equals the screen";
    // The point (10, 10) lies inside the small rectangle, which covers x 7 to 46 and y 5 to 34,
    // while (0, 0) lies outside it. The two must therefore differ, which rules out a blank picture
    // that merely equals a blank surface.
    EXPECT_EQ(shot->GetBits()[10 * shot->GetWidth() + 10] & 0xFFFFFF, surface->PixelAt(10, 10) & 0xFFFFFF);
    EXPECT_NE(shot->GetBits()[10 * shot->GetWidth() + 10], shot->GetBits()[0]);

    // Ctrl and Alt don't change what F11 does. image8.png exists by now, so this shot becomes
    // number 9.
    EXPECT_TRUE(Press(kF11, {.ctrl = true, .alt = true}));
    EXPECT_TRUE(std::filesystem::exists(AppData() / "_screenshots" / "image9.png"));
}

// Reads in binary mode so that the carriage returns the tests search for survive. A file that
// can't be opened yields an empty text, and the searches then fail.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DebugKeysTest, ShiftF11WritesTheDumpPageAndFilesOfEveryImage) {
    // The image is constructed with the application, which puts it in the registry that the dump
    // lists. It must stay alive until the dump is written.
    MemoryImage named(mApp.get());
    named.InitEmpty(3, 2);
    named.GetPixels()[0] = 0xFF112233;
    // Holds the four characters that HTML needs escaped, so the page must show the name with
    // entities and contain no raw form of it.
    named.mName = "cups<&>\"big\".png";
    std::filesystem::create_directories(AppData() / "_dump");
    std::ofstream(AppData() / "_dump" / "mine.txt") << "placed by the user";

    EXPECT_TRUE(Press(kF11, {.shift = true}));
    const std::filesystem::path dump = AppData() / "_dump";
    EXPECT_FALSE(std::filesystem::exists(dump / "mine.txt")) << "the dump rebuilds its folder";
    const std::string page = ReadText(dump / "imagelist.html");
    EXPECT_NE(page.find("<TD>cups&lt;&amp;&gt;&quot;big&quot;.png</TD>\r\n"), std::string::npos) << page;
    EXPECT_EQ(page.find("cups<"), std::string::npos);
    // Thumbnails are numbered from 0 without gaps, one per registered image.
    const std::size_t images = mApp->CountRegisteredImages();
    for (std::size_t n = 0; n < images; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "thumb%04zu.jpg", n);
        EXPECT_TRUE(std::filesystem::exists(dump / name)) << name;
    }
    // The 3 x 2 image: 24 bytes of pixels, a PNG of its own.
    const std::size_t row = page.find("<TD ALIGN=RIGHT>3 x 2<BR>24 bytes</TD>");
    // Finds the image's row by its size text: 3 x 2 pixels at 4 bytes make 24. The link stands
    // earlier in the row, so the search runs backwards from there to the nearest one. Skipping the
    // 8 characters of the tag's start leaves the file name, 11 characters long: img, four digits
    // and .png.
    ASSERT_NE(row, std::string::npos);
    const std::size_t link = page.rfind("<A HREF=img", row);
    const std::string png = page.substr(link + 8, 11);
    const auto written = ReadPngFile((dump / png).string());
    ASSERT_NE(written, nullptr) << png;
    EXPECT_EQ(written->GetBits()[0], 0xFF112233u);
}

TEST_F(DebugKeysTest, F8ShowsTheVideoStatistics) {
    EXPECT_TRUE(Press(kF8));
    ASSERT_FALSE(Boxes().Log().empty());
    // The box log keeps the boxes in order, so its last entry is the one this key opened.
    // ASSERT_FALSE above guards back(), which is undefined on an empty log.
    const auto shown = Boxes().Log().back();
    EXPECT_EQ(shown.title, u"Video Stats");
    const std::string text = NarrowString(shown.text);
    EXPECT_TRUE(text.starts_with("3D-Mode is Off (3D is ")) << text;
    EXPECT_NE(text.find("\r\n\r\nNum Images: " + std::to_string(mApp->CountRegisteredImages()) + "\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Num Sounds: 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("/65,536 KB\r\n"), std::string::npos) << "64 MB of the headless desktop: " << text;
    EXPECT_NE(text.find("Texture Memory: 0 KB\r\nA8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\nR5G6B5: 0 - 0 KB\r\n"
                        "Palette8: 0 - 0 KB\r\n"),
              std::string::npos)
        << text;
}

// F2 does its work but reports the key as not consumed, on both presses. The first press starts
// the profiler; the second stops it and shows the results in a box.
TEST_F(DebugKeysTest, F2StartsAndStopsTheProfiler) {
    EXPECT_FALSE(Press(kF2));
    EXPECT_TRUE(mApp->GetProfiler().IsActive());
    EXPECT_FALSE(Press(kF2));
    EXPECT_FALSE(mApp->GetProfiler().IsActive());
    ASSERT_FALSE(Boxes().Log().empty());
    EXPECT_EQ(Boxes().Log().back().title, u"Perf Results");
    EXPECT_TRUE(NarrowString(Boxes().Log().back().text).starts_with("Total Time: "));
}

TEST_F(DebugKeysTest, F3OverlayIsDrawnInTheBottomRightCorner) {
    // The mode is still 0 on a new application, so this shows the frame rate; the mouse position
    // belongs to mode 1.
    Press(kF3);
    ASSERT_TRUE(mApp->IsOverlayShown());
    // Nothing is dirty in the empty tree: the frame is presented once a second.
    Clock().Advance(1500);
    ASSERT_TRUE(mApp->DrawFrame());
    DebugOverlays* overlays = mApp->GetDebugOverlays();
    ASSERT_NE(overlays, nullptr);
    EXPECT_EQ(overlays->GetOverlayText(), u"FPS: 0") << "F3 restarts the window: 0 at once";
    MemoryImage* image = overlays->GetOverlayImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), DebugOverlays::kImageWidth);

    // The box is black with white text, 10 pixels from the corner.
    const auto& surface = mApp->GetDisplay()->GetDrawSurface();
    // Places the box as the overlay code must: its right and bottom edges end 10 pixels before the
    // window's edges.
    const std::int32_t left = mApp->mWidth - image->GetWidth() - 10;
    const std::int32_t top = mApp->mHeight - image->GetHeight() - 10;
    std::int32_t white = 0;
    std::int32_t black = 0;
    for (std::int32_t y = top; y < top + image->GetHeight(); ++y) {
        for (std::int32_t x = left; x < left + image->GetWidth(); ++x) {
            // Text pixels: the surface fill may round full white down by one step.
            const std::uint32_t pixel = surface->PixelAt(x, y) & 0xFFFFFF;
            // Looks at the top two bits of each channel, so 192 and above counts as white:
            // 0xF8F8F8 passes and 0x808080 doesn't. Black has to match exactly.
            white += (pixel & 0xC0C0C0) == 0xC0C0C0;
            black += pixel == 0;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(black, image->GetWidth() * image->GetHeight() / 2);

    // Switches to mode 1 with the overlay still shown. The mouse is moved before the frame is
    // drawn because the text is made up during drawing, and the clock has to pass another second
    // for a frame to be due.
    Press(kF3, {.shift = true});
    mApp->mWidgetManager->HandleMousePosition(123, 45);
    Clock().Advance(1500);
    ASSERT_TRUE(mApp->DrawFrame());
    EXPECT_EQ(overlays->GetOverlayText(), u"123,45");
}

// The loading thread makes, hands over and frees images without pause while the dump and the
// video statistics walk them: each walk holds the display lock, so no image is freed or half
// made under it. The
// thread keeps a ring of images in the registry and frees the oldest as it adds one, so every
// dump lists images that the thread frees soon after.
TEST_F(DebugKeysTest, ImageDumpWhileTheLoadingThreadLoads) {
    const std::string picture = (mFolder.Path() / "picture.png").string();
    std::vector<std::uint32_t> pixels(16 * 16, 0xFF3366AA);
    ASSERT_TRUE(WritePngFile(picture, 16, 16, pixels));
    constexpr std::size_t kRing = 12;
    constexpr int kDumps = 8;
    // The loader is the only writer of made, so the several reads within one of its rounds agree;
    // the main thread merely reads it to see progress.
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> made{0};
    // Opened once, when 12 images stand in the ring. Dumps made before that would list fewer rows
    // than the lower bound checked at the end.
    std::latch ringFull(1);
    std::thread loader([&] {
        std::deque<std::unique_ptr<MemoryImage>> ring;
        while (!stop) {
            // Every other image comes from the image file, as the loading thread reads them.
            std::unique_ptr<MemoryImage> image =
                made % 2 == 0 ? mApp->LoadImageFile(picture, true) : std::make_unique<MemoryImage>(mApp.get());
            if (!image)
                break;
            // A picture from the file already has its pixels; the plainly constructed image gets
            // them here.
            if (image->mBits == nullptr)
                image->SetPixels(pixels.data(), 16, 16, true);
            // Named before the hand-over, because the rows are counted by this prefix; an image
            // listed without it would be missed.
            image->mName = "loaded" + std::to_string(made.load());
            image->HandOver();
            ring.push_back(std::move(image));
            // The oldest goes after the new one has been added, so the registry briefly holds 13
            // images and doesn't drop below 12 once the ring is full.
            if (ring.size() > kRing)
                ring.pop_front();
            // Compared for equality so that the latch is counted down exactly once; counting it
            // below zero is undefined.
            if (++made == static_cast<std::int64_t>(kRing))
                ringFull.count_down();
        }
    });
    ringFull.wait();
    const std::int64_t madeBefore = made;
    std::vector<std::size_t> loadedRows;
    for (int i = 0; i < kDumps; ++i) {
        // The thread makes images between two walks, however busy the machine is.
        const std::int64_t beforeDump = made;
        // Waits for two more images because the first may already have been under way when the
        // counter was read. The second was then begun and finished after that point.
        ASSERT_TRUE(WaitUntil([&] { return made >= beforeDump + 2; }));
        mApp->WriteImageDump();
        const std::string page = ReadText(AppData() / "_dump" / "imagelist.html");
        // Checks the closing tags as well as the totals row, so a page that broke off in the
        // middle of the walk is noticed.
        ASSERT_TRUE(page.ends_with("</TABLE></CENTER></BODY></HTML>\r\n"));
        ASSERT_NE(page.find("<TD>Totals</TD>"), std::string::npos);
        std::size_t rows = 0;
        for (std::size_t at = page.find("<TD>loaded"); at != std::string::npos; at = page.find("<TD>loaded", at + 1))
            ++rows;
        loadedRows.push_back(rows);
        EXPECT_NE(mApp->BuildVideoStatsText().find("Num Images: "), std::string::npos);
    }
    const std::int64_t madeDuring = made - madeBefore;
    stop = true;
    // Joined before the results are judged: the thread uses this function's locals by reference
    // and frees its ring as it ends, which needs the application alive.
    loader.join();
    // The ring's images, and the one just handed over before the oldest is freed.
    for (const std::size_t rows : loadedRows) {
        EXPECT_GE(rows, kRing);
        EXPECT_LE(rows, kRing + 1);
    }
    // The thread went on making and freeing images between the dumps.
    EXPECT_GT(madeDuring, static_cast<std::int64_t>(kRing));
}

} // namespace
} // namespace Orvel::Test
