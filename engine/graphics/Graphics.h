#pragma once

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/GraphicsState.h"
#include "engine/graphics/ImagePiece.h"
#include "engine/graphics/RasterVertex.h"
#include "engine/graphics/TexturedVertex3D.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Matrix4x4;

namespace Orvel {

class LazyTransform;
class Matrix3x3;

// The object all drawing passes through. Every operation translates its coordinates,
// clips (or hands the clip rectangle on), chooses the colour and calls one operation of
// the destination image; it never touches pixels itself.
//
// Whole-pixel placement: an integer coordinate lands at trunc(coordinate + translation),
// truncating toward zero; transform-driven draws add 0.5 before truncating.
class Graphics : public GraphicsState {
public:
    std::vector<GraphicsState> mStateStack;

    // A null image draws into gDummyImage.
    explicit Graphics(Image* image = nullptr);
    // Copies the state; the copy's stack starts empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    std::unique_ptr<Graphics> CreateCopy() const;
    void PushState();
    // Nothing on an empty stack.
    void PopState();

    Font* GetFont() const { return mFont; }
    void SetFont(Font* font) { mFont = font; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetColorARGB(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void SetDrawMode(std::int32_t mode) { mDrawMode = mode; }
    std::int32_t GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool fast) { mFastStretch = fast; }
    void SetLinearBlend(bool linear) { mLinearBlend = linear; }
    // The clip back to the whole destination, or to the limit when one is set.
    void ClearClipRect();
    // A part of the destination (its own pixels, not translated) no draw of this Graphics or of
    // its copies leaves, also after ClearClipRect: a redraw of only what changed.
    void LimitClip(const Rect& area);
    // The clip only shrinks.
    void SetClipRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void Translate(std::int32_t dx, std::int32_t dy);

    void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // The outline of (width + 1) x (height + 1) pixels.
    void DrawRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    void DrawImage(Image* image, std::int32_t x, std::int32_t y);
    // Nothing when the source leaves the image on any side.
    void DrawImageRegion(Image* image, std::int32_t x, std::int32_t y, const Rect& source);
    // DrawImageRegion of every piece (the glyphs of a string), in one call to the destination.
    void DrawImagePieces(Image* image, std::span<const ImagePiece> pieces);
    void DrawImageMirror(Image* image, std::int32_t x, std::int32_t y, bool mirror);
    void DrawImageMirrorRegion(Image* image, std::int32_t x, std::int32_t y, const Rect& source, bool mirror);

    void DrawImageStretched(Image* image, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void DrawImageStretchedRegion(Image* image, const Rect& dest, const Rect& source);
    void DrawImageMirrorStretched(Image* image, const Rect& dest, const Rect& source, bool mirror);

    void DrawImageF(Image* image, float x, float y);
    void DrawImageRegionF(Image* image, float x, float y, const Rect& source);
    // The centre is relative to the source; a null source means the whole image.
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const Rect* source = nullptr);
    void DrawImageRotated(Image* image, std::int32_t x, std::int32_t y, double angle, std::int32_t centerX,
                          std::int32_t centerY, const Rect* source = nullptr);
    // The matrix maps the source rectangle centred on the origin.
    void DrawImageMatrix(Image* image, const Matrix3x3& matrix, float x, float y);
    void DrawImageMatrixRegion(Image* image, const Matrix3x3& matrix, const Rect& source, float x, float y);
    void DrawTrianglesTex(Image* image, const RasterVertex* vertices, std::int32_t triangleCount);

    // The image or source is centred on (x, y).
    void DrawImageTransform(Image* image, const LazyTransform& transform, float x, float y);
    void DrawImageTransformF(Image* image, const LazyTransform& transform, float x, float y);
    void DrawImageTransformRegion(Image* image, const LazyTransform& transform, const Rect& source, float x, float y);
    void DrawImageTransformRegionF(Image* image, const LazyTransform& transform, const Rect& source, float x, float y);
    void DrawImageTransformCore(Image* image, const LazyTransform& transform, const Rect& source, float x, float y,
                                bool subPixel);

    void DrawImageCel(Image* image, std::int32_t x, std::int32_t y, std::int32_t cel);
    void DrawImageCelRC(Image* image, std::int32_t x, std::int32_t y, std::int32_t column, std::int32_t row);
    void DrawImageCelTransform(Image* image, float x, float y, std::int32_t column, std::int32_t row,
                               const LazyTransform& transform);
    void DrawImageCelRotated(Image* image, float x, float y, std::int32_t column, std::int32_t row, double angle,
                             std::int32_t centerX, std::int32_t centerY);
    void DrawImageCelF(Image* image, float x, float y, std::int32_t column, std::int32_t row, bool mirror);

    // Nine-slice box: corners keep their size, edges and centre are tiled.
    void DrawImageBox(const Rect& dest, Image* image);
    void DrawImageBoxRegion(const Rect& source, const Rect& dest, Image* image);

    // Drawing that only shows on the display image's Direct3D road (GraphicsDirect3D.cpp);
    // on any other destination it draws nothing. The triangle and quad draws pass the
    // translation on to the image instead of adding it.
    void DrawTriangles3D(Image* image, const TexturedVertex3D* strip, std::int32_t triangleCount);
    void DrawTriangles3DWrapped(Image* image, const TexturedVertex3D* strip, std::int32_t triangleCount);
    void DrawTriangles3DTwoTextures(Image* image, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                    Image* second);
    void Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view);
    void Restore3DTransforms();
    void FillRect3D(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // The part of the image from the left edge to the fraction, on the same part of the quad.
    void DrawImageQuadProgress(Image* image, const FloatQuad& quad, float fraction);
    // Column and row count from 1.
    void DrawImageCelQuad(Image* image, const FloatQuad& quad, std::int32_t column, std::int32_t row);
    // The second image's texture window (left, top)-(right, bottom) on the second stage.
    void DrawImageQuadTwoTextures(Image* image, Image* second, const FloatQuad& quad, float left, float top,
                                  float right, float bottom);
    // The texture shifted by (du, dv), wrapping.
    void DrawImageQuadScrolled(Image* image, const FloatQuad& quad, float du, float dv);
    // A convex polygon in the current colour, straight onto the Direct3D device; no clip.
    void FillPolygon(const FloatPoint* points, std::int32_t count);

    // mColor when colourising images, else gWhiteColor.
    const Color& ImageColor() const;

    // Text (GraphicsText.cpp). Colour codes "^RRGGBB^", "^oldclr^" and "^^" are read while
    // mWriteColorCodes is set; justification -1 left, 0 centred, 1 right.
    void DrawString(const std::u16string& text, std::int32_t x, std::int32_t y);
    std::int32_t StringWidth(const std::u16string& text);
    // Draws (or only measures) length characters from offset; a negative length runs to
    // the end. An old colour of -1 means the current one. Returns the width written.
    std::int32_t WriteString(const std::u16string& text, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t justification = -1, bool draw = true, std::int32_t offset = 0,
                             std::int32_t length = -1, std::int32_t oldColor = -1);
    // -1 when the total length leaves nothing to write.
    std::int32_t WriteStringPart(const std::u16string& text, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t justification, bool draw, std::int32_t offset, std::int32_t length,
                                 std::int32_t oldColor, std::int32_t totalLength);
    // Breaks the text into lines of at most the area's width, top-down from its top; a line
    // spacing of -1 is the font's, a negative limit the whole text. Returns the height.
    std::int32_t WriteWordWrapped(const Rect& area, const std::u16string& text, std::int32_t lineSpacing = -1,
                                  std::int32_t justification = -1, std::int32_t* widest = nullptr,
                                  std::int32_t limit = -1, std::int32_t* lineOffset = nullptr);
    std::int32_t DrawStringWordWrapped(const std::u16string& text, std::int32_t x, std::int32_t y,
                                       std::int32_t wrapWidth, std::int32_t lineSpacing = -1,
                                       std::int32_t justification = -1, std::int32_t* widest = nullptr);
    std::int32_t GetWordWrappedHeight(std::int32_t wrapWidth, const std::u16string& text, std::int32_t lineSpacing = -1,
                                      std::int32_t* widest = nullptr);
    // Image fonts only: glyph by glyph through the matrix.
    void DrawStringMatrix(const std::u16string& text, const Matrix3x3& matrix, float x, float y);
    std::int32_t WriteStringMatrix(const std::u16string& text, const Matrix3x3& matrix, float x, float y,
                                   std::int32_t width, std::int32_t justification = -1, bool draw = true,
                                   std::int32_t offset = 0, std::int32_t length = -1, std::int32_t oldColor = -1);
    std::int32_t WriteStringMatrixPart(const std::u16string& text, const Matrix3x3& matrix, float x, float y,
                                       std::int32_t width, std::int32_t justification, bool draw, std::int32_t offset,
                                       std::int32_t length, std::int32_t oldColor, std::int32_t totalLength);
    std::int32_t WriteWordWrappedMatrix(const std::u16string& text, const Matrix3x3& matrix, float x, float y,
                                        std::int32_t wrapWidth, std::int32_t lineSpacing = -1,
                                        std::int32_t justification = -1, std::int32_t* widest = nullptr,
                                        std::int32_t limit = -1, std::int32_t* lineOffset = nullptr);

private:
    std::int32_t PlaceX(std::int32_t x) const { return static_cast<std::int32_t>(static_cast<float>(x) + mTransX); }
    std::int32_t PlaceY(std::int32_t y) const { return static_cast<std::int32_t>(static_cast<float>(y) + mTransY); }
    bool CelInGrid(const Image* image, std::int32_t column, std::int32_t row) const;

    template <typename Position, typename DrawSegment>
    std::int32_t WriteStringCore(const std::u16string& s, Position x, std::int32_t width, std::int32_t justification,
                                 bool draw, std::int32_t offset, std::int32_t length, std::int32_t oldColor,
                                 DrawSegment drawSegment);
    template <typename Position, typename WriteLine, typename LineVisible>
    Position WordWrapCore(const std::u16string& s, std::int32_t areaWidth, std::int32_t& lineSpacing,
                          std::int32_t* widestOut, std::int32_t& limit, std::int32_t* lineOffset, WriteLine writeLine,
                          LineVisible lineVisible);
};

} // namespace Orvel
