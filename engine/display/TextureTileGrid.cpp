#include "engine/display/TextureTileGrid.h"

#include "engine/display/ClipPolygonAgainstBound.h"
#include "engine/display/D3DVertexList.h"
#include "engine/display/TLVertex2.h"
#include "engine/display/TextureSizeRule.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DRenderer.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TLVertex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Orvel {

std::uint32_t gTextureFormatFlags = 0;

namespace {

constexpr std::size_t kTriangleBatch = 100;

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

TLVertex MakeTL(float x, float y, std::uint32_t color, float u, float v) {
    TLVertex vertex;
    vertex.sx = x;
    vertex.sy = y;
    vertex.color = color;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

void BindTile(Direct3DRenderer& renderer, const TextureTile& tile) {
    Direct3DDevice& device = renderer.GetDevice();
    renderer.CheckResult(device.SetTexture(0, tile.texture), "SetTexture gTexture");
    renderer.CheckResult(device.SetTexture(1, nullptr), "SetTexture2 0");
}

void DrawStrip(Direct3DRenderer& renderer, const std::array<TLVertex, 4>& strip, const char* callName) {
    renderer.CheckResult(
        renderer.GetDevice().DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex, strip.data(), 4, 0), callName);
}

float& TexU(TLVertex& v) {
    return v.tu;
}
float& TexV(TLVertex& v) {
    return v.tv;
}
float& TexU(Vertex3D& v) {
    return v.u;
}
float& TexV(Vertex3D& v) {
    return v.v;
}
float TexU(const TLVertex& v) {
    return v.tu;
}
float TexV(const TLVertex& v) {
    return v.tv;
}
float TexU(const Vertex3D& v) {
    return v.u;
}
float TexV(const Vertex3D& v) {
    return v.v;
}
void ShiftSecond(TLVertex&, float, float) {}
// The second coordinates move with the tile but keep their scale.
void ShiftSecond(Vertex3D& v, float column, float row) {
    v.u2 -= column;
    v.v2 -= row;
}
void ClipPolygonToTexture(D3DVertexList<TLVertex>& polygon) {
    ClipTLPolygonToTexture(polygon);
}
void ClipPolygonToTexture(D3DVertexList<Vertex3D>& polygon) {
    ClipVertex3DPolygonToTexture(polygon);
}

std::uint32_t SourcePixel(const MemoryImage& image, std::int32_t index) {
    if (image.IsPalettized()) {
        return image.mPalette[image.mPaletteIndices[static_cast<std::size_t>(index)]];
    }
    return image.mBits[static_cast<std::size_t>(index)];
}

} // namespace

std::uint16_t PixelToA4R4G4B4(std::uint32_t c) {
    return static_cast<std::uint16_t>(((c >> 16) & 0xF000u) | ((c >> 12) & 0x0F00u) | ((c >> 8) & 0x00F0u) |
                                      ((c >> 4) & 0x000Fu));
}

