#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Orvel::Platform {

struct WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// A 32-bit ARGB picture (0xAARRGGBB per pixel; alpha is ignored on screen). The pitch is
// in pixels and may be larger than the width.
struct FrameView {
    std::span<const std::uint32_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
};

// Rows of the window's own frame memory lent for writing a part of the picture: `pixels` starts
// at the part's top left corner, rows `pitch` pixels apart.
struct FrameRows {
    std::span<std::uint32_t> pixels;
    std::int32_t pitch = 0;
};

// Writes the part `area` of the picture (in picture pixels) into the rows it is lent.
using FrameWriter = std::function<void(const WindowRect& area, const FrameRows& rows)>;

// What the desktop says of its screen saver while the program runs.
struct DesktopScreenSaver {
    bool willStart = false; // it starts after the timeout without input (nothing keeps it off)
    std::int32_t timeoutSeconds = 0;
    bool showing = false; // it shows now
};

struct WindowSettings {
    std::u16string title;
    std::int32_t width = 640; // the client area in windowed mode, the picture size
    std::int32_t height = 480;
    bool windowed = true;
    // The outer position in windowed mode, and where a refused full-screen request leaves the
    // window; centred when unset.
    std::optional<std::int32_t> x;
    std::optional<std::int32_t> y;
};

// The program's one main window: windowed or full screen; the picture handed to Present
// is scaled into the client area keeping its aspect, with black bars where it does not
// fill it.
class Window {
public:
    virtual ~Window() = default;

    // Creates the window, or creates it again with new settings (a screen-mode change).
    // Hidden until Show.
    [[nodiscard]] virtual bool Create(const WindowSettings& settings) = 0;
    virtual void Destroy() = 0;
    virtual bool IsOpen() const = 0;
    virtual void Show() = 0;
    // Restores a minimised window and brings it to the front (another instance started).
    virtual void Raise() = 0;

    virtual std::u16string Title() const = 0;

    [[nodiscard]] virtual bool SetWindowed(bool windowed) = 0;
    // Whether the window is a window: also after a full-screen request that was refused.
    virtual bool IsWindowed() const = 0;
    // The last full-screen request of this window was refused: it stayed a window.
    virtual bool FullScreenRefused() const = 0;
    // Whether the desktop would grant full screen now, asked of it without going there: false
    // where no window manager offers full screen (a request would only be refused).
    virtual bool FullScreenOffered() const = 0;
    virtual bool IsMinimized() const = 0;
    // The window has the keyboard focus (it is the active window).
    virtual bool HasFocus() const = 0;

    // Outer position and client size, in screen pixels.
    virtual WindowRect Bounds() const = 0;
    virtual void Move(std::int32_t x, std::int32_t y) = 0;
    // The usable area of the screen the window is on (without panels).
    virtual WindowRect WorkArea() const = 0;

    // The desktop's screen saver: whether it will start while this window is up, after how long,
    // and whether it shows now. Where the desktop does not say, it never starts.
    virtual DesktopScreenSaver ScreenSaver() const = 0;
    // Milliseconds since the last input the desktop saw, in any window; empty where it does not say.
    virtual std::optional<std::uint32_t> DesktopIdleTime() const = 0;
    // From now on the event source reports the display going to sleep and waking as WM_SYSCOMMAND
    // SC_MONITORPOWER, where the desktop tells (a screen saver closes on activity, but not on what
    // the waking itself brings).
    virtual void ReportDisplayPower() = 0;

    // The mouse in client coordinates, also when it is outside the window.
    virtual std::pair<std::int32_t, std::int32_t> CursorPosition() const = 0;
    // The mouse is over this window and no other window covers that point.
    virtual bool IsMouseOver() const = 0;
    // Keeps mouse messages coming while a button is held outside the window.
    virtual void SetCapture(bool capture) = 0;

    // The picture's own size (the settings' width and height), whatever size the window
    // really has: what a windowed present hands over, to be scaled into the client area.
    virtual std::pair<std::int32_t, std::int32_t> PictureSize() const = 0;
    virtual void Present(const FrameView& frame) = 0;
    // Shows a width x height picture of which only `changed` differs from the last one shown:
    // `write` puts that part straight into the window's frame memory, so the picture is copied
    // once. A new picture size, or a window that has nothing shown yet, asks for all of it.
    virtual void PresentArea(std::int32_t width, std::int32_t height, const WindowRect& changed,
                             const FrameWriter& write) = 0;
    // Where the picture goes in the client area, in the coordinates of the mouse messages:
    // the one rectangle that drawing, ReadBack and the mouse mapping share.
    virtual WindowRect PictureRect() const = 0;
    // What the window shows now, as ARGB pixels of the client area (alpha 0xFF).
    [[nodiscard]] virtual bool ReadBack(std::vector<std::uint32_t>& pixels, std::int32_t& width,
                                        std::int32_t& height) = 0;

    // `changed` cut to a width x height picture (empty when nothing of it lies inside).
    static WindowRect ClipToPicture(const WindowRect& changed, std::int32_t width, std::int32_t height);
    // The picture's place in a client area: as large as fits with its aspect kept, centred.
    static WindowRect FitPicture(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t pictureWidth,
                                 std::int32_t pictureHeight);
};

} // namespace Orvel::Platform
