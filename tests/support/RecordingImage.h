/*
 * Gives tests an Image whose drawing calls can be read back afterwards. A test hands it to the
 * code under check as the drawing target, then compares mCalls with the expected lines and, for
 * triangles and strips, looks at the copied vertices. The vectors are public and grow in call
 * order, so lines and vertex copies can be matched by counting the calls of the matching kind.
 */
#pragma once

#include "engine/graphics/Image.h"

#include <string>
#include <vector>

namespace Orvel::Test {

// An image that draws nothing and writes one line per drawing call it receives, so tests
// can check what a caller passed: "FillRect (0,0,4,4) ff000000 0".
class RecordingImage : public Image {
public:
    // Sets the size in the body because both fields are inherited and cannot stand in this class's
    // initializer list. No pixels are set up here.
    RecordingImage(std::int32_t width, std::int32_t height) {
        mWidth = width;
        mHeight = height;
    }

    // None of the recording methods clears this, so a test that checks a second step alone must
    // clear it first or remember its size.
    std::vector<std::string> mCalls;
    // The vertices of the last textured triangle call and of the last 3D strip call.
    std::vector<RasterVertex> mLastTriangles;
    // The vertices of every textured triangle call, in call order.
    std::vector<std::vector<RasterVertex>> mTriangleCalls;
    // Set by DrawTriangles3D alone; the wrapped and two-texture calls add to mStrips without
    // touching it.
    std::vector<TexturedVertex3D> mLastStrip;
    // Every strip of the 3D strip calls (plain, wrapped, two textures), in call order.
    std::vector<std::vector<TexturedVertex3D>> mStrips;

    // Returns false each time, so a caller that acts on the result takes its false branch, and any
    // drawing it then does here is logged after this line.
    bool FillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color, std::int32_t drawMode,
                     std::int32_t offsetX, std::int32_t offsetY) override;
    void FillRect(const Rect& rect, const Color& color, std::int32_t drawMode) override;
    void DrawRectOutline(const Rect& rect, const Color& color, std::int32_t drawMode) override;
    void EraseRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) override;
    void DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                             std::int32_t drawMode) override;
    void FillSpans(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode) override;
    void DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                   std::int32_t drawMode) override;
    void DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode) override;
    void DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode, double angle, float centerX, float centerY) override;
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& color, std::int32_t drawMode, bool fast) override;
    void DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                              const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth) override;
    // Needs three readable vertices for each triangle, because they are copied during the call.
    void DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                               const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                               float offsetY, bool smooth) override;
    void DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                           std::int32_t drawMode) override;
    void DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                    const Color& color, std::int32_t drawMode, bool fast) override;
    // Needs triangleCount + 2 readable vertices, as do the two strip calls below.
    void DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount, const Rect& clip,
                         const Color& color, std::int32_t drawMode, float offsetX, float offsetY, bool smooth) override;
    void DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                float offsetY, bool smooth) override;
    void DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                    const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                    float offsetX, float offsetY, bool smooth) override;
    // The pointers are neither read nor kept, so null is fine for each of them.
    void Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view) override;
    void Restore3DTransforms() override;
    void FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) override;

    // The text form of a rectangle and a colour as the call lines show them.
    static std::string Text(const Rect& rect);
    // Public and static, so a test can build an expected line from a Color without knowing its hex
    // form.
    static std::string Text(const Color& color);
};

} // namespace Orvel::Test
