/*
 * Draws images, lines, rectangles, polygons and 3D triangles through a Direct3D-style device.
 * InitFromDisplay keeps the display's data and creates the device; after that the first draw of a
 * frame opens the scene and sets the default states, and the following draws change only what they
 * need. Images carry their textures in a tile grid, and the set of images that have one is shared
 * with other threads under the display lock. EndSceneIfBegun closes the frame, trims textures to
 * the budget and advances the frame number that the trimming relies on.
 */
#include "engine/display/D3DInterface.h"

#include "engine/d3d/SoftwareDirect3DDevice.h"
#include "engine/display/ClipPolygonAgainstBound.h"
#include "engine/display/D3DVertexList.h"
#include "engine/display/DirectXResultName.h"
#include "engine/display/TextureSizeRule.h"
#include "engine/display/TextureTileGrid.h"
#include "engine/display/Vertex3D.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TLVertex.h"
#include "platform/Diagnostics.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace Orvel {

// Text of the latest failed call. It is emptied when a display is initialised and again when an
// open scene is closed.
std::string gDirectXErrorText;
// True after the draw surface was refused as render target while opening a scene; the next
// successful opening resets it.
bool gD3DRenderTargetFailed = false;

namespace {

// Triangles per draw when a strip is split up, so a full batch holds 300 vertices.
constexpr std::int32_t kStripBatch = 100;

TLVertex PlainVertex(float x, float y, std::uint32_t color) {
    TLVertex vertex;
    vertex.sx = x;
    vertex.sy = y;
    vertex.color = color;
    return vertex;
}

// Gives each known format its own bit, so the results can be joined with OR into
// gTextureFormatFlags. An unknown format gives 0 and so adds nothing.
std::int32_t ClassifyFormat(D3D::PixelFormat format) {
    switch (format) {
        case D3D::PixelFormat::A8R8G8B8:
            return 1;
        case D3D::PixelFormat::A4R4G4B4:
            return 2;
        case D3D::PixelFormat::R5G6B5:
            return 4;
        case D3D::PixelFormat::Palette8:
            return 8;
        default:
            return 0;
    }
}

} // namespace

D3DInterface::D3DInterface() : D3DInterface([] { return std::make_unique<SoftwareDirect3DDevice>(); }) {}

// The texture limits are globals, so constructing another instance resets them for all users.
// These 64 by 64 values stand until CreateDevice puts the device's own limits in their place.
D3DInterface::D3DInterface(DeviceFactory factory) : mFactory(std::move(factory)) {
    gMinTextureWidth = 64;
    gMinTextureHeight = 64;
    gMaxTextureWidth = 64;
    gMaxTextureHeight = 64;
    gMaxTextureAspectRatio = 1;
}

D3DInterface::~D3DInterface() {
    ReleaseAll();
}

// Returns true on failure, not on success. Only negative results are failures, so positive status
// codes pass as success. A failure replaces the global error text and is logged, and it also goes
// to the settings when the display supplied a store.
bool D3DInterface::CheckResult(std::int32_t result, std::string_view callName) {
    if (result >= 0) {
        return false;
    }
    const std::string text = std::string(callName) + ": " + DirectXResultName(result);
    gDirectXErrorText = text;
    if (mSource.settings != nullptr) {
        (void)mSource.settings->WriteString("Test3D\\RuntimeError", text);
    }
    Platform::Diagnostics::Log("Direct3D call failed: " + text);
    return true;
}

// The error text is emptied first, so whatever it holds afterwards comes from this attempt. The
// settings and display lock pointers in the kept source are used by later calls, so what they
// point to must outlive this use.
bool D3DInterface::InitFromDisplay(const D3DDisplaySource& source) {
    gDirectXErrorText.clear();
    mSource = source;
    mWidth = source.drawWidth;
    mHeight = source.drawHeight;
    if (source.drawSurface.pixels == nullptr) {
        CheckResult(D3D::kErrInvalidObject, "Query DrawSurface");
        return false;
    }
    return CreateDevice();
}

