/*
 * Implements an image whose picture may sit in software pixels, in a DirectDraw surface, or in
 * both, and routes drawing accordingly. An image sharing the display's draw surface in 3D mode
 * goes to the D3D functions; one with transparency is drawn in memory by MemoryImage; an opaque
 * one in 2D mode is drawn on its surface. Stale copies are dropped: surface drawing discards the
 * software copies, MarkPixelsChanged discards the surface, and GetPixels reads the surface back
 * when pixels are missing. AcquireSurfaceLock and ReleaseSurfaceLock bracket direct surface access
 * and nest by counting.
 */
#include "engine/display/DDImage.h"

#include "engine/common/CriticalSectionGuard.h"
#include "engine/display/D3DInterface.h"
#include "engine/display/DDInterface.h"
#include "engine/display/SurfaceLayout.h"
#include "engine/graphics/DoubleRect.h"
#include "engine/graphics/ImageHost.h"
#include "platform/ddraw/DirectDrawSurface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Orvel {

namespace {

namespace DDResult = Platform::DDResult;

// An ARGB pixel in the display's channel bits under the surface's masks; low
// bits dropped.
std::uint32_t ToSurfacePixel(std::uint32_t p, const NativeDisplay& d, const Platform::PixelFormat& f) {
    // Each channel is shifted down to its top bits, then up to its place, and the mask removes the
    // neighbours. For 5-bit red at shift 11, 0xFFFF0000 >> 19 is 0x1FFF, << 11 is 0xFFF800, and
    // the mask 0xF800 leaves 0xF800.
    return (((p >> (24 - d.mRedBits)) << d.mRedShift) & f.redMask) |
           (((p >> (16 - d.mGreenBits)) << d.mGreenShift) & f.greenMask) |
           (((p >> (8 - d.mBlueBits)) << d.mBlueShift) & f.blueMask);
}

// Marks which values visible pixels use, to find a colour key none of them has.
class UsedValues {
public:
    // Rounds up to whole 64-bit words: 65536 values need 1024 of them. Values passed to Mark must
    // be below the count.
    explicit UsedValues(std::uint32_t count) : mWords((count + 63) / 64, 0) {}
    void Mark(std::uint32_t v) { mWords[v >> 6] |= std::uint64_t{1} << (v & 63); }
    // The lowest unmarked value, or the fallback when every value is used.
    std::uint32_t LowestFree(std::uint32_t fallback) const {
        for (std::size_t i = 0; i < mWords.size(); ++i) {
            if (mWords[i] != ~std::uint64_t{0}) {
                // The run of set low bits gives the first gap: a word ending in binary 0111 has
                // three, so value i * 64 + 3 is free.
                return static_cast<std::uint32_t>(i * 64 + static_cast<std::size_t>(std::countr_one(mWords[i])));
            }
        }
        return fallback;
    }

private:
    std::vector<std::uint64_t> mWords;
};

// Fills the locked surface from the pixels; returns the colour key when one is
// needed.
template <class T>
std::optional<std::uint32_t> FillFromPixels(const Platform::SurfaceDesc& desc, const std::uint32_t* bits,
                                            std::int32_t width, std::int32_t height, bool hasTrans,
                                            const NativeDisplay& display) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // 32-bit surfaces use only 24 bits for colour, so the top byte takes no part in key
    // comparisons.
    const std::uint32_t valueMask = sizeof(T) == 2 ? 0xFFFFu : 0xFFFFFFu;
    std::vector<T> converted(count);
    std::optional<std::uint32_t> firstTranslucent;
    for (std::size_t i = 0; i < count; ++i) {
        converted[i] = static_cast<T>(ToSurfacePixel(bits[i], display, desc.pixelFormat));
        // The first pixel that is not fully opaque supplies the preferred key.
        if (!firstTranslucent && (bits[i] >> 24) < 255) {
            firstTranslucent = converted[i];
        }
    }
    std::optional<std::uint32_t> key;
    if (hasTrans) {
        std::uint32_t candidate = firstTranslucent.value_or(0);
        // An opaque pixel with the key's value would vanish when blitted. The counter i walks the
        // ARGB pixels in step with the converted ones.
        const bool collides = std::any_of(converted.begin(), converted.end(), [&, i = std::size_t{0}](T v) mutable {
            return (bits[i++] >> 24) == 255 && (v & valueMask) == candidate;
        });
        if (collides) {
            // On a collision the lowest value unused by visible pixels becomes the key: if they
            // use 0 and 1, it is 2. If all values are taken, the colliding candidate stays.
            UsedValues used(valueMask + 1);
            for (std::size_t i = 0; i < count; ++i) {
                if ((bits[i] >> 24) > 0) {
                    used.Mark(converted[i] & valueMask);
                }
            }
            candidate = used.LowestFree(candidate);
        }
        // Pixels that are not fully opaque must hold exactly the key, or they would be drawn as
        // ordinary colours.
        for (std::size_t i = 0; i < count; ++i) {
            if ((bits[i] >> 24) < 255) {
                converted[i] = static_cast<T>(candidate);
            }
        }
        key = candidate;
    }
    // Rows are copied one by one because the surface's pitch, in bytes, may exceed the width of a
    // row.
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(desc.surface + static_cast<std::ptrdiff_t>(y) * desc.pitch,
                    converted.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    static_cast<std::size_t>(width) * sizeof(T));
    }
    return key;
}

