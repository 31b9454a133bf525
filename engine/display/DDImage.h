#pragma once

#include "engine/graphics/Direct3DRenderer.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/ddraw/DirectDrawTypes.h"

#include <cstdint>
#include <memory>

namespace Orvel {

namespace Platform {
class DirectDrawSurface;
}

class DDInterface;

// The display's image: a memory image that may also keep its picture in a
// DirectDraw surface. Each draw takes one of three roads: Direct3D while the
// image is the display's draw surface in 3D mode; the surface road, where
// software routines write straight into the locked surface (which then holds
// the only picture, the software copies dropped); and the memory road of
// MemoryImage, which reads the surface back first and drops the surface after
// changing the pixels.
//
// The Direct3D road's calls live in DDImageDirect3D.cpp, kept by the Direct3D
// renderer.
class DDImage : public MemoryImage, public HardwarePathImage {
public:
    explicit DDImage(DDInterface& display);
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;
    ~DDImage() override;

    DDInterface& GetDisplay() const { return mDisplay; }
    const std::shared_ptr<Platform::DirectDrawSurface>& GetSurface() const { return mSurface; }
    std::int32_t GetLockCount() const { return mLockCount; }
    // The description the first lock filled (memory, pitch, layout); valid while
    // locked.
    const Platform::SurfaceDesc& GetSurfaceDesc() const { return mSurfaceDesc; }

    // Road test: the display is in 3D mode and this image's surface is its draw
    // surface.
    bool UsesHardwarePath() const override;
    Direct3DRenderer* GetHardwarePath() override;

    // Surface management.
    Platform::DirectDrawSurface* GetOrCreateSurface();
    // Makes the surface from the pixels; false for an image with translucent
    // pixels, or when the surface cannot be made or locked.
    bool CreateSurfaceFromPixels();
    // Reads the picture back first when nothing else holds it.
    void DropSurface();
    // Frees the pixels, palette and display-format tables: the surface holds the
    // picture.
    void DropSoftwareCopies();
    // Counted lock: the first acquire locks, the last release unlocks. False on
    // the Direct3D road, and when no surface can be made or locked.
    [[nodiscard]] bool AcquireSurfaceLock();
    bool ReleaseSurfaceLock();
    void AdoptSurface(std::shared_ptr<Platform::DirectDrawSurface> surface);
    void SetNoSoftwareDrawing(bool on) { mNoSoftwareDrawing = on; }
    bool IsNoSoftwareDrawing() const { return mNoSoftwareDrawing; }
    // The memory a surface made for this image is asked for in, without touching it.
    void SetVideoMemoryFlag(bool on) { mVideoMemory = on; }
    void SetSurfaceWanted(bool on) { mSurfaceWanted = on; }
    // Lifts a caller's outstanding lock around DirectDraw's own use of the
    // surface (a blit, text drawing) and takes it again afterwards, leaving the
    // count as it was.
    void SuspendLock();
    bool ResumeLock();

    virtual void SetUseVideoMemory(bool on);
    virtual void SetColorKeyFromFirstPixel();

    // Surface routines: draw straight into the locked surface; nothing for a
    // layout no routine handles. They neither clip nor drop the software copies
    // (the routing does).
    virtual void SurfaceFillRect(const Rect& rect, const Color& color);
    virtual void SurfaceFillRectAdditive(const Rect& rect, const Color& color);
    virtual void SurfaceDrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                  const Color& color);
    virtual void SurfaceDrawImageAdditive(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                          const Color& color);
    virtual void SurfaceDrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                          const Color& color);
    virtual void SurfaceDrawImageMirroredAdditive(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                                  const Color& color);
    virtual void SurfaceDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void SurfaceDrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    virtual void SurfaceDrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color);
    // There is no additive antialiased line: draws nothing.
    virtual void SurfaceDrawLineAntialiasedAdditive(double x1, double y1, double x2, double y2, const Color& color);

    // MemoryImage overrides.
    void ReleaseSoftwarePixels() override;
    void DropAllDerivedData() override;
    void ReapplyStorageModes() override;
    void MarkPixelsChanged() override;
    void UpdateAlphaFlags() override;
    void DropDisplayFormatTables() override;
    void InitEmpty(std::int32_t width, std::int32_t height) override;
    // Null with the no-software-drawing flag or when the surface cannot be read.
    std::uint32_t* GetPixels() override;
    bool ConvertToPalette() override;

    // Image overrides: the routing.
    bool FillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color, std::int32_t drawMode,
                     std::int32_t offsetX, std::int32_t offsetY) override;
    void FillRect(const Rect& rect, const Color& color, std::int32_t drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) override;
    void DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                             std::int32_t drawMode) override;
    void FillSpansThroughMask(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode,
                              const std::uint8_t* mask, std::int32_t maskX, std::int32_t maskY,
                              std::int32_t maskPitch) override;
    void DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                   std::int32_t drawMode) override;
    void DrawImagePieces(Image* source, std::span<const ImagePiece> pieces, const Color& color,
                         std::int32_t drawMode) override;
    void DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode) override;
    void DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode, double angle, float centerX, float centerY) override;
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& color, std::int32_t drawMode, bool fast) override;
    void DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                              const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth) override;
    void DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                               const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                               float offsetY, bool smooth) override;
    void DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                           std::int32_t drawMode) override;
    void DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                    const Color& color, std::int32_t drawMode, bool fast) override;

    // Direct3D-only operations (DDImageDirect3D.cpp): nothing off the Direct3D
    // road.
    void DrawImageWithSecondTexture(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                    const Color& color, std::int32_t drawMode, Image* second, float leftU, float topV,
                                    float rightU, float bottomV, bool smooth) override;
    void FillRectWithTexture(Image* image, float x, float y, float width, float height, const Color& color,
                             std::int32_t drawMode, bool smooth, float leftU, float topV, float rightU,
                             float bottomV) override;
    void DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount, const Rect& clip,
                         const Color& color, std::int32_t drawMode, float offsetX, float offsetY, bool smooth) override;
    void DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                float offsetY, bool smooth) override;
    void DrawTriangles3DDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                               const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                               float offsetY, bool smooth) override;
    void Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view) override;
    void Restore3DTransforms() override;
    void FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) override;
    void DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                    const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                    float offsetX, float offsetY, bool smooth) override;
    void DrawTriangles3DTwoTexturesDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                                          const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                          float offsetX, float offsetY, bool smooth) override;

    // Set when an image with transparent pixels may still be drawn on its
    // surface, whose colour key stands for them. Nothing sets it yet.
    bool mFirstPixelColorKey = false;

