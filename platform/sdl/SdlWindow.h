#pragma once

#include "platform/Window.h"
#include "platform/sdl/SdlVideo.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Orvel::Platform {

// The main window on SDL: an SDL window with a renderer; the picture goes through a
// streaming ARGB texture scaled into the client area. Full screen uses the desktop's
// mode, so no mode switch happens. Main thread only.
class SdlWindow final : public Window {
public:
    SdlWindow();
    ~SdlWindow() override;

    bool Create(const WindowSettings& settings) override;
    void Destroy() override;
    bool IsOpen() const override { return mWindow != nullptr; }
    void Show() override;
    void Raise() override;

    void SetTitle(const std::u16string& title) override;
    std::u16string Title() const override { return mTitle; }

    bool SetWindowed(bool windowed) override;
    bool IsWindowed() const override { return mWindowed; }
    bool IsMinimized() const override;
    bool HasFocus() const override;

    WindowRect Bounds() const override;
    void Move(std::int32_t x, std::int32_t y) override;
    WindowRect WorkArea() const override;

    std::pair<std::int32_t, std::int32_t> CursorPosition() const override;
    bool IsMouseOver() const override;
    void SetCapture(bool capture) override;

    void Present(const FrameView& frame) override;
    void PresentArea(std::int32_t width, std::int32_t height, const WindowRect& changed,
                     const FrameWriter& write) override;
    WindowRect PictureRect() const override;
    bool ReadBack(std::vector<std::uint32_t>& pixels, std::int32_t& width, std::int32_t& height) override;

    SDL_Window* Handle() const { return mWindow; }

private:
    bool Draw(); // the last picture into the renderer's back buffer
    // A streaming texture of the picture's size; `made` tells that it holds no picture yet.
    bool EnsureTexture(std::int32_t width, std::int32_t height, bool& made);

    SdlVideo mVideo;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    std::int32_t mTextureWidth = 0;
    std::int32_t mTextureHeight = 0;
    std::u16string mTitle;
    bool mWindowed = true;
    std::int32_t mWidth = 640;
    std::int32_t mHeight = 480;
};

} // namespace Orvel::Platform