bool D3DInterface::CreateDevice() {
    // An empty factory and a factory that returns null end in the same error.
    mDevice = mFactory ? mFactory() : nullptr;
    if (mDevice == nullptr) {
        CheckResult(D3D::kErrNoDirectDrawHardware, "QueryInterface IID_IDirect3D7");
        return false;
    }
    if (CheckResult(mDevice->SetRenderTarget(mSource.drawSurface), "CreateDevice IID_IDirect3DHALDevice")) {
        return false;
    }
    const Direct3DCaps& caps = mDevice->GetCaps();
    gMinTextureWidth = caps.minTextureWidth;
    gMinTextureHeight = caps.minTextureHeight;
    gMaxTextureWidth = caps.maxTextureWidth;
    gMaxTextureHeight = caps.maxTextureHeight;
    gMaxTextureAspectRatio = caps.maxTextureAspectRatio;
    // A maximum width of 0 is taken as no usable limits, and all of them fall back to 64 by 64
    // squares. This must come before the clamps below, which would otherwise keep the 0 as the
    // maximum.
    if (gMaxTextureWidth == 0) {
        gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
        gMaxTextureAspectRatio = 1;
    }
    // Limits the range to 1 through 1024. Reported limits of 0 and 2048 become 1 and 1024.
    gMaxTextureWidth = std::min(gMaxTextureWidth, 1024);
    gMaxTextureHeight = std::min(gMaxTextureHeight, 1024);
    gMinTextureWidth = std::max(gMinTextureWidth, 1);
    gMinTextureHeight = std::max(gMinTextureHeight, 1);
    // An aspect ratio of 0 stands for no limit. It is replaced by 65536, far above what sizes up
    // to 1024 can reach.
    if (gMaxTextureAspectRatio == 0) {
        gMaxTextureAspectRatio = 65536;
    }
    // Cleared before the formats are gathered, so bits from an earlier device do not remain.
    gTextureFormatFlags = 0;
    for (const D3D::PixelFormat format : mDevice->EnumTextureFormats()) {
        gTextureFormatFlags |= static_cast<std::uint32_t>(ClassifyFormat(format));
    }
    // Palette textures are dropped when the device's palettes carry no alpha. Flags 1, 4 and 8
    // together make 13, which becomes 5.
    if (!caps.alphaPalette) {
        gTextureFormatFlags &= ~8u;
    }
    SetViewportFromWindow();
    (void)mDevice->Clear(D3D::kClearTarget, 0xFF000000u, 1.0f);
    return true;
}

// Uses the draw surface's size, whereas the viewport below uses the window's client size.
Rect D3DInterface::TargetBounds() const {
    return Rect(0, 0, mWidth, mHeight);
}

// Negative client sizes are raised to 0, because the conversion to unsigned would turn -1 into
// 4294967295. The viewport is remembered even while there is no device to give it to.
void D3DInterface::SetViewportFromWindow() {
    mViewport = {0,
                 0,
                 static_cast<std::uint32_t>(std::max(mSource.clientWidth, 0)),
                 static_cast<std::uint32_t>(std::max(mSource.clientHeight, 0)),
                 -100.0f,
                 100.0f};
    if (mDevice != nullptr) {
        (void)mDevice->SetViewport(mViewport);
    }
}

// The scene is closed first, because that step still needs the device and walks the grids of the
// listed images. The grids are then deleted while the device exists. Setting the pointers to null
// keeps RemoveImageTextures from deleting a grid a second time.
void D3DInterface::ReleaseAll() {
    EndSceneIfBegun();
    for (MemoryImage* image : mTexturedImages) {
        delete image->mTextureGrid;
        image->mTextureGrid = nullptr;
    }
    mTexturedImages.clear();
    mDevice.reset();
}

// Called at the start of each draw; only the first one in a frame does the full work. The window
// test comes first, so draws are dropped while the window is minimised even if the scene is
// already open. On false the caller must draw nothing.
bool D3DInterface::EnsureSceneBegun() {
    if (mSource.minimised && mSource.minimised()) {
        return false;
    }
    if (mSceneOpen) {
        return true;
    }
    if (mDevice == nullptr) {
        return false;
    }
    // The target is set anew for each scene. If that fails, the scene stays closed, so the next
    // draw tries again.
    if (D3D::Failed(mDevice->SetRenderTarget(mSource.drawSurface))) {
        gD3DRenderTargetFailed = true;
        return false;
    }
    gD3DRenderTargetFailed = false;
    Direct3DDevice& d = *mDevice;
    (void)d.BeginScene();
    // These are the defaults the draws depend on: alpha blending on, no lighting, depth or
    // culling. SetBlendState sets its three states anew per draw, but a method that changes
    // others, such as addressing or depth, has to put these values back.
    d.SetRenderState(D3D::kAlphaBlendEnable, 1);
    d.SetRenderState(D3D::kSourceBlend, D3D::kBlendSourceAlpha);
    d.SetRenderState(D3D::kDestBlend, D3D::kBlendInverseSourceAlpha);
    d.SetRenderState(D3D::kLighting, 0);
    d.SetRenderState(D3D::kDitherEnable, 0);
    d.SetRenderState(D3D::kSpecularEnable, 0);
    d.SetRenderState(D3D::kZWriteEnable, 0);
    d.SetRenderState(D3D::kZEnable, 0);
    d.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    d.SetTextureStageState(0, D3D::kColorOp, D3D::kOpModulate);
    d.SetTextureStageState(0, D3D::kColorArg1, D3D::kArgTexture);
    d.SetTextureStageState(0, D3D::kColorArg2, D3D::kArgDiffuse);
    d.SetTextureStageState(0, D3D::kAlphaOp, D3D::kOpModulate);
    d.SetTextureStageState(0, D3D::kAlphaArg1, D3D::kArgTexture);
    d.SetTextureStageState(0, D3D::kAlphaArg2, D3D::kArgDiffuse);
    // Clamping keeps linear filtering from mixing in texels of the opposite edge along a tile's
    // border.
    d.SetTextureStageState(0, D3D::kAddressU, D3D::kAddressClamp);
    d.SetTextureStageState(0, D3D::kAddressV, D3D::kAddressClamp);
    d.SetTextureStageState(0, D3D::kMinFilter, D3D::kFilterLinear);
    d.SetTextureStageState(0, D3D::kMagFilter, D3D::kFilterLinear);
    d.SetTextureStageState(0, D3D::kMipFilter, D3D::kMipFilterPoint);
    // The second stage stays off except during a draw with two textures, which must turn it off
    // again through EndSecondStage.
    d.SetTextureStageState(1, D3D::kColorOp, D3D::kOpDisable);
    d.SetTextureStageState(1, D3D::kAlphaOp, D3D::kOpDisable);
    d.SetTextureStageState(1, D3D::kColorArg1, D3D::kArgTexture);
    d.SetTextureStageState(1, D3D::kColorArg2, D3D::kArgCurrent);
    d.SetTextureStageState(1, D3D::kAddressU, D3D::kAddressWrap);
    d.SetTextureStageState(1, D3D::kAddressV, D3D::kAddressWrap);
    d.SetTextureStageState(1, D3D::kMinFilter, D3D::kFilterLinear);
    d.SetTextureStageState(1, D3D::kMagFilter, D3D::kFilterLinear);
    d.SetTextureStageState(1, D3D::kMipFilter, D3D::kMipFilterPoint);
    mSceneOpen = true;
    return true;
}

