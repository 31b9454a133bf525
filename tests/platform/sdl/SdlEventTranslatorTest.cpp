/*
 * Checks how SDL events turn into window messages, from the key table through the translator to
 * the scripted headless source. Small helpers build zeroed SDL events, a translator appends
 * messages to a vector, and the tests compare that vector in order. The translator keeps state
 * between events, such as held buttons, the Alt key and the last window size, so sequences share
 * one translator while unrelated table rows each get a new one. The headless tests poll a source
 * under a manual clock, which makes timer results repeatable.
 */
#include "platform/sdl/SdlEventTranslator.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/VirtualKey.h"
#include "platform/headless/HeadlessEventSource.h"
#include "platform/headless/ManualClock.h"
#include "platform/sdl/SdlKeyTable.h"

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

// Several keys may share one code: left and right Shift are both 16, and the keypad's Enter equals
// Return. Keypad digits differ from the top row, 0x60 against '0'. Keys without a code, such as
// F13, give 0.
TEST(SdlKeyTable, MapsToVirtualKeys) {
    const struct {
        SDL_Keycode key;
        int vk;
    } cases[] = {
        {SDLK_a, 'A'},          {SDLK_z, 'Z'},         {SDLK_0, '0'},          {SDLK_9, '9'},
        {SDLK_F1, 0x70},        {SDLK_F12, 0x7B},      {SDLK_LEFT, 0x25},      {SDLK_UP, 0x26},
        {SDLK_RIGHT, 0x27},     {SDLK_DOWN, 0x28},     {SDLK_HOME, 0x24},      {SDLK_END, 0x23},
        {SDLK_INSERT, 0x2D},    {SDLK_DELETE, 0x2E},   {SDLK_PAGEUP, 0x21},    {SDLK_PAGEDOWN, 0x22},
        {SDLK_TAB, 0x09},       {SDLK_RETURN, 0x0D},   {SDLK_KP_ENTER, 0x0D},  {SDLK_ESCAPE, 0x1B},
        {SDLK_BACKSPACE, 0x08}, {SDLK_SPACE, 0x20},    {SDLK_LSHIFT, 16},      {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},       {SDLK_RCTRL, 17},      {SDLK_LALT, 18},        {SDLK_RALT, 18},
        {SDLK_KP_0, 0x60},      {SDLK_KP_5, 0x65},     {SDLK_KP_9, 0x69},      {SDLK_KP_MULTIPLY, 0x6A},
        {SDLK_KP_PLUS, 0x6B},   {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F},
        {SDLK_MINUS, 0xBD},     {SDLK_PERIOD, 0xBE},   {SDLK_F13, 0},          {SDLK_MENU, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlKeyTable::VirtualKeyFor(c.key), c.vk) << SDL_GetKeyName(c.key);
}

// The state field follows from the type, so a press and its release differ in one argument.
SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    return e;
}