// Turns surface pixels back into opaque ARGB. The bits dropped on the way in are not restored: a
// 5-bit channel of 0x1F comes back as 0xF8, not 0xFF, and colour-keyed pixels come back as the
// key's colour with full alpha.
template <class T>
void ReadBack(const Platform::SurfaceDesc& desc, std::uint32_t* bits, std::int32_t width, std::int32_t height,
              const NativeDisplay& d) {
    auto channel = [](std::uint32_t p, std::int32_t shift, std::int32_t width8) {
        return ((p >> shift) << (8 - width8)) & 0xFFu;
    };
    for (std::int32_t y = 0; y < height; ++y) {
        const T* const row = reinterpret_cast<const T*>(desc.surface + static_cast<std::ptrdiff_t>(y) * desc.pitch);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                0xFF000000u | (channel(p, d.mRedShift, d.mRedBits) << 16) |
                (channel(p, d.mGreenShift, d.mGreenBits) << 8) | channel(p, d.mBlueShift, d.mBlueBits);
        }
    }
}

} // namespace

// The display is told of this image here and again in the destructor, so it has to outlive the
// image.
DDImage::DDImage(DDInterface& display) : MemoryImage(&display.GetImageHost()), mDisplay(display) {
    mDisplay.AddDDImage(this);
}

DDImage::~DDImage() {
    LeaveRegistry();
    ReleaseSurface();
    mDisplay.RemoveDDImage(this);
}

void DDImage::ReleaseSurface() {
    // A shared surface (the display's) must not stay locked after this image lets
    // go.
    if (mSurface != nullptr && mLockCount > 0) {
        static_cast<void>(mSurface->Unlock());
    }
    // The count drops to zero however deeply locks were nested, so a later ReleaseSurfaceLock just
    // returns false.
    mLockCount = 0;
    mSurface.reset();
}

// True when this image stands for the display's own draw surface, judged by both holding the same
// surface object.
bool DDImage::UsesHardwarePath() const {
    return mDisplay.Is3DMode() && mSurface != nullptr && mSurface == mDisplay.GetDrawSurface();
}

Direct3DRenderer* DDImage::GetHardwarePath() {
    return UsesHardwarePath() ? mDisplay.GetRenderer() : nullptr;
}

bool DDImage::TransformStackEmpty() {
    D3DInterface* const renderer = mDisplay.GetRenderer();
    // Without a renderer there are no transforms, so that counts as empty.
    return renderer == nullptr || renderer->mTransformStack.empty();
}

// A surface that DirectDraw reports as lost has no usable contents, so the software copies must
// then be kept.
bool DDImage::SurfaceHoldsPicture() const {
    return mSurface != nullptr && mSurface->IsLost() == DDResult::kOk;
}

bool DDImage::HasTransparency() {
    UpdateAlphaFlags();
    // mHasTrans does not count when mFirstPixelColorKey is set; such an image may still be drawn
    // on its surface.
    return mHasAlpha || (mHasTrans && !mFirstPixelColorKey);
}

// Can return null, for instance for an image with alpha, for which no surface is made.
Platform::DirectDrawSurface* DDImage::GetOrCreateSurface() {
    if (mSurface == nullptr) {
        static_cast<void>(CreateSurfaceFromPixels());
    }
    return mSurface.get();
}

