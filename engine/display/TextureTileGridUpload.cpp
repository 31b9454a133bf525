/*
 * Turns an image into the textures of a grid and keeps them in step with it. EnsureCurrent
 * compares what was last uploaded with the image and calls Upload when they differ. Upload picks
 * the format, lays the tiles out anew where size, format or flags changed, and then either points
 * the tiles at the image's own pixels or copies the pixels in, tile by tile. An mFormat of 0 marks
 * a grid without a finished upload, which makes the next EnsureCurrent try again. GetTilePiece and
 * ReadPixels rely on the layout that LayOutTiles leaves.
 */
#include "engine/display/TextureTileGrid.h"

#include "engine/display/TextureSizeRule.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DRenderer.h"
#include "engine/graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>

// The grid's tiles: laying them out, uploading an image's pixels into them and reading them back.
namespace Orvel {

// While this is 0, ChooseFormat falls through to A4R4G4B4 for every image.
std::uint32_t gTextureFormatFlags = 0;

namespace {

D3D::PixelFormat DeviceFormat(std::int32_t format) {
    switch (format) {
        case kGridFormatA8R8G8B8:
            return D3D::PixelFormat::A8R8G8B8;
        case kGridFormatA4R4G4B4:
            return D3D::PixelFormat::A4R4G4B4;
        case kGridFormatR5G6B5:
            return D3D::PixelFormat::R5G6B5;
        case kGridFormatPalette8:
            return D3D::PixelFormat::Palette8;
        default:
            return D3D::PixelFormat::Unknown;
    }
}

std::int32_t BytesPerTexel(std::int32_t format) {
    return D3D::BytesPerPixel(DeviceFormat(format));
}

// A palettised image goes through its colour table; any other reads mBits, which must not be null
// here.
std::uint32_t SourcePixel(const MemoryImage& image, std::int32_t index) {
    if (image.IsPalettized()) {
        return image.mPalette[image.mPaletteIndices[static_cast<std::size_t>(index)]];
    }
    return image.mBits[static_cast<std::size_t>(index)];
}

} // namespace

// Keeps the top four bits of each channel: 0x12345678 becomes 0x1357.
std::uint16_t PixelToA4R4G4B4(std::uint32_t c) {
    return static_cast<std::uint16_t>(((c >> 16) & 0xF000u) | ((c >> 12) & 0x0F00u) | ((c >> 8) & 0x00F0u) |
                                      ((c >> 4) & 0x000Fu));
}

// Drops alpha and keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF804020 becomes 0x8204.
std::uint16_t PixelToR5G6B5(std::uint32_t c) {
    return static_cast<std::uint16_t>(((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu));
}

// The low four bits of each channel come back as 0, so 0xFFFF returns as 0xF0F0F0F0.
std::uint32_t A4R4G4B4ToPixel(std::uint16_t t) {
    const std::uint32_t w = t;
    return ((w & 0xF000u) << 16) | ((w & 0x0F00u) << 12) | ((w & 0x00F0u) << 8) | ((w & 0x000Fu) << 4);
}

// Alpha comes back opaque and the lost low bits as 0: 0xFFFF gives 0xFFF8FCF8.
std::uint32_t R5G6B5ToPixel(std::uint16_t t) {
    const std::uint32_t w = t;
    return 0xFF000000u | ((w & 0xF800u) << 8) | ((w & 0x07E0u) << 5) | ((w & 0x001Fu) << 3);
}

void TextureTileGrid::ReleaseTextures() {
    // A device may still hold a tile bound: it must not read pixels the image lets go of next.
    for (TextureTile& tile : mTiles) {
        // mViewedPixels is what tells views from copies, so it may be cleared only after this
        // loop; tiles that hold copies are simply let go.
        if (mViewedPixels != nullptr && tile.texture != nullptr) {
            tile.texture->Repoint({});
        }
    }
    mViewedPixels = nullptr;
    mTiles.clear();
    mPalette.reset();
    mTextureMemory = 0;
}

std::int64_t TextureTileGrid::HeldBytes() const {
    // A palette is 256 entries of four bytes. For the sampling copies capacity counts rather than
    // size, as that is the memory they keep.
    std::int64_t bytes = mPalette != nullptr ? 1024 : 0;
    for (const TextureTile& tile : mTiles) {
        if (tile.texture != nullptr) {
            bytes += static_cast<std::int64_t>(tile.texture->Texels().size()) +
                     static_cast<std::int64_t>(tile.texture->GetSamplingCopy().argb.capacity() * sizeof(std::uint32_t));
        }
    }
    return bytes;
}

// Sizes come in four kinds: the regular tile, the last column, the bottom row and the corner they
// share. With limits that do not interfere and no flags, a 300 x 100 image gets regular tiles of
// 256 x 128 and a last column of 44 pixels in a 64 x 128 texture, so two columns and one row.
void TextureTileGrid::LayOutTiles(const MemoryImage& image) {
    const std::int32_t width = image.mWidth;
    const std::int32_t height = image.mHeight;
    std::int32_t tw = width;
    std::int32_t th = height;
    ChooseTextureSize(tw, th, false, mUploadedTextureFlags);
    std::int32_t cw = width % tw;
    std::int32_t ch = th;
    if (cw > 0) {
        // A remainder must fit into one texture, hence the exact power of two; the waste table
        // could answer with a smaller side, such as 256 for 300.
        ChooseTextureSize(cw, ch, true, mUploadedTextureFlags);
    } else {
        cw = tw;
    }
    std::int32_t rw = tw;
    std::int32_t rh = height % th;
    if (rh > 0) {
        ChooseTextureSize(rw, rh, true, mUploadedTextureFlags);
    } else {
        rh = th;
    }
    std::int32_t kw = cw;
    std::int32_t kh = rh;
    ChooseTextureSize(kw, kh, true, mUploadedTextureFlags);

    mTileWidth = tw;
    mTileHeight = th;
    mColumns = (width + tw - 1) / tw;
    mRows = (height + th - 1) / th;
    mTiles.assign(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows), TextureTile{nullptr, tw, th});
    for (std::int32_t row = 0; row < mRows; ++row) {
        // Each later write overrides the earlier one where they meet: the bottom row replaces the
        // end of the last column, and back() then gives the corner its own size.
        mTiles[static_cast<std::size_t>(row * mColumns + mColumns - 1)] = {nullptr, cw, ch};
    }
    for (std::int32_t column = 0; column < mColumns; ++column) {
        mTiles[static_cast<std::size_t>((mRows - 1) * mColumns + column)] = {nullptr, rw, rh};
    }
    if (!mTiles.empty()) {
        mTiles.back() = {nullptr, kw, kh};
    }
    // The image's size in regular tiles, the unit in which triangles are cut: 300 / 256 = 1.171875
    // and 100 / 128 = 0.78125.
    mUExtent = static_cast<float>(width) / static_cast<float>(tw);
    mVExtent = static_cast<float>(height) / static_cast<float>(th);
}

// The order of the tests decides. Palette8 overrides R5G6B5, the wish for A4R4G4B4 replaces only
// A8R8G8B8, and the last step turns to A4R4G4B4 when the device lacks A8R8G8B8.
std::int32_t TextureTileGrid::ChooseFormat(const MemoryImage& image) {
    std::int32_t format = kGridFormatA8R8G8B8;
    if (!image.mHasTrans && !image.mHasAlpha && (gTextureFormatFlags & kGridFormatR5G6B5) != 0 &&
        (image.mTextureFlags & kTextureNever565) == 0) {
        format = kGridFormatR5G6B5;
    }
    if (image.IsPalettized() && (gTextureFormatFlags & kGridFormatPalette8) != 0) {
        format = kGridFormatPalette8;
    }
    if ((image.mTextureFlags & kTexturePrefer4444) != 0 && format == kGridFormatA8R8G8B8 &&
        (gTextureFormatFlags & kGridFormatA4R4G4B4) != 0) {
        format = kGridFormatA4R4G4B4;
    }
    if (format == kGridFormatA8R8G8B8 && (gTextureFormatFlags & kGridFormatA8R8G8B8) == 0) {
        format = kGridFormatA4R4G4B4;
    }
    return format;
}

void TextureTileGrid::Upload(MemoryImage& image, Direct3DRenderer& renderer) {
    image.DropSoftwareTables();
    // ChooseFormat reads mHasTrans and mHasAlpha, so they have to be brought up to date first.
    image.UpdateAlphaFlags();
    const std::int32_t format = ChooseFormat(image);

    std::shared_ptr<Direct3DPalette> palette;
    if (format == kGridFormatPalette8) {
        std::array<D3D::PaletteEntry, 256> entries{};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::uint32_t c = image.mPalette[i];
            entries[i] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                          static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)};
        }
        palette = std::make_shared<Direct3DPalette>(entries);
    } else if (image.IsPalettized() || (image.mBits == nullptr && image.GetPixels() == nullptr)) {
        // A palettised image on another format reads through its colour table.
    }

    image.mTexturesReadPixels = false;
    const bool viewable =
        format == kGridFormatA8R8G8B8 && !image.IsPalettized() && image.mBits != nullptr && !mViewsRefused;
    // A change of pixels alone keeps the textures and refills or repoints them. The last test
    // rebuilds on a switch between views and copies; after a refusal `viewable` stays false, so
    // the grid does not try views each time.
    const bool rebuild = mUploadedWidth != image.mWidth || mUploadedHeight != image.mHeight || mFormat != format ||
                         mUploadedTextureFlags != image.mTextureFlags || mTiles.empty() ||
                         (mViewedPixels != nullptr) != viewable;
    if (rebuild) {
        ReleaseTextures();
        mFormat = format;
        // LayOutTiles reads these flags, so they are stored before it runs.
        mUploadedTextureFlags = image.mTextureFlags;
        LayOutTiles(image);
    }
    // A fresh palette replaces the previous one on every texture, so that a changed colour
    // table reaches them and the old palette is let go.
    mPalette = palette;
    // True also covers a failed view: mFormat is then 0, so the sizes stored here do not pass for
    // a finished upload. False goes on to the copies below, with the layout already made.
    if (viewable && ViewPixels(image, renderer, rebuild)) {
        mTextureMemory = 0;
        mUploadedWidth = image.mWidth;
        mUploadedHeight = image.mHeight;
        mUploadedChangeCount = image.mChangeCount;
        return;
    }
    if (!image.IsPalettized() || format != kGridFormatPalette8) {
        image.GetPixels();
    }

    const std::int32_t bytes = BytesPerTexel(format);
    std::int64_t memory = palette != nullptr ? 1024 : 0;
    for (std::int32_t row = 0; row < mRows; ++row) {
        for (std::int32_t column = 0; column < mColumns; ++column) {
            TextureTile& tile = mTiles[static_cast<std::size_t>(row * mColumns + column)];
            if (rebuild || tile.texture == nullptr) {
                tile.texture = CreateTextureSurface(renderer, tile.width, tile.height, format);
                if (tile.texture == nullptr) {
                    // With mFormat at 0 the next EnsureCurrent uploads again, and since no chosen
                    // format is 0, that run rebuilds all tiles.
                    mFormat = 0;
                    return;
                }
            }
            if (palette != nullptr) {
                tile.texture->SetPalette(palette);
            }
            // Widened before the multiplication, so it cannot overflow. Tiles of 256 x 128 and 64
            // x 128 at four bytes add up to 163840.
            memory += static_cast<std::int64_t>(tile.width) * tile.height * bytes;
            UploadTextureTile(renderer, tile.texture.get(), image, column * mTileWidth, row * mTileHeight, tile.width,
                              tile.height, format);
        }
    }
    mTextureMemory = memory;
    mUploadedWidth = image.mWidth;
    mUploadedHeight = image.mHeight;
    mUploadedChangeCount = image.mChangeCount;
    mFormat = format;
}

