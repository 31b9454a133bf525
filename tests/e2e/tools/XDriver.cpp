// xdriver: drives a program's window on an X server as a person would, for the desktop tests.
// It finds the window by the process that owns it, moves the real pointer and presses its
// buttons through the XTest extension, takes focus away, captures what the screen shows in
// the window's client area and compares such a capture with the program's headless picture.
// The steps run in the order given; the first that fails ends it with exit code 1.
//
//   --pid PID SECONDS        wait until a viewable window of process PID is on the screen
//   --wait-file PATH SECONDS wait until PATH exists
//   --wait-wm SECONDS        wait until a window manager runs
//   --settle MS              wait until the window's size and place stood still for MS
//   --size WxH               wait until the window's client area is W x H, then until it stood
//                            still for 500 ms
//   --info                   print the screen's and the window's size and place
//   --place FILE             write the client area's place on the screen ("X,Y") into FILE
//   --click X,Y              click the point (X, Y) of the 1024 x 768 picture, placed in the
//                            client area as large as fits with its aspect kept, centred
//   --pointer-stays          the pointer is still where the last --click left it (a change of
//                            the window, such as leaving full screen, must not move it)
//   --unfocus                map a small window of its own and give it the keyboard focus
//   --focused SECONDS        wait until the program's window has the keyboard focus
//   --capture FILE.png       the client area as the screen shows it (parts off the screen
//                            are magenta)
//   --compare SHOT REF       the picture in SHOT (a client-area capture) is REF's: the bars
//                            around the fitted picture are black, and the picture matches
//                            REF's own fitted picture block by block
//   --same SHOT OTHER        SHOT and OTHER are the same size and match block by block
//   --move X,Y               move the pointer to the point (X, Y) of the picture, placed as for --click
//   --key NAME               press and release the key of that X key name (a, Escape, space)
//   --saver SECONDS          the X server's own screen saver starts after SECONDS without input
//                            (0: never)
//   --saver-wake             the server's screen saver starts at once and stops again: the display
//                            sleeps and wakes
//   --running MS             the process of --pid still runs after MS
//   --ended SECONDS          wait until the process of --pid has ended
//   --press X,Y / --release  press the left button at the point (X, Y) of the picture / let it go
//   --cursor W,H,HX,HY FILE.png
//                            the pointer's cursor on the screen now is W x H with its hot spot at
//                            (HX, HY), waited for; its picture goes into FILE.png (XFixes)
//   --sleep MS

#include "engine/files/ImageFiles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kPictureWidth = 1024;
constexpr std::int32_t kPictureHeight = 768;
constexpr std::uint32_t kOffScreen = 0xFFFF00FFu;

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

using Clock = std::chrono::steady_clock;

// The picture's place in a client area, as the game places it: as large as fits, centred.
Rect Fit(std::int32_t clientWidth, std::int32_t clientHeight) {
    const std::int64_t byWidth = static_cast<std::int64_t>(clientWidth) * kPictureHeight;
    const std::int64_t byHeight = static_cast<std::int64_t>(clientHeight) * kPictureWidth;
    Rect r;
    if (byWidth <= byHeight) {
        r.width = clientWidth;
        r.height = static_cast<std::int32_t>(byWidth / kPictureWidth);
    } else {
        r.height = clientHeight;
        r.width = static_cast<std::int32_t>(byHeight / kPictureHeight);
    }
    r.x = (clientWidth - r.width) / 2;
    r.y = (clientHeight - r.height) / 2;
    return r;
}

