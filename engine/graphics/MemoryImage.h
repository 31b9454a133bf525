#pragma once

#include "engine/graphics/AddClampTable.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/InkSpan.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Orvel {

class DoubleRect;
class ImageHost;
class NativeDisplay;
class TextureTileGrid;

// The software image: 32-bit pixels (0xAARRGGBB, not premultiplied, rows without
// padding) or a palette form, the tables the display's blitters read, the alpha flags,
// and the reference software renderer. Registered with its host for its whole life.
class MemoryImage : public Image {
public:
    // Written after the last pixel, so readers of a right-hand neighbour stay inside.
    static constexpr std::uint32_t kGuardWord = 0x4BEEFADE;

    std::unique_ptr<std::uint32_t[]> mBits; // width x height words, then the guard word
    std::int32_t mChangeCount = 0;
    TextureTileGrid* mTextureGrid = nullptr; // owned by the display
    // The textures sample mBits in place (then mBits is their only copy and stays with them).
    bool mTexturesReadPixels = false;
    std::uint32_t mTextureFlags = 0;
    std::unique_ptr<std::uint32_t[]> mPalette; // 256 words
    std::unique_ptr<std::uint8_t[]> mPaletteIndices;
    bool mForced = false;
    bool mHasTrans = false; // some pixel has alpha 0
    bool mHasAlpha = false; // some pixel has an alpha from 1 to 254
    bool mVolatile = false;
    bool mReleaseRequested = false;
    bool mPaletteRequested = false;
    std::unique_ptr<std::uint32_t[]> mNativeAlpha; // premultiplied, in the display's format
    std::int32_t mNativeAlphaCount = 0;            // 256 for a palette form, else width x height
    std::unique_ptr<std::uint8_t[]> mRLAlpha;      // runs of equal alpha class
    std::unique_ptr<std::uint8_t[]> mRLAdditive;   // runs of adding or not adding pixels
    // Each word's colour channels times its alpha, (c x a) >> 8, alpha kept: what an additive
    // draw adds, made once, not on every draw.
    std::unique_ptr<std::uint32_t[]> mAdditiveWords;
    bool mPixelsChanged = false;
    ImageHost* mOwnerApp = nullptr;