private:
    // Whether a draw onto this image may run on its surface: no translucent pixels, no
    // transparent ones unless keyed, and 2D mode (or a cursor area).
    bool SurfaceRoadAllowed();
    // Translucent pixels, or transparent ones without a colour key: the surface would
    // lose them.
    bool HasTransparency();
    // The surface exists and is not lost, so it holds the picture after surface drawing.
    bool SurfaceHoldsPicture() const;
    // Drops the software copies only when the surface holds the picture.
    void DropSoftwareCopiesIfSurface();
    // Lets go of the surface, unlocking it first when this image holds a lock.
    void ReleaseSurface();
    bool TransformStackEmpty();
    // The nearest-pixel stretch of the clipped rectangles onto the locked surface.
    void StretchNearest(Image* source, const Rect& dest, const DoubleRect& sourceRect, const Color& color,
                        std::int32_t drawMode, bool mirrored);
    void RouteLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode,
                   bool antialiased);
    // A DirectDraw blit of the source's surface; false when the lock could not be taken
    // again afterwards.
    bool BlitSurfaceOnto(DDImage& source, const Platform::SurfaceRect& to, const Platform::SurfaceRect& from);
    // The surface-road tail of a software renderer fed with the locked surface memory.
    template <class Render>
    void RenderOntoSurface(Render&& render);

    // Direct3D road of the operations that have other roads too
    // (DDImageDirect3D.cpp).
    bool D3DFillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color, std::int32_t drawMode,
                        std::int32_t offsetX, std::int32_t offsetY);
    void D3DFillRect(const Rect& rect, const Color& color, std::int32_t drawMode);
    void D3DDrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode);
    void D3DDrawImage(Image* source, float x, float y, const Rect& sourceRect, const Color& color,
                      std::int32_t drawMode);
    void D3DDrawImageClipped(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                             const Color& color, std::int32_t drawMode);
    void D3DDrawImageRotated(Image* source, float x, float y, const Rect& clip, const Color& color,
                             std::int32_t drawMode, double angle, float centerX, float centerY, const Rect& sourceRect);
    void D3DDrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                               const Color& color, std::int32_t drawMode, bool fast, bool mirror);
    void D3DDrawImageTransformed(Image* source, const Rect* clip, const Color& color, std::int32_t drawMode,
                                 const Rect& sourceRect, const Matrix3x3& matrix, bool smooth, float x, float y,
                                 bool centered);
    void D3DDrawTexturedTriangles(const RasterVertex* vertices, std::int32_t triangleCount, const Rect& clip,
                                  const Color& color, std::int32_t drawMode, Image* source, float offsetX,
                                  float offsetY, bool smooth);
    void D3DDrawImageMirrored(Image* source, float x, float y, const Rect& sourceRect, const Color& color,
                              std::int32_t drawMode);

    DDInterface& mDisplay;
    std::shared_ptr<Platform::DirectDrawSurface> mSurface;
    bool mAdopted = false;
    bool mNoSoftwareDrawing = false;
    bool mVideoMemory = false;
    bool mSurfaceWanted = false;
    std::int32_t mLockCount = 0;
    Platform::SurfaceDesc mSurfaceDesc;
};

} // namespace Orvel