bool DDImage::CreateSurfaceFromPixels() {
    if (mSurface != nullptr) {
        return true;
    }
    UpdateAlphaFlags();
    // The surface can carry transparency only as a colour key, so an image with alpha gets none.
    if (mHasAlpha) {
        return false;
    }
    // Remembered so that ReapplyStorageModes and ReleaseSoftwarePixels know to build the surface
    // again.
    mSurfaceWanted = true;
    if (IsPalettized()) {
        // The fill below reads mBits, so a palette image needs its ARGB pixels first. mSurface is
        // still null, so this takes the MemoryImage road.
        static_cast<void>(GetPixels());
    }
    Platform::SurfaceDesc desc;
    desc.flags = Platform::DDDesc::kCaps | Platform::DDDesc::kHeight | Platform::DDDesc::kWidth;
    desc.caps = mVideoMemory ? Platform::DDCaps::kVideoMemory : Platform::DDCaps::kSystemMemory;
    desc.width = mWidth;
    desc.height = mHeight;
    CriticalSectionGuard guard(mDisplay.GetDisplayLock());
    if (mDisplay.CreateSurface(desc, mSurface) != DDResult::kOk) {
        mSurface.reset();
        return false;
    }
    // mSurface has to be set by now: AcquireSurfaceLock calls GetOrCreateSurface, which would
    // otherwise come straight back here.
    if (!AcquireSurfaceLock()) {
        return false;
    }
    if (mSurfaceDesc.surface != nullptr && mBits != nullptr) {
        std::optional<std::uint32_t> key;
        if (mSurfaceDesc.pixelFormat.bitCount == 16) {
            key = FillFromPixels<std::uint16_t>(mSurfaceDesc, mBits.get(), mWidth, mHeight, mHasTrans, mDisplay);
        } else if (mSurfaceDesc.pixelFormat.bitCount == 32) {
            key = FillFromPixels<std::uint32_t>(mSurfaceDesc, mBits.get(), mWidth, mHeight, mHasTrans, mDisplay);
        }
        if (key) {
            // Low and high end are equal, so a single value is transparent.
            static_cast<void>(mSurface->SetColorKey(Platform::DDColorKeyFlags::kSourceBlt, {*key, *key}));
        }
    }
    ReleaseSurfaceLock();
    return true;
}

void DDImage::DropSurface() {
    if (mSurface == nullptr) {
        return;
    }
    // If no palette, pixels or texture grid is left, the surface is the last copy of the picture
    // and is read back before it goes.
    if (mPalette == nullptr && mBits == nullptr && mTextureGrid == nullptr) {
        static_cast<void>(GetPixels());
    }
    ReleaseSurface();
}

// Called once the surface has been drawn on, when these copies no longer match it.
void DDImage::DropSoftwareCopies() {
    mBits.reset();
    mNativeAlpha.reset();
    mNativeAlphaCount = 0;
    mRLAlpha.reset();
    mRLAdditive.reset();
    mAdditiveWords.reset();
    mPalette.reset();
    mPaletteIndices.reset();
}

void DDImage::DropSoftwareCopiesIfSurface() {
    if (SurfaceHoldsPicture()) {
        DropSoftwareCopies();
    }
}

// Locks the surface on the first call and only counts further ones. mSurfaceDesc is valid until
// the matching last release, and a successful call needs exactly one ReleaseSurfaceLock. The
// hardware path is refused.
bool DDImage::AcquireSurfaceLock() {
    if (UsesHardwarePath()) {
        return false;
    }
    if (mLockCount == 0) {
        mSurfaceDesc = {};
        Platform::DirectDrawSurface* const surface = GetOrCreateSurface();
        if (surface == nullptr || surface->Lock(mSurfaceDesc, Platform::DDLock::kWait) != DDResult::kOk) {
            return false;
        }
    }
    ++mLockCount;
    return true;
}

bool DDImage::ReleaseSurfaceLock() {
    if (UsesHardwarePath() || mLockCount <= 0) {
        return false;
    }
    if (--mLockCount == 0 && mSurface != nullptr) {
        static_cast<void>(mSurface->Unlock());
    }
    return true;
}

// Unlocks without touching mLockCount, so that ResumeLock knows whether to lock again.
void DDImage::SuspendLock() {
    if (mLockCount > 0 && mSurface != nullptr) {
        static_cast<void>(mSurface->Unlock());
    }
}

