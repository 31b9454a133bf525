#pragma once

#include "engine/common/CriticalSectionLock.h"
#include "engine/common/Matrix3x3.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DRenderer.h"
#include "engine/graphics/IntPoint.h"
#include "engine/graphics/RasterVertex.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/TexturedVertex3D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

class Image;
class MemoryImage;
class TextureTileGrid;

namespace Platform {
class SettingsStore;
}

// The text of the last failed Direct3D call of the frame ("call: RESULT_NAME"); the display's
// presentation reads it and clears it when the frame has been presented.
extern std::string gDirectXErrorText;
// The last attempt to open a scene failed at SetRenderTarget.
extern bool gD3DRenderTargetFailed;

// What the renderer takes from the display when it starts.
struct D3DDisplaySource {
    D3D::SurfaceView drawSurface; // the surface each frame is composed on
    std::int32_t drawWidth = 640; // the game's logical size of it
    std::int32_t drawHeight = 480;
    std::int32_t clientWidth = 0; // the window's client area: the viewport
    std::int32_t clientHeight = 0;
    CriticalSectionLock* displayLock = nullptr;  // guards the set of textured images
    Platform::SettingsStore* settings = nullptr; // receives "Test3D\RuntimeError"
    std::function<bool()> minimised;             // while true nothing is drawn
};

// The Direct3D 7 renderer of the display's draw surface: the device, the per-frame scene
// with its fixed states, the blend state of each draw mode, the images' texture grids, and
// the 2D and 3D drawing operations the display image routes to it.
class D3DInterface : public Direct3DRenderer {
public:
    static constexpr std::int64_t kDefaultTextureBudget = std::int64_t{48} << 20;

    using DeviceFactory = std::function<std::unique_ptr<Direct3DDevice>()>;

    // The software device by default.
    D3DInterface();
    explicit D3DInterface(DeviceFactory factory);
    ~D3DInterface() override;

    Direct3DDevice& GetDevice() override { return *mDevice; }
    std::int32_t Width() const { return mWidth; }
    std::int32_t Height() const { return mHeight; }

    // Makes the device on the display's draw surface; false (with the failure recorded)
    // when it cannot be made.
    [[nodiscard]] bool InitFromDisplay(const D3DDisplaySource& source);
    [[nodiscard]] bool CreateDevice();
    void SetViewportFromWindow();
    // Closes the scene, drops every image's textures and the device.
    void ReleaseAll();

    bool EnsureSceneBegun() override;
    // Closes the scene of the frame. The frame's error text stays for the presentation.
    void EndSceneIfBegun();
    bool SceneOpen() const { return mSceneOpen; }
    void SetBlendState(std::int32_t drawMode);
    // "call: RESULT_NAME" into the frame's error text, the settings and the diagnostics; true
    // for a failure.
    bool CheckResult(std::int32_t result, std::string_view callName) override;

    // Textures of images.
    [[nodiscard]] bool EnsureImageTextures(MemoryImage& image);
    void RemoveImageTextures(MemoryImage* image);
    [[nodiscard]] bool ReadPixelsFromTextures(MemoryImage& image, std::uint32_t* pixels);
    std::size_t TexturedImageCount() const { return mTexturedImages.size(); }
    // What every image's textures hold (TextureTileGrid::HeldBytes), added up.
    std::int64_t HeldTextureBytes() const;
    // At the end of each frame, while the textures hold more than the budget, the textures of
    // the image drawn longest ago are let go, as a device's texture manager does; its next draw
    // uploads them again from its pixels. Images drawn in the ending frame, and images whose
    // textures are their only pixels, keep theirs. 0: no budget.
    void SetTextureBudget(std::int64_t bytes) { mTextureBudget = bytes; }
    // Images whose textures the budget let go, since the renderer was made.
    std::int64_t EvictedTextureCount() const { return mEvictedTextures; }
    // The most the textures drawn in one frame held, since the renderer was made: under a
    // budget below it, frames upload again what the frames before let go.
    std::int64_t PeakFrameTextureBytes() const { return mPeakFrameTextureBytes; }

