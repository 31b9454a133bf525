/*
 * Declares the SDL view of a crash scene, together with the state that lasts between calls: the
 * SDL handles, the scene last shown, the painted pixels, and the scroll, press and focus
 * positions. The positions are indices into the scene's controls, so they have meaning only
 * together with mScene.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/crash/CrashWindowView.h"

// Declared here so that including this header does not pull in SDL's own.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Orvel::Platform {

class FontFace;

// Shows crash windows on SDL: the scene's controls drawn in the system's plain look,
// buttons that click, text boxes that scroll and take typing. Runs in the crash window
// helper process only.
class SdlCrashWindow final : public CrashWindowView {
public:
    SdlCrashWindow();
    ~SdlCrashWindow() override;
    // The SDL handles are plain pointers freed by the destructor; a copy would free them twice.
    SdlCrashWindow(const SdlCrashWindow&) = delete;
    SdlCrashWindow& operator=(const SdlCrashWindow&) = delete;

    bool Open() override;
    void Show(const CrashWindowScene& scene) override;
    std::vector<Event> WaitForEvents(std::int32_t milliseconds) override;
    bool AskRetry(const std::string& text, const std::string& caption) override;
    bool SaveScreenshot(const std::string& path) const override;

private:
    struct Fonts;
    void Draw();
    void DrawControl(const CrashWindowControl& control, std::size_t index);
    void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t color);
    void FrameRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t light,
                   std::uint32_t dark);
    void DrawText(FontFace& font, const std::string& text, std::int32_t x, std::int32_t baseline, std::int32_t clipX,
                  std::int32_t clipY, std::int32_t clipWidth, std::int32_t clipHeight, std::uint32_t color);
    std::vector<std::string> WrapLines(FontFace& font, const std::string& text, std::int32_t width) const;
    FontFace& FontOf(const CrashWindowControl& control) const;
    std::int32_t ControlAt(std::int32_t x, std::int32_t y) const;

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    std::unique_ptr<Fonts> mFonts;
    // A copy, so the caller's scene need not outlive Show.
    CrashWindowScene mScene;
    // Row by row without gaps, clientWidth pixels to a row; empty until the first Draw.
    std::vector<std::uint32_t> mPixels;
    std::vector<std::int32_t> mScrollLines; // per control
    // Index of the button held down, or -1 for none.
    std::int32_t mPressed = -1;
    // Index of the text box that takes typing, or -1 for none.
    std::int32_t mFocus = -1;
    bool mVideoStarted = false;
};

} // namespace Orvel::Platform
