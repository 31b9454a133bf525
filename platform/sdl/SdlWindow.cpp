/*
 * Runs an SDL window and presents 32-bit pictures in it. Present passes a whole picture to
 * PresentArea, which tries to write just the changed area into the window's surface, then to show
 * just that area from the texture, and at last draws everything. mWholeOutput holds the output
 * size at which the window was last drawn whole, mTextureBehind the area that only the window has,
 * and mWindowBehind says that the window lacks something. Full screen is requested first and
 * checked later, with a return to a window if it was not granted.
 */
#include "platform/sdl/SdlWindow.h"

#include "platform/Diagnostics.h"
#include "platform/TextConversion.h"
#include "platform/sdl/X11ScreenSaver.h"
#include "platform/sdl/X11Windows.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <SDL2/SDL.h>

#include <cstring>
#include <string_view>

namespace Orvel::Platform {

namespace {

// The renderer is OpenGL drawn by a software rasteriser (Mesa's llvmpipe, softpipe or swrast, as
// under Xvfb or without a graphics driver).
bool RendersInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The first six letters also match SDL's "opengles" and "opengles2" renderers.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::string_view(info.name).substr(0, 6) != "opengl")
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // OpenGL is asked through the context that SDL made with the renderer, so this must run while
    // that renderer exists. If no name can be had, the renderer is kept as a hardware one.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(name));
    return text.find("llvmpipe") != std::string_view::npos || text.find("softpipe") != std::string_view::npos ||
           text.find("Software Rasterizer") != std::string_view::npos || text.find("swrast") != std::string_view::npos;
}

// SDL puts the pointer back at its place in the window when a window leaves full screen (also
// when it is destroyed full screen), in the window's coordinates: where the window moved as it
// left full screen, the pointer jumps with it, out of the picture the player pointed at. While
// one of these lives, such a jump is undone: the pointer stays where the player left it.
class PointerKept {
public:
    PointerKept() { SDL_GetGlobalMouseState(&mX, &mY); }
    PointerKept(const PointerKept&) = delete;
    PointerKept& operator=(const PointerKept&) = delete;
    ~PointerKept() {
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        // The pointer is moved only if it really jumped.
        if ((x != mX || y != mY) && SDL_WarpMouseGlobal(mX, mY) != 0)
            Diagnostics::Fail("SDL_WarpMouseGlobal", SDL_GetError());
    }

private:
    int mX = 0;
    int mY = 0;
};

} // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    Destroy();
}