std::optional<Picture> ReadPicture(const std::string& path) {
    const std::unique_ptr<Orvel::ImageLib::Image> image = Orvel::ReadPngFile(path);
    if (image == nullptr) {
        std::fprintf(stderr, "xdriver: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    Picture p{image->GetWidth(), image->GetHeight(), {}};
    const auto pixels = image->Pixels();
    p.pixels.assign(pixels.begin(), pixels.end());
    return p;
}

// The mean of each channel over a block of the picture.
struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean BlockMean(const Picture& p, double x0, double y0, double x1, double y1) {
    Mean m;
    int count = 0;
    const int ix0 = static_cast<int>(std::floor(x0));
    const int iy0 = static_cast<int>(std::floor(y0));
    const int ix1 = std::max(ix0 + 1, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::max(iy0 + 1, static_cast<int>(std::ceil(y1)));
    for (int y = std::max(iy0, 0); y < std::min(iy1, p.height); ++y) {
        for (int x = std::max(ix0, 0); x < std::min(ix1, p.width); ++x) {
            const std::uint32_t c = p.At(x, y);
            m.r += (c >> 16) & 0xFF;
            m.g += (c >> 8) & 0xFF;
            m.b += c & 0xFF;
            ++count;
        }
    }
    if (count > 0) {
        m.r /= count;
        m.g /= count;
        m.b /= count;
    }
    return m;
}

// The share of blocks (of a 32 x 24 grid) whose means lie within 24 of each other per channel:
// small moving parts (an animation, the pointer) differ, a shifted, cropped or scaled-wrong
// picture differs nearly everywhere.
double MatchingShare(const Picture& shot, const Rect& area, const Picture& ref, const Rect& refArea) {
    constexpr int kColumns = 32;
    constexpr int kRows = 24;
    int matching = 0;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const double fx0 = static_cast<double>(column) / kColumns;
            const double fx1 = static_cast<double>(column + 1) / kColumns;
            const double fy0 = static_cast<double>(row) / kRows;
            const double fy1 = static_cast<double>(row + 1) / kRows;
            const Mean a = BlockMean(shot, area.x + fx0 * area.width, area.y + fy0 * area.height,
                                     area.x + fx1 * area.width, area.y + fy1 * area.height);
            const Mean b = BlockMean(ref, refArea.x + fx0 * refArea.width, refArea.y + fy0 * refArea.height,
                                     refArea.x + fx1 * refArea.width, refArea.y + fy1 * refArea.height);
            if (std::abs(a.r - b.r) <= 24 && std::abs(a.g - b.g) <= 24 && std::abs(a.b - b.b) <= 24)
                ++matching;
        }
    }
    return static_cast<double>(matching) / (kColumns * kRows);
}

constexpr double kRequiredShare = 0.9;

bool Compare(const std::string& shotPath, const std::string& refPath) {
    const std::optional<Picture> shot = ReadPicture(shotPath);
    const std::optional<Picture> ref = ReadPicture(refPath);
    if (!shot || !ref)
        return false;
    const Rect area = Fit(shot->width, shot->height);
    // The bars: every pixel outside the picture (one pixel of slack for the scaling's edge).
    std::int64_t bars = 0;
    std::int64_t lit = 0;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            const bool inside =
                x >= area.x - 1 && x <= area.x + area.width && y >= area.y - 1 && y <= area.y + area.height;
            if (inside)
                continue;
            ++bars;
            if ((shot->At(x, y) & 0xFFFFFFu) != 0)
                ++lit;
        }
    }
    // The reference may be a headless window's picture with bars of its own.
    const double share = MatchingShare(*shot, area, *ref, Fit(ref->width, ref->height));
    std::printf("xdriver: %s is %dx%d, picture at %d,%d %dx%d; %lld of %lld bar pixels not black; %.1f %% of "
                "the blocks match %s\n",
                shotPath.c_str(), shot->width, shot->height, area.x, area.y, area.width, area.height,
                static_cast<long long>(lit), static_cast<long long>(bars), share * 100.0, refPath.c_str());
    return lit == 0 && share >= kRequiredShare;
}

bool Same(const std::string& shotPath, const std::string& otherPath) {
    const std::optional<Picture> shot = ReadPicture(shotPath);
    const std::optional<Picture> other = ReadPicture(otherPath);
    if (!shot || !other)
        return false;
    if (shot->width != other->width || shot->height != other->height) {
        std::printf("xdriver: %s is %dx%d, %s %dx%d\n", shotPath.c_str(), shot->width, shot->height, otherPath.c_str(),
                    other->width, other->height);
        return false;
    }
    const Rect whole{0, 0, shot->width, shot->height};
    const double share = MatchingShare(*shot, whole, *other, whole);
    std::printf("xdriver: %.1f %% of the blocks of %s match %s\n", share * 100.0, shotPath.c_str(), otherPath.c_str());
    return share >= kRequiredShare;
}