// Sets the vertical amount and leaves the horizontal one at zero. The flipped direction tells that
// the sign of y is reversed.
SDL_Event Wheel(int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // One byte less than the array is copied into a zeroed event, so the text stays terminated
    // even when it is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// The meaning of the two numbers depends on the kind: width and height for a size change, x and y
// for a move.
SDL_Event WindowEvent(Uint8 kind, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

TEST(SdlEventTranslator, ClickCounts) {
    const struct {
        int button;
        int clicks;
        // The sign names the button, positive for left and negative for right, and the size is 1
        // for a single and 2 for a double click. The middle button is 3 at any count, and 0 means
        // the button is ignored.
        int count;
        std::uint32_t down;
        std::uint32_t up;
    } cases[] = {
        {SDL_BUTTON_LEFT, 1, 1, WM_LBUTTONDOWN, WM_LBUTTONUP},
        {SDL_BUTTON_LEFT, 2, 2, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
        {SDL_BUTTON_LEFT, 3, 1, WM_LBUTTONDOWN, WM_LBUTTONUP}, // a third click starts over
        {SDL_BUTTON_LEFT, 4, 2, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
        {SDL_BUTTON_RIGHT, 1, -1, WM_RBUTTONDOWN, WM_RBUTTONUP},
        {SDL_BUTTON_RIGHT, 2, -2, WM_RBUTTONDBLCLK, WM_RBUTTONUP},
        {SDL_BUTTON_MIDDLE, 1, 3, WM_MBUTTONDOWN, WM_MBUTTONUP},
        {SDL_BUTTON_MIDDLE, 2, 3, WM_MBUTTONDOWN, WM_MBUTTONUP}, // no middle double click
        {SDL_BUTTON_X1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlEventTranslator::ClickCount(c.button, c.clicks), c.count) << c.button << "/" << c.clicks;
        // A new translator for each row, so no button stays held from the row before.
        SdlEventTranslator translator;
        std::vector<WindowMessage> out;
        translator.Translate(
            Button(SDL_MOUSEBUTTONDOWN, static_cast<Uint8>(c.button), static_cast<Uint8>(c.clicks), 10, -3), out);
        translator.Translate(
            Button(SDL_MOUSEBUTTONUP, static_cast<Uint8>(c.button), static_cast<Uint8>(c.clicks), 10, -3), out);
        // An ignored button must give no message for its press or its release.
        if (c.count == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].message, c.down);
        EXPECT_EQ(out[1].message, c.up);
        EXPECT_EQ(PointParamX(out[0].lParam), 10);
        // The coordinates are packed as 16-bit halves, so -3 is stored as 0xFFFD and must be read
        // back with its sign.
        EXPECT_EQ(PointParamY(out[0].lParam), -3);
        EXPECT_NE(out[0].wParam, 0u); // the pressed button is held
        EXPECT_EQ(out[1].wParam, 0u);
    }
}

TEST(SdlEventTranslator, WheelInStepsOf120) {
    const struct {
        int y;
        bool flipped;
        int delta; // signed high word of wParam
    } cases[] = {{1, false, 120}, {-1, false, -120}, {3, false, 360}, {1, true, -120}};
    for (const auto& c : cases) {
        SdlEventTranslator translator;
        std::vector<WindowMessage> out;
        translator.Translate(Wheel(c.y, c.flipped), out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, WM_MOUSEWHEEL);
        // The delta sits in the upper 16 bits, where -120 is 0xFF88. Read unsigned it would be a
        // large upward turn.
        EXPECT_EQ(HighWordSigned(out[0].wParam), c.delta);
        // Dividing by WHEEL_DELTA gives the steps back: 360 / 120 is 3. A flipped wheel has its
        // sign turned round before it is packed.
        EXPECT_EQ(HighWordSigned(out[0].wParam) / WHEEL_DELTA, c.flipped ? -c.y : c.y);
    }
    SdlEventTranslator translator;
    std::vector<WindowMessage> out;
    translator.Translate(Wheel(0), out); // a sideways scroll is not a wheel message
    EXPECT_TRUE(out.empty());
}

TEST(SdlEventTranslator, TextAsSixteenBitUnits) {
    // WM_CHAR carries one UTF-16 unit, so a character above U+FFFF needs two messages. For
    // U+1F600, taking off 0x10000 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten
    // 0xDE00. The invalid byte 0xFF becomes the replacement character U+FFFD.
    const struct {
        const char* utf8;
        std::u16string units;
    } cases[] = {
        {"a", u"a"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC!", u"\u20AC!"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"}, // one character, two units
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SdlEventTranslator translator;
        std::vector<WindowMessage> out;
        translator.Translate(Text(c.utf8), out);
        std::u16string units;
        for (const WindowMessage& m : out) {
            EXPECT_EQ(m.message, WM_CHAR);
            units += static_cast<char16_t>(m.wParam);
        }
        EXPECT_EQ(units, c.units) << c.utf8;
    }
}

TEST(SdlEventTranslator, KeysGiveVirtualKeysAndControlCharacters) {
    SdlEventTranslator translator;
    std::vector<WindowMessage> out;
    translator.Translate(Key(SDL_KEYDOWN, SDLK_RETURN), out);
    translator.Translate(Key(SDL_KEYUP, SDLK_RETURN), out);
    translator.Translate(Key(SDL_KEYDOWN, SDLK_BACKSPACE, true), out);
    translator.Translate(Key(SDL_KEYDOWN, SDLK_a), out); // the letter itself comes as text input
    // The low bits of lParam hold a repeat count of 1. Bit 30 says the key was already down, as in
    // the repeated Backspace, and a release sets bit 31 as well, giving 0xC0000001. Return and
    // Backspace add a control character on the press and none on the release.
    const std::vector<WindowMessage> expected = {
        {WM_KEYDOWN, VK_RETURN, 1},
        {WM_CHAR, 13, 1},
        {WM_KEYUP, VK_RETURN, static_cast<std::intptr_t>(0xC0000001u)},
        {WM_KEYDOWN, VK_BACK, 0x40000001},
        {WM_CHAR, 8, 0x40000001},
        {WM_KEYDOWN, 'A', 1},
    };
    EXPECT_EQ(out, expected);
}

TEST(SdlEventTranslator, AltMakesSystemKeysAndCharacters) {
    SdlEventTranslator translator;
    std::vector<WindowMessage> out;
    translator.Translate(Key(SDL_KEYDOWN, SDLK_LALT), out);
    translator.Translate(Key(SDL_KEYDOWN, SDLK_RETURN), out);
    translator.Translate(Key(SDL_KEYDOWN, SDLK_r), out);
    translator.Translate(Key(SDL_KEYUP, SDLK_LALT), out);
    translator.Translate(Key(SDL_KEYDOWN, SDLK_F4), out);
    // Bit 29 of lParam marks a message sent while Alt is down.
    constexpr std::intptr_t kAlt = 1 << 29;
    // With Alt held, a letter gives its own WM_SYSCHAR here, in lower case, unlike the plain
    // letter that waits for text input. Alt's release is still a system message but no longer
    // carries bit 29, and the F4 after it is an ordinary key again.
    const std::vector<WindowMessage> expected = {
        {WM_SYSKEYDOWN, VK_MENU, kAlt | 1},
        {WM_SYSKEYDOWN, VK_RETURN, kAlt | 1},
        {WM_SYSCHAR, 13, kAlt | 1},
        {WM_SYSKEYDOWN, 'R', kAlt | 1},
        {WM_SYSCHAR, 'r', kAlt | 1},
        {WM_SYSKEYUP, VK_MENU, static_cast<std::intptr_t>(0xC0000001u)},
        {WM_KEYDOWN, VK_F4, 1},
    };
    EXPECT_EQ(out, expected);
}

TEST(SdlEventTranslator, WindowEvents) {
    SdlEventTranslator translator;
    std::vector<WindowMessage> out;
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), out);
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), out);
    // The restore event carries no size, yet 800 by 600 is expected again: the translator has to
    // remember the last size it was given.
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_RESTORED), out);
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_MOVED, -5, 40), out);
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), out);
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), out);
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE), out);
    // Entering the window has no message of its own, so the list below ends with WM_CLOSE.
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_ENTER), out);
    const std::vector<WindowMessage> expected = {
        {WM_SIZE, SIZE_RESTORED, MakePointParam(800, 600)},
        {WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_SIZE, SIZE_RESTORED, MakePointParam(800, 600)},
        {WM_MOVE, 0, MakePointParam(-5, 40)},
        {WM_ACTIVATEAPP, 0, 0},
        {WM_ACTIVATEAPP, 1, 0},
        {WM_CLOSE, 0, 0},
    };
    EXPECT_EQ(out, expected);
}