bool SdlWindow::Create(const WindowSettings& settings) {
    // Create may be called again: the old window and everything kept about its contents go first.
    Destroy();
    if (!mVideo.Ok())
        return Diagnostics::Fail("SdlWindow::Create", "no SDL video");
    mTitle = settings.title;
    mWidth = settings.width;
    mHeight = settings.height;
    mWindowed = true;
    mFullScreenPending = false;
    mFullScreenRefused = false;
    const auto [width, height] = WindowedSize();
    // A place chosen for the picture's own size does not hold a window scaled down to the screen.
    const bool scaledDown = width != mWidth || height != mHeight;
    // Each axis stands alone: a missing x is centred while a given y is still used.
    const int x = settings.x && !scaledDown ? *settings.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = settings.y && !scaledDown ? *settings.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    // Kept for FallBackToWindow, which moves the window back here after a refused full screen.
    mWindowPlace = {x, y};
    mWindow = SDL_CreateWindow(TextConversion::Utf16ToUtf8(mTitle).c_str(), x, y, width, height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (mWindow == nullptr)
        return Diagnostics::Fail("SDL_CreateWindow", SDL_GetError());
    mRenderer = SDL_CreateRenderer(mWindow, -1, 0);
    if (mRenderer == nullptr) {
        Diagnostics::Fail("SDL_CreateRenderer", SDL_GetError());
    } else if (RendersInSoftware(mRenderer)) {
        // An OpenGL rasterised on the processor costs more than the whole frame's drawing: SDL's
        // own renderer copies the picture to the window's shared memory instead.
        SDL_DestroyRenderer(mRenderer);
        mRenderer = nullptr;
    }
    if (mRenderer == nullptr) {
        // Without this hint SDL may show the window's surface through an accelerated renderer,
        // which would bring back the OpenGL just avoided. It must be set before the surface is
        // first made.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (mRenderer == nullptr) {
        Diagnostics::Fail("SDL_CreateRenderer(software)", SDL_GetError());
        Destroy();
        return false;
    }
    SDL_RendererInfo info{};
    // Only SDL's software renderer draws into the window's surface, whose pixels stay after a
    // present. The partial updates build on those pixels and are switched off for other renderers.
    mKeepsOutput =
        SDL_GetRendererInfo(mRenderer, &info) == 0 && info.name != nullptr && std::string_view(info.name) == "software";
    mWholeOutput = {0, 0};
    // A refused full screen does not fail Create: the window simply stays windowed.
    if (!settings.windowed)
        mWindowed = !RequestFullScreen();
    // The watch is set on a window, so each new window needs it again once it has been asked for.
    if (mReportsDisplayPower)
        ReportDisplayPower();
    return true;
}

std::pair<std::int32_t, std::int32_t> SdlWindow::WindowedSize() const {
    // Create calls this before there is a window; the work area is then that of display 0.
    const WindowRect work = WorkArea();
    if (mWidth <= work.width && mHeight <= work.height)
        return {mWidth, mHeight};
    const WindowRect fit = FitPicture(work.width, work.height, mWidth, mHeight);
    // At least 1 by 1, so that a tiny work area cannot ask SDL for an empty window.
    return {std::max(fit.width, 1), std::max(fit.height, 1)};
}

// Only starts the switch: true means that SDL took the request. mFullScreenPending then stays set
// until Show or SetWindowed checks the outcome with FullScreenGranted.
bool SdlWindow::RequestFullScreen() {
    // SDL would take the request for granted: see X11Windows.
    if (X11Windows::ManagerOffersFullScreen(mWindow) == false) {
        Diagnostics::Log("full screen refused: no window manager offers it; the game runs in a window");
        mFullScreenRefused = true;
        return false;
    }
    if (SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return Diagnostics::Fail("SDL_SetWindowFullscreen", SDL_GetError());
    mFullScreenPending = true;
    return true;
}

bool SdlWindow::FullScreenOffered() const {
    // Off X11 SDL's own full screen holds.
    return mWindow != nullptr && X11Windows::ManagerOffersFullScreen(mWindow) != false;
}

// Waits up to a second for the window's client area to reach the desktop's size. Where the desktop
// mode or the client area cannot be read there is nothing to check, and the request counts as
// granted.
bool SdlWindow::FullScreenGranted() {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(std::max(SDL_GetWindowDisplayIndex(mWindow), 0), &desktop) != 0)
        return true;
    constexpr Uint32 kPatienceMs = 1000;
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        // Lets SDL take in the window changes during the wait; the events stay queued for the
        // event source.
        SDL_PumpEvents();
        const std::optional<WindowRect> area = X11Windows::ClientArea(mWindow);
        if (!area || (area->width == desktop.w && area->height == desktop.h))
            return true;
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (SDL_GetTicks() - start >= kPatienceMs)
            return false;
        SDL_Delay(5);
    }
}

void SdlWindow::FallBackToWindow(const char* why) {
    Diagnostics::Log(std::string("full screen refused: ") + why + "; the game runs in a window");
    // Lives to the end of the method, so the pointer is checked after the window has also been
    // resized and moved.
    const PointerKept pointer;
    SDL_SetWindowFullscreen(mWindow, 0);
    // SDL still holds the desktop's size it assumed for the request.
    const auto [width, height] = WindowedSize();
    SDL_SetWindowSize(mWindow, width, height);
    SDL_SetWindowPosition(mWindow, mWindowPlace.first, mWindowPlace.second);
    mWindowed = true;
    mFullScreenRefused = true;
}

