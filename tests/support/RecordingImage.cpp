/*
 * Turns each drawing call into one line of text in mCalls instead of drawing, so a test can
 * compare what a caller passed as plain strings. The line starts with the method's name, followed
 * by the arguments it keeps in a fixed order; Name, Text and Format supply the pieces. Calls that
 * take vertices put only the triangle count in the line and copy the vertices into separate
 * vectors, since the caller's array may be gone by the time a test looks. Changing a word or a
 * space here changes the strings that tests compare against.
 */
#include "support/RecordingImage.h"

#include <algorithm>
#include <cstdio>

namespace Orvel::Test {

namespace {

// The buffer holds 255 characters and the terminator; snprintf cuts anything longer. Callers
// therefore join image names with string concatenation and pass mainly numbers and short fixed
// words through here. The arguments go to a C variadic function, so a std::string must be passed
// as c_str() and each type must match its format mark.
std::string Format(const char* format, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// A null image is a legal argument here and shows as "null". An image with an empty mName leaves
// two spaces in a row in the line.
std::string Name(const Image* image) {
    return image == nullptr ? std::string("null") : image->mName;
}

} // namespace

// The last two numbers are the width and height, not the far corner: a 4 by 2 rectangle at 10,20
// reads "(10,20,4,2)".
std::string RecordingImage::Text(const Rect& rect) {
    return Format("(%d,%d,%d,%d)", rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

// Padded with zeros to eight lower-case hex digits, so a ToInt value of 0xff00 reads "0000ff00"
// and the field keeps its width.
std::string RecordingImage::Text(const Color& color) {
    return Format("%08x", color.ToInt());
}

// Keeps the number of points, not their positions, and leaves the clip out, so calls that differ
// only in those give equal lines. The answer is false whatever the input.
bool RecordingImage::FillPolygon(std::span<const IntPoint> points, const Rect*, const Color& color,
                                 std::int32_t drawMode, std::int32_t offsetX, std::int32_t offsetY) {
    mCalls.push_back(
        Format("FillPolygon %zu %s %d %d %d", points.size(), Text(color).c_str(), drawMode, offsetX, offsetY));
    return false;
}

void RecordingImage::FillRect(const Rect& rect, const Color& color, std::int32_t drawMode) {
    mCalls.push_back("FillRect " + Text(rect) + " " + Text(color) + Format(" %d", drawMode));
}

void RecordingImage::DrawRectOutline(const Rect& rect, const Color& color, std::int32_t drawMode) {
    mCalls.push_back("DrawRectOutline " + Text(rect) + " " + Text(color) + Format(" %d", drawMode));
}

void RecordingImage::EraseRect(const Rect& rect) {
    mCalls.push_back("EraseRect " + Text(rect));
}

// %g writes up to six significant digits and drops trailing zeros: 1.0 reads "1", 0.5 reads "0.5"
// and 1234567.0 reads "1.23457e+06". Expected lines must use that form.
void RecordingImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) {
    mCalls.push_back(Format("DrawLine %g,%g %g,%g ", x1, y1, x2, y2) + Text(color) + Format(" %d", drawMode));
}

void RecordingImage::DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                                         std::int32_t drawMode) {
    mCalls.push_back(Format("DrawLineAntialiased %g,%g %g,%g ", x1, y1, x2, y2) + Text(color) +
                     Format(" %d", drawMode));
}

// Shows how many spans came in, not where they lie.
void RecordingImage::FillSpans(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode) {
    mCalls.push_back(Format("FillSpans %zu ", spans.size()) + Text(color) + Format(" %d", drawMode));
}

void RecordingImage::DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                               const Color& color, std::int32_t drawMode) {
    mCalls.push_back("DrawImage " + Name(source) + Format(" %d,%d ", x, y) + Text(sourceRect) + " " + Text(color) +
                     Format(" %d", drawMode));
}

void RecordingImage::DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                      const Color& color, std::int32_t drawMode) {
    mCalls.push_back("DrawImageAtFloat " + Name(source) + Format(" %g,%g ", x, y) + Text(sourceRect) + " clip " +
                     Text(clip) + " " + Text(color) + Format(" %d", drawMode));
}

// The angle is written as it was passed, with no change of unit, and the centre comes last.
void RecordingImage::DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                      const Color& color, std::int32_t drawMode, double angle, float centerX,
                                      float centerY) {
    mCalls.push_back("DrawImageRotated " + Name(source) + Format(" %g,%g ", x, y) + Text(sourceRect) + " clip " +
                     Text(clip) + " " + Text(color) +
                     Format(" %d angle %g centre %g,%g", drawMode, angle, centerX, centerY));
}

// The destination rectangle comes before the source rectangle. The last word shows the fast flag:
// "fast" when set, "smooth" when not.
void RecordingImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                        const Color& color, std::int32_t drawMode, bool fast) {
    mCalls.push_back("DrawImageStretched " + Name(source) + " " + Text(destRect) + " " + Text(sourceRect) + " clip " +
                     Text(clip) + " " + Text(color) + Format(" %d %s", drawMode, fast ? "fast" : "smooth"));
}

