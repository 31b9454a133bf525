#pragma once

#include "engine/graphics/CelAnimation.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/ImagePiece.h"
#include "engine/graphics/IntPoint.h"
#include "engine/graphics/RasterVertex.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/ScanSpan.h"
#include "engine/graphics/TexturedVertex3D.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The object layer's 4x4 matrix; images only pass pointers to it through.
class Matrix4x4;

namespace Orvel {

class Matrix3x3;

// The abstract picture: a size, a grid of cels and the drawing operations through which
// every pixel is written. The base draws nothing, so a plain Image swallows all drawing.
//
// Draw mode: 0 normal (alpha blend), 1 additive (saturating add); implementations that
// read the mode draw nothing for other values. Graphics hands positions already
// translated; FillRect, DrawRectOutline, DrawImage, DrawImageMirrored and FillRect3D are
// also clipped by it, the other operations get the clip rectangle as an argument.
class Image {
public:
    bool mDrawnFlag = false; // set whenever this image is drawn as a source
    std::string mName;       // not copied by the copy constructor
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mCelRows = 1;
    std::int32_t mCelColumns = 1;
    std::unique_ptr<CelAnimation> mCelAnimation;

    Image() = default;
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::int32_t GetCelWidth() const { return mWidth / mCelColumns; }
    std::int32_t GetCelHeight() const { return mHeight / mCelRows; }
    // No range check: the caller keeps column and row inside the grid.
    Rect GetCelRect(std::int32_t column, std::int32_t row) const;
    // Cel grid and animation of the other image; size and name stay.
    void CopyAttributes(const Image& other);

    // Only the Direct3D display path fills polygons; the result says whether it did.
    virtual bool FillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color,
                             std::int32_t drawMode, std::int32_t offsetX, std::int32_t offsetY);
    virtual void FillRect(const Rect& rect, const Color& color, std::int32_t drawMode);
    // Outline of (w + 1) x (h + 1) pixels, as four fills.
    virtual void DrawRectOutline(const Rect& rect, const Color& color, std::int32_t drawMode);
    virtual void EraseRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode);
    virtual void DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                                     std::int32_t drawMode);
    // One FillRect per span, in order.
    virtual void FillSpans(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode);
    // The coverage of pixel (x, y) is mask[(x - maskX) + (y - maskY) * maskPitch].
    virtual void FillSpansThroughMask(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode,
                                      const std::uint8_t* mask, std::int32_t maskX, std::int32_t maskY,
                                      std::int32_t maskPitch);
    virtual void DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                           std::int32_t drawMode);
    // DrawImage of each piece in order (each already inside the image and its source).
    virtual void DrawImagePieces(Image* source, std::span<const ImagePiece> pieces, const Color& color,
                                 std::int32_t drawMode);
    virtual void DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                  const Color& color, std::int32_t drawMode);
    // The centre is relative to the source rectangle.
    virtual void DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                  const Color& color, std::int32_t drawMode, double angle, float centerX,
                                  float centerY);
    virtual void DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                    const Color& color, std::int32_t drawMode, bool fast);
    virtual void DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                      const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth);
    // Three vertices per triangle.
    virtual void DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                                       const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                       float offsetY, bool smooth);
    virtual void DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                   const Color& color, std::int32_t drawMode);
    virtual void DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect,
                                            const Rect& clip, const Color& color, std::int32_t drawMode, bool fast);
    virtual void DrawImageWithSecondTexture(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                            const Color& color, std::int32_t drawMode, Image* second, float leftU,
                                            float topV, float rightU, float bottomV, bool smooth);
    // Texture coordinates wrap.
    virtual void FillRectWithTexture(Image* image, float x, float y, float width, float height, const Color& color,
                                     std::int32_t drawMode, bool smooth, float leftU, float topV, float rightU,
                                     float bottomV);
    // A strip: triangleCount + 2 vertices, y negated, origin moved to the screen centre.
    virtual void DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                 const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                 float offsetY, bool smooth);
    // As DrawTriangles3D with the texture repeating in u and v.
    virtual void DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                        const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                        float offsetY, bool smooth);
    // A list of triangleCount triangles in the current 3D transforms, used unchanged.
    virtual void DrawTriangles3DDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                                       const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                       float offsetY, bool smooth);
    virtual void Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view);
    virtual void Restore3DTransforms();
    virtual void FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode);
    virtual void DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                            const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                            float offsetX, float offsetY, bool smooth);
    virtual void DrawTriangles3DTwoTexturesDirect(Image* source, const TexturedVertex3D* list,
                                                  std::int32_t triangleCount, const Rect& clip, const Color& color,
                                                  std::int32_t drawMode, Image* second, float offsetX, float offsetY,
                                                  bool smooth);

    // True for the display image while it draws through Direct3D.
    virtual bool UsesHardwarePath() const { return false; }
};

// The 0 x 0 image that draws nothing: the destination of a graphics object made without
// an image, used for measuring text.
extern Image gDummyImage;

} // namespace Orvel