// Does nothing when no scene is open, so a frame without draws neither trims textures nor advances
// the frame number.
void D3DInterface::EndSceneIfBegun() {
    if (!mSceneOpen) {
        return;
    }
    if (mDevice != nullptr) {
        (void)mDevice->EndScene();
    }
    mSceneOpen = false;
    // The presentation has read the frame's failures before it closes the scene.
    gDirectXErrorText.clear();
    // Must come before the frame number moves on: trimming recognises this frame's images by
    // comparing their last drawn frame with mFrame.
    EndFrameTextures();
    ++mFrame;
}

// Without a display lock the result owns no mutex and callers run unlocked. The result must be
// kept in a named variable, since a discarded one would unlock at once.
std::unique_lock<CriticalSectionLock> D3DInterface::LockTexturedImages() {
    if (mSource.displayLock == nullptr) {
        return {};
    }
    return std::unique_lock(*mSource.displayLock);
}

// Relies on the rule that an image in mTexturedImages has a grid. Code that deletes a grid
// therefore also takes its image out of the set, or empties the set.
std::int64_t D3DInterface::HeldTextureBytes() const {
    std::int64_t bytes = 0;
    for (const MemoryImage* image : mTexturedImages) {
        bytes += image->mTextureGrid->HeldBytes();
    }
    return bytes;
}

// Adds up the texture bytes held and those drawn this frame, then, when over budget, frees the
// least recently drawn textures until the total fits.
void D3DInterface::EndFrameTextures() {
    // The loading thread may be freeing an image, and its textures with it, meanwhile.
    const std::unique_lock<CriticalSectionLock> guard = LockTexturedImages();
    std::int64_t held = 0;
    std::int64_t drawn = 0;
    for (const MemoryImage* image : mTexturedImages) {
        const std::int64_t bytes = image->mTextureGrid->HeldBytes();
        held += bytes;
        drawn += image->mTextureGrid->mLastDrawnFrame == mFrame ? bytes : 0;
    }
    // The peak covers only textures drawn within one frame, so it shows how much a budget must
    // hold to avoid reloading during that frame.
    mPeakFrameTextureBytes = std::max(mPeakFrameTextureBytes, drawn);
    // A budget of 0 or less means no limit.
    if (mTextureBudget <= 0 || held <= mTextureBudget) {
        return;
    }
    struct Candidate {
        std::int64_t lastDrawn;
        MemoryImage* image;
    };
    // Candidates are gathered in a list of their own because eviction erases from mTexturedImages,
    // which must not happen while that set is being walked.
    std::vector<Candidate> candidates;
    for (MemoryImage* image : mTexturedImages) {
        // Views of the image's pixels hold nothing a release would give back.
        const bool hasPixels = image->mBits != nullptr || image->IsPalettized();
        // An image drawn in this frame is not a candidate, so the total may stay above the budget.
        // The image must also still have its own pixels, from which the textures can be built
        // again at a later draw.
        if (image->mTextureGrid->mLastDrawnFrame < mFrame && hasPixels && image->mTextureGrid->HeldBytes() > 0) {
            candidates.push_back({image->mTextureGrid->mLastDrawnFrame, image});
        }
    }
    // Equal frames go by address, so that a run is repeatable.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.lastDrawn != b.lastDrawn ? a.lastDrawn < b.lastDrawn : a.image < b.image;
    });
    // Oldest first, and no further than needed. With budget 100, 150 held and candidates of 30, 40
    // and 20, the total goes to 120 and then 80, and the third one stays.
    for (const Candidate& candidate : candidates) {
        if (held <= mTextureBudget) {
            break;
        }
        held -= candidate.image->mTextureGrid->HeldBytes();
        delete candidate.image->mTextureGrid;
        candidate.image->mTextureGrid = nullptr;
        // Grid and set entry go together, or the next walk over the set would follow a null grid.
        mTexturedImages.erase(candidate.image);
        ++mEvictedTextures;
    }
}