bool TextureTileGrid::ViewPixels(MemoryImage& image, Direct3DRenderer& renderer, bool rebuild) {
    const std::uint32_t* const pixels = image.mBits.get();
    Direct3DDevice& device = renderer.GetDevice();
    for (std::int32_t row = 0; row < mRows; ++row) {
        for (std::int32_t column = 0; column < mColumns; ++column) {
            TextureTile& tile = mTiles[static_cast<std::size_t>(row * mColumns + column)];
            const std::int32_t left = column * mTileWidth;
            const std::int32_t top = row * mTileHeight;
            // Starts at the tile's first pixel and steps by the whole image's width from row to
            // row. The size is cut to the pixels that exist: in a 300-pixel image the second
            // column, from 256, has 44, though its tile is 64 wide.
            const TexelView view{pixels + static_cast<std::ptrdiff_t>(top) * image.mWidth + left,
                                 std::min(tile.width, image.mWidth - left), std::min(tile.height, image.mHeight - top),
                                 image.mWidth};
            if (!rebuild && tile.texture != nullptr) {
                tile.texture->Repoint(view);
                continue;
            }
            std::int32_t result = device.SetTexture(0, nullptr);
            if (!D3D::Failed(result)) {
                result = device.CreateTextureView(tile.width, tile.height, view, tile.texture);
            }
            // A device that cannot read pixels in place says so at the first tile: the tiles then
            // hold copies. Any other refusal fails the upload.
            if (result == D3D::kErrUnsupported && row == 0 && column == 0) {
                mViewsRefused = true;
                return false;
            }
            // CheckResult answers true on failure. Returning true as well keeps Upload from
            // copying into tiles that were just released.
            if (renderer.CheckResult(result, "CreateTextureView")) {
                ReleaseTextures();
                mFormat = 0;
                return true;
            }
            mViewedPixels = pixels; // from the first view on, a release repoints them
        }
    }
    mViewedPixels = pixels;
    image.mTexturesReadPixels = true;
    return true;
}

