#pragma once

#include "engine/graphics/Direct3DPalette.h"
#include "engine/graphics/Direct3DTypes.h"
#include "engine/graphics/TexelOccupancy.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Orvel {

// ARGB pixels held elsewhere (a piece of an image's own pixels) that a texture reads in place:
// `width` x `height` of them, rows `stride` words apart.
struct TexelView {
    const std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
};

// A texture surface of the Direct3D device: texels in one of the texture formats, rows a
// padded pitch apart, written between Lock and Unlock; 8-bit textures take their colours
// from an attached palette. A software device samples an A8R8G8B8 texture's own texels and
// keeps beside any other the 32-bit ARGB copy it samples, made again whenever the texels or
// the palette change. A view texture (A8R8G8B8) holds no texels: it reads pixels held
// elsewhere, which may be smaller than its sides, and cannot be locked.
class Direct3DTexture {
public:
    Direct3DTexture(std::int32_t width, std::int32_t height, D3D::PixelFormat format);
    Direct3DTexture(std::int32_t width, std::int32_t height, const TexelView& view);

    std::int32_t Width() const { return mWidth; }
    std::int32_t Height() const { return mHeight; }
    D3D::PixelFormat Format() const { return mFormat; }
    std::int32_t Pitch() const { return mPitch; }

    // The whole texture for reading and writing; a texture is locked once at a time.
    [[nodiscard]] std::int32_t Lock(D3D::SurfaceView& out);
    [[nodiscard]] std::int32_t Unlock();
    bool IsLocked() const { return mLocked; }

    // Texels as they stand, for the device (never while locked).
    std::span<const std::uint8_t> Texels() const {
        return {reinterpret_cast<const std::uint8_t*>(mTexels.data()), mTexels.size() * sizeof(std::uint32_t)};
    }
    // The same as 32-bit words, rows Pitch() / 4 words apart (for 32-bit formats).
    std::span<const std::uint32_t> TexelWords() const { return mTexels; }
    // Raised by every Unlock and Repoint.
    std::uint32_t ChangeCount() const { return mChangeCount; }

    // The pixels a view texture reads; null for a texture with texels of its own.
    const TexelView* View() const { return mIsView ? &mView : nullptr; }
    // Points a view texture at its pixels again (they moved or changed); a view with null
    // pixels reads as transparent black. The owner of the pixels lets go of them only after this.
    void Repoint(const TexelView& view);

    void SetPalette(std::shared_ptr<Direct3DPalette> palette);
    const std::shared_ptr<Direct3DPalette>& GetPalette() const { return mPalette; }

    // The ARGB copy (empty where the texels are sampled in place) and what it was made from.
    struct SamplingCopy {
        std::vector<std::uint32_t> argb;
        std::uint32_t changeCount = ~0u;
        const Direct3DPalette* palette = nullptr;
        std::uint32_t paletteVersion = 0;
        bool opaque = false;          // every texel has alpha 255
        std::uint32_t generation = 0; // raised whenever the texels sampled (or their place) change
        // Where the sampled texels hold ink, made when a draw first asks after a change.
        TexelOccupancy occupancy;
        std::uint32_t occupancyGeneration = ~0u;
    };
    SamplingCopy& GetSamplingCopy() const { return mSamplingCopy; }

private:
    std::int32_t mWidth;
    std::int32_t mHeight;
    D3D::PixelFormat mFormat;
    std::int32_t mPitch;
    // Words, so that 32-bit texels are read as what they are; the pitch is a multiple of 16 bytes.
    std::vector<std::uint32_t> mTexels;
    std::shared_ptr<Direct3DPalette> mPalette;
    std::uint32_t mChangeCount = 0;
    bool mLocked = false;
    bool mIsView = false;
    TexelView mView;
    mutable SamplingCopy mSamplingCopy;
};

} // namespace Orvel