// Mode 0 is plain alpha blending, 1 adds to the target, and 2 multiplies the target by the source
// colour. Mode 3 gives twice source times target, so a source of 0.5 leaves a target of 0.8 at
// 0.8. Modes 4 and 5 blend like 0 and 1 but take their colour from the vertex instead of the
// texture.
void D3DInterface::SetBlendState(std::int32_t drawMode) {
    struct BlendRow {
        std::uint32_t colorArg1, source, dest;
    };
    static constexpr std::array<BlendRow, 6> kRows{{
        {D3D::kArgTexture, D3D::kBlendSourceAlpha, D3D::kBlendInverseSourceAlpha},
        {D3D::kArgTexture, D3D::kBlendSourceAlpha, D3D::kBlendOne},
        {D3D::kArgTexture, D3D::kBlendZero, D3D::kBlendSourceColor},
        {D3D::kArgTexture, D3D::kBlendDestColor, D3D::kBlendSourceColor},
        {D3D::kArgDiffuse, D3D::kBlendSourceAlpha, D3D::kBlendInverseSourceAlpha},
        {D3D::kArgDiffuse, D3D::kBlendSourceAlpha, D3D::kBlendOne},
    }};
    // A mode outside 0 to 5 changes nothing, so the draw goes on with the blending of the one
    // before it.
    if (drawMode < 0 || drawMode >= static_cast<std::int32_t>(kRows.size()) || mDevice == nullptr) {
        return;
    }
    const BlendRow& row = kRows[static_cast<std::size_t>(drawMode)];
    mDevice->SetTextureStageState(0, D3D::kColorArg1, row.colorArg1);
    mDevice->SetRenderState(D3D::kSourceBlend, row.source);
    mDevice->SetRenderState(D3D::kDestBlend, row.dest);
}

// Creates the grid on first use, brings it up to date and reports whether it has a usable format.
// A format of 0 means the image cannot be drawn.
bool D3DInterface::EnsureImageTextures(MemoryImage& image) {
    const bool created = image.mTextureGrid == nullptr;
    const bool release = image.mReleaseRequested;
    if (created) {
        image.mTextureGrid = new TextureTileGrid();
        // The lock covers the insertion because another thread may be changing the set at the same
        // time.
        const std::unique_lock<CriticalSectionLock> guard = LockTexturedImages();
        mTexturedImages.insert(&image);
    }
    image.mTextureGrid->EnsureCurrent(image, *this);
    // Marks the grid as used in this frame, which keeps EndFrameTextures from evicting it at the
    // end of the frame.
    image.mTextureGrid->mLastDrawnFrame = mFrame;
    // The software pixels may go only after EnsureCurrent has used them to fill the textures. This
    // happens just on the call that created the grid.
    if (created && release) {
        image.ReleaseSoftwarePixels();
    }
    return image.mTextureGrid->mFormat != 0;
}

void D3DInterface::RemoveImageTextures(MemoryImage* image) {
    if (image == nullptr) {
        return;
    }
    // Under the lock: the budget may let the same textures go on the main thread meanwhile.
    const std::unique_lock<CriticalSectionLock> guard = LockTexturedImages();
    // Tested with the lock held; tested earlier, the grid could be deleted by the other thread
    // between the test and the delete.
    if (image->mTextureGrid == nullptr) {
        return;
    }
    delete image->mTextureGrid;
    image->mTextureGrid = nullptr;
    mTexturedImages.erase(image);
}

bool D3DInterface::ReadPixelsFromTextures(MemoryImage& image, std::uint32_t* pixels) {
    return image.mTextureGrid != nullptr && mDevice != nullptr && image.mTextureGrid->ReadPixels(image, pixels, *this);
}

