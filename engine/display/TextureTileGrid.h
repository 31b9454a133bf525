#pragma once

#include "engine/common/Matrix3x3.h"
#include "engine/display/Vertex3D.h"
#include "engine/graphics/Direct3DPalette.h"
#include "engine/graphics/Direct3DTexture.h"
#include "engine/graphics/RasterVertex.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/TexturedVertex3D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

class Direct3DRenderer;
class MemoryImage;

// Texture formats the device offers, as bits of the grid format codes (1 A8R8G8B8,
// 2 A4R4G4B4, 4 R5G6B5, 8 Palette8).
extern std::uint32_t gTextureFormatFlags;

inline constexpr std::int32_t kGridFormatA8R8G8B8 = 1;
inline constexpr std::int32_t kGridFormatA4R4G4B4 = 2;
inline constexpr std::int32_t kGridFormatR5G6B5 = 4;
inline constexpr std::int32_t kGridFormatPalette8 = 8;

// One texture of a grid and its size in texels.
struct TextureTile {
    std::shared_ptr<Direct3DTexture> texture;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// An image as Direct3D textures: a grid of power-of-two tiles, uploaded from the image's
// pixels and brought up to date before each draw; it can give the pixels back.
class TextureTileGrid {
public:
    std::vector<TextureTile> mTiles; // row-major
    std::shared_ptr<Direct3DPalette> mPalette;
    std::int32_t mUploadedWidth = 0;
    std::int32_t mUploadedHeight = 0;
    std::int32_t mColumns = 0;
    std::int32_t mRows = 0;
    std::int32_t mTileWidth = 64;
    std::int32_t mTileHeight = 64;
    std::int32_t mUploadedChangeCount = 0;
    std::int64_t mTextureMemory = 0;
    float mUExtent = 0.0f;
    float mVExtent = 0.0f;
    std::int32_t mFormat = 0;
    std::uint32_t mUploadedTextureFlags = 0;
    std::int64_t mLastDrawnFrame = 0; // the renderer's frame number of the last draw
    // The tiles are views of these image pixels (no texels of their own); null when they hold copies.
    const std::uint32_t* mViewedPixels = nullptr;
    bool mViewsRefused = false; // the device cannot read pixels in place

    TextureTileGrid() = default;
    TextureTileGrid(const TextureTileGrid&) = delete;
    TextureTileGrid& operator=(const TextureTileGrid&) = delete;
    ~TextureTileGrid() { ReleaseTextures(); }

    void ReleaseTextures();
    // The memory the textures hold: their texels, palette and the 32-bit copies a software
    // device samples.
    std::int64_t HeldBytes() const;
    void LayOutTiles(const MemoryImage& image);
    // The format the image's textures take on this device.
    static std::int32_t ChooseFormat(const MemoryImage& image);
    // Where the device samples the image's own 32-bit pixels in place, the tiles are views of
    // them; otherwise they hold the pixels converted to the chosen format.
    void Upload(MemoryImage& image, Direct3DRenderer& renderer);
    void EnsureCurrent(MemoryImage& image, Direct3DRenderer& renderer);
    // The tile under image point (x, y) and the piece of it from there: width and height are
    // cut to the tile, the texture coordinates of the piece's edges filled in.
    const TextureTile* GetTilePiece(std::int32_t x, std::int32_t y, std::int32_t& width, std::int32_t& height,
                                    float& uLeft, float& vTop, float& uRight, float& vBottom) const;
    // The image's pixels from the textures; false without textures or when a lock fails.
    bool ReadPixels(const MemoryImage& image, std::uint32_t* pixels, Direct3DRenderer& renderer) const;

    // Drawing (the textures must be current).
    void DrawPieces(Direct3DRenderer& renderer, float x, float y, const Rect& source, std::uint32_t color) const;
    // Within the clip when there is one; `bounds` is the area a draw over the whole target covers.
    void DrawMatrix(Direct3DRenderer& renderer, const Matrix3x3& matrix, const Rect& source, std::uint32_t color,
                    const Rect* clip, const Rect& bounds, float x, float y, bool centred) const;
    void DrawTriangles(Direct3DRenderer& renderer, const RasterVertex* triangles, std::int32_t count,
                       std::uint32_t color, float x, float y) const;
    void DrawPiecesWithSecondTexture(Direct3DRenderer& renderer, float x, float y, const Rect& source,
                                     std::uint32_t color, const TextureTileGrid& second, float uStart, float vStart,
                                     float uEnd, float vEnd, std::int32_t stageMode) const;
    void FillRectWrapped(Direct3DRenderer& renderer, float x, float y, float width, float height, std::uint32_t color,
                         float uStart, float vStart, float uEnd, float vEnd) const;
    void DrawTriangles3D(Direct3DRenderer& renderer, const TexturedVertex3D* list, std::int32_t count,
                         std::uint32_t color, float x, float y) const;
    void DrawTriangles3DTwoTextures(Direct3DRenderer& renderer, const TexturedVertex3D* list, std::int32_t count,
                                    std::uint32_t color, const TextureTileGrid& second, float x, float y) const;

private:
    // Makes (on a rebuild) or points again every tile as a view of the image's pixels; false,
    // with no tile made, where the device cannot read them in place.
    bool ViewPixels(MemoryImage& image, Direct3DRenderer& renderer, bool rebuild);
    bool SingleTile() const { return mUExtent <= 1.0f && mVExtent <= 1.0f; }
    template <class Vertex, class MakeVertex, class BindTextures>
    void DrawTriangleTiles(Direct3DRenderer& renderer, std::int32_t count, std::uint32_t vertexFormat,
                           const char* listCallName, MakeVertex makeVertex, BindTextures bindTextures) const;
};

// A texture surface for a tile: SetTexture(0, null) first, then the surface; null when the
// device refuses it (not recorded as a failure).
std::shared_ptr<Direct3DTexture> CreateTextureSurface(Direct3DRenderer& renderer, std::int32_t width,
                                                      std::int32_t height, std::int32_t format);
// Copies the image area at (x, y) into the texture, repeating the last column and row into
// the texels beside them.
void UploadTextureTile(Direct3DRenderer& renderer, Direct3DTexture* texture, const MemoryImage& image, std::int32_t x,
                       std::int32_t y, std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t format);

// Texel conversions between image pixels (0xAARRGGBB) and texture texels.
std::uint16_t PixelToA4R4G4B4(std::uint32_t pixel);
std::uint16_t PixelToR5G6B5(std::uint32_t pixel);
std::uint32_t A4R4G4B4ToPixel(std::uint16_t texel);
std::uint32_t R5G6B5ToPixel(std::uint16_t texel);

} // namespace Orvel