TEST(HeadlessEventSource, ScriptComesOutAsTheSdlSourceWouldGiveIt) {
    ManualClock clock;
    HeadlessEventSource source(clock);
    source.MouseMove(5, 6);
    // The last argument is the click count, so 2 gives a double click message.
    source.MouseDown(5, 6, 2);
    source.MouseUp(5, 6, 2);
    source.Wheel(-1);
    source.KeyDown(VK_ESCAPE);
    source.Text("\xC3\xA9");
    source.Post({WM_INSTANCE_NOTIFY, 0, 0}); // posted messages come first
    // The wheel message repeats the last mouse position, (5, 6), and holds -120 as 0xFF88 in its
    // upper half. MK_LBUTTON is set on the press and gone on the release.
    const std::vector<WindowMessage> expected = {
        {WM_INSTANCE_NOTIFY, 0, 0},
        {WM_MOUSEMOVE, 0, MakePointParam(5, 6)},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MakePointParam(5, 6)},
        {WM_LBUTTONUP, 0, MakePointParam(5, 6)},
        {WM_MOUSEWHEEL, 0xFF880000u, MakePointParam(5, 6)},
        {WM_KEYDOWN, VK_ESCAPE, 1},
        {WM_CHAR, 0xE9, 1},
    };
    std::vector<WindowMessage> got;
    WindowMessage m;
    while (source.Poll(m))
        got.push_back(m);
    EXPECT_EQ(got, expected);
}

TEST(HeadlessEventSource, TimersFireOncePerIntervalAndNeverPileUp) {
    ManualClock clock;
    // Sixteen ticks are left before the counter starts again at 0. The first firing is due at
    // 0xFFFFFFFA, before the wrap, and the next interval ends at 4, after it, so due times can't
    // be compared as plain numbers.
    clock.SetTick(0xFFFFFFF0u); // across the wrap
    HeadlessEventSource source(clock);
    source.SetTimer(100, 10);
    WindowMessage m;
    EXPECT_FALSE(source.Poll(m));
    source.Wait(10); // nothing scripted: the clock runs
    ASSERT_TRUE(source.Poll(m));
    EXPECT_EQ(m, (WindowMessage{WM_TIMER, 100, 0}));
    EXPECT_FALSE(source.Poll(m));
    clock.Advance(55); // five intervals late: still one message
    EXPECT_TRUE(source.Poll(m));
    EXPECT_FALSE(source.Poll(m));
    // Two more intervals pass after this, and a removed timer must stay silent.
    source.KillTimer(100);
    clock.Advance(20);
    EXPECT_FALSE(source.Poll(m));
}

} // namespace
} // namespace Orvel::Test