// Does nothing but compare when the image is unchanged, so it can run before each draw. An mFormat
// of 0 stands for both a grid never filled and a failed upload.
void TextureTileGrid::EnsureCurrent(MemoryImage& image, Direct3DRenderer& renderer) {
    // Views follow the image's pixels wherever they are now.
    if (mFormat == 0 || mUploadedWidth != image.mWidth || mUploadedHeight != image.mHeight ||
        mUploadedChangeCount != image.mChangeCount || mUploadedTextureFlags != image.mTextureFlags ||
        (mViewedPixels != nullptr && mViewedPixels != image.mBits.get())) {
        Upload(image, renderer);
    }
}

std::shared_ptr<Direct3DTexture> CreateTextureSurface(Direct3DRenderer& renderer, std::int32_t width,
                                                      std::int32_t height, std::int32_t format) {
    Direct3DDevice& device = renderer.GetDevice();
    if (renderer.CheckResult(device.SetTexture(0, nullptr), "SetTexture NULL")) {
        return nullptr;
    }
    std::shared_ptr<Direct3DTexture> texture;
    if (D3D::Failed(device.CreateTexture(width, height, DeviceFormat(format), texture))) {
        return nullptr;
    }
    return texture;
}

void UploadTextureTile(Direct3DRenderer& renderer, Direct3DTexture* texture, const MemoryImage& image, std::int32_t x,
                       std::int32_t y, std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t format) {
    if (texture == nullptr) {
        return;
    }
    D3D::SurfaceView view;
    if (renderer.CheckResult(texture->Lock(view), "Lock Texture")) {
        return;
    }
    const std::int32_t cw = std::min(tileWidth, image.mWidth - x);
    const std::int32_t chh = std::min(tileHeight, image.mHeight - y);
    const std::int32_t bytes = BytesPerTexel(format);
    auto* texels = static_cast<std::uint8_t*>(view.pixels);
    const bool hasSource = image.IsPalettized() || image.mBits != nullptr;
    // Both counts must be above 0, as the edge copies below read column cw - 1 and row chh - 1.
    if (cw > 0 && chh > 0 && hasSource) {
        for (std::int32_t row = 0; row < chh; ++row) {
            // Rows are stepped by the surface's pitch, in bytes, which may be larger than a row of
            // texels.
            std::uint8_t* out = texels + static_cast<std::ptrdiff_t>(row) * view.pitch;
            const std::int32_t first = (y + row) * image.mWidth + x;
            for (std::int32_t column = 0; column < cw; ++column) {
                const std::int32_t index = first + column;
                switch (format) {
                    case kGridFormatPalette8:
                        out[column] = image.mPaletteIndices[static_cast<std::size_t>(index)];
                        break;
                    case kGridFormatA4R4G4B4: {
                        const std::uint16_t t = PixelToA4R4G4B4(SourcePixel(image, index));
                        std::memcpy(out + column * 2, &t, 2);
                        break;
                    }
                    case kGridFormatR5G6B5: {
                        const std::uint16_t t = PixelToR5G6B5(SourcePixel(image, index));
                        std::memcpy(out + column * 2, &t, 2);
                        break;
                    }
                    default: {
                        const std::uint32_t t = SourcePixel(image, index);
                        std::memcpy(out + column * 4, &t, 4);
                        break;
                    }
                }
            }
            // Linear filtering at the image's right edge can reach one texel further, so it must
            // find the same colour there. With 44 of 64 columns filled, texel 44 repeats texel 43
            // and the rest of the row stays unwritten.
            if (cw < tileWidth) {
                std::memmove(out + cw * bytes, out + (cw - 1) * bytes, static_cast<std::size_t>(bytes));
            }
        }
        // Comes after the rows are complete: copying a whole pitch takes the repeated column
        // along, so the texel diagonally beyond the image's corner is filled too.
        if (chh < tileHeight) {
            std::memcpy(texels + static_cast<std::ptrdiff_t>(chh) * view.pitch,
                        texels + static_cast<std::ptrdiff_t>(chh - 1) * view.pitch,
                        static_cast<std::size_t>(view.pitch));
        }
    }
    renderer.CheckResult(texture->Unlock(), "Texture Unlock");
}