bool DDImage::ResumeLock() {
    if (mLockCount > 0 && mSurface != nullptr) {
        // The new lock refreshes mSurfaceDesc and may place the pixels elsewhere, so addresses
        // taken before SuspendLock must not be used afterwards.
        return mSurface->Lock(mSurfaceDesc, Platform::DDLock::kWait) == DDResult::kOk;
    }
    return true;
}

void DDImage::AdoptSurface(std::shared_ptr<Platform::DirectDrawSurface> surface) {
    ReleaseSurface();
    // Marks the surface as belonging to someone else's scheme: the functions that drop derived
    // data or pixels leave an adopted image alone. Its size is taken from the surface.
    mAdopted = true;
    mSurface = std::move(surface);
    if (mSurface != nullptr) {
        Platform::SurfaceDesc desc;
        static_cast<void>(mSurface->GetSurfaceDesc(desc));
        mWidth = desc.width;
        mHeight = desc.height;
    }
    mNoSoftwareDrawing = false;
}

void DDImage::SetUseVideoMemory(bool on) {
    if (mVideoMemory == on) {
        return;
    }
    mVideoMemory = on;
    // Reads the picture back before the surface in the old kind of memory is released; the next
    // request for a surface creates it in the new kind.
    static_cast<void>(GetPixels());
    ReleaseSurface();
}

void DDImage::SetColorKeyFromFirstPixel() {
    // The key is chosen while the surface is filled, so creating it is enough; if a surface exists
    // already, nothing changes.
    static_cast<void>(CreateSurfaceFromPixels());
}

void DDImage::ReleaseSoftwarePixels() {
    if (mAdopted) {
        return;
    }
    mReleaseRequested = true;
    UpdateAlphaFlags();
    if (mDisplay.Is3DMode()) {
        if (mSurface != nullptr) {
            // In 3D mode the surface is not the place to keep the picture, so it is read back and
            // MemoryImage decides what to hold.
            static_cast<void>(GetPixels());
            ReleaseSurface();
        }
        MemoryImage::ReleaseSoftwarePixels();
        return;
    }
    // In 2D mode the surface can hold the picture alone, so the software copies go only after it
    // has been created successfully.
    if (mSurfaceWanted && CreateSurfaceFromPixels()) {
        mBits.reset();
        mPaletteIndices.reset();
        mPalette.reset();
        return;
    }
    MemoryImage::ReleaseSoftwarePixels();
}

void DDImage::DropAllDerivedData() {
    if (mAdopted) {
        return;
    }
    MemoryImage::DropAllDerivedData();
    // Runs after the base class so that DropSurface sees which software copies are left and can
    // save the picture if none is.
    DropSurface();
}

void DDImage::DropDisplayFormatTables() {
    if (mAdopted) {
        return;
    }
    MemoryImage::DropDisplayFormatTables();
    DropSurface();
}

void DDImage::ReapplyStorageModes() {
    MemoryImage::ReapplyStorageModes();
    // Restores the surface for an image that had asked for one before its data was dropped.
    if (mSurfaceWanted) {
        static_cast<void>(CreateSurfaceFromPixels());
    }
}

void DDImage::MarkPixelsChanged() {
    MemoryImage::MarkPixelsChanged();
    // Unlike DropSurface, this reads nothing back: the software pixels are the newer copy, and the
    // surface is rebuilt from them on demand.
    ReleaseSurface();
}

void DDImage::UpdateAlphaFlags() {
    // While a surface exists the flags stay as they were when it was filled. Pixels read back from
    // it are all opaque, so working the flags out again could lose the colour key's transparency.
    if (mSurface != nullptr) {
        return;
    }
    MemoryImage::UpdateAlphaFlags();
}

void DDImage::InitEmpty(std::int32_t width, std::int32_t height) {
    mBits.reset();
    mPaletteIndices.reset();
    mPalette.reset();
    mWidth = width;
    mHeight = height;
    // Also releases the surface, so the resized image keeps no copy of its old picture.
    MarkPixelsChanged();
}

