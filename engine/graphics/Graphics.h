#pragma once

#include "engine/graphics/GraphicsState.h"
#include "engine/graphics/RasterVertex.h"

#include <memory>
#include <vector>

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
    void SetColorARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
    void SetDrawMode(int32_t mode) { mDrawMode = mode; }
    int32_t GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool fast) { mFastStretch = fast; }
    void SetLinearBlend(bool linear) { mLinearBlend = linear; }
    void ClearClipRect();
    // The clip only shrinks.
    void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void Translate(int32_t dx, int32_t dy);

    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // The outline of (width + 1) x (height + 1) pixels.
    void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height);

    void DrawImage(Image* image, int32_t x, int32_t y);
    // Nothing when the source leaves the image on any side.
    void DrawImageRegion(Image* image, int32_t x, int32_t y, const Rect& source);
    void DrawImageMirror(Image* image, int32_t x, int32_t y, bool mirror);
    void DrawImageMirrorRegion(Image* image, int32_t x, int32_t y, const Rect& source, bool mirror);

    void DrawImageStretched(Image* image, int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawImageStretchedRegion(Image* image, const Rect& dest, const Rect& source);
    void DrawImageMirrorStretched(Image* image, const Rect& dest, const Rect& source, bool mirror);

    void DrawImageF(Image* image, float x, float y);
    void DrawImageRegionF(Image* image, float x, float y, const Rect& source);
    // The centre is relative to the source; a null source means the whole image.
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX,
                           float centerY, const Rect* source = nullptr);
    void DrawImageRotated(Image* image, int32_t x, int32_t y, double angle, int32_t centerX,
                          int32_t centerY, const Rect* source = nullptr);
    // The matrix maps the source rectangle centred on the origin.
    void DrawImageMatrix(Image* image, const Matrix3x3& matrix, float x, float y);
    void DrawImageMatrixRegion(Image* image, const Matrix3x3& matrix, const Rect& source, float x,
                               float y);
    void DrawTrianglesTex(Image* image, const RasterVertex* vertices, int32_t triangleCount);

    // The image or source is centred on (x, y).
    void DrawImageTransform(Image* image, const LazyTransform& transform, float x, float y);
    void DrawImageTransformF(Image* image, const LazyTransform& transform, float x, float y);
    void DrawImageTransformRegion(Image* image, const LazyTransform& transform, const Rect& source,
                                  float x, float y);
    void DrawImageTransformRegionF(Image* image, const LazyTransform& transform,
                                   const Rect& source, float x, float y);
    void DrawImageTransformCore(Image* image, const LazyTransform& transform, const Rect& source,
                                float x, float y, bool subPixel);

    void DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel);
    void DrawImageCelRC(Image* image, int32_t x, int32_t y, int32_t column, int32_t row);
    void DrawImageCelTransform(Image* image, float x, float y, int32_t column, int32_t row,
                               const LazyTransform& transform);
    void DrawImageCelRotated(Image* image, float x, float y, int32_t column, int32_t row,
                             double angle, int32_t centerX, int32_t centerY);
    void DrawImageCelF(Image* image, float x, float y, int32_t column, int32_t row, bool mirror);

    // Nine-slice box: corners keep their size, edges and centre are tiled.
    void DrawImageBox(const Rect& dest, Image* image);
    void DrawImageBoxRegion(const Rect& source, const Rect& dest, Image* image);

    // mColor when colourising images, else gWhiteColor.
    const Color& ImageColor() const;

private:
    int32_t PlaceX(int32_t x) const { return static_cast<int32_t>(static_cast<float>(x) + mTransX); }
    int32_t PlaceY(int32_t y) const { return static_cast<int32_t>(static_cast<float>(y) + mTransY); }
    bool CelInGrid(const Image* image, int32_t column, int32_t row) const;
};

} // namespace Orvel