// Windows of the program come and go while they are looked at: their errors are answers.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

class Driver {
public:
    Driver() : mDisplay(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreXError); }
    ~Driver() {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool Open() const {
        if (mDisplay == nullptr) {
            std::fprintf(stderr, "xdriver: no X display\n");
            return false;
        }
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(mDisplay, &event, &error, &major, &minor)) {
            std::fprintf(stderr, "xdriver: the X server has no XTEST extension\n");
            return false;
        }
        return true;
    }

    bool WaitForWindow(unsigned long pid, double seconds) {
        mPid = pid;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (const std::optional<Window> found = FindWindowOf(DefaultRootWindow(mDisplay), pid)) {
                mWindow = *found;
                return true;
            }
            Sleep(50);
        }
        std::fprintf(stderr, "xdriver: no viewable window of process %lu within %g s\n", pid, seconds);
        return false;
    }

    // The client area in root coordinates. A program may make its window anew (a change of
    // screen mode): the window of the process that is on the screen now.
    std::optional<Rect> ClientArea() {
        if (mWindow == 0)
            return std::nullopt;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(mDisplay, mWindow, &attributes) == 0 || attributes.map_state != IsViewable) {
            const std::optional<Window> found = FindWindowOf(DefaultRootWindow(mDisplay), mPid);
            if (!found)
                return std::nullopt;
            mWindow = *found;
            if (XGetWindowAttributes(mDisplay, mWindow, &attributes) == 0)
                return std::nullopt;
        }
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
        return Rect{x, y, attributes.width, attributes.height};
    }

    // The client area of the program's window once it is on the screen: a window manager that
    // takes a new window unmaps it for a moment, which a busy machine draws out. Two minutes only
    // stop a window that never comes back.
    std::optional<Rect> ShownArea() {
        const auto end = Clock::now() + std::chrono::seconds(120);
        for (;;) {
            if (const std::optional<Rect> area = ClientArea(); area && area->width > 0 && area->height > 0)
                return area;
            if (Clock::now() >= end) {
                std::fprintf(stderr, "xdriver: the program's window is not on the screen\n");
                return std::nullopt;
            }
            Sleep(20);
        }
    }

    // Until the window has stood still, on the screen, for ms milliseconds.
    bool Settle(int ms) {
        std::optional<Rect> last = ClientArea();
        auto stillSince = Clock::now();
        // Two minutes only stop a window that never stands still: a busy machine may take long.
        const auto end = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < end) {
            Sleep(20);
            const std::optional<Rect> now = ClientArea();
            if (!now || now != last) {
                last = now;
                stillSince = Clock::now();
            } else if (Clock::now() - stillSince >= std::chrono::milliseconds(ms)) {
                return true;
            }
        }
        std::fprintf(stderr, "xdriver: the window did not stand still\n");
        return false;
    }

    // Until a window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
    bool WaitForManager(double seconds) const {
        const Atom check = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool found = XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), check, 0, 1, False, XA_WINDOW,
                                                  &type, &format, &count, &after, &data) == Success &&
                               data != nullptr && count == 1;
            if (data != nullptr)
                XFree(data);
            if (found)
                return true;
            Sleep(50);
        }
        std::fprintf(stderr, "xdriver: no window manager came up within %g s\n", seconds);
        return false;
    }

    void Info() {
        const int screen = DefaultScreen(mDisplay);
        std::printf("xdriver: screen %dx%d\n", DisplayWidth(mDisplay, screen), DisplayHeight(mDisplay, screen));
        if (const std::optional<Rect> area = ClientArea())
            std::printf("xdriver: window %dx%d at %d,%d\n", area->width, area->height, area->x, area->y);
    }

    bool WritePlace(const std::string& path) {
        const std::optional<Rect> area = ShownArea();
        if (!area)
            return false;
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr) {
            std::fprintf(stderr, "xdriver: cannot write %s\n", path.c_str());
            return false;
        }
        std::fprintf(file, "%d,%d\n", area->x, area->y);
        return std::fclose(file) == 0;
    }

    // The screen point of a point of the 1024 x 768 picture shown in the window now.
    std::optional<std::pair<int, int>> ScreenPoint(int pictureX, int pictureY) {
        const std::optional<Rect> area = ShownArea();
        if (!area)
            return std::nullopt;
        const Rect picture = Fit(area->width, area->height);
        return std::pair{area->x + picture.x + pictureX * picture.width / kPictureWidth,
                         area->y + picture.y + pictureY * picture.height / kPictureHeight};
    }

    bool Click(int pictureX, int pictureY) {
        const std::optional<std::pair<int, int>> point = ScreenPoint(pictureX, pictureY);
        if (!point)
            return false;
        const auto [x, y] = *point;
        std::printf("xdriver: click at %d,%d of the screen (%d,%d of the picture)\n", x, y, pictureX, pictureY);
        // Moved there first, with a pause, as a hand would: the press goes where the pointer is.
        XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
        XSync(mDisplay, False);
        Sleep(150);
        XTestFakeMotionEvent(mDisplay, -1, x + 1, y, CurrentTime);
        XSync(mDisplay, False);
        Sleep(150);
        XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
        XSync(mDisplay, False);
        Sleep(150);
        XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
        XSync(mDisplay, False);
        Sleep(80);
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        XSync(mDisplay, False);
        mLastClick = {x, y};
        return true;
    }

    bool Move(int pictureX, int pictureY) {
        const std::optional<std::pair<int, int>> point = ScreenPoint(pictureX, pictureY);
        if (!point)
            return false;
        const auto [x, y] = *point;
        std::printf("xdriver: pointer to %d,%d of the screen (%d,%d of the picture)\n", x, y, pictureX, pictureY);
        XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
        XSync(mDisplay, False);
        Sleep(150);
        return true;
    }

    void Button(bool pressed) {
        XTestFakeButtonEvent(mDisplay, 1, pressed ? True : False, CurrentTime);
        XSync(mDisplay, False);
        Sleep(150);
    }

    // The cursor takes its new look once the program has seen the input before: a busy machine may
    // take long, so the step waits for it (two minutes only stop a cursor that never changes).
    bool CursorIs(int width, int height, int hotX, int hotY, const std::string& path) {
        int event = 0, error = 0;
        if (!XFixesQueryExtension(mDisplay, &event, &error)) {
            std::fprintf(stderr, "xdriver: the X server has no XFIXES extension\n");
            return false;
        }
        const auto end = Clock::now() + std::chrono::seconds(120);
        for (;;) {
            XFixesCursorImage* cursor = XFixesGetCursorImage(mDisplay);
            if (cursor == nullptr) {
                std::fprintf(stderr, "xdriver: no cursor image\n");
                return false;
            }
            const bool matches =
                cursor->width == width && cursor->height == height && cursor->xhot == hotX && cursor->yhot == hotY;
            if (matches || Clock::now() >= end) {
                const bool written = WriteCursor(*cursor, path);
                if (!matches)
                    std::fprintf(stderr, "xdriver: not the %dx%d cursor with its hot spot at %d,%d\n", width, height,
                                 hotX, hotY);
                XFree(cursor);
                return written && matches;
            }
            XFree(cursor);
            Sleep(50);
        }
    }

    static bool WriteCursor(const XFixesCursorImage& cursor, const std::string& path) {
        // XFixes hands the pixels as longs, one ARGB pixel each.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(cursor.width) * cursor.height);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint32_t>(cursor.pixels[i]);
        std::printf("xdriver: the cursor is %dx%d, hot spot %d,%d\n", cursor.width, cursor.height, cursor.xhot,
                    cursor.yhot);
        const bool written = Orvel::WritePngFile(path, cursor.width, cursor.height, pixels);
        if (!written)
            std::fprintf(stderr, "xdriver: cannot write %s\n", path.c_str());
        return written;
    }

    // Waits until the client area is WIDTH x HEIGHT (a change of screen mode done), then until it
    // stands still for MS.
    bool SizeIs(int width, int height, int ms) {
        const auto end = Clock::now() + std::chrono::seconds(120);
        for (;;) {
            const std::optional<Rect> area = ClientArea();
            if (area && area->width == width && area->height == height)
                return Settle(ms);
            if (Clock::now() >= end) {
                std::fprintf(stderr, "xdriver: the window did not become %dx%d\n", width, height);
                return false;
            }
            Sleep(20);
        }
    }

    bool Key(const std::string& name) {
        const KeySym symbol = XStringToKeysym(name.c_str());
        const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(mDisplay, symbol) : 0;
        if (code == 0) {
            std::fprintf(stderr, "xdriver: no key %s\n", name.c_str());
            return false;
        }
        std::printf("xdriver: key %s\n", name.c_str());
        XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
        XSync(mDisplay, False);
        Sleep(50);
        XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        XSync(mDisplay, False);
        return true;
    }

    void ScreenSaverAfter(int seconds) {
        int timeout = 0, interval = 0, blanking = 0, exposures = 0;
        XGetScreenSaver(mDisplay, &timeout, &interval, &blanking, &exposures);
        XSetScreenSaver(mDisplay, seconds, interval, blanking, exposures);
        XSync(mDisplay, False);
        std::printf("xdriver: the server's screen saver starts after %d s\n", seconds);
    }

    void WakeDisplay() {
        XForceScreenSaver(mDisplay, ScreenSaverActive);
        XSync(mDisplay, False);
        Sleep(200);
        XForceScreenSaver(mDisplay, ScreenSaverReset);
        XSync(mDisplay, False);
        std::printf("xdriver: the display slept and woke\n");
    }

    // The process of --pid runs: it exists and is no zombie waiting for its parent.
    bool Runs() const {
        std::ifstream stat("/proc/" + std::to_string(mPid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return false;
        // "pid (name) state ...": the name may hold blanks and parentheses, the state follows the last ')'.
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
    }

    bool StillRunning(int ms) const {
        Sleep(ms);
        if (!Runs()) {
            std::fprintf(stderr, "xdriver: process %lu ended within %d ms\n", mPid, ms);
            return false;
        }
        std::printf("xdriver: process %lu still runs after %d ms\n", mPid, ms);
        return true;
    }

    bool WaitForEnd(double seconds) const {
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
            if (!Runs()) {
                std::printf("xdriver: process %lu ended after %.1f s\n", mPid,
                            std::chrono::duration<double>(Clock::now() - start).count());
                return true;
            }
            Sleep(50);
        }
        std::fprintf(stderr, "xdriver: process %lu still runs after %g s\n", mPid, seconds);
        return false;
    }

    bool PointerStays() {
        if (!mLastClick) {
            std::fprintf(stderr, "xdriver: --pointer-stays needs a --click before it\n");
            return false;
        }
        Window root = 0, child = 0;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &x, &y, &windowX, &windowY, &mask)) {
            std::fprintf(stderr, "xdriver: the pointer is on another screen\n");
            return false;
        }
        std::printf("xdriver: the pointer is at %d,%d of the screen; the last click was at %d,%d\n", x, y,
                    mLastClick->first, mLastClick->second);
        if (const std::optional<Rect> area = ClientArea())
            std::printf("xdriver: window %dx%d at %d,%d\n", area->width, area->height, area->x, area->y);
        return x == mLastClick->first && y == mLastClick->second;
    }

    bool Unfocus() {
        const int screen = DefaultScreen(mDisplay);
        mOther = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 64, 48, 0,
                                     BlackPixel(mDisplay, screen), WhitePixel(mDisplay, screen));
        XStoreName(mDisplay, mOther, "xdriver");
        XSelectInput(mDisplay, mOther, StructureNotifyMask);
        XMapRaised(mDisplay, mOther);
        XSync(mDisplay, False);
        for (int i = 0; i < 100; ++i) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(mDisplay, mOther, &attributes);
            if (attributes.map_state == IsViewable)
                break;
            Sleep(20);
        }
        XSetInputFocus(mDisplay, mOther, RevertToPointerRoot, CurrentTime);
        XSync(mDisplay, False);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        if (focus != mOther) {
            std::fprintf(stderr, "xdriver: the focus did not move to its window\n");
            return false;
        }
        return true;
    }

    bool WaitForFocus(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        Window focus = 0;
        while (Clock::now() < end) {
            int revert = 0;
            (void)ClientArea(); // the program's window on the screen now
            XGetInputFocus(mDisplay, &focus, &revert);
            if (focus != 0 && focus == mWindow)
                return true;
            Sleep(50);
        }
        std::fprintf(stderr, "xdriver: the keyboard focus is in window 0x%lx, not in the program's 0x%lx\n",
                     static_cast<unsigned long>(focus), static_cast<unsigned long>(mWindow));
        return false;
    }

    bool Capture(const std::string& path) {
        const std::optional<Rect> area = ShownArea();
        if (!area || area->width <= 0 || area->height <= 0)
            return false;
        const int screen = DefaultScreen(mDisplay);
        const Rect root{0, 0, DisplayWidth(mDisplay, screen), DisplayHeight(mDisplay, screen)};
        std::vector<std::uint32_t> pixels(
            static_cast<std::size_t>(area->width) * static_cast<std::size_t>(area->height), kOffScreen);
        const int x0 = std::max(area->x, root.x);
        const int y0 = std::max(area->y, root.y);
        const int x1 = std::min(area->x + area->width, root.width);
        const int y1 = std::min(area->y + area->height, root.height);
        if (x1 > x0 && y1 > y0) {
            XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), x0, y0, static_cast<unsigned>(x1 - x0),
                                      static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
            if (image == nullptr) {
                std::fprintf(stderr, "xdriver: XGetImage failed\n");
                return false;
            }
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const unsigned long p = XGetPixel(image, x - x0, y - y0);
                    const std::uint32_t r = static_cast<std::uint32_t>((p & image->red_mask) * 255 / image->red_mask);
                    const std::uint32_t g =
                        static_cast<std::uint32_t>((p & image->green_mask) * 255 / image->green_mask);
                    const std::uint32_t b = static_cast<std::uint32_t>((p & image->blue_mask) * 255 / image->blue_mask);
                    pixels[static_cast<std::size_t>(y - area->y) * static_cast<std::size_t>(area->width) +
                           static_cast<std::size_t>(x - area->x)] = 0xFF000000u | (r << 16) | (g << 8) | b;
                }
            }
            XDestroyImage(image);
        }
        if (!Orvel::WritePngFile(path, area->width, area->height, pixels)) {
            std::fprintf(stderr, "xdriver: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("xdriver: captured %dx%d at %d,%d into %s\n", area->width, area->height, area->x, area->y,
                    path.c_str());
        return true;
    }

