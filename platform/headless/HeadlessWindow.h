#pragma once

#include "platform/Window.h"

namespace Orvel::Platform {

// The window of tests and runs without a display. It keeps what a real window would
// show: the presented picture scaled into the client area the same way, read back by
// ReadBack. The screen size and the mouse position are set by the test.
class HeadlessWindow final : public Window {
public:
    explicit HeadlessWindow(WindowRect screen = {0, 0, 1280, 720}) : mScreen(screen) {}

    bool Create(const WindowSettings& settings) override;
    void Destroy() override { mOpen = false; }
    bool IsOpen() const override { return mOpen; }
    void Show() override { mShown = true; }
    void Raise() override {
        mMinimized = false;
        ++mRaised;
    }

    std::u16string Title() const override { return mTitle; }

    bool SetWindowed(bool windowed) override;
    bool IsWindowed() const override { return mWindowed; }
    bool FullScreenRefused() const override { return mFullScreenRefused; }
    bool FullScreenOffered() const override { return !mRefuseFullScreen; }
    bool IsMinimized() const override { return mMinimized; }
    bool HasFocus() const override { return mOpen && mFocus; }

    WindowRect Bounds() const override;
    void Move(std::int32_t x, std::int32_t y) override { mX = x, mY = y; }
    WindowRect WorkArea() const override { return mScreen; }

    DesktopScreenSaver ScreenSaver() const override { return mScreenSaver; }
    std::optional<std::uint32_t> DesktopIdleTime() const override { return mDesktopIdle; }
    void ReportDisplayPower() override { mReportsDisplayPower = true; }

    std::pair<std::int32_t, std::int32_t> CursorPosition() const override { return mCursor; }
    // Over the window when the cursor lies in its client area.
    bool IsMouseOver() const override;
    void SetCapture(bool capture) override { mCaptured = capture; }

    std::pair<std::int32_t, std::int32_t> PictureSize() const override { return {mWidth, mHeight}; }
    void Present(const FrameView& frame) override;
    void PresentArea(std::int32_t width, std::int32_t height, const WindowRect& changed,
                     const FrameWriter& write) override;
    WindowRect PictureRect() const override;
    bool ReadBack(std::vector<std::uint32_t>& pixels, std::int32_t& width, std::int32_t& height) override;

    // Test controls and observations.
    void SetCursorPosition(std::int32_t x, std::int32_t y) { mCursor = {x, y}; }
    void SetFocus(bool focus) { mFocus = focus; }
    // The desktop's screen saver (by default none) and its idle time (by default it does not say).
    void SetScreenSaver(const DesktopScreenSaver& saver) { mScreenSaver = saver; }
    void SetDesktopIdleTime(std::optional<std::uint32_t> idle) { mDesktopIdle = idle; }
    bool ReportsDisplayPower() const { return mReportsDisplayPower; }
    // Full-screen requests stay windows, as where no window manager grants them.
    void SetRefuseFullScreen(bool refuse) { mRefuseFullScreen = refuse; }
    bool IsShown() const { return mShown; }
    bool IsCaptured() const { return mCaptured; }
    int RaiseCount() const { return mRaised; }
    int PresentCount() const { return mPresents; }
    // The part of the picture the last present wrote.
    WindowRect LastWritten() const { return mLastWritten; }

private:
    WindowRect mScreen;
    bool mOpen = false;
    bool mShown = false;
    bool mWindowed = true;
    bool mMinimized = false;
    bool mCaptured = false;
    bool mFocus = true;
    bool mRefuseFullScreen = false;
    bool mFullScreenRefused = false;
    DesktopScreenSaver mScreenSaver;
    std::optional<std::uint32_t> mDesktopIdle;
    bool mReportsDisplayPower = false;
    int mRaised = 0;
    int mPresents = 0;
    WindowRect mLastWritten;
    std::u16string mTitle;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::pair<std::int32_t, std::int32_t> mCursor{0, 0};
    std::vector<std::uint32_t> mPicture; // the last picture, packed
    std::int32_t mPictureWidth = 0;
    std::int32_t mPictureHeight = 0;
};

} // namespace Orvel::Platform
