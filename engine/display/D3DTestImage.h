#pragma once

#include "engine/graphics/Direct3DTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

class Direct3DDevice;
class Direct3DTexture;

// The capability test's small 32-bit image: what it draws through a texture and what it
// reads back from the render surface.
class D3DTestImage {
public:
    D3DTestImage() = default;
    D3DTestImage(std::int32_t width, std::int32_t height) { Create(width, height); }
    virtual ~D3DTestImage() = default;

    void Create(std::int32_t width, std::int32_t height);
    void Free();
    void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t color);
    // Odd columns white, even ones black.
    void FillStripes();
    // Copies the region into the top left of the texture (zeroing it first when the region
    // is cut by the image's edge); failures throw the test's exception.
    void CopyToTexture8888(Direct3DTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h) const;
    void CopyToTexture4444(Direct3DTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h) const;
    // One textured rectangle of the image's region (sx, sy, w, h) at (x, y).
    void DrawTile(Direct3DDevice& device, const std::shared_ptr<Direct3DTexture>& texture, float x, float y,
                  std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::uint32_t color,
                  bool textures32) const;
    // The whole image in 64 x 64 tiles.
    void Draw(Direct3DDevice& device, const std::shared_ptr<Direct3DTexture>& texture, float x, float y,
              std::uint32_t color, bool textures32) const;
    // Over the top-left w x h pixels: true when all equal the first pixel; `wrong` counts
    // those farther than the tolerance from the expected colour.
    bool CheckUniform(std::uint32_t expected, std::int32_t& wrong, std::int32_t w, std::int32_t h) const;
    // Pixels of the w x h area at (x, y) that are not black in even and white in odd columns.
    std::int32_t CountStripeErrors(std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y) const;

    std::vector<std::uint32_t>& Pixels() { return mPixels; }
    const std::vector<std::uint32_t>& Pixels() const { return mPixels; }
    std::int32_t Width() const { return mWidth; }
    std::int32_t Height() const { return mHeight; }
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x)];
    }

private:
    template <class Texel, class Convert>
    void CopyToTexture(Direct3DTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       Convert convert) const;

    std::vector<std::uint32_t> mPixels;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
};

// (Ra - Rb)^2 + (Ga - Gb)^2 + (Ba - Bb)^2; alpha is ignored.
std::int32_t ColorDistanceSquared(std::uint32_t a, std::uint32_t b);
// Index of the highest set bit from 31 down to 1; 0 for a mask with nothing above bit 0.
std::int32_t HighestSetBit(std::uint32_t mask);
// The locked surface's pixels into the image: each channel's highest mask bit lands on bit
// 23, 15 or 7, and every pixel is opaque. Only the image's width x height pixels are read.
void CopySurfaceToTestImage32(D3DTestImage& image, const D3D::SurfaceView& surface, std::uint32_t redMask,
                              std::uint32_t greenMask, std::uint32_t blueMask);
void CopySurfaceToTestImage16(D3DTestImage& image, const D3D::SurfaceView& surface, std::uint32_t redMask,
                              std::uint32_t greenMask, std::uint32_t blueMask);

} // namespace Orvel