    // 2D drawing.
    void DrawImage(Image* image, float x, float y, const Rect& source, const Color& color, std::int32_t drawMode,
                   bool smooth);
    void DrawImageAtFloat(Image* image, float x, float y, const Rect& source, const Rect& clip, const Color& color,
                          std::int32_t drawMode);
    void DrawImageMirrored(Image* image, float x, float y, const Rect& source, const Color& color,
                           std::int32_t drawMode, bool smooth);
    void DrawImageStretched(Image* image, const Rect& dest, const Rect& source, const Rect& clip, const Color& color,
                            std::int32_t drawMode, bool fast, bool mirrored);
    void DrawImageRotated(Image* image, float x, float y, const Rect& clip, const Color& color, std::int32_t drawMode,
                          double angle, float centerX, float centerY, const Rect& source);
    void DrawImageTransformed(Image* image, const Rect* clip, const Color& color, std::int32_t drawMode,
                              const Rect& source, const Matrix3x3& matrix, bool smooth, float x, float y, bool centred);
    void DrawTexturedTriangles(const RasterVertex* triangles, std::int32_t count, const Color& color,
                               std::int32_t drawMode, Image* image, float x, float y, bool smooth);
    // True when the draw call failed.
    bool DrawLine(double x0, double y0, double x1, double y1, const Color& color, std::int32_t drawMode);
    bool FillRect(const Rect& rect, const Color& color, std::int32_t drawMode);
    void FillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color, std::int32_t drawMode,
                     std::int32_t offsetX, std::int32_t offsetY);
    void DrawImageWithSecondTexture(Image* image, float x, float y, const Rect& source, const Color& color,
                                    std::int32_t drawMode, bool smooth, Image* second, float uStart, float vStart,
                                    float uEnd, float vEnd, std::int32_t stageMode);
    void FillRectWithTexture(Image* image, float x, float y, float width, float height, const Color& color,
                             std::int32_t drawMode, bool smooth, float uStart, float vStart, float uEnd, float vEnd);

    // 3D drawing: centre origin, y up, through the transforms set here.
    void Set3DTransforms(const D3D::Matrix& world, const D3D::Matrix& projection, const D3D::Matrix& view);
    void Restore3DTransforms();
    bool FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode);
    void DrawTriangles3D(const TexturedVertex3D* strip, std::int32_t count, const Color& color, std::int32_t drawMode,
                         Image* image, float x, float y, bool smooth);
    void DrawTriangles3DWrapped(const TexturedVertex3D* strip, std::int32_t count, const Color& color,
                                std::int32_t drawMode, Image* image, float x, float y, bool smooth);
    void DrawTriangles3DList(const TexturedVertex3D* list, std::int32_t count, const Color& color,
                             std::int32_t drawMode, Image* image, float x, float y, bool smooth);
    void DrawTriangles3DListWrapped(const TexturedVertex3D* list, std::int32_t count, const Color& color,
                                    std::int32_t drawMode, Image* image, float x, float y, bool smooth);
    void DrawTriangles3DTwoTextures(const TexturedVertex3D* strip, std::int32_t count, const Color& color,
                                    std::int32_t drawMode, Image* image, Image* second, float x, float y, bool smooth);
    void DrawTriangles3DTwoTexturesList(const TexturedVertex3D* list, std::int32_t count, const Color& color,
                                        std::int32_t drawMode, Image* image, Image* second, float x, float y,
                                        bool smooth);

private:
    // The game's screen on the draw surface: what a draw over the whole screen cuts its pieces to.
    Rect TargetBounds() const;
    // The prologue of a textured draw: the scene, the image's textures, the blend state.
    MemoryImage* BeginTexturedDraw(Image* image, std::int32_t drawMode);
    // The second texture stage back off after a draw with two textures.
    void EndSecondStage();
    // At the end of a frame: its textures' peak, then textures let go, least recently drawn
    // first, until the budget holds.
    void EndFrameTextures();
    // The display lock, when the display has one: the loading thread frees images meanwhile.
    std::unique_lock<CriticalSectionLock> LockTexturedImages();
    template <class Draw>
    void DrawStripBatches(const TexturedVertex3D* strip, std::int32_t count, Draw draw) const;

    DeviceFactory mFactory;
    std::unique_ptr<Direct3DDevice> mDevice;
    D3DDisplaySource mSource;
    std::int32_t mWidth = 640;
    std::int32_t mHeight = 480;
    D3D::Viewport mViewport;
    bool mSceneOpen = false;
    std::set<MemoryImage*> mTexturedImages;
    std::int64_t mTextureBudget = kDefaultTextureBudget;
    std::int64_t mEvictedTextures = 0;
    std::int64_t mPeakFrameTextureBytes = 0;
    std::int64_t mFrame = 1;
    D3D::Matrix mSavedWorld;
    D3D::Matrix mSavedView;
    D3D::Matrix mSavedProjection;
};

} // namespace Orvel
