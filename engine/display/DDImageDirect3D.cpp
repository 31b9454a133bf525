// The display image's Direct3D road: the draws are handed to the display's renderer,
// which composes them on the draw surface. The routing decides the road; the
// Direct3D-only operations draw nothing off it.
#include "engine/common/Matrix4x4.h"
#include "engine/display/D3DInterface.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/display/DeviceScissor.h"

namespace Orvel {

namespace {

// Flags an image as drawn before it goes to the renderer. Null is accepted and ignored, so callers
// pass optional images without testing them first. Setting the flag again changes nothing, so one
// image may serve as both source and second texture.
void Mark(Image* image) {
    if (image != nullptr) {
        image->mDrawnFlag = true;
    }
}

// Both keep rows of four in order and multiply row vectors from the left.
D3D::Matrix ToDeviceMatrix(const ::Matrix4x4& matrix) {
    // Sixteen floats are copied with no transpose, because the two layouts agree. The flat index
    // is row * 4 + column: row 3, column 1 reads m[13], which under the row-vector convention is
    // the y translation.
    D3D::Matrix out;
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            out.m[row][column] = matrix.m[row * 4 + column];
        }
    }
    return out;
}

} // namespace

// Unlike the other D3D helpers here, this one tests the road itself and reports back. False means
// nothing was handed over, so the caller can still fill the polygon another way; true means only
// that the renderer received the call, not that pixels changed.
bool DDImage::D3DFillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color,
                             std::int32_t drawMode, std::int32_t offsetX, std::int32_t offsetY) {
    D3DInterface* renderer = mDisplay.GetRenderer();
    if (renderer == nullptr || !UsesHardwarePath()) {
        return false;
    }
    renderer->FillPolygon(points, clip, color, drawMode, offsetX, offsetY);
    return true;
}

// Checks only for a renderer, not for the road, so the caller must have chosen the Direct3D road
// already. Without a renderer the fill is silently skipped, and the renderer's own result is
// discarded, so the caller learns of neither.
void DDImage::D3DFillRect(const Rect& rect, const Color& color, std::int32_t drawMode) {
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        (void)renderer->FillRect(rect, color, drawMode);
    }
}

void DDImage::D3DDrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) {
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        (void)renderer->DrawLine(x1, y1, x2, y2, color, drawMode);
    }
}

// Takes float positions, so whole and fractional placements can share it. No clip is passed here;
// a draw that needs one goes through D3DDrawImageClipped.
void DDImage::D3DDrawImage(Image* source, float x, float y, const Rect& sourceRect, const Color& color,
                           std::int32_t drawMode) {
    // Marking comes before the renderer lookup, so the source is flagged even when there is no
    // renderer and nothing gets drawn. The other image helpers on this road keep the same order.
    Mark(source);
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        renderer->DrawImage(source, x, y, sourceRect, color, drawMode, false);
    }
}

void DDImage::D3DDrawImageClipped(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                  const Color& color, std::int32_t drawMode) {
    Mark(source);
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        // The clip travels as an argument of the renderer call; no device scissor is set up,
        // unlike in the triangle draws.
        renderer->DrawImageAtFloat(source, x, y, sourceRect, clip, color, drawMode);
    }
}

void DDImage::D3DDrawImageRotated(Image* source, float x, float y, const Rect& clip, const Color& color,
                                  std::int32_t drawMode, double angle, float centerX, float centerY,
                                  const Rect& sourceRect) {
    Mark(source);
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        // The clip sits early and the source rectangle last, the reverse of DrawImageRotated's
        // order. Both are Rect, so swapping them would compile without complaint and draw the
        // wrong area.
        renderer->DrawImageRotated(source, x, y, clip, color, drawMode, angle, centerX, centerY, sourceRect);
    }
}