std::uint16_t PixelToR5G6B5(std::uint32_t c) {
    return static_cast<std::uint16_t>(((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu));
}

std::uint32_t A4R4G4B4ToPixel(std::uint16_t t) {
    const std::uint32_t w = t;
    return ((w & 0xF000u) << 16) | ((w & 0x0F00u) << 12) | ((w & 0x00F0u) << 8) | ((w & 0x000Fu) << 4);
}

std::uint32_t R5G6B5ToPixel(std::uint16_t t) {
    const std::uint32_t w = t;
    return 0xFF000000u | ((w & 0xF800u) << 8) | ((w & 0x07E0u) << 5) | ((w & 0x001Fu) << 3);
}

void TextureTileGrid::ReleaseTextures() {
    mTiles.clear();
    mPalette.reset();
    mTextureMemory = 0;
}

std::int64_t TextureTileGrid::HeldBytes() const {
    std::int64_t bytes = mPalette != nullptr ? 1024 : 0;
    for (const TextureTile& tile : mTiles) {
        if (tile.texture != nullptr) {
            bytes += static_cast<std::int64_t>(tile.texture->Texels().size()) +
                     static_cast<std::int64_t>(tile.texture->GetSamplingCopy().argb.capacity() * sizeof(std::uint32_t));
        }
    }
    return bytes;
}

void TextureTileGrid::LayOutTiles(const MemoryImage& image) {
    const std::int32_t width = image.mWidth;
    const std::int32_t height = image.mHeight;
    std::int32_t tw = width;
    std::int32_t th = height;
    ChooseTextureSize(tw, th, false, mUploadedTextureFlags);
    std::int32_t cw = width % tw;
    std::int32_t ch = th;
    if (cw > 0) {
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
        mTiles[static_cast<std::size_t>(row * mColumns + mColumns - 1)] = {nullptr, cw, ch};
    }
    for (std::int32_t column = 0; column < mColumns; ++column) {
        mTiles[static_cast<std::size_t>((mRows - 1) * mColumns + column)] = {nullptr, rw, rh};
    }
    if (!mTiles.empty()) {
        mTiles.back() = {nullptr, kw, kh};
    }
    mUExtent = static_cast<float>(width) / static_cast<float>(tw);
    mVExtent = static_cast<float>(height) / static_cast<float>(th);
}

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

    const bool rebuild = mUploadedWidth != image.mWidth || mUploadedHeight != image.mHeight || mFormat != format ||
                         mUploadedTextureFlags != image.mTextureFlags || mTiles.empty();
    if (rebuild) {
        ReleaseTextures();
        mFormat = format;
        mUploadedTextureFlags = image.mTextureFlags;
        LayOutTiles(image);
    }
    // A fresh palette replaces the previous one on every texture, so that a changed colour
    // table reaches them and the old palette is let go.
    mPalette = palette;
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
                    mFormat = 0;
                    return;
                }
            }
            if (palette != nullptr) {
                tile.texture->SetPalette(palette);
            }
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