private:
    std::optional<unsigned long> PidOf(Window window) const {
        const Atom pidAtom = XInternAtom(mDisplay, "_NET_WM_PID", True);
        if (pidAtom == None)
            return std::nullopt;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> pid;
        if (XGetWindowProperty(mDisplay, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && count == 1 && format == 32)
            pid = *reinterpret_cast<unsigned long*>(data);
        if (data != nullptr)
            XFree(data);
        return pid;
    }

    std::optional<Window> FindWindowOf(Window window, unsigned long pid) const {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(mDisplay, window, &attributes) != 0 && attributes.map_state == IsViewable &&
            PidOf(window) == pid)
            return window;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(mDisplay, window, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        std::optional<Window> found;
        for (unsigned int i = 0; i < count && !found; ++i)
            found = FindWindowOf(children[i], pid);
        if (children != nullptr)
            XFree(children);
        return found;
    }

    Display* mDisplay = nullptr;
    unsigned long mPid = 0;
    Window mWindow = 0;
    Window mOther = 0;
    std::optional<std::pair<int, int>> mLastClick;
};

bool WaitForFile(const std::string& path, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (std::filesystem::exists(path))
            return true;
        Sleep(50);
    }
    std::fprintf(stderr, "xdriver: %s did not appear within %g s\n", path.c_str(), seconds);
    return false;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: xdriver [--pid PID SECONDS] [--wait-file PATH SECONDS] [--wait-wm SECONDS]\n"
                 "               [--settle MS] [--size WxH] [--info] [--place FILE]\n"
                 "               [--click X,Y] [--pointer-stays] [--unfocus] [--focused SECONDS] [--capture FILE.png]\n"
                 "               [--compare SHOT REF] [--same SHOT OTHER] [--move X,Y] [--key NAME] [--saver SECONDS]\n"
                 "               [--saver-wake] [--running MS] [--ended SECONDS] [--press X,Y] [--release]\n"
                 "               [--cursor W,H,HX,HY FILE.png] [--sleep MS] ...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    std::unique_ptr<Driver> driver;
    // The X connection is opened by the first step that needs it.
    const auto x = [&]() -> Driver* {
        if (driver == nullptr) {
            driver = std::make_unique<Driver>();
            if (!driver->Open())
                std::exit(1);
        }
        return driver.get();
    };
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const auto arg = [&](int n) -> std::string {
            if (i + n >= argc) {
                std::fprintf(stderr, "xdriver: %s needs %d argument(s)\n", step.c_str(), n);
                std::exit(2);
            }
            return argv[i + n];
        };
        bool ok = true;
        if (step == "--pid") {
            ok = x()->WaitForWindow(std::stoul(arg(1)), std::stod(arg(2)));
            i += 2;
        } else if (step == "--wait-wm") {
            ok = x()->WaitForManager(std::stod(arg(1)));
            ++i;
        } else if (step == "--wait-file") {
            ok = WaitForFile(arg(1), std::stod(arg(2)));
            i += 2;
        } else if (step == "--settle") {
            ok = x()->Settle(std::stoi(arg(1)));
            ++i;
        } else if (step == "--size") {
            int w = 0, h = 0;
            ok = std::sscanf(arg(1).c_str(), "%dx%d", &w, &h) == 2 && x()->SizeIs(w, h, 500);
            ++i;
        } else if (step == "--info") {
            x()->Info();
        } else if (step == "--place") {
            ok = x()->WritePlace(arg(1));
            ++i;
        } else if (step == "--click") {
            const std::string point = arg(1);
            const std::size_t comma = point.find(',');
            ok = comma != std::string::npos &&
                 x()->Click(std::stoi(point.substr(0, comma)), std::stoi(point.substr(comma + 1)));
            ++i;
        } else if (step == "--pointer-stays") {
            ok = x()->PointerStays();
        } else if (step == "--unfocus") {
            ok = x()->Unfocus();
        } else if (step == "--focused") {
            ok = x()->WaitForFocus(std::stod(arg(1)));
            ++i;
        } else if (step == "--capture") {
            ok = x()->Capture(arg(1));
            ++i;
        } else if (step == "--compare") {
            ok = Compare(arg(1), arg(2));
            i += 2;
        } else if (step == "--same") {
            ok = Same(arg(1), arg(2));
            i += 2;
        } else if (step == "--move") {
            const std::string point = arg(1);
            const std::size_t comma = point.find(',');
            ok = comma != std::string::npos &&
                 x()->Move(std::stoi(point.substr(0, comma)), std::stoi(point.substr(comma + 1)));
            ++i;
        } else if (step == "--press") {
            const std::string point = arg(1);
            const std::size_t comma = point.find(',');
            ok = comma != std::string::npos &&
                 x()->Move(std::stoi(point.substr(0, comma)), std::stoi(point.substr(comma + 1)));
            if (ok)
                x()->Button(true);
            ++i;
        } else if (step == "--release") {
            x()->Button(false);
        } else if (step == "--cursor") {
            int w = 0, h = 0, hx = 0, hy = 0;
            ok = std::sscanf(arg(1).c_str(), "%d,%d,%d,%d", &w, &h, &hx, &hy) == 4 &&
                 x()->CursorIs(w, h, hx, hy, arg(2));
            i += 2;
        } else if (step == "--key") {
            ok = x()->Key(arg(1));
            ++i;
        } else if (step == "--saver") {
            x()->ScreenSaverAfter(std::stoi(arg(1)));
            ++i;
        } else if (step == "--saver-wake") {
            x()->WakeDisplay();
        } else if (step == "--running") {
            ok = x()->StillRunning(std::stoi(arg(1)));
            ++i;
        } else if (step == "--ended") {
            ok = x()->WaitForEnd(std::stod(arg(1)));
            ++i;
        } else if (step == "--sleep") {
            Sleep(std::stoi(arg(1)));
            ++i;
        } else {
            return Usage();
        }
        std::fflush(stdout);
        if (!ok) {
            std::fprintf(stderr, "xdriver: step %s failed\n", step.c_str());
            return 1;
        }
    }
    return 0;
}