    MemoryImage();
    explicit MemoryImage(ImageHost* owner);
    // Deep copy; a released source gives the copy 32-bit pixels and stays released.
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    virtual const std::uint32_t* GetNativeAlpha(const NativeDisplay& format);
    virtual const std::uint8_t* GetRLAlpha();
    virtual const std::uint8_t* GetRLAdditive(const NativeDisplay& format);
    // mAdditiveWords, made on first use; null for a palettised image.
    const std::uint32_t* GetAdditiveWords();
    // Appends the ink of each row of the rectangle (inside the image), as the blits read the
    // words: its first and last words that are not fully transparent.
    void MeasureInk(const Rect& rect, std::vector<InkSpan>& out);
    virtual void ReleaseSoftwarePixels();
    virtual void DropSoftwareTables();
    virtual void DropTextures();
    virtual void DropAllDerivedData();
    virtual void ReapplyStorageModes();
    virtual void MarkPixelsChanged();
    virtual void UpdateAlphaFlags();
    virtual void DropDisplayFormatTables();
    virtual void ClearPixels();
    // Nothing when pixels are this image's own buffer.
    virtual void SetPixels(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, bool updateAlphaFlags);
    // As SetPixels, taking the buffer over instead of copying it: width x height words and one
    // spare word after them (for the guard word).
    void AdoptPixels(std::unique_ptr<std::uint32_t[]> pixels, std::int32_t width, std::int32_t height,
                     bool updateAlphaFlags);
    virtual void InitEmpty(std::int32_t width, std::int32_t height);
    // The 32-bit pixels, made from whatever form holds the picture; never null.
    virtual std::uint32_t* GetPixels();
    virtual void ForceAlphaFlags(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    // False with nothing changed when more than 256 colours occur.
    virtual bool ConvertToPalette();

    // Lines and fills. None of them clips: Graphics has clipped the rectangles and spans.
    void FillRect(const Rect& rect, const Color& color, std::int32_t drawMode) override;
    void EraseRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) override;
    void DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                             std::int32_t drawMode) override;
    void FillSpansThroughMask(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode,
                              const std::uint8_t* mask, std::int32_t maskX, std::int32_t maskY,
                              std::int32_t maskPitch) override;
    void PlotLine(double x1, double y1, double x2, double y2, const Color& color);
    void PlotLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    void PlotLineAntialiased(double x1, double y1, double x2, double y2, const Color& color);
    // Horizontal and vertical lines are filled rectangles; false for any other line.
    bool FillAxisAlignedLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode);

    // Blits at whole pixels, and stretched blits. The source must be a memory image.
    void DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                   std::int32_t drawMode) override;
    void DrawImagePieces(Image* source, std::span<const ImagePiece> pieces, const Color& color,
                         std::int32_t drawMode) override;
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& color, std::int32_t drawMode, bool fast) override;
    // Mirrored left to right; the source rectangle and position as DrawImage and
    // DrawImageStretched take them.
    void DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                           std::int32_t drawMode) override;
    void DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                    const Color& color, std::int32_t drawMode, bool fast) override;
    // The clipped destination and the fractional source part it shows; false when either
    // is empty.
    static bool ClipStretchRects(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                                 DoubleRect& clippedSource, Rect& clippedDest);
    // The same for a source mirrored left to right.
    static bool ClipStretchRectsMirrored(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                                         DoubleRect& clippedSource, Rect& clippedDest);
    // mirrored: each piece's source rows are drawn right to left.
    void BlitBlend(MemoryImage& source, std::span<const ImagePiece> pieces, const Color& color, bool mirrored = false);
    void BlitAdd(MemoryImage& source, std::span<const ImagePiece> pieces, const Color& color, bool mirrored = false);
    // The clipped stretch of both draw orders: nearest pixel when fast, filtered otherwise.
    void StretchBlt(MemoryImage& source, const Rect& dest, const DoubleRect& sourceRect, const Color& color,
                    std::int32_t drawMode, bool fast);
    void StretchBltFast(MemoryImage& source, const Rect& dest, const DoubleRect& sourceRect, const Color& color,
                        std::int32_t drawMode);
    void StretchBltSmooth(MemoryImage& source, const Rect& dest, const DoubleRect& sourceRect, const Color& color,
                          std::int32_t drawMode);

    // Rotated, fractional-position, matrix and triangle drawing (MemoryImageTransforms.cpp).
    // They clip against the clip rectangle they are given; the source must be a memory
    // image with pixels, else nothing is drawn.
    void DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode) override;
    void DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode, double angle, float centerX, float centerY) override;
    void DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                              const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth) override;
    void DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                               const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                               float offsetY, bool smooth) override;
    // The left edge of the rotated source rectangle's area within the whole image, where the
    // rotation's sample walk starts under any clip.
    std::optional<double> WholeRotatedLeft(float x, float y, const Rect& sourceRect, double angle, float centerX,
                                           float centerY) const;
    // The destination area of the rotated source rectangle, clipped; false when empty.
    static bool GetRotatedClipRect(float x, float y, const Rect& sourceRect, const Rect& clip, double angle,
                                   DoubleRect& out, float centerX, float centerY);
    // The source rectangle, centred on the origin, through the matrix and moved to
    // (x - 0.5, y - 0.5), as one textured strip into the pixel buffer.
    // `bounds`: the target's whole, to which the triangles are cut; the clip lies inside it.
    static void BltMatrixHelper(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                const Rect& bounds, const Color& color, std::int32_t drawMode, const Rect& sourceRect,
                                void* pixels, std::int32_t pitch, std::int32_t format, bool smooth);
    // Each triangle moved by (dx, dy), with vertex colours when any of its three is not 0.
    static void BltTrianglesHelper(Image* source, const RasterVertex* triangles, std::int32_t count, const Rect& clip,
                                   const Rect& bounds, const Color& color, std::int32_t drawMode, void* pixels,
                                   std::int32_t pitch, std::int32_t format, float dx, float dy, bool smooth);
    // The rasterizer's format code for this image: 0x888 when it is known to be opaque.
    std::int32_t RasterFormat() const;

    const AddClampTable& GetAddClampTable() const;
    // The owner's display format, or the software format without an owner.
    const NativeDisplay& DisplayFormat() const;
    bool IsPalettized() const { return mPaletteIndices != nullptr && mPalette != nullptr; }
    std::int32_t PixelCount() const { return mWidth * mHeight; }
    // Takes the image out of its owner's registry (once). A derived image calls it first in its
    // destructor, so that no all-image pass on another thread reaches it half torn down.
    void LeaveRegistry();
    // The thread that made this image is done filling it: it joins its owner's registry
    // (an image made off the owner's thread waits for this, see ImageHost::RegisterImage).
    void HandOver();

private:
    bool mRegistered = false;

    void InitFields();
    void BuildNativeAlpha(const NativeDisplay& format);
    void BuildRunTable(std::uint8_t* runs, auto classOf) const;
    // Reverses each row of the rectangle in place.
    void ReverseRows(const Rect& rect);
    std::unique_ptr<std::uint32_t[]> AllocatePixels() const;
};

} // namespace Orvel