void TextureTileGrid::EnsureCurrent(MemoryImage& image, Direct3DRenderer& renderer) {
    if (mFormat == 0 || mUploadedWidth != image.mWidth || mUploadedHeight != image.mHeight ||
        mUploadedChangeCount != image.mChangeCount || mUploadedTextureFlags != image.mTextureFlags) {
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
    if (cw > 0 && chh > 0 && hasSource) {
        for (std::int32_t row = 0; row < chh; ++row) {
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
            if (cw < tileWidth) {
                std::memmove(out + cw * bytes, out + (cw - 1) * bytes, static_cast<std::size_t>(bytes));
            }
        }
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

bool TextureTileGrid::ReadPixels(const MemoryImage& image, std::uint32_t* pixels, Direct3DRenderer& renderer) const {
    if (mUploadedChangeCount != image.mChangeCount || mTiles.empty() || mFormat == 0) {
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
            const auto& entries = mPalette != nullptr ? mPalette->GetEntries() : std::array<D3D::PaletteEntry, 256>{};
            for (std::int32_t j = 0; j < h; ++j) {
                const std::uint8_t* in = texels + static_cast<std::ptrdiff_t>(j) * view.pitch;
                std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(top + j) * image.mWidth + left;
                for (std::int32_t i = 0; i < w; ++i) {
                    switch (mFormat) {
                        case kGridFormatPalette8: {
                            const D3D::PaletteEntry& e = entries[in[i]];
                            out[i] = (static_cast<std::uint32_t>(e.flags) << 24) |
                                     (static_cast<std::uint32_t>(e.red) << 16) |
                                     (static_cast<std::uint32_t>(e.green) << 8) | e.blue;
                            break;
                        }
                        case kGridFormatA4R4G4B4:
                        case kGridFormatR5G6B5: {
                            std::uint16_t t;
                            std::memcpy(&t, in + i * 2, 2);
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

void TextureTileGrid::DrawPieces(Direct3DRenderer& renderer, float x, float y, const Rect& source,
                                 std::uint32_t color) const {
    if (source.mWidth <= 0 || source.mHeight <= 0) {
        return;
    }
    for (std::int32_t sy = source.mY; sy < source.mY + source.mHeight;) {
        std::int32_t rowHeight = 0;
        for (std::int32_t sx = source.mX; sx < source.mX + source.mWidth;) {
            std::int32_t pw = source.mX + source.mWidth - sx;
            std::int32_t ph = source.mY + source.mHeight - sy;
            float uLeft, vTop, uRight, vBottom;
            const TextureTile* tile = GetTilePiece(sx, sy, pw, ph, uLeft, vTop, uRight, vBottom);
            if (tile == nullptr || pw <= 0 || ph <= 0) {
                return;
            }
            const float left = x + static_cast<float>(sx - source.mX) - 0.5f;
            const float top = y + static_cast<float>(sy - source.mY) - 0.5f;
            const float right = left + static_cast<float>(pw);
            const float bottom = top + static_cast<float>(ph);
            const std::array<TLVertex, 4> strip{
                MakeTL(left, top, color, uLeft, vTop), MakeTL(left, bottom, color, uLeft, vBottom),
                MakeTL(right, top, color, uRight, vTop), MakeTL(right, bottom, color, uRight, vBottom)};
            BindTile(renderer, *tile);
            DrawStrip(renderer, strip, "DrawPrimitive (Tri) 1");
            sx += pw;
            rowHeight = ph;
        }
        sy += rowHeight;
    }
}

void TextureTileGrid::DrawMatrix(Direct3DRenderer& renderer, const Matrix3x3& matrix, const Rect& source,
                                 std::uint32_t color, const Rect* clip, float x, float y, bool centred) const {
    if (source.mWidth <= 0 || source.mHeight <= 0) {
        return;
    }
    const float originX = centred ? static_cast<float>(source.mWidth) / 2.0f : 0.0f;
    const float originY = centred ? static_cast<float>(source.mHeight) / 2.0f : 0.0f;
    const float shift = centred ? 0.0f : 0.5f;
    struct Point {
        float x, y;
    };
    auto map = [&](float lx, float ly) {
        const Point p = matrix.TransformPoint(Point{lx, ly});
        return Point{p.x + x - shift, p.y + y - shift};
    };
    auto outside = [&](const Point& p) {
        return p.x < static_cast<float>(clip->mX) || p.x >= static_cast<float>(clip->mX + clip->mWidth) ||
               p.y < static_cast<float>(clip->mY) || p.y >= static_cast<float>(clip->mY + clip->mHeight);
    };
    for (std::int32_t sy = source.mY; sy < source.mY + source.mHeight;) {
        std::int32_t rowHeight = 0;
        for (std::int32_t sx = source.mX; sx < source.mX + source.mWidth;) {
            std::int32_t pw = source.mX + source.mWidth - sx;
            std::int32_t ph = source.mY + source.mHeight - sy;
            float uLeft, vTop, uRight, vBottom;
            const TextureTile* tile = GetTilePiece(sx, sy, pw, ph, uLeft, vTop, uRight, vBottom);
            if (tile == nullptr || pw <= 0 || ph <= 0) {
                return;
            }
            const float lx = static_cast<float>(sx - source.mX) - originX;
            const float ly = static_cast<float>(sy - source.mY) - originY;
            const Point tl = map(lx, ly);
            const Point bl = map(lx, ly + static_cast<float>(ph));
            const Point tr = map(lx + static_cast<float>(pw), ly);
            const Point br = map(lx + static_cast<float>(pw), ly + static_cast<float>(ph));
            BindTile(renderer, *tile);
            if (clip != nullptr && (outside(tl) || outside(bl) || outside(tr) || outside(br))) {
                D3DVertexList<TLVertex> polygon;
                polygon.PushBack(MakeTL(tl.x, tl.y, color, uLeft, vTop));
                polygon.PushBack(MakeTL(bl.x, bl.y, color, uLeft, vBottom));
                polygon.PushBack(MakeTL(br.x, br.y, color, uRight, vBottom));
                polygon.PushBack(MakeTL(tr.x, tr.y, color, uRight, vTop));
                ClipAndDrawTLPolygon(renderer, *clip, polygon);
            } else {
                const std::array<TLVertex, 4> strip{
                    MakeTL(tl.x, tl.y, color, uLeft, vTop), MakeTL(bl.x, bl.y, color, uLeft, vBottom),
                    MakeTL(tr.x, tr.y, color, uRight, vTop), MakeTL(br.x, br.y, color, uRight, vBottom)};
                DrawStrip(renderer, strip, "DrawPrimitive (Tri) 3");
            }
            sx += pw;
            rowHeight = ph;
        }
        sy += rowHeight;
    }
}

// Triangles on a single tile go in batches of 100 as lists; on several tiles each triangle
// is cut to every tile it overlaps, in tile units, and drawn as a fan there.
template <class Vertex, class MakeVertex, class BindTextures>
void TextureTileGrid::DrawTriangleTiles(Direct3DRenderer& renderer, std::int32_t count, std::uint32_t vertexFormat,
                                        const char* listCallName, MakeVertex makeVertex,
                                        BindTextures bindTextures) const {
    if (count <= 0 || mTiles.empty()) {
        return;
    }
    Direct3DDevice& device = renderer.GetDevice();
    if (SingleTile()) {
        bindTextures(mTiles.front());
        std::vector<Vertex> batch;
        batch.reserve(kTriangleBatch * 3);
        for (std::int32_t t = 0; t < count; ++t) {
            for (std::int32_t k = 0; k < 3; ++k) {
                batch.push_back(makeVertex(t * 3 + k));
            }
            if (batch.size() == kTriangleBatch * 3 || t + 1 == count) {
                renderer.CheckResult(device.DrawPrimitive(D3D::kTriangleList, vertexFormat, batch.data(),
                                                          static_cast<std::uint32_t>(batch.size()), 0),
                                     listCallName);
                batch.clear();
            }
        }
        return;
    }
    const TextureTile& first = mTiles.front();
    for (std::int32_t t = 0; t < count; ++t) {
        std::array<Vertex, 3> triangle{makeVertex(t * 3), makeVertex(t * 3 + 1), makeVertex(t * 3 + 2)};
        float minU = mUExtent, maxU = 0.0f, minV = mVExtent, maxV = 0.0f;
        for (const Vertex& v : triangle) {
            minU = std::min(minU, TexU(v));
            maxU = std::max(maxU, TexU(v));
            minV = std::min(minV, TexV(v));
            maxV = std::max(maxV, TexV(v));
        }
        const auto firstColumn = static_cast<std::int32_t>(std::max(0.0f, std::floor(minU)));
        const auto lastColumn = static_cast<std::int32_t>(std::min(static_cast<float>(mColumns), std::ceil(maxU)));
        const auto firstRow = static_cast<std::int32_t>(std::max(0.0f, std::floor(minV)));
        const auto lastRow = static_cast<std::int32_t>(std::min(static_cast<float>(mRows), std::ceil(maxV)));
        for (std::int32_t row = firstRow; row < lastRow; ++row) {
            for (std::int32_t column = firstColumn; column < lastColumn; ++column) {
                const TextureTile& tile = mTiles[static_cast<std::size_t>(row * mColumns + column)];
                D3DVertexList<Vertex> polygon;
                for (Vertex v : triangle) {
                    TexU(v) -= static_cast<float>(column);
                    TexV(v) -= static_cast<float>(row);
                    ShiftSecond(v, static_cast<float>(column), static_cast<float>(row));
                    if (row == mRows - 1) {
                        TexV(v) *= static_cast<float>(first.height) / static_cast<float>(tile.height);
                    }
                    if (column == mColumns - 1) {
                        TexU(v) *= static_cast<float>(first.width) / static_cast<float>(tile.width);
                    }
                    polygon.PushBack(v);
                }
                ClipPolygonToTexture(polygon);
                if (polygon.Size() > 2) {
                    bindTextures(tile);
                    renderer.CheckResult(device.DrawPrimitive(D3D::kTriangleFan, vertexFormat, polygon.Data(),
                                                              static_cast<std::uint32_t>(polygon.Size()), 0),
                                         "DrawPrimitive (Tri) 4");
                }
            }
        }
    }
}

void TextureTileGrid::DrawTriangles(Direct3DRenderer& renderer, const RasterVertex* triangles, std::int32_t count,
                                    std::uint32_t color, float x, float y) const {
    auto make = [&](std::int32_t i) {
        const RasterVertex& r = triangles[i];
        return MakeTL(x + r.mX, y + r.mY, r.mColor != 0 ? r.mColor : color, r.mU * mUExtent, r.mV * mVExtent);
    };
    auto bind = [&](const TextureTile& tile) { BindTile(renderer, tile); };
    DrawTriangleTiles<TLVertex>(renderer, count, D3D::kFormatTLVertex, "DrawPrimitive (TriList)", make, bind);
}

void TextureTileGrid::DrawTriangles3D(Direct3DRenderer& renderer, const TexturedVertex3D* list, std::int32_t count,
                                      std::uint32_t color, float x, float y) const {
    auto make = [&](std::int32_t i) {
        const TexturedVertex3D& r = list[i];
        Vertex3D v;
        v.x = x + r.mX - 0.5f;
        v.y = y + r.mY - 0.5f;
        v.z = r.mZ;
        v.diffuse = r.mColor != 0 ? r.mColor : color;
        v.u = r.mU * mUExtent;
        v.v = r.mV * mVExtent;
        return v;
    };
    auto bind = [&](const TextureTile& tile) { BindTile(renderer, tile); };
    DrawTriangleTiles<Vertex3D>(renderer, count, D3D::kFormatVertex3D, "DrawPrimitive (TriList)", make, bind);
}

void TextureTileGrid::DrawTriangles3DTwoTextures(Direct3DRenderer& renderer, const TexturedVertex3D* list,
                                                 std::int32_t count, std::uint32_t color, const TextureTileGrid& second,
                                                 float x, float y) const {
    if (second.mTiles.empty()) {
        return;
    }
    auto make = [&](std::int32_t i) {
        const TexturedVertex3D& r = list[i];
        Vertex3D v;
        v.x = x + r.mX - 0.5f;
        v.y = y + r.mY - 0.5f;
        v.z = r.mZ;
        v.diffuse = r.mColor != 0 ? r.mColor : color;
        v.u = r.mU * mUExtent;
        v.v = r.mV * mVExtent;
        v.u2 = r.mU2;
        v.v2 = r.mV2;
        return v;
    };
    Direct3DDevice& device = renderer.GetDevice();
    auto bind = [&](const TextureTile& tile) {
        renderer.CheckResult(device.SetTexture(0, tile.texture), "SetTexture gTexture");
        device.SetTextureStageState(0, D3D::kTexCoordIndex, 0);
        device.SetTextureStageState(1, D3D::kColorOp, D3D::kOpSelectArg1);
        device.SetTextureStageState(1, D3D::kAlphaOp, D3D::kOpModulate);
        renderer.CheckResult(device.SetTexture(1, second.mTiles.front().texture), "SetTexture gTexture");
        device.SetTextureStageState(1, D3D::kTexCoordIndex, 1);
    };
    DrawTriangleTiles<Vertex3D>(renderer, count, D3D::kFormatVertex3D, "DrawPrimitive (TriList)", make, bind);
}

void TextureTileGrid::DrawPiecesWithSecondTexture(Direct3DRenderer& renderer, float x, float y, const Rect& source,
                                                  std::uint32_t color, const TextureTileGrid& second, float uStart,
                                                  float vStart, float uEnd, float vEnd, std::int32_t stageMode) const {
    if (source.mWidth <= 0 || source.mHeight <= 0 || second.mTiles.empty()) {
        return;
    }
    Direct3DDevice& device = renderer.GetDevice();
    auto secondU = [&](std::int32_t sx) {
        return uStart + (uEnd - uStart) * static_cast<float>(sx) / static_cast<float>(source.mWidth);
    };
    auto secondV = [&](std::int32_t sy) {
        return vStart + (vEnd - vStart) * static_cast<float>(sy) / static_cast<float>(source.mHeight);
    };
    for (std::int32_t sy = source.mY; sy < source.mY + source.mHeight;) {
        std::int32_t rowHeight = 0;
        for (std::int32_t sx = source.mX; sx < source.mX + source.mWidth;) {
            std::int32_t pw = source.mX + source.mWidth - sx;
            std::int32_t ph = source.mY + source.mHeight - sy;
            float uLeft, vTop, uRight, vBottom;
            const TextureTile* tile = GetTilePiece(sx, sy, pw, ph, uLeft, vTop, uRight, vBottom);
            if (tile == nullptr || pw <= 0 || ph <= 0) {
                return;
            }
            const float left = x + static_cast<float>(sx - source.mX) - 0.5f;
            const float top = y + static_cast<float>(sy - source.mY) - 0.5f;
            auto vertex = [&](float vx, float vy, float u, float v, std::int32_t ex, std::int32_t ey) {
                return TLVertex2{vx, vy, 0.0f, 1.0f, color, u, v, secondU(ex), secondV(ey)};
            };
            const std::array<TLVertex2, 4> strip{
                vertex(left, top, uLeft, vTop, sx, sy),
                vertex(left, top + static_cast<float>(ph), uLeft, vBottom, sx, sy + ph),
                vertex(left + static_cast<float>(pw), top, uRight, vTop, sx + pw, sy),
                vertex(left + static_cast<float>(pw), top + static_cast<float>(ph), uRight, vBottom, sx + pw, sy + ph)};
            renderer.CheckResult(device.SetTexture(0, tile->texture), "SetTexture gTexture");
            device.SetTextureStageState(0, D3D::kTexCoordIndex, 0);
            if (stageMode == 0) {
                device.SetTextureStageState(1, D3D::kColorOp, D3D::kOpSelectArg1);
                device.SetTextureStageState(1, D3D::kAlphaOp, D3D::kOpModulate);
            } else if (stageMode == 2) {
                device.SetTextureStageState(1, D3D::kColorOp, D3D::kOpModulate);
            } else {
                device.SetTextureStageState(1, D3D::kColorOp, D3D::kOpAdd);
            }
            renderer.CheckResult(device.SetTexture(1, second.mTiles.front().texture), "SetTexture gTexture");
            device.SetTextureStageState(1, D3D::kTexCoordIndex, 1);
            renderer.CheckResult(device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex2, strip.data(), 4, 0),
                                 "DrawPrimitive (Tri) 1");
            sx += pw;
            rowHeight = ph;
        }
        sy += rowHeight;
    }
}

void TextureTileGrid::FillRectWrapped(Direct3DRenderer& renderer, float x, float y, float width, float height,
                                      std::uint32_t color, float uStart, float vStart, float uEnd, float vEnd) const {
    if (mTiles.empty()) {
        return;
    }
    Direct3DDevice& device = renderer.GetDevice();
    const float left = x - 0.5f;
    const float top = y - 0.5f;
    const std::array<TLVertex, 4> strip{
        MakeTL(left, top, color, uStart, vStart), MakeTL(left, top + height, color, uStart, vEnd),
        MakeTL(left + width, top, color, uEnd, vStart), MakeTL(left + width, top + height, color, uEnd, vEnd)};
    device.SetTextureStageState(0, D3D::kAddressU, D3D::kAddressWrap);
    device.SetTextureStageState(0, D3D::kAddressV, D3D::kAddressWrap);
    BindTile(renderer, mTiles.front());
    DrawStrip(renderer, strip, "DrawPrimitive (Tri) 1");
    device.SetTextureStageState(0, D3D::kAddressU, D3D::kAddressClamp);
    device.SetTextureStageState(0, D3D::kAddressV, D3D::kAddressClamp);
}

} // namespace Orvel