// The common start of the textured draws: open the scene, bring the textures up to date, then set
// the blending. Null tells the caller to draw nothing. That happens when no scene can be opened,
// when the image is null or not a MemoryImage, or when it has no usable textures.
MemoryImage* D3DInterface::BeginTexturedDraw(Image* image, std::int32_t drawMode) {
    if (!EnsureSceneBegun()) {
        return nullptr;
    }
    auto* memory = dynamic_cast<MemoryImage*>(image);
    if (memory == nullptr || !EnsureImageTextures(*memory)) {
        return nullptr;
    }
    SetBlendState(drawMode);
    return memory;
}

void D3DInterface::DrawImage(Image* image, float x, float y, const Rect& source, const Color& color,
                             std::int32_t drawMode, bool smooth) {
    // The direct path below knows nothing of the transform stack, so with a transform in place the
    // position becomes a matrix and the draw takes the general path.
    if (!mTransformStack.empty()) {
        Matrix3x3 matrix;
        matrix.Translate(x, y);
        DrawImageTransformed(image, nullptr, color, drawMode, source, matrix, smooth, 0.0f, 0.0f, false);
        return;
    }
    if (MemoryImage* memory = BeginTexturedDraw(image, drawMode)) {
        memory->mTextureGrid->DrawPieces(*this, x, y, source, color.ToInt());
    }
}

void D3DInterface::DrawImageAtFloat(Image* image, float x, float y, const Rect& source, const Rect& clip,
                                    const Color& color, std::int32_t drawMode) {
    Matrix3x3 matrix;
    matrix.Translate(x, y);
    DrawImageTransformed(image, &clip, color, drawMode, source, matrix, true, 0.0f, 0.0f, false);
}

// Moves the image left by the source width and then flips it about x 0, so it again covers 0 to
// width. With a width of 20, the left edge goes from 0 to -20 to 20, and the right edge from 20 to
// 0 to 0. The final move places it at x, y.
void D3DInterface::DrawImageMirrored(Image* image, float x, float y, const Rect& source, const Color& color,
                                     std::int32_t drawMode, bool smooth) {
    Matrix3x3 matrix;
    matrix.Translate(-static_cast<float>(source.mWidth), 0.0f);
    matrix.Scale(-1.0f, 1.0f);
    matrix.Translate(x, y);
    DrawImageTransformed(image, nullptr, color, drawMode, source, matrix, smooth, 0.0f, 0.0f, false);
}

void D3DInterface::DrawImageStretched(Image* image, const Rect& dest, const Rect& source, const Rect& clip,
                                      const Color& color, std::int32_t drawMode, bool fast, bool mirrored) {
    // An empty source has nothing to stretch and would make the divisions below divide by zero.
    if (source.mWidth == 0 || source.mHeight == 0) {
        return;
    }
    const float fx = static_cast<float>(dest.mWidth) / static_cast<float>(source.mWidth);
    const float fy = static_cast<float>(dest.mHeight) / static_cast<float>(source.mHeight);
    Matrix3x3 matrix;
    // The mirrored case uses the shift and negative scale of DrawImageMirrored. A source 20 wide
    // drawn to x 100 with width 40 has fx 2; its left edge lands at 100 normally and at 140 when
    // mirrored.
    if (mirrored) {
        matrix.Translate(-static_cast<float>(source.mWidth), 0.0f);
        matrix.Scale(-fx, fy);
    } else {
        matrix.Scale(fx, fy);
    }
    matrix.Translate(static_cast<float>(dest.mX), static_cast<float>(dest.mY));
    DrawImageTransformed(image, &clip, color, drawMode, source, matrix, !fast, 0.0f, 0.0f, false);
}

// The centre is given relative to the image's top left corner. It is moved to the origin, the
// image is turned about it, and it ends at x + centerX, y + centerY, so it stays in place at any
// angle.
void D3DInterface::DrawImageRotated(Image* image, float x, float y, const Rect& clip, const Color& color,
                                    std::int32_t drawMode, double angle, float centerX, float centerY,
                                    const Rect& source) {
    Matrix3x3 matrix;
    matrix.Translate(-centerX, -centerY);
    matrix.Rotate(static_cast<float>(angle));
    matrix.Translate(x + centerX, y + centerY);
    DrawImageTransformed(image, &clip, color, drawMode, source, matrix, true, 0.0f, 0.0f, false);
}

// Shared end of the matrix draws. The smooth flag has no effect here: filtering is the linear one
// set when the scene opens.
void D3DInterface::DrawImageTransformed(Image* image, const Rect* clip, const Color& color, std::int32_t drawMode,
                                        const Rect& source, const Matrix3x3& matrix, bool smooth, float x, float y,
                                        bool centred) {
    (void)smooth;
    MemoryImage* memory = BeginTexturedDraw(image, drawMode);
    if (memory == nullptr) {
        return;
    }
    // Only the top entry of the stack is combined with the image's own matrix; the entries beneath
    // it are not looked at.
    const Matrix3x3 placed = mTransformStack.empty() ? matrix : mTransformStack.back().Multiply(matrix);
    memory->mTextureGrid->DrawMatrix(*this, placed, source, color.ToInt(), clip, TargetBounds(), x, y, centred);
}