// Mirrored and plain stretches share this helper: the mirror flag goes on to the renderer and the
// rectangles are passed unchanged, so callers must not flip them beforehand.
void DDImage::D3DDrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                    const Color& color, std::int32_t drawMode, bool fast, bool mirror) {
    Mark(source);
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        renderer->DrawImageStretched(source, destRect, sourceRect, clip, color, drawMode, fast, mirror);
    }
}

// The clip is a pointer here, so a caller can pass null, where the sibling helpers demand a
// rectangle. It is forwarded untested, as are the matrix, the position and the centered flag.
void DDImage::D3DDrawImageTransformed(Image* source, const Rect* clip, const Color& color, std::int32_t drawMode,
                                      const Rect& sourceRect, const Matrix3x3& matrix, bool smooth, float x, float y,
                                      bool centered) {
    Mark(source);
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        renderer->DrawImageTransformed(source, clip, color, drawMode, sourceRect, matrix, smooth, x, y, centered);
    }
}

void DDImage::D3DDrawTexturedTriangles(const RasterVertex* vertices, std::int32_t triangleCount, const Rect& clip,
                                       const Color& color, std::int32_t drawMode, Image* source, float offsetX,
                                       float offsetY, bool smooth) {
    Mark(source);
    // The scissor below needs the renderer's device, so it can be built only inside this test. It
    // is a named local so that it lives past the draw call; an unnamed temporary would be
    // destroyed before the triangles were submitted.
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        // The triangles reach the device whole: a part redrawn alone keeps them to itself there.
        const DeviceScissor scissor(renderer->GetDevice(), clip, Rect(0, 0, GetWidth(), GetHeight()));
        renderer->DrawTexturedTriangles(vertices, triangleCount, color, drawMode, source, offsetX, offsetY, smooth);
    }
}

void DDImage::D3DDrawImageMirrored(Image* source, float x, float y, const Rect& sourceRect, const Color& color,
                                   std::int32_t drawMode) {
    Mark(source);
    if (D3DInterface* renderer = mDisplay.GetRenderer()) {
        renderer->DrawImageMirrored(source, x, y, sourceRect, color, drawMode, false);
    }
}

void DDImage::DrawImageWithSecondTexture(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                         const Color& color, std::int32_t drawMode, Image* second, float leftU,
                                         float topV, float rightU, float bottomV, bool smooth) {
    // The road test is the only guard before the renderer is dereferenced, so it must stay first.
    // Off the road neither image is marked, unlike in the D3D helpers, which mark regardless.
    if (!UsesHardwarePath()) {
        return;
    }
    Mark(source);
    Mark(second);
    // Integer positions are widened to float for the renderer, so x = 17 arrives as 17.0f. The
    // smooth flag moves ahead of the second texture and its coordinates in this call.
    mDisplay.GetRenderer()->DrawImageWithSecondTexture(source, static_cast<float>(x), static_cast<float>(y), sourceRect,
                                                       color, drawMode, smooth, second, leftU, topV, rightU, bottomV,
                                                       0);
}

void DDImage::FillRectWithTexture(Image* image, float x, float y, float width, float height, const Color& color,
                                  std::int32_t drawMode, bool smooth, float leftU, float topV, float rightU,
                                  float bottomV) {
    if (!UsesHardwarePath()) {
        return;
    }
    Mark(image);
    mDisplay.GetRenderer()->FillRectWithTexture(image, x, y, width, height, color, drawMode, smooth, leftU, topV,
                                                rightU, bottomV);
}

void DDImage::DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                              const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX, float offsetY,
                              bool smooth) {
    if (!UsesHardwarePath()) {
        return;
    }
    // The second rectangle is this whole image: at 800 by 600 it is Rect(0, 0, 800, 600). The
    // scissor stays alive until the method returns, so it spans the draw below.
    const DeviceScissor scissor(mDisplay.GetRenderer()->GetDevice(), clip, Rect(0, 0, GetWidth(), GetHeight()));
    Mark(source);
    mDisplay.GetRenderer()->DrawTriangles3D(strip, triangleCount, color, drawMode, source, offsetX, offsetY, smooth);
}