// Existing pixels are returned as they are, without looking at the surface, which is why drawing
// on the surface must drop them. The result can be null when software drawing is barred or the
// surface cannot be locked, as on the hardware path.
std::uint32_t* DDImage::GetPixels() {
    if (mBits != nullptr) {
        return mBits.get();
    }
    if (mSurface == nullptr) {
        return MemoryImage::GetPixels();
    }
    if (mNoSoftwareDrawing || !AcquireSurfaceLock()) {
        return nullptr;
    }
    const auto count = static_cast<std::size_t>(std::max(PixelCount(), 0));
    // One extra word holds the guard value after the last pixel. The array starts uninitialised,
    // so each branch below has to fill all of it.
    auto bits = std::make_unique_for_overwrite<std::uint32_t[]>(count + 1);
    bits[count] = kGuardWord;
    const std::uint32_t depth = mSurfaceDesc.pixelFormat.bitCount;
    if (mSurfaceDesc.surface != nullptr && depth == 16) {
        ReadBack<std::uint16_t>(mSurfaceDesc, bits.get(), mWidth, mHeight, mDisplay);
    } else if (mSurfaceDesc.surface != nullptr && depth == 32) {
        ReadBack<std::uint32_t>(mSurfaceDesc, bits.get(), mWidth, mHeight, mDisplay);
    } else {
        // A depth other than 16 or 32 cannot be read, so the pixels become zero, which is
        // transparent black.
        std::fill_n(bits.get(), count, 0u);
    }
    ReleaseSurfaceLock();
    mBits = std::move(bits);
    return mBits.get();
}

bool DDImage::ConvertToPalette() {
    if (!MemoryImage::ConvertToPalette()) {
        return false;
    }
    // The surface was made from the unconverted pixels, so it is dropped, but only once the
    // conversion has succeeded.
    DropSurface();
    return true;
}

// --- Routing of fills, lines and polygons
// -----------------------------------------------

bool DDImage::FillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color, std::int32_t drawMode,
                          std::int32_t offsetX, std::int32_t offsetY) {
    // True means the polygon was handled, even if the D3D call's own result, which is ignored,
    // says otherwise; false means nothing was drawn here.
    if (UsesHardwarePath()) {
        static_cast<void>(D3DFillPolygon(points, clip, color, drawMode, offsetX, offsetY));
        return true;
    }
    return false;
}

void DDImage::FillRect(const Rect& rect, const Color& color, std::int32_t drawMode) {
    if (UsesHardwarePath()) {
        D3DFillRect(rect, color, drawMode);
        return;
    }
    UpdateAlphaFlags();
    // A surface cannot keep this image's transparency, and in 3D mode it is not drawn on directly,
    // so both cases fill the software pixels.
    if (mHasAlpha || mHasTrans || mDisplay.Is3DMode()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    // Mode 0 replaces or blends normally and mode 1 adds; other modes draw nothing on this path.
    if (drawMode == 0) {
        SurfaceFillRect(rect, color);
    } else if (drawMode == 1) {
        SurfaceFillRectAdditive(rect, color);
    }
    DropSoftwareCopiesIfSurface();
}

void DDImage::RouteLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode,
                        bool antialiased) {
    if (UsesHardwarePath()) {
        D3DDrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (mHasAlpha || mHasTrans || mDisplay.Is3DMode()) {
        if (antialiased) {
            MemoryImage::DrawLineAntialiased(x1, y1, x2, y2, color, drawMode);
        } else {
            MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        }
        return;
    }
    // Horizontal and vertical lines become one-pixel-thick rectangles with both ends included:
    // from (14, 3) to (10, 3) gives left 10, top 3, width 5, height 1. FillRect then drops the
    // stale software copies itself.
    if (y1 == y2) {
        const auto left = static_cast<std::int32_t>(std::min(x1, x2));
        const auto right = static_cast<std::int32_t>(std::max(x1, x2));
        FillRect(Rect(left, static_cast<std::int32_t>(y1), right - left + 1, static_cast<std::int32_t>(y2 - y1 + 1)),
                 color, drawMode);
        return;
    }
    if (x1 == x2) {
        const auto top = static_cast<std::int32_t>(std::min(y1, y2));
        const auto bottom = static_cast<std::int32_t>(std::max(y1, y2));
        FillRect(Rect(static_cast<std::int32_t>(x1), top, 1, bottom - top + 1), color, drawMode);
        return;
    }
    UpdateAlphaFlags();
    if (drawMode == 0) {
        if (antialiased) {
            SurfaceDrawLineAntialiased(x1, y1, x2, y2, color);
        } else {
            SurfaceDrawLine(x1, y1, x2, y2, color);
        }
    } else if (drawMode == 1) {
        if (antialiased) {
            SurfaceDrawLineAntialiasedAdditive(x1, y1, x2, y2, color);
        } else {
            SurfaceDrawLineAdditive(x1, y1, x2, y2, color);
        }
    }
    DropSoftwareCopiesIfSurface();
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) {
    RouteLine(x1, y1, x2, y2, color, drawMode, false);
}

void DDImage::DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                                  std::int32_t drawMode) {
    RouteLine(x1, y1, x2, y2, color, drawMode, true);
}