void D3DInterface::DrawTexturedTriangles(const RasterVertex* triangles, std::int32_t count, const Color& color,
                                         std::int32_t drawMode, Image* image, float x, float y, bool smooth) {
    (void)smooth;
    // Checked before the scene is opened, so an empty call has no effect on the device.
    if (triangles == nullptr || count <= 0) {
        return;
    }
    if (MemoryImage* memory = BeginTexturedDraw(image, drawMode)) {
        memory->mTextureGrid->DrawTriangles(*this, triangles, count, color.ToInt(), x, y);
    }
}

bool D3DInterface::DrawLine(double x0, double y0, double x1, double y1, const Color& color, std::int32_t drawMode) {
    if (!EnsureSceneBegun()) {
        return false;
    }
    SetBlendState(drawMode);
    const std::uint32_t packed = color.ToInt();
    // Direct3D leaves out the last pixel of a line. The third point, half a pixel further on,
    // continues the strip so that the pixel at x1, y1 is drawn as well.
    const std::array<TLVertex, 3> line{PlainVertex(static_cast<float>(x0), static_cast<float>(y0), packed),
                                       PlainVertex(static_cast<float>(x1), static_cast<float>(y1), packed),
                                       PlainVertex(static_cast<float>(x1 + 0.5), static_cast<float>(y1 + 0.5), packed)};
    // Both stages are unbound because the texture of an earlier image would otherwise still take
    // part in a plain colour draw.
    CheckResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckResult(mDevice->SetTexture(1, nullptr), "SetTexture NULL");
    return CheckResult(mDevice->DrawPrimitive(D3D::kLineStrip, D3D::kFormatTLVertex, line.data(), 3, 0),
                       "DrawPrimitive (Line)");
}

bool D3DInterface::FillRect(const Rect& rect, const Color& color, std::int32_t drawMode) {
    if (!EnsureSceneBegun()) {
        return false;
    }
    SetBlendState(drawMode);
    const std::uint32_t packed = color.ToInt();
    // Direct3D 7 puts pixel centres on whole coordinates, so the edges are moved by half a pixel
    // to fall between them. A rectangle at x 10 with width 30 runs from 9.5 to 39.5 and fills
    // columns 10 to 39.
    const float left = static_cast<float>(rect.mX) - 0.5f;
    const float top = static_cast<float>(rect.mY) - 0.5f;
    const float right = left + static_cast<float>(rect.mWidth);
    const float bottom = top + static_cast<float>(rect.mHeight);
    // The order left top, left bottom, right top, right bottom lets a strip of two triangles cover
    // the rectangle.
    const std::array<TLVertex, 4> strip{PlainVertex(left, top, packed), PlainVertex(left, bottom, packed),
                                        PlainVertex(right, top, packed), PlainVertex(right, bottom, packed)};
    CheckResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckResult(mDevice->SetTexture(1, nullptr), "SetTexture NULL");
    return CheckResult(mDevice->DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex, strip.data(), 4, 0),
                       "DrawPrimitive (Rect)");
}

// The points are drawn as a fan around the first one, so the outline should be convex. Fewer than
// three points draw nothing and do not open the scene.
void D3DInterface::FillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color,
                               std::int32_t drawMode, std::int32_t offsetX, std::int32_t offsetY) {
    if (points.size() < 3 || !EnsureSceneBegun()) {
        return;
    }
    SetBlendState(drawMode);
    CheckResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckResult(mDevice->SetTexture(1, nullptr), "SetTexture NULL");
    const std::uint32_t packed = color.ToInt();
    D3DVertexList<TLVertex> polygon;
    for (const IntPoint& p : points) {
        polygon.PushBack(PlainVertex(static_cast<float>(offsetX + p.mX), static_cast<float>(offsetY + p.mY), packed));
    }
    // With a clip, the polygon is cut to the target and limited by the device's scissor. Without
    // one it goes to the device as it is.
    if (clip != nullptr) {
        ClipAndDrawTLPolygon(*this, *clip, TargetBounds(), polygon);
    } else {
        CheckResult(mDevice->DrawPrimitive(D3D::kTriangleFan, D3D::kFormatTLVertex, polygon.Data(),
                                           static_cast<std::uint32_t>(polygon.Size()), 0),
                    "DrawPrimitive (FillPoly)");
    }
}