void DDImage::DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                     const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                     float offsetY, bool smooth) {
    if (!UsesHardwarePath()) {
        return;
    }
    const DeviceScissor scissor(mDisplay.GetRenderer()->GetDevice(), clip, Rect(0, 0, GetWidth(), GetHeight()));
    Mark(source);
    mDisplay.GetRenderer()->DrawTriangles3DWrapped(strip, triangleCount, color, drawMode, source, offsetX, offsetY,
                                                   smooth);
}

// Takes a list where DrawTriangles3D takes a strip. In Direct3D's terms a list spends three
// vertices on each triangle and a strip shares them, so 4 triangles need 12 vertices here but 6
// there. The count is of triangles, and the pointer carries no length to check against.
void DDImage::DrawTriangles3DDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                                    const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                    float offsetY, bool smooth) {
    if (!UsesHardwarePath()) {
        return;
    }
    const DeviceScissor scissor(mDisplay.GetRenderer()->GetDevice(), clip, Rect(0, 0, GetWidth(), GetHeight()));
    Mark(source);
    mDisplay.GetRenderer()->DrawTriangles3DList(list, triangleCount, color, drawMode, source, offsetX, offsetY, smooth);
}

void DDImage::Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view) {
    // All three matrices are required: one null leaves the renderer's transforms untouched rather
    // than setting some of them. The null tests must precede the dereferences below.
    if (world == nullptr || projection == nullptr || view == nullptr || !UsesHardwarePath()) {
        return;
    }
    // The order is world, projection, view, not the world, view, projection often seen with
    // Direct3D; all share one type, so a swap would go unnoticed by the compiler. The renderer is
    // given converted copies, so the caller's matrices need not outlive the call.
    mDisplay.GetRenderer()->Set3DTransforms(ToDeviceMatrix(*world), ToDeviceMatrix(*projection), ToDeviceMatrix(*view));
}

void DDImage::Restore3DTransforms() {
    // The road is tested afresh and no record is kept of an earlier Set3DTransforms, so the call
    // reaches the renderer even if that one was ignored for a null matrix.
    if (UsesHardwarePath()) {
        mDisplay.GetRenderer()->Restore3DTransforms();
    }
}

void DDImage::FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) {
    // No image is marked and no scissor set, since this fill takes neither a source nor a clip.
    if (UsesHardwarePath()) {
        (void)mDisplay.GetRenderer()->FillRect3D(rect, color, drawMode);
    }
}

void DDImage::DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                         const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                         float offsetX, float offsetY, bool smooth) {
    if (!UsesHardwarePath()) {
        return;
    }
    const DeviceScissor scissor(mDisplay.GetRenderer()->GetDevice(), clip, Rect(0, 0, GetWidth(), GetHeight()));
    Mark(source);
    Mark(second);
    // The renderer takes the two images side by side, while this method has the second after the
    // draw mode. Both are Image pointers, so their order decides which texture is which.
    mDisplay.GetRenderer()->DrawTriangles3DTwoTextures(strip, triangleCount, color, drawMode, source, second, offsetX,
                                                       offsetY, smooth);
}

void DDImage::DrawTriangles3DTwoTexturesDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                                               const Rect& clip, const Color& color, std::int32_t drawMode,
                                               Image* second, float offsetX, float offsetY, bool smooth) {
    if (!UsesHardwarePath()) {
        return;
    }
    const DeviceScissor scissor(mDisplay.GetRenderer()->GetDevice(), clip, Rect(0, 0, GetWidth(), GetHeight()));
    Mark(source);
    Mark(second);
    // Goes to the renderer's list variant, so the vertices must be laid out three to a triangle;
    // strip data belongs in DrawTriangles3DTwoTextures.
    mDisplay.GetRenderer()->DrawTriangles3DTwoTexturesList(list, triangleCount, color, drawMode, source, second,
                                                           offsetX, offsetY, smooth);
}

} // namespace Orvel
