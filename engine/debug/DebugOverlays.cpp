/*
 * Keeps two small cached text images and redraws each only when its text is due. The frame rate
 * and the mouse position share one image and one text, so the last one drawn is what shows, while
 * the demo clock has its own. Each draw method makes its image on first use, decides whether to
 * refresh, formats the text and passes both to Redraw.
 */
#include "engine/debug/DebugOverlays.h"

#include "engine/common/StringFormatting.h"
#include "engine/display/DDImage.h"
#include "engine/fonts/SysFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

namespace Orvel {

DebugOverlays::DebugOverlays(const Platform::Clock& clock, ImageHost& host, DDInterface* display)
    : mHost(host), mDisplay(display), mFpsTimer(clock) {}

// Defined here because the header only forward-declares the font and image types, and unique_ptr
// needs them complete to delete them.
DebugOverlays::~DebugOverlays() = default;

std::u16string DebugOverlays::FpsText(std::int32_t fps) {
    return FormatWideString(u"FPS: %d", fps);
}

std::u16string DebugOverlays::MousePositionText(std::int32_t x, std::int32_t y) {
    return FormatWideString(u"%d,%d", x, y);
}

// With 400000 updates, 33900 of them run, at 10 ms each, 366100 x 10 / 1000 gives 3661 seconds,
// shown as "01:01:01". Part seconds are cut off.
std::u16string DebugOverlays::DemoClockText(const DemoClockState& state) {
    const std::int64_t seconds = (static_cast<std::int64_t>(state.demoLength) - state.updateCount) *
                                 static_cast<std::int64_t>(state.frameTime) / 1000;
    return FormatWideString(u"%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

void DebugOverlays::RestartFpsWindow() {
    mFpsTimer.Start();
    mFpsFrameCount = 0;
    mFpsValue = 0;
    mFpsForceRefresh = true;
}

std::unique_ptr<MemoryImage> DebugOverlays::MakeImage() {
    // The font comes first because the image height is taken from it. Redraw uses it too, and both
    // images share it.
    if (!mFont)
        mFont = std::make_unique<SysFont>("Tahoma", 8, false, false, false);
    std::unique_ptr<MemoryImage> image;
    DDImage* surfaceImage = nullptr;
    if (mDisplay != nullptr) {
        auto made = std::make_unique<DDImage>(*mDisplay);
        // A plain pointer kept for the DDImage call below. It stays valid because the move only
        // hands the same object to the other owner.
        surfaceImage = made.get();
        image = std::move(made);
    } else {
        image = std::make_unique<MemoryImage>(&mHost);
    }
    image->InitEmpty(kImageWidth, mFont->GetHeight() + 4);
    // Opaque and redrawn often: blitted straight, without derived alpha tables.
    image->ForceAlphaFlags(false, false);
    image->SetVolatile(true);
    if (surfaceImage != nullptr)
        surfaceImage->SetSurfaceWanted(true);
    image->ReleaseSoftwarePixels();
    return image;
}

void DebugOverlays::Redraw(MemoryImage& image, const std::u16string& text) {
    Graphics g(&image);
    g.SetFont(mFont.get());
    // The black fill wipes the previous text, which may have been longer.
    g.SetColor(Color(0u));
    g.FillRect(0, 0, image.GetWidth(), image.GetHeight());
    g.SetColor(Color(0xFFFFFFu));
    g.DrawString(text, 2, mFont->GetAscent());
    // Textures made from the image are rebuilt.
    ++image.mChangeCount;
}

void DebugOverlays::DrawFps() {
    ++mFpsFrameCount;
    if (!mOverlayImage)
        mOverlayImage = MakeImage();
    // The frame is already counted here, so a skipped refresh loses nothing from the rate.
    if (mFpsTimer.GetDuration() < 1000.0 && !mFpsForceRefresh)
        return;
    mFpsTimer.Stop();
    // A forced refresh may come after a single frame, too short a time to measure, so it shows 0
    // and starts a new window.
    if (mFpsForceRefresh) {
        mFpsForceRefresh = false;
        mFpsValue = 0;
    } else {
        // Divides by the time really elapsed, not by 1000, and rounds to nearest: 61 frames in
        // 1016 ms give 60.04 + 0.5, cut to 60.
        mFpsValue = static_cast<std::int32_t>(mFpsFrameCount * 1000 / mFpsTimer.GetDuration() + 0.5);
    }
    mFpsTimer.Start();
    mFpsFrameCount = 0;
    mOverlayText = FpsText(mFpsValue);
    Redraw(*mOverlayImage, mOverlayText);
}

void DebugOverlays::DrawMousePosition(std::int32_t x, std::int32_t y) {
    if (!mOverlayImage)
        mOverlayImage = MakeImage();
    mOverlayText = MousePositionText(x, y);
    Redraw(*mOverlayImage, mOverlayText);
}

void DebugOverlays::DrawDemoClock(const DemoClockState& state, std::uint32_t tick) {
    if (!mDemoClockImage)
        mDemoClockImage = MakeImage();
    // The first call draws at once, so the clock never shows an empty box.
    if (mDemoClockDrawn && static_cast<double>(tick - mDemoClockLastTick) < 1000.0 / state.speedFactor)
        return;
    mDemoClockDrawn = true;
    mDemoClockLastTick = tick;
    mDemoClockText = DemoClockText(state);
    Redraw(*mDemoClockImage, mDemoClockText);
}

} // namespace Orvel