// Draws only when both images have usable textures. The second image is also marked as drawn in
// this frame, so neither is evicted at its end.
void D3DInterface::DrawImageWithSecondTexture(Image* image, float x, float y, const Rect& source, const Color& color,
                                              std::int32_t drawMode, bool smooth, Image* second, float uStart,
                                              float vStart, float uEnd, float vEnd, std::int32_t stageMode) {
    (void)smooth;
    MemoryImage* memory = BeginTexturedDraw(image, drawMode);
    auto* secondMemory = dynamic_cast<MemoryImage*>(second);
    if (memory == nullptr || secondMemory == nullptr || !EnsureImageTextures(*secondMemory)) {
        return;
    }
    memory->mTextureGrid->DrawPiecesWithSecondTexture(*this, x, y, source, color.ToInt(), *secondMemory->mTextureGrid,
                                                      uStart, vStart, uEnd, vEnd, stageMode);
    EndSecondStage();
}

void D3DInterface::FillRectWithTexture(Image* image, float x, float y, float width, float height, const Color& color,
                                       std::int32_t drawMode, bool smooth, float uStart, float vStart, float uEnd,
                                       float vEnd) {
    (void)smooth;
    if (MemoryImage* memory = BeginTexturedDraw(image, drawMode)) {
        memory->mTextureGrid->FillRectWrapped(*this, x, y, width, height, color.ToInt(), uStart, vStart, uEnd, vEnd);
    }
}

// Saves the current matrices before replacing them, one set only: a second call before
// Restore3DTransforms would overwrite the saved ones. The scene should already be open, since
// opening one turns depth testing off again.
void D3DInterface::Set3DTransforms(const D3D::Matrix& world, const D3D::Matrix& projection, const D3D::Matrix& view) {
    if (mDevice == nullptr) {
        return;
    }
    mDevice->SetRenderState(D3D::kZEnable, 1);
    mDevice->GetTransform(D3D::kWorld, mSavedWorld);
    mDevice->GetTransform(D3D::kProjection, mSavedProjection);
    mDevice->GetTransform(D3D::kView, mSavedView);
    mDevice->SetTransform(D3D::kWorld, world);
    mDevice->SetTransform(D3D::kProjection, projection);
    mDevice->SetTransform(D3D::kView, view);
}

// Puts back what Set3DTransforms saved and returns depth testing to the 2D default of off.
void D3DInterface::Restore3DTransforms() {
    if (mDevice == nullptr) {
        return;
    }
    mDevice->SetTransform(D3D::kWorld, mSavedWorld);
    mDevice->SetTransform(D3D::kProjection, mSavedProjection);
    mDevice->SetTransform(D3D::kView, mSavedView);
    mDevice->SetRenderState(D3D::kZEnable, 0);
}

bool D3DInterface::FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) {
    if (!EnsureSceneBegun()) {
        return false;
    }
    SetBlendState(drawMode);
    // The 3D origin is the middle of the target and y grows upward. On a 640 by 480 target, a
    // rectangle at 100, 50 sized 200 by 40 gets x 100 - 320 = -220 and a lower edge of 240 - 50 -
    // 40 = 150.
    const std::int32_t hw = mWidth / 2;
    const std::int32_t hh = mHeight / 2;
    const auto x = static_cast<float>(rect.mX - hw);
    const auto y = static_cast<float>(hh - rect.mY - rect.mHeight);
    const auto w = static_cast<float>(rect.mWidth);
    const auto h = static_cast<float>(rect.mHeight);
    const std::uint32_t packed = color.ToInt();
    const std::array<Vertex3D, 4> strip{
        Vertex3D{x - 0.5f, y - 0.5f, 0.0f, packed}, Vertex3D{x - 0.5f, y + h - 0.5f, 0.0f, packed},
        Vertex3D{x + w - 0.5f, y - 0.5f, 0.0f, packed}, Vertex3D{x + w - 0.5f, y + h - 0.5f, 0.0f, packed}};
    CheckResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckResult(mDevice->SetTexture(1, nullptr), "SetTexture NULL");
    return CheckResult(mDevice->DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatVertex3D, strip.data(), 4, 0),
                       "DrawPrimitive3D (Rect)");
}

// A strip of count triangles (count + 2 records) as lists of at most 100 triangles, moved to
// the centre origin.
template <class Draw>
void D3DInterface::DrawStripBatches(const TexturedVertex3D* strip, std::int32_t count, Draw draw) const {
    if (strip == nullptr || count <= 0) {
        return;
    }
    const auto hw = static_cast<float>(mWidth / 2);
    const auto hh = static_cast<float>(mHeight / 2);
    std::vector<TexturedVertex3D> list;
    // One buffer is reused for all batches, so the pointer passed to draw is valid only during
    // that call.
    list.reserve(static_cast<std::size_t>(kStripBatch) * 3);
    for (std::int32_t first = 0; first < count; first += kStripBatch) {
        // The last batch takes what is left: 250 triangles go out as 100, 100 and 50.
        const std::int32_t n = std::min(kStripBatch, count - first);
        list.clear();
        for (std::int32_t t = first; t < first + n; ++t) {
            for (std::int32_t k = 0; k < 3; ++k) {
                // Triangle t uses records t, t + 1 and t + 2, so neighbours share two of them.
                // Every second triangle comes out with reversed winding, which has no effect while
                // culling is off. Working on a copy leaves the caller's strip unchanged.
                TexturedVertex3D v = strip[t + k];
                // On a 640 by 480 target the point 0, 0 becomes -320, 240, the top left corner in
                // the centred, upward-growing system.
                v.mX -= hw;
                v.mY += hh;
                list.push_back(v);
            }
        }
        draw(list.data(), n);
    }
}