void SdlWindow::Destroy() {
    // The order matters: destroying a renderer also frees its textures, and the renderer draws to
    // the window, so each goes before what it depends on.
    if (mTexture != nullptr)
        SDL_DestroyTexture(mTexture);
    if (mRenderer != nullptr)
        SDL_DestroyRenderer(mRenderer);
    if (mWindow != nullptr) {
        // The inner block ends right after the window is destroyed, which is when a jump of the
        // pointer can be seen and undone.
        const PointerKept pointer;
        SDL_DestroyWindow(mWindow);
    }
    // Null pointers make a second Destroy, as from the destructor after a failed Create, do
    // nothing.
    mTexture = nullptr;
    mRenderer = nullptr;
    mWindow = nullptr;
    mTextureWidth = mTextureHeight = 0;
    mKeepsOutput = false;
    mWholeOutput = {0, 0};
    mTextureBehind = {};
    mWindowBehind = false;
    mStretch = {};
}

void SdlWindow::Show() {
    if (mWindow == nullptr)
        return;
    SDL_ShowWindow(mWindow);
    // The check waits until the window is shown, because a window manager deals with shown
    // windows. The flag is cleared first, so a later Show does not check again.
    if (mFullScreenPending) {
        mFullScreenPending = false;
        if (!FullScreenGranted())
            FallBackToWindow("the window manager did not make the window the screen's size");
    }
}

void SdlWindow::Raise() {
    if (mWindow == nullptr)
        return;
    // Raising alone does not bring back a minimized window.
    if (IsMinimized())
        SDL_RestoreWindow(mWindow);
    SDL_RaiseWindow(mWindow);
}

bool SdlWindow::SetWindowed(bool windowed) {
    if (mWindow == nullptr)
        return false;
    mFullScreenRefused = false;
    if (!windowed) {
        // Read before the request: afterwards Bounds would give the full screen's place, and a
        // fallback could not return to the old one.
        const WindowRect before = Bounds();
        mWindowPlace = {before.x, before.y};
        if (!RequestFullScreen())
            return false;
        // The outcome is checked right here, so nothing is left for Show to check.
        mFullScreenPending = false;
        if (!FullScreenGranted()) {
            FallBackToWindow("the window manager did not make the window the screen's size");
            return false;
        }
        mWindowed = false;
        return true;
    }
    // Declared before the switch, so its destructor compares the pointer after the new size is set
    // as well.
    const PointerKept pointer;
    if (SDL_SetWindowFullscreen(mWindow, 0) != 0)
        return Diagnostics::Fail("SDL_SetWindowFullscreen", SDL_GetError());
    // The size is worked out again from the picture and the work area rather than left to what SDL
    // remembers.
    const auto [width, height] = WindowedSize();
    SDL_SetWindowSize(mWindow, width, height);
    mWindowed = true;
    return true;
}