// --- Routing of image draws
// ---------------------------------------------------------------

bool DDImage::SurfaceRoadAllowed() {
    UpdateAlphaFlags();
    // The cursor area image is the one exception in 3D mode that may still be drawn through its
    // surface.
    return (!mHasAlpha && (!mHasTrans || mFirstPixelColorKey)) &&
           (!mDisplay.Is3DMode() || mDisplay.IsCursorAreaImage(this));
}

bool DDImage::BlitSurfaceOnto(DDImage& source, const Platform::SurfaceRect& to, const Platform::SurfaceRect& from) {
    // Both surfaces are obtained before the lock is suspended, since creating one locks and fills
    // it.
    Platform::DirectDrawSurface* const sourceSurface = source.GetOrCreateSurface();
    Platform::DirectDrawSurface* const destSurface = GetOrCreateSurface();
    if (sourceSurface == nullptr || destSurface == nullptr) {
        return false;
    }
    // DirectDraw cannot blit to a locked surface, so a lock held by a caller is lifted for the
    // blit and restored after it.
    SuspendLock();
    const std::uint32_t flags = Platform::DDBlt::kWait | (source.mHasTrans ? Platform::DDBlt::kKeySrc : 0u);
    const Platform::BltFx fx;
    // The blit's own result is ignored; what the function returns is whether the lock could be
    // restored.
    static_cast<void>(destSurface->Blt(&to, sourceSurface, &from, flags, &fx));
    return ResumeLock();
}

void DDImage::DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                        std::int32_t drawMode) {
    if (source == nullptr) {
        return;
    }
    source->mDrawnFlag = true;
    UpdateAlphaFlags();
    if (UsesHardwarePath()) {
        auto* const surfaceSource = dynamic_cast<DDImage*>(source);
        // A plain blit can replace the D3D draw only if nothing has to be computed per pixel:
        // normal mode, no tint, no alpha and no active transform. The source must already have a
        // surface; none is created for this.
        if (surfaceSource != nullptr && surfaceSource->mSurface != nullptr && drawMode == 0 && color == gWhiteColor &&
            !surfaceSource->mHasAlpha && TransformStackEmpty()) {
            BlitSurfaceOnto(
                *surfaceSource, {x, y, x + sourceRect.mWidth, y + sourceRect.mHeight},
                {sourceRect.mX, sourceRect.mY, sourceRect.mX + sourceRect.mWidth, sourceRect.mY + sourceRect.mHeight});
            return;
        }
        D3DDrawImage(source, static_cast<float>(x), static_cast<float>(y), sourceRect, color, drawMode);
        return;
    }
    if (SurfaceRoadAllowed()) {
        if (drawMode == 0) {
            SurfaceDrawImage(source, x, y, sourceRect, color);
        } else if (drawMode == 1) {
            SurfaceDrawImageAdditive(source, x, y, sourceRect, color);
        }
        DropSoftwareCopiesIfSurface();
        return;
    }
    MemoryImage::DrawImage(source, x, y, sourceRect, color, drawMode);
}

void DDImage::DrawImagePieces(Image* source, std::span<const ImagePiece> pieces, const Color& color,
                              std::int32_t drawMode) {
    if (source == nullptr) {
        return;
    }
    if (UsesHardwarePath() || SurfaceRoadAllowed()) {
        // Image's version is named outright to bypass MemoryImage's, which serves the in-memory
        // case below.
        Image::DrawImagePieces(source, pieces, color, drawMode);
        return;
    }
    source->mDrawnFlag = true;
    UpdateAlphaFlags();
    MemoryImage::DrawImagePieces(source, pieces, color, drawMode);
}

