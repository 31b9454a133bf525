/*
 * Wraps a target image and turns each drawing override into a closure that owns copies of its
 * rectangles, colours and vertices, so it can run later on another image. A draw goes to the
 * target at once and adds one entry to `calls` and one to `unscaled`, so equal positions in the
 * two lists describe the same draw. Most overrides pass through Forward, which stores the same
 * closure in both; DrawTexturedTriangles and DrawImageMirrored may put a plain DrawImage in the
 * second. Images and masks are kept as bare pointers and must stay alive until the last replay.
 */
#pragma once

// A screen image stand-in for the benchmarks: it keeps every drawing call a frame makes, so the
// frame can be drawn again without the game, and a second list with every axis-aligned sprite
// handed over unscaled (the floor a frame's drawing can reach).

#include "engine/common/Matrix3x3.h"
#include "engine/common/Matrix4x4.h"
#include "engine/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace OrvelBench {

using Orvel::Color;
using Orvel::Image;
using Orvel::ImagePiece;
using Orvel::IntPoint;
using Orvel::Matrix3x3;
using Orvel::RasterVertex;
using Orvel::Rect;
using Orvel::ScanSpan;
using Orvel::TexturedVertex3D;

// A sprite's two triangles as the quad they cover, when it is axis-aligned: its top left corner,
// and the source rectangle its texture coordinates name.
struct SpriteQuad {
    // The corner is in the vertices' own coordinates; DrawTexturedTriangles adds the call's offset
    // afterwards.
    float x = 0.0f;
    float y = 0.0f;
    Rect source;
};

inline std::optional<SpriteQuad> AxisAlignedSprite(const Image& source, std::span<const RasterVertex> v) {
    // Two triangles of three vertices each; the check also makes the reads of v[0] below valid for
    // an empty span.
    if (v.size() != 6)
        return std::nullopt;
    float left = v[0].mX, right = v[0].mX, top = v[0].mY, bottom = v[0].mY;
    float u0 = v[0].mU, u1 = v[0].mU, v0 = v[0].mV, v1 = v[0].mV;
    for (const RasterVertex& p : v) {
        left = std::min(left, p.mX);
        right = std::max(right, p.mX);
        top = std::min(top, p.mY);
        bottom = std::max(bottom, p.mY);
        u0 = std::min(u0, p.mU);
        u1 = std::max(u1, p.mU);
        v0 = std::min(v0, p.mV);
        v1 = std::max(v1, p.mV);
    }
    // Exact float comparison works here because the box edges are copied from these same vertices.
    // A rotated quad has a vertex strictly between two edges and is turned down, as is one whose
    // edges differ by the smallest fraction.
    for (const RasterVertex& p : v)
        if ((p.mX != left && p.mX != right) || (p.mY != top && p.mY != bottom))
            return std::nullopt;
    const float w = static_cast<float>(source.mWidth);
    const float h = static_cast<float>(source.mHeight);
    // Texture coordinates are fractions of the image, so scaling by its size gives texels.
    // Rounding to the nearest absorbs float error: 63.9999 becomes 64, where a plain cast would
    // give 63.
    const auto sx = static_cast<std::int32_t>(std::lround(u0 * w));
    const auto sy = static_cast<std::int32_t>(std::lround(v0 * h));
    // The size is the difference of two rounded edges, not a rounded difference, so cells that
    // share an edge in the sheet neither overlap nor leave a gap.
    return SpriteQuad{left, top,
                      Rect(sx, sy, static_cast<std::int32_t>(std::lround(u1 * w)) - sx,
                           static_cast<std::int32_t>(std::lround(v1 * h)) - sy)};
}

// Stands in front of the screen image: every drawing call reaches the screen and is kept, so
// the frame can be drawn again with no game code in between.
class RecordingScreen : public Image {
public:
    using Call = std::function<void(Image&)>;
    // A display image holding a picture's cel with its rows reversed; null when the picture has
    // no pixels to read.
    using MirrorCel = std::function<Image*(Image& source, const Rect& cel)>;