bool SdlWindow::IsMinimized() const {
    return mWindow != nullptr && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

bool SdlWindow::HasFocus() const {
    return mWindow != nullptr && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlWindow::IsMouseOver() const {
    return mWindow != nullptr && SDL_GetMouseFocus() == mWindow;
}

WindowRect SdlWindow::Bounds() const {
    WindowRect r;
    if (mWindow != nullptr) {
        SDL_GetWindowPosition(mWindow, &r.x, &r.y);
        SDL_GetWindowSize(mWindow, &r.width, &r.height);
        // The place a window is made or moved at is its frame's: the place kept for the next
        // start must be that one too, or the window moves down by the title bar at every start.
        if (const std::optional<std::pair<int, int>> frame = X11Windows::FrameOrigin(mWindow)) {
            r.x = frame->first;
            r.y = frame->second;
        }
    }
    return r;
}

void SdlWindow::Move(std::int32_t x, std::int32_t y) {
    if (mWindow != nullptr)
        SDL_SetWindowPosition(mWindow, x, y);
}

WindowRect SdlWindow::WorkArea() const {
    const int display = mWindow != nullptr ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    SDL_Rect r{};
    // If the display cannot say, the picture's own size is returned, so WindowedSize does not
    // scale it down.
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0)
        return {0, 0, mWidth, mHeight};
    return {r.x, r.y, r.w, r.h};
}

DesktopScreenSaver SdlWindow::ScreenSaver() const {
    DesktopScreenSaver saver;
    // While SDL keeps the screen saver switched off the X server's timeout does not matter, and
    // the default answer is returned.
    if (!mVideo.Ok() || SDL_IsScreenSaverEnabled() != SDL_TRUE)
        return saver;
    const std::optional<std::int32_t> timeout = X11ScreenSaver::TimeoutSeconds(mWindow);
    // An unknown timeout is treated like 0, which means that the saver will not start.
    saver.willStart = timeout.value_or(0) > 0;
    saver.timeoutSeconds = timeout.value_or(0);
    if (const std::optional<X11ScreenSaver::State> state = X11ScreenSaver::QueryState(mWindow))
        saver.showing = state->showing;
    return saver;
}

std::optional<std::uint32_t> SdlWindow::DesktopIdleTime() const {
    if (const std::optional<X11ScreenSaver::State> state = X11ScreenSaver::QueryState(mWindow))
        return state->idleMilliseconds;
    return std::nullopt;
}

void SdlWindow::ReportDisplayPower() {
    // Remembered even without a window, so that Create sets the watch later.
    mReportsDisplayPower = true;
    if (mWindow != nullptr && !X11ScreenSaver::WatchStartAndStop(mWindow))
        Diagnostics::Log("the display's sleeping and waking cannot be watched here");
}

std::pair<std::int32_t, std::int32_t> SdlWindow::CursorPosition() const {
    int gx = 0;
    int gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    int clientX = 0;
    int clientY = 0;
    // Right after a change of mode SDL may still hold the window's old place; the server knows.
    if (const std::optional<WindowRect> area = X11Windows::ClientArea(mWindow)) {
        clientX = area->x;
        clientY = area->y;
    } else if (mWindow != nullptr) {
        SDL_GetWindowPosition(mWindow, &clientX, &clientY);
    }
    // Relative to the client area, and negative to the left of it or above it: a pointer at 500,
    // 300 over an area at 400, 250 gives 100, 50. Without a window the origin is 0, 0.
    return {gx - clientX, gy - clientY};
}

void SdlWindow::SetCapture(bool capture) {
    // While captured, the mouse is still reported outside the window, so a drag can be followed
    // past its edge.
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

WindowRect SdlWindow::Placement(std::int32_t outputWidth, std::int32_t outputHeight) const {
    // Until there is a texture, the size given to Create takes the place of the picture's.
    return FitPicture(outputWidth, outputHeight, mTextureWidth != 0 ? mTextureWidth : mWidth,
                      mTextureHeight != 0 ? mTextureHeight : mHeight);
}

bool SdlWindow::Draw() {
    if (mRenderer == nullptr)
        return false;
    // Clears to black first, so that the borders beside a picture of other proportions hold
    // nothing old. Draw only composes; the caller presents.
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    if (mTexture == nullptr)
        return true;
    int outWidth = 0;
    int outHeight = 0;
    SDL_GetRendererOutputSize(mRenderer, &outWidth, &outHeight);
    const WindowRect fit = Placement(outWidth, outHeight);
    const SDL_Rect destination{fit.x, fit.y, fit.width, fit.height};
    const bool drawn = SDL_RenderCopy(mRenderer, mTexture, nullptr, &destination) == 0;
    // The partial ways compare this with the current output size and give up if it differs, as
    // after a resize. A failed copy leaves 0 by 0, which turns them off until a whole draw
    // succeeds.
    mWholeOutput = drawn ? std::pair{outWidth, outHeight} : std::pair{0, 0};
    return drawn;
}

// Shows one part of the texture on top of what the window already holds. False means that the
// caller has to draw the whole picture.
bool SdlWindow::ShowPart(const WindowRect& part) {
    int outWidth = 0;
    int outHeight = 0;
    if (!mKeepsOutput || mTexture == nullptr || SDL_GetRendererOutputSize(mRenderer, &outWidth, &outHeight) != 0 ||
        mWholeOutput != std::pair{outWidth, outHeight})
        return false;
    // A scaled picture's part would land on rounded edges: only a picture shown 1:1.
    const WindowRect fit = Placement(outWidth, outHeight);
    if (fit.width != mTextureWidth || fit.height != mTextureHeight)
        return false;
    const SDL_Rect from{part.x, part.y, part.width, part.height};
    const SDL_Rect to{fit.x + part.x, fit.y + part.y, part.width, part.height};
    // The renderer only queues the copy; the flush carries it out, so that the surface has the new
    // pixels before they are sent to the window.
    if (SDL_RenderCopy(mRenderer, mTexture, &from, &to) != 0 || SDL_RenderFlush(mRenderer) != 0)
        return false;
    if (SDL_UpdateWindowSurfaceRects(mWindow, &to, 1) != 0) {
        // It is no longer known what the window shows, so partial updates stop until the next
        // whole draw.
        mWholeOutput = {0, 0};
        return false;
    }
    return true;
}

void SdlWindow::Redraw() {
    if (mTexture == nullptr)
        return;
    // Parts the window lost with its output come back from the picture at the next present.
    if (!CatchUpTexture())
        mWindowBehind = true;
    if (Draw())
        SDL_RenderPresent(mRenderer);
}

void SdlWindow::Present(const FrameView& frame) {
    // Drops a frame whose pixels do not cover the picture. The last row needs only its width, not
    // a full pitch: 640 by 480 with a pitch of 700 needs 700 * 479 + 640 = 335940 pixels.
    if (frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width ||
        frame.pixels.size() < static_cast<std::size_t>(frame.pitch) * static_cast<std::size_t>(frame.height - 1) +
                                  static_cast<std::size_t>(frame.width))
        return;
    // The writer can be called more than once and for different areas. Its target begins at the
    // area's own corner, while the frame is indexed from the picture's corner, so only the source
    // adds area.x and area.y.
    PresentArea(frame.width, frame.height, {0, 0, frame.width, frame.height},
                [&frame](const WindowRect& area, const FrameRows& rows) {
                    for (std::int32_t y = 0; y < area.height; ++y)
                        std::memcpy(rows.pixels.data() + static_cast<std::ptrdiff_t>(y) * rows.pitch,
                                    frame.pixels.data() + static_cast<std::ptrdiff_t>(area.y + y) * frame.pitch +
                                        area.x,
                                    static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
                });
}

// Keeps the texture while the size stays the same. A new one has no defined contents, and made
// tells the caller to write the whole picture.
bool SdlWindow::EnsureTexture(std::int32_t width, std::int32_t height, bool& made) {
    made = false;
    if (mTexture != nullptr && mTextureWidth == width && mTextureHeight == height)
        return true;
    if (mTexture != nullptr)
        SDL_DestroyTexture(mTexture);
    // The picture is opaque: a texture without alpha is copied to the window, one with alpha
    // would be blended pixel by pixel (the bytes are the same, the top one unread).
    mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    // Zero after a failure, so Placement goes back to the size given to Create.
    mTextureWidth = mTexture != nullptr ? width : 0;
    mTextureHeight = mTexture != nullptr ? height : 0;
    if (mTexture == nullptr)
        return Diagnostics::Fail("SDL_CreateTexture", SDL_GetError());
    made = true;
    return true;
}

namespace {

// The smallest rectangle around both, which may cover pixels in neither; an empty one adds
// nothing. {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30, 15}.
WindowRect UnionOf(const WindowRect& a, const WindowRect& b) {
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    const std::int32_t left = std::min(a.x, b.x);
    const std::int32_t top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left, std::max(a.y + a.height, b.y + b.height) - top};
}

// The window surface's layout is the picture's: 32-bit pixels, red, green and blue where ARGB
// has them (the top byte is not shown).
bool HoldsArgbPixels(const SDL_Surface& surface) {
    // The alpha mask is left out on purpose, so surfaces with and without alpha both pass.
    const SDL_PixelFormat& f = *surface.format;
    return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000u && f.Gmask == 0xFF00u && f.Bmask == 0xFFu;
}

} // namespace

// Lets the writer fill the window's surface directly, without the texture. This works only where
// the window already holds a whole picture at 1:1, since everything outside the part is left as it
// is.
bool SdlWindow::WriteToWindow(const WindowRect& part, const FrameWriter& write) {
    int outWidth = 0;
    int outHeight = 0;
    if (!mKeepsOutput || mWindowBehind || mTexture == nullptr ||
        SDL_GetRendererOutputSize(mRenderer, &outWidth, &outHeight) != 0 ||
        mWholeOutput != std::pair{outWidth, outHeight})
        return false;
    const WindowRect fit = Placement(outWidth, outHeight);
    if (fit.width != mTextureWidth || fit.height != mTextureHeight)
        return false;
    // SDL's own renderer draws into this very surface; what it was asked to draw lands first.
    SDL_RenderFlush(mRenderer);
    // SDL owns the surface and makes another when the window changes size, so it is fetched for
    // each call and not kept or freed.
    SDL_Surface* const surface = SDL_GetWindowSurface(mWindow);
    if (surface == nullptr || !HoldsArgbPixels(*surface) || fit.x < 0 || fit.y < 0 ||
        fit.x + part.x + part.width > surface->w || fit.y + part.y + part.height > surface->h)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    const std::int32_t pitch = surface->pitch / static_cast<std::int32_t>(sizeof(std::uint32_t));
    auto* const first = static_cast<std::uint32_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(fit.y + part.y) * pitch + fit.x + part.x;
    // Ends at the part's last pixel: counting a full pitch for the last row could run past the
    // surface. A part of 10 by 3 with a pitch of 100 gives 210.
    const std::size_t count = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(part.height - 1) +
                              static_cast<std::size_t>(part.width);
    write(part, FrameRows{std::span<std::uint32_t>(first, count), pitch});
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    // Noted before the update is sent: the texture lacks this part even if sending fails, and
    // PresentArea then writes it there.
    mTextureBehind = UnionOf(mTextureBehind, part);
    const SDL_Rect to{fit.x + part.x, fit.y + part.y, part.width, part.height};
    if (SDL_UpdateWindowSurfaceRects(mWindow, &to, 1) != 0) {
        Diagnostics::Fail("SDL_UpdateWindowSurfaceRects", SDL_GetError());
        mWholeOutput = {0, 0};
        return false;
    }
    return true;
}

// The counterpart of WriteToWindow for a scaled picture. It needs nearest scaling, where an output
// pixel depends on one picture pixel; with linear scaling the part's edges would also depend on
// its neighbours.
bool SdlWindow::WriteScaledToWindow(const WindowRect& part, const FrameWriter& write) {
    int outWidth = 0;
    int outHeight = 0;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (!mKeepsOutput || mWindowBehind || mTexture == nullptr ||
        SDL_GetRendererOutputSize(mRenderer, &outWidth, &outHeight) != 0 ||
        mWholeOutput != std::pair{outWidth, outHeight} || SDL_GetTextureScaleMode(mTexture, &mode) != 0 ||
        mode != SDL_ScaleModeNearest)
        return false;
    const WindowRect fit = Placement(outWidth, outHeight);
    SDL_RenderFlush(mRenderer);
    SDL_Surface* const surface = SDL_GetWindowSurface(mWindow);
    if (surface == nullptr || !HoldsArgbPixels(*surface) || fit.width <= 0 || fit.height <= 0 || fit.x < 0 ||
        fit.y < 0 || fit.x + fit.width > surface->w || fit.y + fit.height > surface->h)
        return false;
    // The stretch is kept between calls and made again only when the picture's or the shown size
    // has changed.
    if (!mStretch.Fits(mTextureWidth, mTextureHeight, fit.width, fit.height))
        mStretch = NearestStretch(mTextureWidth, mTextureHeight, fit.width, fit.height);
    // The part is written once here and then used for both the texture and the window. partRows
    // points into this buffer, so it must not be resized before the stretch is done.
    mPartPixels.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
    const FrameRows partRows{mPartPixels, part.width};
    write(part, partRows);
    // The texture keeps the whole picture for the next whole present.
    const bool kept = WriteToTexture(part, [&partRows](const WindowRect& area, const FrameRows& rows) {
        for (std::int32_t y = 0; y < area.height; ++y)
            std::memcpy(rows.pixels.data() + static_cast<std::ptrdiff_t>(y) * rows.pitch,
                        partRows.pixels.data() + static_cast<std::ptrdiff_t>(y) * partRows.pitch,
                        static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
    });
    if (!kept)
        return false;
    const WindowRect to = mStretch.OutputOf(part);
    // When the picture is shown smaller, no output pixel may come from a narrow part. The texture
    // already has it, so nothing is left to show.
    if (to.width <= 0)
        return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    const std::int32_t pitch = surface->pitch / static_cast<std::int32_t>(sizeof(std::uint32_t));
    // Unlike in WriteToWindow, this points at the corner of the whole placed picture, and the span
    // covers all of it: the stretch gets the part in picture coordinates.
    auto* const place =
        static_cast<std::uint32_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(fit.y) * pitch + fit.x;
    const std::size_t count = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(fit.height - 1) +
                              static_cast<std::size_t>(fit.width);
    mStretch.Stretch(part, partRows, FrameRows{std::span<std::uint32_t>(place, count), pitch});
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    const SDL_Rect shown{fit.x + to.x, fit.y + to.y, to.width, to.height};
    if (SDL_UpdateWindowSurfaceRects(mWindow, &shown, 1) != 0) {
        Diagnostics::Fail("SDL_UpdateWindowSurfaceRects", SDL_GetError());
        mWholeOutput = {0, 0};
        return false;
    }
    return true;
}

bool SdlWindow::WriteToTexture(const WindowRect& part, const FrameWriter& write) {
    // Only the locked part is uploaded; the rest of the texture keeps the last picture.
    const SDL_Rect rect{part.x, part.y, part.width, part.height};
    void* pixels = nullptr;
    int pitchBytes = 0;
    // Locked memory need not contain the old pixels, so the writer has to fill the whole part.
    if (SDL_LockTexture(mTexture, &rect, &pixels, &pitchBytes) != 0)
        return Diagnostics::Fail("SDL_LockTexture", SDL_GetError());
    const std::int32_t pitch = pitchBytes / static_cast<std::int32_t>(sizeof(std::uint32_t));
    const std::size_t count = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(part.height - 1) +
                              static_cast<std::size_t>(part.width);
    write(part, FrameRows{std::span<std::uint32_t>(static_cast<std::uint32_t*>(pixels), count), pitch});
    SDL_UnlockTexture(mTexture);
    return true;
}

// Copies back from the window's surface what WriteToWindow put only there. True means that the
// texture is complete; on false Redraw and ReadBack set mWindowBehind, so that the next present
// draws everything.
bool SdlWindow::CatchUpTexture() {
    if (mTextureBehind.width <= 0)
        return true;
    int outWidth = 0;
    int outHeight = 0;
    // After a change of size the surface no longer holds the pixels that were written, so there is
    // nothing to copy back.
    if (SDL_GetRendererOutputSize(mRenderer, &outWidth, &outHeight) != 0 ||
        mWholeOutput != std::pair{outWidth, outHeight})
        return false;
    const WindowRect fit = Placement(outWidth, outHeight);
    SDL_Surface* const surface = SDL_GetWindowSurface(mWindow);
    if (surface == nullptr || !HoldsArgbPixels(*surface) || fit.width != mTextureWidth ||
        fit.height != mTextureHeight || fit.x < 0 || fit.y < 0 || fit.x + fit.width > surface->w ||
        fit.y + fit.height > surface->h)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    const WindowRect part = mTextureBehind;
    const bool copied = WriteToTexture(part, [surface, &fit](const WindowRect& area, const FrameRows& rows) {
        // Addressed in bytes, because the surface's pitch is in bytes while the pitch of the
        // texture's rows is in pixels.
        const auto* const shown = static_cast<const std::uint8_t*>(surface->pixels);
        for (std::int32_t y = 0; y < area.height; ++y)
            std::memcpy(rows.pixels.data() + static_cast<std::ptrdiff_t>(y) * rows.pitch,
                        shown + static_cast<std::ptrdiff_t>(fit.y + area.y + y) * surface->pitch +
                            static_cast<std::ptrdiff_t>(fit.x + area.x) * 4,
                        static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
    });
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    // After a failed copy the area stays noted, so a later call can try again.
    if (copied)
        mTextureBehind = {};
    return copied;
}

// The writer must be able to produce any area of the picture, not just the changed one: a new
// texture asks for all of it, and an area still missing from the texture is asked for again.
void SdlWindow::PresentArea(std::int32_t width, std::int32_t height, const WindowRect& changed,
                            const FrameWriter& write) {
    bool made = false;
    if (mRenderer == nullptr || width <= 0 || height <= 0 || !EnsureTexture(width, height, made))
        return;
    // The areas noted so far belong to the old texture. The whole picture is written to the new
    // one, so nothing remains to catch up.
    if (made) {
        mTextureBehind = {};
        mWindowBehind = false;
    }
    const WindowRect area = made ? WindowRect{0, 0, width, height} : ClipToPicture(changed, width, height);
    if (area.width > 0 && WriteToWindow(area, write))
        return;
    // Through the texture: what went only to the window comes along first, from the picture.
    if (mTextureBehind.width > 0) {
        const WindowRect behind = mTextureBehind;
        mTextureBehind = {};
        if (!WriteToTexture(behind, write))
            return;
    }
    // Comes after the catch-up because it keeps the texture current too, and a gap there would
    // show at the next whole draw.
    if (area.width > 0 && WriteScaledToWindow(area, write))
        return;
    if (area.width > 0 && !WriteToTexture(area, write))
        return;
    // Read and cleared in one step: if it was set, ShowPart is skipped and the whole draw below
    // brings back everything the window lacked.
    const bool windowBehind = std::exchange(mWindowBehind, false);
    if (area.width > 0 && !windowBehind && ShowPart(area))
        return;
    // An empty area also ends here, and the texture's last picture is then shown again whole.
    Draw();
    SDL_RenderPresent(mRenderer);
}

WindowRect SdlWindow::PictureRect() const {
    if (mRenderer == nullptr)
        return {};
    // The placement in output pixels, brought to window coordinates (they differ where the
    // system scales windows).
    int outWidth = 0;
    int outHeight = 0;
    SDL_GetRendererOutputSize(mRenderer, &outWidth, &outHeight);
    const WindowRect fit = Placement(outWidth, outHeight);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(mWindow, &windowWidth, &windowHeight);
    // Sizes of zero must not reach the division below, and equal sizes need no scaling.
    if (outWidth <= 0 || outHeight <= 0 || (windowWidth == outWidth && windowHeight == outHeight))
        return fit;
    const auto scale = [](std::int32_t v, int to, int from) {
        // Multiplied in 64 bits, so that the product cannot overflow before the division. With an
        // output 1920 wide and a window 960 wide, an x of 300 becomes 150.
        return static_cast<std::int32_t>(std::int64_t{v} * to / from);
    };
    return {scale(fit.x, windowWidth, outWidth), scale(fit.y, windowHeight, outHeight),
            scale(fit.width, windowWidth, outWidth), scale(fit.height, windowHeight, outHeight)};
}

bool SdlWindow::ReadBack(std::vector<std::uint32_t>& pixels, std::int32_t& width, std::int32_t& height) {
    // The back buffer is undefined after a present: compose the last picture again and
    // read that, which is what the window shows.
    if (!CatchUpTexture())
        mWindowBehind = true;
    // Composed but not presented, so reading back sends nothing new to the window.
    if (!Draw())
        return false;
    SDL_GetRendererOutputSize(mRenderer, &width, &height);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // The rows are packed without gaps, four bytes to a pixel, to match the buffer sized above.
    if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
        return Diagnostics::Fail("SDL_RenderReadPixels", SDL_GetError());
    // The top byte need not come back as opaque, so it is set for every pixel.
    for (std::uint32_t& p : pixels)
        p |= 0xFF000000u;
    return true;
}

} // namespace Orvel::Platform
