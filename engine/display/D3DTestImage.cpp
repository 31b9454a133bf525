/*
 * Holds a 32-bit ARGB pixel image in memory and moves it to and from Direct3D: it is filled with a
 * pattern, drawn through a texture tile by tile, and can be loaded again from a surface's pixels
 * to measure how far the result is from what was expected. Drawing cuts the image into 64 by 64
 * tiles that share one texture, so a tile is uploaded and drawn before the next overwrites it. The
 * checks compare colours by squared distance with a tolerance, because 16-bit formats lose low
 * bits.
 */
#include "engine/display/D3DTestImage.h"

#include "engine/display/D3DTester.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DTexture.h"
#include "engine/graphics/TLVertex.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Orvel {

namespace {

// Compared with a sum of squares over three channels: a difference of 16 in red, green and blue
// gives 3 * 256 = 768 and still passes, while 28 in a single channel gives 784 and fails.
constexpr std::int32_t kTolerance = 768;

// The image's size, not the surface's, sets the area read, so the image must be created first and
// be no larger than the surface. Texel must have the surface's pixel size.
template <class Texel>
void CopySurface(D3DTestImage& image, const D3D::SurfaceView& surface, std::uint32_t redMask, std::uint32_t greenMask,
                 std::uint32_t blueMask) {
    // The shifts bring the top bit of a mask to bit 23, 15 or 7. With masks F800, 07E0 and 001F
    // they are 8, 5 and 3, so the texel FFFF becomes FFF8FCF8; the low bits stay zero.
    const std::int32_t shiftR = 23 - HighestSetBit(redMask);
    const std::int32_t shiftG = 15 - HighestSetBit(greenMask);
    const std::int32_t shiftB = 7 - HighestSetBit(blueMask);
    auto move = [](std::uint32_t value, std::int32_t shift) {
        return shift > 0 ? value << shift : static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> -shift);
    };
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        // Rows are stepped by the pitch in bytes, which may exceed the width times the texel size.
        const auto* row =
            static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        for (std::int32_t x = 0; x < image.Width(); ++x) {
            Texel texel;
            std::memcpy(&texel, row + static_cast<std::ptrdiff_t>(x) * sizeof(Texel), sizeof(Texel));
            const std::uint32_t p = texel;
            image.Pixels()[static_cast<std::size_t>(y * image.Width() + x)] =
                move(p & redMask, shiftR) | move(p & greenMask, shiftG) | move(p & blueMask, shiftB) | 0xFF000000u;
        }
    }
}

} // namespace

void D3DTestImage::Create(std::int32_t width, std::int32_t height) {
    // Freeing first means a zero or negative size leaves an empty 0 by 0 image instead of the old
    // pixels.
    Free();
    if (width > 0 && height > 0) {
        mPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
        mWidth = width;
        mHeight = height;
    }
}

void D3DTestImage::Free() {
    mPixels.clear();
    mWidth = 0;
    mHeight = 0;
}

// Nothing is clipped here: the rectangle must lie inside the image.
void D3DTestImage::FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            std::uint32_t color) {
    for (std::int32_t j = y; j < y + height; ++j) {
        std::fill_n(mPixels.begin() + static_cast<std::ptrdiff_t>(j) * mWidth + x, width, color);
    }
}

