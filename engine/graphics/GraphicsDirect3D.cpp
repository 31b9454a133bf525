// The drawing calls that only show on the display image's Direct3D road.
#include "engine/graphics/Graphics.h"

#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DRenderer.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TLVertex.h"

#include <array>
#include <vector>

namespace Orvel {

namespace {

using QuadStrip = std::array<TexturedVertex3D, 4>;

// Strip vertices carry y negated, as the image's DrawTriangles3D expects, so a point at y 30 is
// stored as -30. Code that changes mX or mY afterwards has to negate y itself.
TexturedVertex3D QuadVertex(const FloatPoint& point, float u, float v) {
    TexturedVertex3D vertex;
    vertex.mX = point.x;
    vertex.mY = -point.y;
    vertex.mZ = 1.0f;
    vertex.mU = u;
    vertex.mV = v;
    return vertex;
}

// Gives from at f 0 and to at f 1; f is not clamped, so values outside that range land beyond the
// segment.
FloatPoint Lerp(const FloatPoint& from, const FloatPoint& to, float f) {
    return {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
}

// The quad as a strip of the triangles (3, 0, 2) and (0, 2, 1), each corner with its
// texture position.
QuadStrip QuadCorners(const FloatQuad& quad, float uLeft, float vTop, float uRight, float vBottom) {
    const auto& c = quad.corners;
    // The corners run clockwise on screen from the top left: 0 top left, 1 top right, 2 bottom
    // right, 3 bottom left. In the strip, entries 0 and 1 are therefore the left edge and entries
    // 2 and 3 the right edge, an order the callers below rely on.
    return {QuadVertex(c[3], uLeft, vBottom), QuadVertex(c[0], uLeft, vTop), QuadVertex(c[2], uRight, vBottom),
            QuadVertex(c[1], uRight, vTop)};
}

} // namespace

// The translation travels as an offset beside the strip, so the caller's vertices stay untouched.
// The strip must hold triangleCount + 2 vertices.
void Graphics::DrawTriangles3D(Image* image, const TexturedVertex3D* strip, std::int32_t triangleCount) {
    mDestImage->DrawTriangles3D(image, strip, triangleCount, mClipRect, ImageColor(), mDrawMode, mTransX, mTransY,
                                mLinearBlend);
}

void Graphics::DrawTriangles3DWrapped(Image* image, const TexturedVertex3D* strip, std::int32_t triangleCount) {
    mDestImage->DrawTriangles3DWrapped(image, strip, triangleCount, mClipRect, ImageColor(), mDrawMode, mTransX,
                                       mTransY, mLinearBlend);
}

void Graphics::DrawTriangles3DTwoTextures(Image* image, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                          Image* second) {
    mDestImage->DrawTriangles3DTwoTextures(image, strip, triangleCount, mClipRect, ImageColor(), mDrawMode, second,
                                           mTransX, mTransY, mLinearBlend);
}

void Graphics::Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view) {
    mDestImage->Set3DTransforms(world, projection, view);
}

void Graphics::Restore3DTransforms() {
    mDestImage->Restore3DTransforms();
}

void Graphics::FillRect3D(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (mColor.mAlpha == 0) {
        return;
    }
    // The image's FillRect3D takes no clip argument, so the placed rectangle is cut to the clip
    // here.
    mDestImage->FillRect3D(Rect(PlaceX(x), PlaceY(y), width, height).Intersection(mClipRect), mColor, mDrawMode);
}

// Shows the left part of the image up to fraction without squeezing it: the texture and the quad
// are cut at the same share. With fraction 0.25, u runs from 0 to 0.25 and the right edge moves to
// a quarter of the way along the top and bottom sides.
void Graphics::DrawImageQuadProgress(Image* image, const FloatQuad& quad, float fraction) {
    QuadStrip strip = QuadCorners(quad, 0.0f, 0.0f, fraction, 1.0f);
    const auto& c = quad.corners;
    const FloatPoint bottom = Lerp(c[3], c[2], fraction);
    const FloatPoint top = Lerp(c[0], c[1], fraction);
    // Entries 2 and 3 are the bottom and top of the right edge. Their texture positions already
    // match fraction, so just the positions move, with y negated as in QuadVertex.
    strip[2].mX = bottom.x;
    strip[2].mY = -bottom.y;
    strip[3].mX = top.x;
    strip[3].mY = -top.y;
    DrawTriangles3D(image, strip.data(), 2);
}

void Graphics::DrawImageCelQuad(Image* image, const FloatQuad& quad, std::int32_t column, std::int32_t row) {
    if (image == nullptr) {
        return;
    }
    const float cellWidth = 1.0f / static_cast<float>(image->mCelColumns);
    const float cellHeight = 1.0f / static_cast<float>(image->mCelRows);
    // Column and row name the cell's right and bottom edges, so they count from 1. With 4 columns,
    // column 1 covers u 0 to 0.25 and column 4 covers 0.75 to 1.
    const float uRight = static_cast<float>(column) * cellWidth;
    const float vBottom = static_cast<float>(row) * cellHeight;
    const QuadStrip strip = QuadCorners(quad, uRight - cellWidth, vBottom - cellHeight, uRight, vBottom);
    DrawTriangles3D(image, strip.data(), 2);
}

void Graphics::DrawImageQuadTwoTextures(Image* image, Image* second, const FloatQuad& quad, float left, float top,
                                        float right, float bottom) {
    QuadStrip strip = QuadCorners(quad, 0.0f, 0.0f, 1.0f, 1.0f);
    // Listed in the strip order of QuadCorners (bottom left, top left, bottom right, top right),
    // so that index i means the same corner in both arrays. The first texture covers the whole
    // quad while the second shows this window.
    const std::array<std::array<float, 2>, 4> window{{{left, bottom}, {left, top}, {right, bottom}, {right, top}}};
    for (std::size_t i = 0; i < strip.size(); ++i) {
        strip[i].mU2 = window[i][0];
        strip[i].mV2 = window[i][1];
    }
    DrawTriangles3DTwoTextures(image, strip.data(), 2, second);
}

void Graphics::DrawImageQuadScrolled(Image* image, const FloatQuad& quad, float du, float dv) {
    // The range stays one texture wide but starts at du, dv. With du 0.25, u runs from 0.25 to
    // 1.25, and the part past 1 shows the image's start again, which is why this goes through the
    // wrapped call.
    const QuadStrip strip = QuadCorners(quad, du, dv, du + 1.0f, dv + 1.0f);
    DrawTriangles3DWrapped(image, strip.data(), 2);
}

void Graphics::FillPolygon(const FloatPoint* points, std::int32_t count) {
    // Fewer than three points enclose no area; the test also keeps a negative count from reaching
    // the vector's size below.
    if (points == nullptr || count < 3) {
        return;
    }
    Direct3DRenderer* const d3d = ImageHardwarePath(mDestImage);
    if (d3d == nullptr || !d3d->EnsureSceneBegun()) {
        return;
    }
    Direct3DDevice& device = d3d->GetDevice();
    device.SetRenderState(D3D::kSourceBlend, D3D::kBlendSourceAlpha);
    // Mode 0 blends by alpha; here any other mode adds the source, weighted by its alpha, to what
    // is there.
    device.SetRenderState(D3D::kDestBlend, mDrawMode != 0 ? D3D::kBlendOne : D3D::kBlendInverseSourceAlpha);
    // With no texture bound, the fill takes its colour from the vertices alone.
    d3d->CheckResult(device.SetTexture(0, nullptr), "SetTexture NULL");

    std::vector<TLVertex> vertices(static_cast<std::size_t>(count));
    const std::uint32_t diffuse = mColor.ToInt();
    for (std::int32_t i = 0; i < count; ++i) {
        // These vertices go straight to the device, so the translation is added here, before the
        // top transform of the stack, and y is not negated as it is for the strips.
        FloatPoint p{points[i].x + mTransX, points[i].y + mTransY};
        if (!d3d->mTransformStack.empty()) {
            p = d3d->mTransformStack.back().TransformPoint(p);
        }
        TLVertex& v = vertices[static_cast<std::size_t>(i)];
        v.sx = p.x;
        v.sy = p.y;
        v.color = diffuse;
    }
    // A fan joins each later pair of neighbouring points to the first one, so 5 points give 3
    // triangles. The outline should be convex, or at least wholly visible from its first point.
    d3d->CheckResult(device.DrawPrimitive(D3D::kTriangleFan, D3D::kFormatTLVertex, vertices.data(),
                                          static_cast<std::uint32_t>(count), 0),
                     "DrawPrimitive (FillPoly)");
}

} // namespace Orvel
