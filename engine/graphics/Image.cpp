/*
 * Supplies the base behaviour of a picture: its size and cel grid are real, while its drawing
 * operations leave no pixels. Most operations are empty, but the outline, the spans and the image
 * pieces are broken down into calls of the virtual FillRect or DrawImage. A derived image that
 * overrides those two therefore gets the composite operations working as well, and may still
 * replace them with faster ones. Copying carries over the size, the grid and the animation, not
 * any pixels.
 */
#include "engine/graphics/Image.h"

namespace Orvel {

Image gDummyImage;

// The animation is owned through a unique_ptr, so the copy gets one of its own. The name and the
// drawn flag start at their defaults.
Image::Image(const Image& other)
    : mWidth(other.mWidth), mHeight(other.mHeight), mCelRows(other.mCelRows), mCelColumns(other.mCelColumns),
      mCelAnimation(other.mCelAnimation ? std::make_unique<CelAnimation>(*other.mCelAnimation) : nullptr) {}

Image::~Image() = default;

Rect Image::GetCelRect(std::int32_t column, std::int32_t row) const {
    // Integer division drops the remainder: an image 100 wide with 3 columns has cels of 33,
    // column 2 starts at 66, and the last pixel column belongs to no cel.
    const std::int32_t celWidth = GetCelWidth();
    const std::int32_t celHeight = GetCelHeight();
    return Rect(column * celWidth, row * celHeight, celWidth, celHeight);
}

void Image::CopyAttributes(const Image& other) {
    mCelRows = other.mCelRows;
    mCelColumns = other.mCelColumns;
    // An other image without an animation clears the one held here. The copy is built before the
    // old animation is released, so passing the image itself works too.
    mCelAnimation = other.mCelAnimation ? std::make_unique<CelAnimation>(*other.mCelAnimation) : nullptr;
}

bool Image::FillPolygon(std::span<const IntPoint>, const Rect*, const Color&, std::int32_t, std::int32_t,
                        std::int32_t) {
    // False tells the caller that nothing was filled; an override that does fill has to return
    // true.
    return false;
}

void Image::FillRect(const Rect&, const Color&, std::int32_t) {}

void Image::DrawRectOutline(const Rect& rect, const Color& color, std::int32_t drawMode) {
    // The two rows include the corners and the side columns start one pixel lower, so with a width
    // and height of at least 1 no pixel is filled twice, which would show when blending or adding.
    // Rect(10, 20, 4, 3) gives rows of 5 pixels at y 20 and 23, and columns at x 10 and 14
    // covering y 21 and 22.
    FillRect(Rect(rect.mX, rect.mY, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + rect.mHeight, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
    FillRect(Rect(rect.mX + rect.mWidth, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
}

void Image::EraseRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, std::int32_t) {}

void Image::DrawLineAntialiased(double, double, double, double, const Color&, std::int32_t) {}

void Image::FillSpans(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode) {
    for (const ScanSpan& span : spans) {
        // A span is one pixel tall. No clip is passed along, so the spans must already lie inside
        // the image.
        FillRect(Rect(span.mX, span.mY, span.mWidth, 1), color, drawMode);
    }
}

// Does not fall back on FillSpans, which would ignore the mask's coverage.
void Image::FillSpansThroughMask(std::span<const ScanSpan>, const Color&, std::int32_t, const std::uint8_t*,
                                 std::int32_t, std::int32_t, std::int32_t) {}

void Image::DrawImage(Image*, std::int32_t, std::int32_t, const Rect&, const Color&, std::int32_t) {}

void Image::DrawImagePieces(Image* source, const std::span<const ImagePiece> pieces, const Color& color,
                            const std::int32_t drawMode) {
    for (const ImagePiece& piece : pieces)
        DrawImage(source, piece.mX, piece.mY, piece.mSource, color, drawMode);
}

void Image::DrawImageAtFloat(Image*, float, float, const Rect&, const Rect&, const Color&, std::int32_t) {}

void Image::DrawImageRotated(Image*, float, float, const Rect&, const Rect&, const Color&, std::int32_t, double, float,
                             float) {}

void Image::DrawImageStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, std::int32_t, bool) {}

void Image::DrawImageTransformed(Image*, float, float, const Matrix3x3&, const Rect&, const Color&, std::int32_t,
                                 const Rect&, bool) {}

void Image::DrawTexturedTriangles(Image*, const RasterVertex*, std::int32_t, const Rect&, const Color&, std::int32_t,
                                  float, float, bool) {}

void Image::DrawImageMirrored(Image*, std::int32_t, std::int32_t, const Rect&, const Color&, std::int32_t) {}

void Image::DrawImageStretchedMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&, std::int32_t,
                                       bool) {}

void Image::DrawImageWithSecondTexture(Image*, std::int32_t, std::int32_t, const Rect&, const Color&, std::int32_t,
                                       Image*, float, float, float, float, bool) {}

void Image::FillRectWithTexture(Image*, float, float, float, float, const Color&, std::int32_t, bool, float, float,
                                float, float) {}

void Image::DrawTriangles3D(Image*, const TexturedVertex3D*, std::int32_t, const Rect&, const Color&, std::int32_t,
                            float, float, bool) {}

void Image::DrawTriangles3DWrapped(Image*, const TexturedVertex3D*, std::int32_t, const Rect&, const Color&,
                                   std::int32_t, float, float, bool) {}

void Image::DrawTriangles3DDirect(Image*, const TexturedVertex3D*, std::int32_t, const Rect&, const Color&,
                                  std::int32_t, float, float, bool) {}

// Setting and restoring transforms does nothing here, so callers can make both calls on a plain
// image too.
void Image::Set3DTransforms(const ::Matrix4x4*, const ::Matrix4x4*, const ::Matrix4x4*) {}

void Image::Restore3DTransforms() {}

void Image::FillRect3D(const Rect&, const Color&, std::int32_t) {}

void Image::DrawTriangles3DTwoTextures(Image*, const TexturedVertex3D*, std::int32_t, const Rect&, const Color&,
                                       std::int32_t, Image*, float, float, bool) {}

void Image::DrawTriangles3DTwoTexturesDirect(Image*, const TexturedVertex3D*, std::int32_t, const Rect&, const Color&,
                                             std::int32_t, Image*, float, float, bool) {}

} // namespace Orvel
