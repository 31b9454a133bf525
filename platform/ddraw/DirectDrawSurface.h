#pragma once

#include "platform/ddraw/DirectDrawTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Orvel::Platform {

class Clipper;
class DirectDraw;
class DisplayDevice;

// A plain view of surface memory for software renderers (the Direct3D device
// draws through it): valid while the surface is locked.
struct SurfaceView {
    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0; // bytes, at least width x bytes per pixel
    PixelFormat format;
};

// One surface of the DirectDraw model (IDirectDrawSurface7): rows of pixels in
// one of the model's layouts with a padded pitch, a whole-surface lock, blits
// (copy, nearest-pixel stretch, source colour key, colour fill), flipping of a
// primary chain, and loss. Shared ownership stands for the interface's
// reference count. Blits and locks refuse a surface that is locked, as the real
// interface does; a lost surface refuses everything but Restore. Callers
// serialise the work on one surface (the display lock).
class DirectDrawSurface : public std::enable_shared_from_this<DirectDrawSurface> {
public:
    // Made by DirectDraw::CreateSurface only.
    DirectDrawSurface(std::shared_ptr<DirectDraw> owner, DisplayDevice& device, std::int32_t width, std::int32_t height,
                      PixelFormat format, std::uint32_t caps);
    DirectDrawSurface(const DirectDrawSurface&) = delete;
    DirectDrawSurface& operator=(const DirectDrawSurface&) = delete;
    ~DirectDrawSurface();

    // Locks the whole surface and describes it (memory, pitch, layout, size,
    // caps).
    [[nodiscard]] std::int32_t Lock(SurfaceDesc& desc, std::uint32_t flags);
    [[nodiscard]] std::int32_t Unlock();
    bool IsLocked() const { return mLocked.load(std::memory_order_acquire); }

    // Copies the source rectangle (whole source when null) into the destination
    // rectangle (whole surface when null) of this surface, stretching by nearest
    // pixel when the sizes differ. DDBlt::kKeySrc leaves out source pixels inside
    // the source's colour key; DDBlt::kColorFill fills the destination with
    // fx->fillColor instead. Rectangles must lie inside their surfaces, except
    // that a clipper on this surface cuts the destination to it.
    [[nodiscard]] std::int32_t Blt(const SurfaceRect* destRect, DirectDrawSurface* source,
                                   const SurfaceRect* sourceRect, std::uint32_t flags, const BltFx* fx);
    // Exchanges a flipping primary with its back buffer and shows the new front.
    [[nodiscard]] std::int32_t Flip(DirectDrawSurface* target, std::uint32_t flags);
    [[nodiscard]] std::int32_t GetAttachedSurface(std::uint32_t caps, std::shared_ptr<DirectDrawSurface>& out);
    // Size, pitch, layout and caps (no memory address).
    std::int32_t GetSurfaceDesc(SurfaceDesc& desc) const;
    std::int32_t SetColorKey(std::uint32_t flags, const ColorKey& key);
    [[nodiscard]] std::int32_t GetColorKey(std::uint32_t flags, ColorKey& key) const;
    std::int32_t SetClipper(std::shared_ptr<Clipper> clipper);
    [[nodiscard]] std::int32_t IsLost() const;
    // Makes a lost surface usable again; its picture is gone (black).
    [[nodiscard]] std::int32_t Restore();

    std::int32_t Width() const { return mWidth; }
    std::int32_t Height() const { return mHeight; }
    std::int32_t Pitch() const { return mPitch; }
    const PixelFormat& Format() const { return mFormat; }
    // The view of a locked surface (empty pixels when it is not locked).
    SurfaceView View();

    // Test helpers: one pixel read or written without a lock, and whether the
    // padding at the end of every row is as it was made (nothing wrote past a
    // row).
    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) const;
    void SetPixelAt(std::int32_t x, std::int32_t y, std::uint32_t value);
    bool PaddingIntact() const;
    // The same written into rows of out, outPitch pixels apart (the rectangle clipped to
    // the surface must fit). Returns the clipped rectangle; empty when nothing is inside.
    SurfaceRect ReadArgbInto(const SurfaceRect& rect, std::span<std::uint32_t> out, std::size_t outPitch) const;

private:
    friend class DirectDraw;

    std::int32_t CheckUsable() const;
    void AttachBackBuffer(std::shared_ptr<DirectDrawSurface> back) { mBackBuffer = std::move(back); }
    void FillRect(const SurfaceRect& rect, std::uint32_t value);
    void CopyRect(const SurfaceRect& dest, const DirectDrawSurface& source, const SurfaceRect& sourceRect,
                  std::optional<ColorKey> key);
    bool ClipToClipper(SurfaceRect& dest, SurfaceRect& source) const;
    std::uint8_t* Row(std::int32_t y) { return mPixels.data() + static_cast<std::size_t>(y) * mPitch; }
    const std::uint8_t* Row(std::int32_t y) const { return mPixels.data() + static_cast<std::size_t>(y) * mPitch; }
    // Shows a primary after `changed` (the whole surface when unset) was written.
    void AfterWrite(const std::optional<SurfaceRect>& changed = std::nullopt);

    std::weak_ptr<DirectDraw> mOwner;
    DisplayDevice& mDevice;
    std::int32_t mWidth;
    std::int32_t mHeight;
    std::int32_t mPitch;
    PixelFormat mFormat;
    std::uint32_t mCaps;
    std::vector<std::uint8_t> mPixels;
    std::atomic<bool> mLocked{false};
    std::optional<ColorKey> mSourceKey;
    std::shared_ptr<Clipper> mClipper;
    std::shared_ptr<DirectDrawSurface> mBackBuffer;
    std::uint32_t mLossGeneration;
    std::int64_t mVideoBytes = 0;
};

} // namespace Orvel::Platform
