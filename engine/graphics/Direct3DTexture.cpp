/*
 * Holds texels in padded rows, or for a view just a pointer to outside pixels. Unlock and Repoint
 * raise the change count by which a stale sampling copy can be told.
 */
#include "engine/graphics/Direct3DTexture.h"

#include <algorithm>

namespace Orvel {

namespace {

// Rows are padded to 16 bytes and one 16-byte block more, so that code which mistakes the
// row length for the pitch shows at once.
std::int32_t PaddedPitch(std::int32_t width, D3D::PixelFormat format) {
    // Five 2-byte texels make a row of 10 bytes, rounded up to 16, and a pitch of 32.
    const std::int32_t row = std::max(width, 0) * D3D::BytesPerPixel(format);
    return ((row + 15) & ~15) + 16;
}

} // namespace

// mTexels is sized from mPitch and mHeight, so both must stay declared before it in the class.
Direct3DTexture::Direct3DTexture(std::int32_t width, std::int32_t height, D3D::PixelFormat format)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mFormat(format), mPitch(PaddedPitch(width, format)),
      mTexels(static_cast<std::size_t>(mPitch) / sizeof(std::uint32_t) * static_cast<std::size_t>(mHeight)) {}

Direct3DTexture::Direct3DTexture(std::int32_t width, std::int32_t height, const TexelView& view)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mFormat(D3D::PixelFormat::A8R8G8B8),
      mPitch(PaddedPitch(width, D3D::PixelFormat::A8R8G8B8)), mIsView(true), mView(view) {}

std::int32_t Direct3DTexture::Lock(D3D::SurfaceView& out) {
    // A view owns no texels to hand out, so it gets the same busy result as a second Lock.
    if (mLocked || mIsView) {
        return D3D::kErrSurfaceBusy;
    }
    mLocked = true;
    out.pixels = mTexels.data();
    out.width = mWidth;
    out.height = mHeight;
    out.pitch = mPitch;
    out.format = mFormat;
    return D3D::kOk;
}

std::int32_t Direct3DTexture::Unlock() {
    if (!mLocked) {
        return D3D::kErrNotLocked;
    }
    mLocked = false;
    // Counts as a change even if nothing was written.
    ++mChangeCount;
    return D3D::kOk;
}

void Direct3DTexture::Repoint(const TexelView& view) {
    if (!mIsView) {
        return;
    }
    mView = view;
    ++mChangeCount;
}

void Direct3DTexture::SetPalette(std::shared_ptr<Direct3DPalette> palette) {
    mPalette = std::move(palette);
}

} // namespace Orvel
