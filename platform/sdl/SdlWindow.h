#pragma once

#include "platform/Window.h"
#include "platform/sdl/NearestStretch.h"
#include "platform/sdl/SdlVideo.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace Orvel::Platform {

// The main window on SDL: an SDL window with a renderer; the picture goes through a
// streaming ARGB texture scaled into the client area. Where SDL's own renderer shows the
// picture 1:1, a changed part is written straight into the window's pixels instead, and the
// texture gets it only when it is shown again whole (expose, resize, scaling, read back); where
// it shows it scaled, a changed part goes to the texture and, stretched as the whole picture
// would be, to its place in the window's pixels. Full screen uses the
// desktop's mode, so no mode switch happens; where no window manager grants it (none runs, or it says no), the window
// stays a window and IsWindowed says so. A window never exceeds the screen's usable area: a picture larger than that is
// shown scaled down. The user may resize it; the picture follows, aspect kept. Main thread only.
class SdlWindow final : public Window {
public:
    SdlWindow();
    ~SdlWindow() override;

    bool Create(const WindowSettings& settings) override;
    void Destroy() override;
    bool IsOpen() const override { return mWindow != nullptr; }
    void Show() override;
    void Raise() override;

    std::u16string Title() const override { return mTitle; }

    bool SetWindowed(bool windowed) override;
    bool IsWindowed() const override { return mWindowed; }
    bool FullScreenRefused() const override { return mFullScreenRefused; }
    bool FullScreenOffered() const override;
    bool IsMinimized() const override;
    bool HasFocus() const override;

    WindowRect Bounds() const override;
    void Move(std::int32_t x, std::int32_t y) override;
    WindowRect WorkArea() const override;

    // SDL keeps the desktop's screen saver from starting unless told otherwise; where it lets it
    // start, the X server says after how long.
    DesktopScreenSaver ScreenSaver() const override;
    std::optional<std::uint32_t> DesktopIdleTime() const override;
    void ReportDisplayPower() override;

    std::pair<std::int32_t, std::int32_t> CursorPosition() const override;
    bool IsMouseOver() const override;
    void SetCapture(bool capture) override;

    std::pair<std::int32_t, std::int32_t> PictureSize() const override { return {mWidth, mHeight}; }
    void Present(const FrameView& frame) override;
    void PresentArea(std::int32_t width, std::int32_t height, const WindowRect& changed,
                     const FrameWriter& write) override;
    WindowRect PictureRect() const override;
    // Shows the last picture again (the window was exposed or resized).
    void Redraw();
    bool ReadBack(std::vector<std::uint32_t>& pixels, std::int32_t& width, std::int32_t& height) override;

    SDL_Window* Handle() const { return mWindow; }

private:
    bool Draw(); // the last picture into the renderer's back buffer
    // Only `part` of the picture to the window, when the output keeps what it was last shown.
    bool ShowPart(const WindowRect& part);
    // `part` written by `write` straight into the window's own pixels (one copy), where the
    // output keeps them and shows the picture 1:1; false where it cannot.
    bool WriteToWindow(const WindowRect& part, const FrameWriter& write);
    // `part` written by `write` into the texture and, stretched, into the window's own pixels,
    // where the output keeps them and shows the picture scaled with nearest pixels.
    bool WriteScaledToWindow(const WindowRect& part, const FrameWriter& write);
    // `part` written by `write` into the texture.
    bool WriteToTexture(const WindowRect& part, const FrameWriter& write);
    // The parts written only to the window copied back into the texture, before the texture is
    // shown whole; false when the window no longer holds them (its output changed).
    bool CatchUpTexture();
    // A streaming texture of the picture's size; `made` tells that it holds no picture yet.
    bool EnsureTexture(std::int32_t width, std::int32_t height, bool& made);
    // Where the picture goes in the renderer's output, whose size is the drawable's as it
    // stands (after every size change, full-screen grant or refusal).
    WindowRect Placement(std::int32_t outputWidth, std::int32_t outputHeight) const;
    // A window's client size: the picture's, scaled down to the usable area when larger.
    std::pair<std::int32_t, std::int32_t> WindowedSize() const;
    // Asks for full screen; false when no window manager offers it.
    bool RequestFullScreen();
    // After the window is mapped: waits for the manager to make it the desktop's size.
    bool FullScreenGranted();
    void FallBackToWindow(const char* why);

    SdlVideo mVideo;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    std::int32_t mTextureWidth = 0;
    std::int32_t mTextureHeight = 0;
    std::u16string mTitle;
    bool mWindowed = true;
    bool mFullScreenPending = false; // asked for, not yet seen granted
    bool mFullScreenRefused = false;
    // Where the window was made: a refused full-screen request leaves it there.
    std::pair<int, int> mWindowPlace{0, 0};
    bool mReportsDisplayPower = false;
    std::int32_t mWidth = 640;
    std::int32_t mHeight = 480;
    // SDL's own renderer draws into the window's surface, which keeps its pixels between
    // presents; a GPU's back buffer does not.
    bool mKeepsOutput = false;
    // The output size at the last whole present; 0 when nothing whole was shown since the
    // output changed.
    std::pair<int, int> mWholeOutput{0, 0};
    // What went straight to the window since the texture last got it (empty: nothing).
    WindowRect mTextureBehind{};
    // The window showed the texture while it was behind: the next present shows all again.
    bool mWindowBehind = false;
    // The stretch of the picture onto its scaled place, and a changed part's pixels on their way.
    NearestStretch mStretch;
    std::vector<std::uint32_t> mPartPixels;
};

} // namespace Orvel::Platform