void DDImage::DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                const Color& color, std::int32_t drawMode) {
    UpdateAlphaFlags();
    if (UsesHardwarePath()) {
        D3DDrawImageMirrored(source, static_cast<float>(x), static_cast<float>(y), sourceRect, color, drawMode);
        return;
    }
    // Transparent pixels of this image would be lost on its surface: draw in
    // memory.
    if (HasTransparency()) {
        MemoryImage::DrawImageMirrored(source, x, y, sourceRect, color, drawMode);
        return;
    }
    if (drawMode == 0) {
        SurfaceDrawImageMirrored(source, x, y, sourceRect, color);
    } else if (drawMode == 1) {
        SurfaceDrawImageMirroredAdditive(source, x, y, sourceRect, color);
    }
    DropSoftwareCopiesIfSurface();
}

void DDImage::DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                               const Color& color, std::int32_t drawMode) {
    if (source == nullptr) {
        return;
    }
    source->mDrawnFlag = true;
    if (UsesHardwarePath()) {
        const DoubleRect drawn(x, y, sourceRect.mWidth, sourceRect.mHeight);
        const DoubleRect inside = drawn.Intersection(DoubleRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
        // If the clip removes nothing, the cheaper unclipped draw is enough; if nothing is left,
        // nothing is drawn. A 10-wide image at x = -3.5 in a clip starting at 0 keeps 6.5, so it
        // takes the clipped draw.
        if (inside.mWidth == drawn.mWidth && inside.mHeight == drawn.mHeight) {
            D3DDrawImage(source, x, y, sourceRect, color, drawMode);
        } else if (inside.mWidth != 0.0 && inside.mHeight != 0.0) {
            D3DDrawImageClipped(source, x, y, sourceRect, clip, color, drawMode);
        }
        return;
    }
    // Off the hardware path a fractional position is drawn as a rotation by zero.
    DrawImageRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

// Locks the surface and hands the callback its pixel address, pitch in bytes and raster format.
// The address is valid only during the call, as the lock is released right after it.
template <class Render>
void DDImage::RenderOntoSurface(Render&& render) {
    static_cast<void>(GetOrCreateSurface());
    if (!AcquireSurfaceLock()) {
        return;
    }
    // Layouts the rasterizer has no routines for are left alone.
    if (const std::int32_t format = RasterFormatOf(mSurfaceDesc); format != 0 && mSurfaceDesc.surface != nullptr) {
        render(static_cast<void*>(mSurfaceDesc.surface), mSurfaceDesc.pitch, format);
    }
    ReleaseSurfaceLock();
    // Done after unlocking, when the surface holds the newest picture and the software copies are
    // out of date.
    DropSoftwareCopiesIfSurface();
}

void DDImage::DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                   const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth) {
    if (source == nullptr) {
        return;
    }
    source->mDrawnFlag = true;
    if (UsesHardwarePath()) {
        D3DDrawImageTransformed(source, &clip, color, drawMode, sourceRect, matrix, smooth, x, y, true);
        return;
    }
    if (HasTransparency()) {
        MemoryImage::DrawImageTransformed(source, x, y, matrix, clip, color, drawMode, sourceRect, smooth);
        return;
    }
    // The clip is cut to the image's bounds because the helper writes straight into the locked
    // surface memory.
    const Rect bounded = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    RenderOntoSurface([&](void* pixels, std::int32_t pitch, std::int32_t format) {
        BltMatrixHelper(source, x, y, matrix, bounded, Rect(0, 0, mWidth, mHeight), color, drawMode, sourceRect, pixels,
                        pitch, format, smooth);
    });
}

void DDImage::DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                                    const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                    float offsetY, bool smooth) {
    // A null source is accepted here, unlike in DrawImageTransformed, and is passed on to the
    // drawing routine.
    if (source != nullptr) {
        source->mDrawnFlag = true;
    }
    if (UsesHardwarePath()) {
        D3DDrawTexturedTriangles(vertices, triangleCount, clip, color, drawMode, source, offsetX, offsetY, smooth);
        return;
    }
    if (HasTransparency()) {
        MemoryImage::DrawTexturedTriangles(source, vertices, triangleCount, clip, color, drawMode, offsetX, offsetY,
                                           smooth);
        return;
    }
    // As in DrawImageTransformed, the clip must not reach past the surface that is being written.
    const Rect bounded = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    RenderOntoSurface([&](void* pixels, std::int32_t pitch, std::int32_t format) {
        BltTrianglesHelper(source, vertices, triangleCount, bounded, Rect(0, 0, mWidth, mHeight), color, drawMode,
                           pixels, pitch, format, offsetX, offsetY, smooth);
    });
}

} // namespace Orvel