void D3DInterface::DrawTriangles3D(const TexturedVertex3D* strip, std::int32_t count, const Color& color,
                                   std::int32_t drawMode, Image* image, float x, float y, bool smooth) {
    DrawStripBatches(strip, count, [&](const TexturedVertex3D* list, std::int32_t n) {
        DrawTriangles3DList(list, n, color, drawMode, image, x, y, smooth);
    });
}

void D3DInterface::DrawTriangles3DWrapped(const TexturedVertex3D* strip, std::int32_t count, const Color& color,
                                          std::int32_t drawMode, Image* image, float x, float y, bool smooth) {
    DrawStripBatches(strip, count, [&](const TexturedVertex3D* list, std::int32_t n) {
        DrawTriangles3DListWrapped(list, n, color, drawMode, image, x, y, smooth);
    });
}

void D3DInterface::DrawTriangles3DTwoTextures(const TexturedVertex3D* strip, std::int32_t count, const Color& color,
                                              std::int32_t drawMode, Image* image, Image* second, float x, float y,
                                              bool smooth) {
    DrawStripBatches(strip, count, [&](const TexturedVertex3D* list, std::int32_t n) {
        DrawTriangles3DTwoTexturesList(list, n, color, drawMode, image, second, x, y, smooth);
    });
}

// Takes separate triangles, three records each, and passes their positions on without the shift to
// the centre origin that the strip version makes.
void D3DInterface::DrawTriangles3DList(const TexturedVertex3D* list, std::int32_t count, const Color& color,
                                       std::int32_t drawMode, Image* image, float x, float y, bool smooth) {
    (void)smooth;
    if (list == nullptr || count <= 0) {
        return;
    }
    if (MemoryImage* memory = BeginTexturedDraw(image, drawMode)) {
        memory->mTextureGrid->DrawTriangles3D(*this, list, count, color.ToInt(), x, y);
    }
}

void D3DInterface::DrawTriangles3DListWrapped(const TexturedVertex3D* list, std::int32_t count, const Color& color,
                                              std::int32_t drawMode, Image* image, float x, float y, bool smooth) {
    (void)smooth;
    if (list == nullptr || count <= 0) {
        return;
    }
    MemoryImage* memory = BeginTexturedDraw(image, drawMode);
    if (memory == nullptr) {
        return;
    }
    // Wrapping is set after BeginTexturedDraw, because opening a scene there would set clamping
    // again.
    mDevice->SetTextureStageState(0, D3D::kAddressU, D3D::kAddressWrap);
    mDevice->SetTextureStageState(0, D3D::kAddressV, D3D::kAddressWrap);
    memory->mTextureGrid->DrawTriangles3D(*this, list, count, color.ToInt(), x, y);
    // Clamping is put back because the other draws expect the scene's default and do not set it
    // themselves.
    mDevice->SetTextureStageState(0, D3D::kAddressU, D3D::kAddressClamp);
    mDevice->SetTextureStageState(0, D3D::kAddressV, D3D::kAddressClamp);
}

void D3DInterface::DrawTriangles3DTwoTexturesList(const TexturedVertex3D* list, std::int32_t count, const Color& color,
                                                  std::int32_t drawMode, Image* image, Image* second, float x, float y,
                                                  bool smooth) {
    (void)smooth;
    if (list == nullptr || count <= 0) {
        return;
    }
    MemoryImage* memory = BeginTexturedDraw(image, drawMode);
    auto* secondMemory = dynamic_cast<MemoryImage*>(second);
    // The second image is checked before anything is drawn, so a missing one skips the whole draw
    // instead of showing the first texture alone.
    if (memory == nullptr || secondMemory == nullptr || !EnsureImageTextures(*secondMemory)) {
        return;
    }
    memory->mTextureGrid->DrawTriangles3DTwoTextures(*this, list, count, color.ToInt(), *secondMemory->mTextureGrid, x,
                                                     y);
    EndSecondStage();
}

// Uses the device without a null test, so it is called only after BeginTexturedDraw has returned
// an image.
void D3DInterface::EndSecondStage() {
    // Left on, the second stage would paint the next single-texture draws with this texture.
    mDevice->SetTextureStageState(1, D3D::kColorOp, D3D::kOpDisable);
    mDevice->SetTextureStageState(1, D3D::kAlphaOp, D3D::kOpDisable);
    CheckResult(mDevice->SetTexture(1, nullptr), "SetTexture NULL");
}

} // namespace Orvel