const TextureTile* TextureTileGrid::GetTilePiece(std::int32_t x, std::int32_t y, std::int32_t& width,
                                                 std::int32_t& height, float& uLeft, float& vTop, float& uRight,
                                                 float& vBottom) const {
    const std::int32_t column = x / mTileWidth;
    const std::int32_t row = y / mTileHeight;
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows) {
        width = 0;
        height = 0;
        return nullptr;
    }
    const TextureTile& tile = mTiles[static_cast<std::size_t>(row * mColumns + column)];
    const std::int32_t startX = x % mTileWidth;
    const std::int32_t startY = y % mTileHeight;
    // The cut is made against the texture, padding included, and not against the image, so the
    // caller's size must already stay within the image.
    const std::int32_t endX = std::min(startX + width, tile.width);
    const std::int32_t endY = std::min(startY + height, tile.height);
    width = endX - startX;
    height = endY - startY;
    uLeft = static_cast<float>(startX) / static_cast<float>(tile.width);
    vTop = static_cast<float>(startY) / static_cast<float>(tile.height);
    uRight = static_cast<float>(endX) / static_cast<float>(tile.width);
    vBottom = static_cast<float>(endY) / static_cast<float>(tile.height);
    return &tile;
}

// `pixels` needs room for the whole image, width times height. A different change count means the
// textures are older than the image. When a later tile fails, the tiles read before it have
// already been written.
bool TextureTileGrid::ReadPixels(const MemoryImage& image, std::uint32_t* pixels, Direct3DRenderer& renderer) const {
    // Views hold nothing to give back: the image's pixels are the only copy.
    if (mUploadedChangeCount != image.mChangeCount || mTiles.empty() || mFormat == 0 || mViewedPixels != nullptr) {
        return false;
    }
    for (std::int32_t row = 0; row < mRows; ++row) {
        for (std::int32_t column = 0; column < mColumns; ++column) {
            const TextureTile& tile = mTiles[static_cast<std::size_t>(row * mColumns + column)];
            if (tile.texture == nullptr) {
                return false;
            }
            D3D::SurfaceView view;
            if (renderer.CheckResult(tile.texture->Lock(view), "Lock Texture")) {
                return false;
            }
            const std::int32_t left = column * mTileWidth;
            const std::int32_t top = row * mTileHeight;
            const std::int32_t w = std::min(tile.width, image.mWidth - left);
            const std::int32_t h = std::min(tile.height, image.mHeight - top);
            const auto* texels = static_cast<const std::uint8_t*>(view.pixels);
            // The conditional yields a temporary array, which the reference keeps alive for the
            // rest of this tile's turn.
            const auto& entries = mPalette != nullptr ? mPalette->GetEntries() : std::array<D3D::PaletteEntry, 256>{};
            for (std::int32_t j = 0; j < h; ++j) {
                const std::uint8_t* in = texels + static_cast<std::ptrdiff_t>(j) * view.pitch;
                std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(top + j) * image.mWidth + left;
                for (std::int32_t i = 0; i < w; ++i) {
                    switch (mFormat) {
                        case kGridFormatPalette8: {
                            const D3D::PaletteEntry& e = entries[in[i]];
                            // Reverses the packing done in Upload, with alpha taken from the
                            // flags.
                            out[i] = (static_cast<std::uint32_t>(e.flags) << 24) |
                                     (static_cast<std::uint32_t>(e.red) << 16) |
                                     (static_cast<std::uint32_t>(e.green) << 8) | e.blue;
                            break;
                        }
                        case kGridFormatA4R4G4B4:
                        case kGridFormatR5G6B5: {
                            std::uint16_t t;
                            std::memcpy(&t, in + i * 2, 2);
                            // 16-bit texels return only the bits they kept, so the result can
                            // differ from the pixels uploaded.
                            out[i] = mFormat == kGridFormatR5G6B5 ? R5G6B5ToPixel(t) : A4R4G4B4ToPixel(t);
                            break;
                        }
                        default:
                            std::memcpy(out + i, in + i * 4, 4);
                            break;
                    }
                }
            }
            renderer.CheckResult(tile.texture->Unlock(), "Texture Unlock");
        }
    }
    return true;
}

} // namespace Orvel