// Columns one pixel wide, even ones black and odd ones white, the pattern CountStripeErrors
// expects.
void D3DTestImage::FillStripes() {
    for (std::int32_t y = 0; y < mHeight; ++y) {
        for (std::int32_t x = 0; x < mWidth; ++x) {
            mPixels[static_cast<std::size_t>(y * mWidth + x)] = (x & 1) != 0 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
}

template <class Texel, class Convert>
void D3DTestImage::CopyToTexture(Direct3DTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                                 std::int32_t h, Convert convert) const {
    D3D::SurfaceView view;
    ThrowIfDXError(texture.Lock(view), "Lock Texture");
    // The part of the tile inside the image: at x = 64 in an image 100 wide, a 64 wide tile copies
    // 36 columns.
    const std::int32_t copiedWidth = w < mWidth - x ? w : mWidth - x;
    const std::int32_t copiedHeight = h < mHeight - y ? h : mHeight - y;
    auto* texels = static_cast<std::uint8_t*>(view.pixels);
    // A partly covered tile would otherwise show texels left by the previous tile in the shared
    // texture.
    if (copiedWidth < w || copiedHeight < h) {
        std::memset(texels, 0, static_cast<std::size_t>(view.pitch) * static_cast<std::size_t>(view.height));
    }
    if (copiedWidth > 0 && copiedHeight > 0) {
        for (std::int32_t row = 0; row < copiedHeight; ++row) {
            const std::uint32_t* in = mPixels.data() + static_cast<std::ptrdiff_t>(y + row) * mWidth + x;
            std::uint8_t* out = texels + static_cast<std::ptrdiff_t>(row) * view.pitch;
            for (std::int32_t column = 0; column < copiedWidth; ++column) {
                const Texel t = convert(in[column]);
                std::memcpy(out + static_cast<std::ptrdiff_t>(column) * sizeof(Texel), &t, sizeof(Texel));
            }
        }
    }
    ThrowIfDXError(texture.Unlock(), "Texture Unlock");
}

void D3DTestImage::CopyToTexture8888(Direct3DTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h) const {
    CopyToTexture<std::uint32_t>(texture, x, y, w, h, [](std::uint32_t p) { return p; });
}

void D3DTestImage::CopyToTexture4444(Direct3DTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h) const {
    // Keeps the high four bits of each channel, alpha on top: FFFF8040 becomes FF84.
    CopyToTexture<std::uint16_t>(texture, x, y, w, h, [](std::uint32_t p) {
        return static_cast<std::uint16_t>(((p >> 16) & 0xF000u) | ((p >> 12) & 0x0F00u) | ((p >> 8) & 0x00F0u) |
                                          ((p >> 4) & 0x000Fu));
    });
}

void D3DTestImage::DrawTile(Direct3DDevice& device, const std::shared_ptr<Direct3DTexture>& texture, float x, float y,
                            std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::uint32_t color,
                            bool textures32) const {
    // Texture coordinates assume a texture 64 texels on a side, so a full tile ends at 1.0.
    const float u = static_cast<float>(w) / 64.0f;
    const float v = static_cast<float>(h) / 64.0f;
    if (textures32) {
        CopyToTexture8888(*texture, sx, sy, w, h);
    } else {
        CopyToTexture4444(*texture, sx, sy, w, h);
    }
    // Direct3D 7 puts pixel centres at whole coordinates; moving the quad back half a pixel lines
    // texels up with pixels one to one, without which filtering could blur the stripes.
    x -= 0.5f;
    y -= 0.5f;
    auto vertex = [color](float vx, float vy, float tu, float tv) {
        TLVertex out;
        out.sx = vx;
        out.sy = vy;
        out.color = color;
        out.tu = tu;
        out.tv = tv;
        return out;
    };
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    // Strip order is top left, bottom left, top right, bottom right, so the two triangles share
    // the diagonal.
    const std::array<TLVertex, 4> strip{vertex(x, y, 0.0f, 0.0f), vertex(x, y + fh, 0.0f, v),
                                        vertex(x + fw, y, u, 0.0f), vertex(x + fw, y + fh, u, v)};
    ThrowIfDXError(device.SetTexture(0, texture), "SetTexture theTexture");
    ThrowIfDXError(device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex, strip.data(), 4, 0),
                   "DrawPrimitive");
    // Unbinds the texture from the stage before the next tile locks it again.
    ThrowIfDXError(device.SetTexture(0, nullptr), "SetTexture NULL");
}

// Edge tiles keep the full 64 by 64 size, so an image 100 wide covers 128 pixels on the target,
// the excess drawn from zero texels.
void D3DTestImage::Draw(Direct3DDevice& device, const std::shared_ptr<Direct3DTexture>& texture, float x, float y,
                        std::uint32_t color, bool textures32) const {
    for (std::int32_t ty = 0; ty < mHeight; ty += 64) {
        for (std::int32_t tx = 0; tx < mWidth; tx += 64) {
            DrawTile(device, texture, x + static_cast<float>(tx), y + static_cast<float>(ty), tx, ty, 64, 64, color,
                     textures32);
        }
    }
}

// Gives two independent answers: the return value demands exact equality with the image's first
// pixel, alpha included, while wrong counts pixels beyond the tolerance from expected. An evenly
// wrong colour thus returns true with every pixel counted.
bool D3DTestImage::CheckUniform(std::uint32_t expected, std::int32_t& wrong, std::int32_t w, std::int32_t h) const {
    wrong = 0;
    bool uniform = true;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint32_t pixel = At(x, y);
            uniform = uniform && pixel == mPixels.front();
            wrong += ColorDistanceSquared(pixel, expected) > kTolerance ? 1 : 0;
        }
    }
    return uniform;
}

std::int32_t D3DTestImage::CountStripeErrors(std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y) const {
    std::int32_t errors = 0;
    for (std::int32_t j = 0; j < h; ++j) {
        for (std::int32_t i = 0; i < w; ++i) {
            // Parity is taken from the area's left edge, not the image's, so the area must start
            // on a black column.
            const std::uint32_t expected = (i & 1) != 0 ? 0xFFFFFFu : 0u;
            errors += ColorDistanceSquared(At(x + i, y + j), expected) > kTolerance ? 1 : 0;
        }
    }
    return errors;
}

std::int32_t ColorDistanceSquared(std::uint32_t a, std::uint32_t b) {
    std::int32_t sum = 0;
    // Stops before bits 24 to 31, so alpha has no influence.
    for (int shift = 0; shift < 24; shift += 8) {
        const std::int32_t d =
            static_cast<std::int32_t>((a >> shift) & 0xFFu) - static_cast<std::int32_t>((b >> shift) & 0xFFu);
        sum += d * d;
    }
    return sum;
}

std::int32_t HighestSetBit(std::uint32_t mask) {
    for (std::int32_t bit = 31; bit >= 1; --bit) {
        if ((mask & (1u << bit)) != 0) {
            return bit;
        }
    }
    // Reached for mask 1 and for mask 0 alike; an empty channel mask still yields zero in
    // CopySurface, since the masked value is zero before it is shifted.
    return 0;
}

void CopySurfaceToTestImage32(D3DTestImage& image, const D3D::SurfaceView& surface, std::uint32_t redMask,
                              std::uint32_t greenMask, std::uint32_t blueMask) {
    CopySurface<std::uint32_t>(image, surface, redMask, greenMask, blueMask);
}

void CopySurfaceToTestImage16(D3DTestImage& image, const D3D::SurfaceView& surface, std::uint32_t redMask,
                              std::uint32_t greenMask, std::uint32_t blueMask) {
    CopySurface<std::uint16_t>(image, surface, redMask, greenMask, blueMask);
}

} // namespace Orvel