// The matrix does not reach the line, so two calls with different matrices can look the same. Here
// the last word comes from smooth: "smooth" or "nearest".
void RecordingImage::DrawImageTransformed(Image* source, float x, float y, const Matrix3x3&, const Rect& clip,
                                          const Color& color, std::int32_t drawMode, const Rect& sourceRect,
                                          bool smooth) {
    mCalls.push_back("DrawImageTransformed " + Name(source) + Format(" %g,%g ", x, y) + Text(sourceRect) + " clip " +
                     Text(clip) + " " + Text(color) + Format(" %d %s", drawMode, smooth ? "smooth" : "nearest"));
}

void RecordingImage::DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                                           const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                           float offsetY, bool smooth) {
    // Triangles arrive as a list with three vertices of their own each, so 2 triangles copy 6
    // vertices. A negative count is raised to 0 and copies none, while the line below still shows
    // the count as it was passed.
    mLastTriangles.assign(vertices, vertices + std::max(triangleCount, 0) * 3);
    mTriangleCalls.push_back(mLastTriangles);
    mCalls.push_back("DrawTexturedTriangles " + Name(source) + Format(" %d", triangleCount) + " clip " + Text(clip) +
                     " " + Text(color) +
                     Format(" %d offset %g,%g %s", drawMode, offsetX, offsetY, smooth ? "smooth" : "nearest"));
}

void RecordingImage::DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                       const Color& color, std::int32_t drawMode) {
    mCalls.push_back("DrawImageMirrored " + Name(source) + Format(" %d,%d ", x, y) + Text(sourceRect) + " " +
                     Text(color) + Format(" %d", drawMode));
}

void RecordingImage::DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect,
                                                const Rect& clip, const Color& color, std::int32_t drawMode,
                                                bool fast) {
    mCalls.push_back("DrawImageStretchedMirrored " + Name(source) + " " + Text(destRect) + " " + Text(sourceRect) +
                     " clip " + Text(clip) + " " + Text(color) + Format(" %d %s", drawMode, fast ? "fast" : "smooth"));
}

void RecordingImage::DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                     const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                     float offsetY, bool smooth) {
    // In a strip each triangle after the first adds one vertex, so n triangles need n + 2: 4
    // triangles copy 6 vertices. A count of 0 still copies two, so the strip must hold at least
    // that many.
    mLastStrip.assign(strip, strip + std::max(triangleCount + 2, 0));
    mStrips.push_back(mLastStrip);
    mCalls.push_back("DrawTriangles3D " + Name(source) + Format(" %d", triangleCount) + " clip " + Text(clip) + " " +
                     Text(color) +
                     Format(" %d offset %g,%g %s", drawMode, offsetX, offsetY, smooth ? "smooth" : "nearest"));
}

void RecordingImage::DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                            const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                            float offsetY, bool smooth) {
    // The vertices go to mStrips only; mLastStrip keeps those of the last DrawTriangles3D call.
    mStrips.emplace_back(strip, strip + std::max(triangleCount + 2, 0));
    mCalls.push_back("DrawTriangles3DWrapped " + Name(source) + Format(" %d", triangleCount) + " clip " + Text(clip) +
                     " " + Text(color) +
                     Format(" %d offset %g,%g %s", drawMode, offsetX, offsetY, smooth ? "smooth" : "nearest"));
}

void RecordingImage::DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip,
                                                std::int32_t triangleCount, const Rect& clip, const Color& color,
                                                std::int32_t drawMode, Image* second, float offsetX, float offsetY,
                                                bool smooth) {
    // As with the wrapped form, mLastStrip is left alone. The line names the first texture's
    // image, then the second's.
    mStrips.emplace_back(strip, strip + std::max(triangleCount + 2, 0));
    mCalls.push_back("DrawTriangles3DTwoTextures " + Name(source) + " " + Name(second) + Format(" %d", triangleCount) +
                     " clip " + Text(clip) + " " + Text(color) +
                     Format(" %d offset %g,%g %s", drawMode, offsetX, offsetY, smooth ? "smooth" : "nearest"));
}

// Only the call itself is logged, not the three matrices. Its place among the other lines shows
// which draws came between it and Restore3DTransforms.
void RecordingImage::Set3DTransforms(const ::Matrix4x4*, const ::Matrix4x4*, const ::Matrix4x4*) {
    mCalls.push_back("Set3DTransforms");
}

void RecordingImage::Restore3DTransforms() {
    mCalls.push_back("Restore3DTransforms");
}

void RecordingImage::FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) {
    mCalls.push_back("FillRect3D " + Text(rect) + " " + Text(color) + Format(" %d", drawMode));
}

} // namespace Orvel::Test
