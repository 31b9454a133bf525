/*
 * Copies a screen's pixels into a tightly packed buffer and later writes chosen rectangles of it
 * back. Save and Restore both reach the screen through a short-lived ScreenPixels, which finds the
 * pixel memory and holds any surface lock until the copying ends. The buffer is tied to the
 * screen's address and size, so Restore refuses another screen or a resized one until Save runs
 * again.
 */
#include "engine/display/ScreenBackdrop.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/display/DDImage.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/Diagnostics.h"
#include "platform/ddraw/DirectDrawSurface.h"

namespace Orvel {

namespace {

// The 32-bit pixels of a screen for as long as this lives: a memory image's own, or the draw
// surface the Direct3D road renders into, locked. The surface road is left alone: its picture
// moves between the surface and software copies, which a plain copy would bypass.
class ScreenPixels {
public:
    explicit ScreenPixels(Image& screen) {
        // A display image is settled here even when it is not on the hardware path: it returns
        // with no pixels reached and never tries the memory image case.
        if (auto* display = dynamic_cast<DDImage*>(&screen)) {
            if (display->UsesHardwarePath())
                LockSurface(display->GetSurface());
            return;
        }
        if (auto* memory = dynamic_cast<MemoryImage*>(&screen)) {
            mMemory = memory;
            mPixels = memory->GetPixels();
            mPitch = memory->GetWidth();
        }
    }
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;
    ~ScreenPixels() {
        if (mSurface != nullptr)
            (void)mSurface->Unlock();
    }

    // The pitch counts pixels, not bytes, and may be larger than the width, so rows must be
    // reached through here.
    std::uint32_t* Row(std::int32_t y) const { return mPixels + static_cast<std::ptrdiff_t>(y) * mPitch; }
    bool Reached() const { return mPixels != nullptr; }
    void MarkChanged() const {
        if (mMemory != nullptr)
            mMemory->MarkPixelsChanged();
    }

private:
    void LockSurface(const std::shared_ptr<Platform::DirectDrawSurface>& surface) {
        Platform::SurfaceDesc desc;
        if (surface == nullptr)
            return;
        if (surface->Lock(desc, Platform::DDLock::kWait) != Platform::DDResult::kOk) {
            Platform::Diagnostics::Log("screen backdrop: the draw surface cannot be locked");
            return;
        }
        // Kept before the layout is checked, so that the destructor unlocks the surface even when
        // its format is turned down.
        mSurface = surface;
        if (desc.surface == nullptr || desc.pixelFormat.bitCount != 32 || desc.pitch % 4 != 0)
            return;
        mPixels = reinterpret_cast<std::uint32_t*>(desc.surface);
        // The surface gives its pitch in bytes: 3200 bytes make 800 pixels of 32 bits.
        mPitch = desc.pitch / 4;
    }

    std::shared_ptr<Platform::DirectDrawSurface> mSurface;
    MemoryImage* mMemory = nullptr;
    std::uint32_t* mPixels = nullptr;
    std::int32_t mPitch = 0;
};

} // namespace

bool ScreenBackdrop::Save(Image& screen) {
    // The old copy goes first, so a failed save leaves nothing kept.
    Drop();
    const ScreenPixels pixels(screen);
    const std::int32_t width = screen.GetWidth();
    const std::int32_t height = screen.GetHeight();
    if (!pixels.Reached() || width <= 0 || height <= 0)
        return false;
    mPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Copied row by row because the screen's rows may be padded, while the buffer's follow one
    // another directly.
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(mPixels.data() + static_cast<std::ptrdiff_t>(y) * width, pixels.Row(y),
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    mScreen = &screen;
    mWidth = width;
    mHeight = height;
    return true;
}

bool ScreenBackdrop::Restore(Image& screen, const Rect& area) const {
    if (!HoldsFor(screen))
        return false;
    const Rect part = area.Intersection(Rect(0, 0, mWidth, mHeight));
    // An area wholly off the screen counts as success, and the surface is not locked for it.
    if (part.mWidth <= 0 || part.mHeight <= 0)
        return true;
    const ScreenPixels pixels(screen);
    if (!pixels.Reached())
        return false;
    for (std::int32_t y = part.mY; y < part.mY + part.mHeight; ++y)
        std::memcpy(pixels.Row(y) + part.mX, mPixels.data() + static_cast<std::ptrdiff_t>(y) * mWidth + part.mX,
                    static_cast<std::size_t>(part.mWidth) * sizeof(std::uint32_t));
    // The rows were written straight into the image's memory, so a memory image has to be told
    // that they changed.
    pixels.MarkChanged();
    return true;
}

void ScreenBackdrop::Drop() {
    mPixels.clear();
    mScreen = nullptr;
    mWidth = 0;
    mHeight = 0;
}

bool ScreenBackdrop::HoldsFor(const Image& screen) const {
    // The stored screen pointer is only compared, never followed.
    return mScreen == &screen && !mPixels.empty() && screen.GetWidth() == mWidth && screen.GetHeight() == mHeight;
}

} // namespace Orvel
