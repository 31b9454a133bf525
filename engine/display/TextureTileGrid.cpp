/*
 * Draws an image that is split over several textures, one tile at a time. Rectangles are walked
 * left to right and top to bottom with GetTilePiece, which cuts each step to the tile under it and
 * so says how far to move on. Triangles go through DrawTriangleTiles, which takes one callable
 * that builds a vertex and another that binds a tile's textures, so that the 2D, 3D and
 * two-texture draws share the cutting. The methods leave the tiles as they are, but texture
 * bindings and stage states stay set on the device.
 */
#include "engine/display/TextureTileGrid.h"

#include "engine/display/ClipPolygonAgainstBound.h"
#include "engine/display/D3DVertexList.h"
#include "engine/display/DeviceScissor.h"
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
#include <optional>

// Drawing through the grid: pieces, matrices, triangles and second textures, tile by tile.
namespace Orvel {

namespace {

constexpr std::size_t kTriangleBatch = 100;

TLVertex MakeTL(float x, float y, std::uint32_t color, float u, float v) {
    TLVertex vertex;
    vertex.sx = x;
    vertex.sy = y;
    vertex.color = color;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

// Stage 1 is emptied as well, because the two-texture draws return with their second texture still
// bound there.
void BindTile(Direct3DRenderer& renderer, const TextureTile& tile) {
    Direct3DDevice& device = renderer.GetDevice();
    renderer.CheckResult(device.SetTexture(0, tile.texture), "SetTexture gTexture");
    renderer.CheckResult(device.SetTexture(1, nullptr), "SetTexture2 0");
}

// The corners must come as top left, bottom left, top right, bottom right: a strip builds its
// second triangle from the last three, so going around the outline would leave part of the quad
// uncovered.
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

} // namespace

// Steps through the source by the size GetTilePiece hands back. With tiles 256 and 64 wide for a
// 300-pixel image, a source from 100 with width 200 gives a piece of 156 pixels up to 256, then
// one of 44.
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
            // A source that reaches past the grid ends the whole draw here, with the pieces before
            // it already drawn. Going on with a width of 0 would leave sx where it is and loop for
            // ever.
            if (tile == nullptr || pw <= 0 || ph <= 0) {
                return;
            }
            // Direct3D puts the pixel centres for pretransformed vertices at whole coordinates, so
            // moving the quad half a pixel up and left lays texel centres on pixel centres.
            // Without it filtering would mix neighbouring texels.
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
                                 std::uint32_t color, const Rect* clip, const Rect& bounds, float x, float y,
                                 bool centred) const {
    if (source.mWidth <= 0 || source.mHeight <= 0) {
        return;
    }
    // Centred drawing puts local (0, 0) in the middle of the source, so the matrix turns and
    // scales about that point: a source 300 wide runs from -150 to 150. Only the uncentred case
    // takes the half pixel off, and it does so after the matrix, so the shift is not scaled.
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
    // Pieces are cut to the bounds only, as a draw over the whole target cuts them; the clip is
    // kept by the device's scissor, which leaves the pixels inside it as that draw gives them.
    auto outside = [&](const Point& p) {
        return p.x < static_cast<float>(bounds.mX) || p.x >= static_cast<float>(bounds.mX + bounds.mWidth) ||
               p.y < static_cast<float>(bounds.mY) || p.y >= static_cast<float>(bounds.mY + bounds.mHeight);
    };
    // Held in an optional so that it exists only when there is a clip, and declared outside the
    // loops so that it covers all pieces and ends on the early return too.
    std::optional<DeviceScissor> scissor;
    if (clip != nullptr) {
        scissor.emplace(renderer.GetDevice(), *clip, bounds);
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
            // A piece's right edge comes from the same pixel offset as its neighbour's left edge,
            // so both map to the same points and no gap opens between tiles.
            const float lx = static_cast<float>(sx - source.mX) - originX;
            const float ly = static_cast<float>(sy - source.mY) - originY;
            const Point tl = map(lx, ly);
            const Point bl = map(lx, ly + static_cast<float>(ph));
            const Point tr = map(lx + static_cast<float>(pw), ly);
            const Point br = map(lx + static_cast<float>(pw), ly + static_cast<float>(ph));
            BindTile(renderer, *tile);
            // The bounds are a rectangle, so four corners inside mean the whole piece is inside
            // and the plain strip will do. Without a clip no piece is cut, wherever its corners
            // lie.
            if (clip != nullptr && (outside(tl) || outside(bl) || outside(tr) || outside(br))) {
                D3DVertexList<TLVertex> polygon;
                // Here the corners run around the outline, bottom right before top right, unlike
                // in the strip below; strip order would make a polygon that crosses itself.
                polygon.PushBack(MakeTL(tl.x, tl.y, color, uLeft, vTop));
                polygon.PushBack(MakeTL(bl.x, bl.y, color, uLeft, vBottom));
                polygon.PushBack(MakeTL(br.x, br.y, color, uRight, vBottom));
                polygon.PushBack(MakeTL(tr.x, tr.y, color, uRight, vTop));
                CutAndDrawTLPolygon(renderer, bounds, polygon);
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
            // The second test sends the incomplete last batch: 250 triangles go out as 100, 100
            // and 50.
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
        // Columns and rows that the triangle's bounding box touches, end exclusive and held to the
        // grid. For u from 0.3 to 2.1 on three columns, floor and ceil give 0 and 3, so columns 0,
        // 1 and 2 are tried.
        const auto firstColumn = static_cast<std::int32_t>(std::max(0.0f, std::floor(minU)));
        const auto lastColumn = static_cast<std::int32_t>(std::min(static_cast<float>(mColumns), std::ceil(maxU)));
        const auto firstRow = static_cast<std::int32_t>(std::max(0.0f, std::floor(minV)));
        const auto lastRow = static_cast<std::int32_t>(std::min(static_cast<float>(mRows), std::ceil(maxV)));
        for (std::int32_t row = firstRow; row < lastRow; ++row) {
            for (std::int32_t column = firstColumn; column < lastColumn; ++column) {
                const TextureTile& tile = mTiles[static_cast<std::size_t>(row * mColumns + column)];
                D3DVertexList<Vertex> polygon;
                // Each vertex is copied, because the shift and scale belong to this tile and the
                // next one starts from the original triangle again.
                for (Vertex v : triangle) {
                    TexU(v) -= static_cast<float>(column);
                    TexV(v) -= static_cast<float>(row);
                    ShiftSecond(v, static_cast<float>(column), static_cast<float>(row));
                    if (row == mRows - 1) {
                        TexV(v) *= static_cast<float>(first.height) / static_cast<float>(tile.height);
                    }
                    // Edge tiles can differ in size from the first, whose width u still counts in.
                    // In a 300-pixel image with tiles 256 and 64 wide, the right edge is at 300 /
                    // 256 = 1.171875; less column 1 that is 0.171875, and times 256 / 64 it
                    // becomes 0.6875, which is 44 of 64 texels.
                    if (column == mColumns - 1) {
                        TexU(v) *= static_cast<float>(first.width) / static_cast<float>(tile.width);
                    }
                    polygon.PushBack(v);
                }
                ClipPolygonToTexture(polygon);
                // The bounding box can take in tiles the triangle itself misses; the clip leaves
                // fewer than three vertices there, and nothing is bound or drawn.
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

// mU and mV span the whole image from 0 to 1, and the extents turn them into tile units. A vertex
// colour of 0 means none of its own and takes `color`. Positions go in without the half-pixel
// shift of the 3D versions.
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

// Lays the first tile of `second` over the triangles. mU2 and mV2 are not scaled by an extent, so
// they count in that tile and not in the second image; further tiles of `second` are not used.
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
    // Runs before each fan on a grid of several tiles, once on a single tile. Stage 1 takes its
    // colour from its first argument and multiplies alpha, and reads coordinate set 1 while stage
    // 0 reads set 0. These states stay set after the call.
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

// Walks the pieces as DrawPieces does and adds a second coordinate pair that runs on from piece to
// piece, so that the second texture stretches across tile borders instead of starting again in
// each tile.
void TextureTileGrid::DrawPiecesWithSecondTexture(Direct3DRenderer& renderer, float x, float y, const Rect& source,
                                                  std::uint32_t color, const TextureTileGrid& second, float uStart,
                                                  float vStart, float uEnd, float vEnd, std::int32_t stageMode) const {
    if (source.mWidth <= 0 || source.mHeight <= 0 || second.mTiles.empty()) {
        return;
    }
    Direct3DDevice& device = renderer.GetDevice();
    auto secondU = [&](std::int32_t sx) {
        // Over a source from 0, 300 wide, with u from 0 to 1, a piece border at 256 gets 256 / 300
        // = 0.853 from both sides, so the second texture has no seam there.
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
            // 0 selects one colour and multiplies alpha, 2 multiplies the colours, and other
            // values add them. Only mode 0 sets the alpha operation; the others work with whatever
            // stage 1 has.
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

// Covers the rectangle with the first tile alone, repeated by the sampler. The coordinates count
// that tile, so u from 0 to 4 shows it four times across.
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
    // Clamping is put back because the other draws here do not set addressing: with wrapping left
    // on, filtering at a tile's edge would mix in texels from its opposite edge.
    device.SetTextureStageState(0, D3D::kAddressU, D3D::kAddressClamp);
    device.SetTextureStageState(0, D3D::kAddressV, D3D::kAddressClamp);
}

} // namespace Orvel
