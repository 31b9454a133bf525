#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/debug/HighResTimer.h"

namespace Orvel {

namespace Platform {
class Clock;
}

class DDInterface;
class Font;
class ImageHost;
class MemoryImage;

// What the demo clock counts down from.
struct DemoClockState {
    std::int32_t demoLength = 0;  // updates of the demo
    std::int32_t updateCount = 0; // updates run so far
    std::int32_t frameTime = 10;  // milliseconds per update
    double speedFactor = 1.0;
};

// The developer overlays of the screen's bottom-right corner: the frame rate or the mouse
// position in one small image, and the demo clock (the playback time still to run) in
// another. White 8-point text on black, drawn into cached 50-pixel-wide images that the
// frame draw places on the screen.
class DebugOverlays {
public:
    static constexpr std::int32_t kImageWidth = 50;

    // display: the overlay images live on its surfaces; null makes them memory images of
    // the host.
    DebugOverlays(const Platform::Clock& clock, ImageHost& host, DDInterface* display);
    ~DebugOverlays();
    DebugOverlays(const DebugOverlays&) = delete;
    DebugOverlays& operator=(const DebugOverlays&) = delete;

    static std::u16string FpsText(std::int32_t fps);
    static std::u16string MousePositionText(std::int32_t x, std::int32_t y);
    // "hh:mm:ss" of the playback time still to run; 64-bit, so a long demo cannot wrap.
    static std::u16string DemoClockText(const DemoClockState& state);

    // A fresh frame-rate window whose first draw shows 0 at once.
    void RestartFpsWindow();
    // Counts one frame; once a second (or when forced) shows the rate of the window ended.
    void DrawFps();
    void DrawMousePosition(std::int32_t x, std::int32_t y);
    // Refreshed at most once per 1000 / speed factor ms of the tick.
    void DrawDemoClock(const DemoClockState& state, std::uint32_t tick);

    MemoryImage* GetOverlayImage() const { return mOverlayImage.get(); }
    MemoryImage* GetDemoClockImage() const { return mDemoClockImage.get(); }
    // The text each image shows now.
    const std::u16string& GetOverlayText() const { return mOverlayText; }

private:
    std::unique_ptr<MemoryImage> MakeImage();
    void Redraw(MemoryImage& image, const std::u16string& text);

    ImageHost& mHost;
    DDInterface* mDisplay;
    HighResTimer mFpsTimer;
    std::int32_t mFpsFrameCount = 0;
    std::int32_t mFpsValue = 0;
    bool mFpsForceRefresh = false;
    std::uint32_t mDemoClockLastTick = 0;
    bool mDemoClockDrawn = false;
    std::unique_ptr<Font> mFont;
    std::unique_ptr<MemoryImage> mOverlayImage;
    std::unique_ptr<MemoryImage> mDemoClockImage;
    std::u16string mOverlayText;
    std::u16string mDemoClockText;
};

} // namespace Orvel