    // The target is held by reference and must outlive this object. Its size is copied once, so a
    // later resize of the target does not show here. `mirrorCel` must hold a callable, since an
    // empty std::function throws when DrawImageMirrored calls it.
    RecordingScreen(Image& target, MirrorCel mirrorCel) : mTarget(target), mMirrorCel(std::move(mirrorCel)) {
        mWidth = target.mWidth;
        mHeight = target.mHeight;
    }

    // In the order the draws were made; replay by calling each entry with the image to draw on.
    // Nothing in this class empties either list, so they grow until the owner clears them.
    std::vector<Call> calls;
    // The same calls with every axis-aligned sprite drawn unscaled.
    std::vector<Call> unscaled;

    // Does not use Forward because the target's bool result has to be returned, and a Call returns
    // nothing.
    bool FillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color, std::int32_t drawMode,
                     std::int32_t offsetX, std::int32_t offsetY) override {
        // The clip pointer is only good for the length of this call, so the rectangle itself is
        // stored; an empty optional stands for a null clip and becomes null again on replay.
        std::optional<Rect> clipCopy;
        if (clip != nullptr)
            clipCopy = *clip;
        Keep([p = std::vector<IntPoint>(points.begin(), points.end()), clipCopy, color, drawMode, offsetX, offsetY](
                 Image& s) { s.FillPolygon(p, clipCopy ? &*clipCopy : nullptr, color, drawMode, offsetX, offsetY); });
        return mTarget.FillPolygon(points, clip, color, drawMode, offsetX, offsetY);
    }
    void FillRect(const Rect& rect, const Color& color, std::int32_t drawMode) override {
        // Capturing a reference parameter with [=] copies the object it refers to, so the
        // rectangle and colour stay valid after the caller's are gone. The overrides below rely on
        // this too.
        Forward([=](Image& s) { s.FillRect(rect, color, drawMode); });
    }
    void DrawRectOutline(const Rect& rect, const Color& color, std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawRectOutline(rect, color, drawMode); });
    }
    void EraseRect(const Rect& rect) override {
        Forward([=](Image& s) { s.EraseRect(rect); });
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawLine(x1, y1, x2, y2, color, drawMode); });
    }
    void DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                             std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawLineAntialiased(x1, y1, x2, y2, color, drawMode); });
    }
    void FillSpans(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode) override {
        // A span only views the caller's memory, and capturing it would copy the view alone; the
        // vector takes the elements.
        Forward([v = std::vector<ScanSpan>(spans.begin(), spans.end()), color, drawMode](Image& s) {
            s.FillSpans(v, color, drawMode);
        });
    }
    void FillSpansThroughMask(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode,
                              const std::uint8_t* mask, std::int32_t maskX, std::int32_t maskY,
                              std::int32_t maskPitch) override {
        // The spans are copied but the mask is not: its bytes are read again through the pointer
        // on each replay, so they must stay in place and unchanged until then.
        Forward([v = std::vector<ScanSpan>(spans.begin(), spans.end()), color, drawMode, mask, maskX, maskY,
                 maskPitch](Image& s) { s.FillSpansThroughMask(v, color, drawMode, mask, maskX, maskY, maskPitch); });
    }
    void DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                   std::int32_t drawMode) override {
        // Only the pointer to the source is captured. A replay draws whatever the image holds at
        // that time, not what it held when recorded.
        Forward([=](Image& s) { s.DrawImage(source, x, y, sourceRect, color, drawMode); });
    }
    void DrawImagePieces(Image* source, std::span<const ImagePiece> pieces, const Color& color,
                         std::int32_t drawMode) override {
        Forward([source, v = std::vector<ImagePiece>(pieces.begin(), pieces.end()), color, drawMode](Image& s) {
            s.DrawImagePieces(source, v, color, drawMode);
        });
    }
    void DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawImageAtFloat(source, x, y, sourceRect, clip, color, drawMode); });
    }
    void DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode, double angle, float centerX, float centerY) override {
        Forward([=](Image& s) {
            s.DrawImageRotated(source, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY);
        });
    }
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& color, std::int32_t drawMode, bool fast) override {
        // Stretched draws are not reduced to 1:1; the second list gets them exactly as they were
        // made.
        Forward([=](Image& s) { s.DrawImageStretched(source, destRect, sourceRect, clip, color, drawMode, fast); });
    }
    void DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                              const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth) override {
        Forward([=, m = matrix](Image& s) {
            s.DrawImageTransformed(source, x, y, m, clip, color, drawMode, sourceRect, smooth);
        });
    }
    // Stores the triangles as made in `calls`, and in `unscaled` a 1:1 DrawImage when they form an
    // axis-aligned sprite of one colour. A 64-texel-wide cell drawn 128 pixels wide is thus 64
    // wide in the second list.
    void DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                               const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                               float offsetY, bool smooth) override {
        // The vertices form a list, three to a triangle, so 2 triangles give the 6 that
        // AxisAlignedSprite asks for.
        std::vector<RasterVertex> v(vertices, vertices + 3 * triangleCount);
        // DrawImage takes one colour for the whole sprite, so vertices of differing colours cannot
        // be turned into it. With no triangles the test never runs and v[0] is not read.
        const bool oneColour =
            std::all_of(v.begin(), v.end(), [&v](const RasterVertex& p) { return p.mColor == v[0].mColor; });
        // A null source has no size to convert texture coordinates with, so such a draw keeps its
        // original form.
        const std::optional<SpriteQuad> quad =
            source != nullptr && oneColour ? AxisAlignedSprite(*source, v) : std::nullopt;
        // The closure holds its own copy of `v`, which leaves the local one usable for the tint
        // below.
        Call call = [=](Image& s) {
            s.DrawTexturedTriangles(source, v.data(), triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
        };
        // Forward's steps are written out here because the two lists may receive different
        // entries.
        call(mTarget);
        // Pushed as a copy, since the fallback below moves `call` away.
        calls.push_back(call);
        if (!quad) {
            unscaled.push_back(std::move(call));
            return;
        }
        // The same sprite's texel rows handed over 1:1 at its corner, in its colour and blend.
        const std::uint32_t c = v[0].mColor;
        // The packed colour has alpha in its top byte, then red, green and blue: 0x80FF4000 gives
        // 255, 64, 0 and 128. The masks keep one byte each; alpha needs none, as the shift on an
        // unsigned value fills with zeros.
        const Color tint(static_cast<std::int32_t>((c >> 16) & 0xFF), static_cast<std::int32_t>((c >> 8) & 0xFF),
                         static_cast<std::int32_t>(c & 0xFF), static_cast<std::int32_t>(c >> 24));
        // The offset is added before rounding, so fractions combine: 10.4 + 0.3 rounds to 11,
        // while rounding the two apart would give 10.
        const auto x = static_cast<std::int32_t>(std::lround(quad->x + offsetX));
        const auto y = static_cast<std::int32_t>(std::lround(quad->y + offsetY));
        const Rect from = quad->source;
        unscaled.push_back([=](Image& s) { s.DrawImage(source, x, y, from, tint, drawMode); });
    }
    // Like DrawTexturedTriangles, runs and records the original call, then looks for a cheaper
    // form for `unscaled`.
    void DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                           std::int32_t drawMode) override {
        Call call = [=](Image& s) { s.DrawImageMirrored(source, x, y, sourceRect, color, drawMode); };
        call(mTarget);
        calls.push_back(call);
        // The floor of a mirrored sprite at 1:1: its cel's rows reversed once, then handed over
        // as an upright sprite's, in its colour and blend.
        Image* turned = source != nullptr ? mMirrorCel(*source, sourceRect) : nullptr;
        // Without a source or a turned cel the original call goes into the second list, which
        // keeps both lists in step.
        if (turned == nullptr) {
            unscaled.push_back(std::move(call));
            return;
        }
        // The turned image holds just the cel, so its source rectangle starts at the origin: a 32
        // x 48 cel at (128, 64) is read as Rect(0, 0, 32, 48).
        const Rect whole(0, 0, sourceRect.mWidth, sourceRect.mHeight);
        // The turned image is not owned or freed here; whoever supplies `mirrorCel` must keep it
        // alive for the replays.
        unscaled.push_back([=](Image& s) { s.DrawImage(turned, x, y, whole, color, drawMode); });
    }
    void DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                    const Color& color, std::int32_t drawMode, bool fast) override {
        Forward(
            [=](Image& s) { s.DrawImageStretchedMirrored(source, destRect, sourceRect, clip, color, drawMode, fast); });
    }
    void DrawImageWithSecondTexture(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                    const Color& color, std::int32_t drawMode, Image* second, float leftU, float topV,
                                    float rightU, float bottomV, bool smooth) override {
        // Both `source` and `second` are kept as pointers, so each must survive until the replay.
        Forward([=](Image& s) {
            s.DrawImageWithSecondTexture(source, x, y, sourceRect, color, drawMode, second, leftU, topV, rightU,
                                         bottomV, smooth);
        });
    }
    void FillRectWithTexture(Image* image, float x, float y, float width, float height, const Color& color,
                             std::int32_t drawMode, bool smooth, float leftU, float topV, float rightU,
                             float bottomV) override {
        Forward([=](Image& s) {
            s.FillRectWithTexture(image, x, y, width, height, color, drawMode, smooth, leftU, topV, rightU, bottomV);
        });
    }
    void DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount, const Rect& clip,
                         const Color& color, std::int32_t drawMode, float offsetX, float offsetY,
                         bool smooth) override {
        // In a strip each triangle after the first adds one vertex, so 4 triangles need 4 + 2 = 6
        // vertices. The list variants below copy three per triangle, 12 for the same count.
        Forward([=, v = std::vector<TexturedVertex3D>(strip, strip + triangleCount + 2)](Image& s) {
            s.DrawTriangles3D(source, v.data(), triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
        });
    }
    void DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                float offsetY, bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(strip, strip + triangleCount + 2)](Image& s) {
            s.DrawTriangles3DWrapped(source, v.data(), triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
        });
    }
    void DrawTriangles3DDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                               const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                               float offsetY, bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(list, list + 3 * triangleCount)](Image& s) {
            s.DrawTriangles3DDirect(source, v.data(), triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
        });
    }
    // Recorded among the draws because it changes state that they depend on: a replay must set the
    // transforms at the same point in the order.
    void Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view) override {
        const auto copy = [](const ::Matrix4x4* m) {
            return m != nullptr ? std::optional<::Matrix4x4>(*m) : std::nullopt;
        };
        // Each matrix is copied into the closure, and a null argument stays null on replay.
        Forward([w = copy(world), p = copy(projection), v = copy(view)](Image& s) {
            s.Set3DTransforms(w ? &*w : nullptr, p ? &*p : nullptr, v ? &*v : nullptr);
        });
    }
    void Restore3DTransforms() override {
        Forward([](Image& s) { s.Restore3DTransforms(); });
    }
    void FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) override {
        Forward([=](Image& s) { s.FillRect3D(rect, color, drawMode); });
    }
    void DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                    const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                    float offsetX, float offsetY, bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(strip, strip + triangleCount + 2)](Image& s) {
            s.DrawTriangles3DTwoTextures(source, v.data(), triangleCount, clip, color, drawMode, second, offsetX,
                                         offsetY, smooth);
        });
    }
    void DrawTriangles3DTwoTexturesDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                                          const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                          float offsetX, float offsetY, bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(list, list + 3 * triangleCount)](Image& s) {
            s.DrawTriangles3DTwoTexturesDirect(source, v.data(), triangleCount, clip, color, drawMode, second, offsetX,
                                               offsetY, smooth);
        });
    }
    // A query, so it is not recorded. Answering for the target lets code that picks its drawing by
    // this make the same calls as it would on the target itself.
    bool UsesHardwarePath() const override { return mTarget.UsesHardwarePath(); }

private:
    // Records without drawing. The first push copies the closure and the second moves it, so the
    // order of these lines matters.
    void Keep(Call call) {
        unscaled.push_back(call);
        calls.push_back(std::move(call));
    }
    // Draws first and records second, because `call` is empty or unspecified once moved.
    void Forward(Call call) {
        call(mTarget);
        Keep(std::move(call));
    }

    Image& mTarget;
    MirrorCel mMirrorCel;
};

} // namespace OrvelBench
