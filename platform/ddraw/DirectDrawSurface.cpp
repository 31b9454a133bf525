/*
 * Keeps a surface's pixels in one byte vector and carries out locking, blitting, flipping, loss
 * and restoring on it. Lock, Blt and Flip first refuse a lost surface, then a busy one, before
 * touching pixels. Blt settles the rectangles, cuts them if a clipper is set, and hands the work
 * to FillRect or CopyRect. Blt, Flip and Unlock finish in AfterWrite, which passes a primary's
 * changed area to the owning DirectDraw for showing. Loss is found by comparing a stored
 * generation number with the device's, so no one has to visit the surfaces when it happens.
 */
#include "platform/ddraw/DirectDrawSurface.h"

#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/ddraw/OpaqueCopy.h"

#include <algorithm>
#include <cstring>

namespace Orvel::Platform {

namespace {

// Rows carry this much padding past their pixels, filled with a pattern, so
// that a routine that writes past a row shows up.
constexpr std::int32_t kRowPadding = 16;
constexpr std::uint8_t kPaddingByte = 0xA5;

// Rounds the pixel bytes up to a multiple of 16, then adds the padding, so 16 to 31 spare bytes
// follow the pixels. Five 2-byte pixels use 10 bytes, round to 16 and give a pitch of 32.
std::int32_t PaddedPitch(std::int32_t width, std::int32_t bytesPerPixel) {
    const std::int32_t used = width * bytesPerPixel;
    return ((used + 15) & ~15) + kRowPadding;
}

// Copies bytewise because a 3-byte pixel need not be aligned. Bytes not read stay zero, which on a
// little-endian machine are the high ones. `bytes` must not exceed 4.
std::uint32_t ReadPixel(const std::uint8_t* p, std::int32_t bytes) {
    std::uint32_t value = 0;
    std::memcpy(&value, p, static_cast<std::size_t>(bytes));
    return value;
}

void WritePixel(std::uint8_t* p, std::int32_t bytes, std::uint32_t value) {
    std::memcpy(p, &value, static_cast<std::size_t>(bytes));
}

// Also false for an empty or inverted rectangle, so a caller that passes this test may divide by
// the width and height.
bool Inside(const SurfaceRect& r, std::int32_t width, std::int32_t height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right && r.top < r.bottom;
}

std::uint32_t ColorBits(const PixelFormat& format) {
    return format.redMask | format.greenMask | format.blueMask;
}

} // namespace

// The owner is held weakly, so a surface does not keep its DirectDraw alive. The pixel buffer is
// sized from mPitch, which therefore has to stay declared before mPixels in the class.
DirectDrawSurface::DirectDrawSurface(std::shared_ptr<DirectDraw> owner, DisplayDevice& device, std::int32_t width,
                                     std::int32_t height, PixelFormat format, std::uint32_t caps)
    : mOwner(owner), mDevice(device), mWidth(width), mHeight(height),
      mPitch(PaddedPitch(width, format.BytesPerPixel())), mFormat(format), mCaps(caps),
      mPixels(static_cast<std::size_t>(mPitch) * static_cast<std::size_t>(height), 0),
      mLossGeneration(device.LossGeneration()) {
    const std::int32_t used = width * format.BytesPerPixel();
    for (std::int32_t y = 0; y < height; ++y) {
        std::memset(Row(y) + used, kPaddingByte, static_cast<std::size_t>(mPitch - used));
    }
}

// mVideoBytes starts at 0 and stays there for a surface that was not charged to the device, which
// then has nothing to return.
DirectDrawSurface::~DirectDrawSurface() {
    if (mVideoBytes != 0) {
        mDevice.ReturnVideoMemory(mVideoBytes);
    }
}

std::int32_t DirectDrawSurface::CheckUsable() const {
    return IsLost();
}

// A surface with none of these caps, such as a plain system-memory one, is never lost. The others
// are lost as soon as the device's generation moves past the one they recorded when made or last
// restored.
std::int32_t DirectDrawSurface::IsLost() const {
    const bool losable = (mCaps & (DDCaps::kVideoMemory | DDCaps::kPrimarySurface | DDCaps::kFlip)) != 0;
    return losable && mLossGeneration != mDevice.LossGeneration() ? DDResult::kSurfaceLost : DDResult::kOk;
}

std::int32_t DirectDrawSurface::Restore() {
    if (IsLost() == DDResult::kOk) {
        return DDResult::kOk;
    }
    mLossGeneration = mDevice.LossGeneration();
    const std::int32_t used = mWidth * mFormat.BytesPerPixel();
    // Clears the pixel bytes alone; wiping the whole pitch would destroy the pattern PaddingIntact
    // looks for.
    for (std::int32_t y = 0; y < mHeight; ++y) {
        std::memset(Row(y), 0, static_cast<std::size_t>(used));
    }
    return DDResult::kOk;
}

// The flags are ignored, so a busy surface is reported at once even when the caller asks to wait.
// `desc` is written only on success.
std::int32_t DirectDrawSurface::Lock(SurfaceDesc& desc, std::uint32_t) {
    if (const std::int32_t usable = CheckUsable(); usable != DDResult::kOk) {
        return usable;
    }
    if (mDevice.TakeFault(&DisplayFaults::failLockAt)) {
        return DDResult::kGeneric;
    }
    bool expected = false;
    // Test and set are one atomic step, so of two threads locking together one gets the surface
    // and the other kSurfaceBusy. It comes after the checks that can fail, so a failed Lock leaves
    // nothing to unlock.
    if (!mLocked.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        return DDResult::kSurfaceBusy;
    }
    GetSurfaceDesc(desc);
    desc.flags |= DDDesc::kLpSurface;
    desc.surface = mPixels.data();
    return DDResult::kOk;
}

std::int32_t DirectDrawSurface::Unlock() {
    bool expected = true;
    if (!mLocked.compare_exchange_strong(expected, false, std::memory_order_acq_rel)) {
        return DDResult::kNotLocked;
    }
    // A lock does not record which pixels were written, so the whole primary counts as changed.
    // The lock flag is already cleared when the showing starts.
    if ((mCaps & DDCaps::kPrimarySurface) != 0) {
        AfterWrite();
    }
    return DDResult::kOk;
}

// Assigns the flags afresh and clears the address; Lock calls this first and then adds the memory
// pointer and its flag.
std::int32_t DirectDrawSurface::GetSurfaceDesc(SurfaceDesc& desc) const {
    desc.flags = DDDesc::kCaps | DDDesc::kHeight | DDDesc::kWidth | DDDesc::kPitch | DDDesc::kPixelFormat;
    desc.width = mWidth;
    desc.height = mHeight;
    desc.pitch = mPitch;
    desc.backBufferCount = mBackBuffer != nullptr ? 1 : 0;
    desc.surface = nullptr;
    desc.pixelFormat = mFormat;
    desc.caps = mCaps;
    return DDResult::kOk;
}

SurfaceView DirectDrawSurface::View() {
    if (!IsLocked()) {
        return {nullptr, mWidth, mHeight, mPitch, mFormat};
    }
    return {mPixels.data(), mWidth, mHeight, mPitch, mFormat};
}

std::int32_t DirectDrawSurface::SetColorKey(std::uint32_t flags, const ColorKey& key) {
    if ((flags & DDColorKeyFlags::kSourceBlt) == 0) {
        return DDResult::kInvalidParams;
    }
    mSourceKey = key;
    return DDResult::kOk;
}

std::int32_t DirectDrawSurface::GetColorKey(std::uint32_t flags, ColorKey& key) const {
    if ((flags & DDColorKeyFlags::kSourceBlt) == 0 || !mSourceKey) {
        return DDResult::kNoColorKey;
    }
    key = *mSourceKey;
    return DDResult::kOk;
}

std::int32_t DirectDrawSurface::SetClipper(std::shared_ptr<Clipper> clipper) {
    mClipper = std::move(clipper);
    return DDResult::kOk;
}

std::int32_t DirectDrawSurface::GetAttachedSurface(std::uint32_t caps, std::shared_ptr<DirectDrawSurface>& out) {
    if ((caps & DDCaps::kBackBuffer) == 0 || mBackBuffer == nullptr) {
        out.reset();
        return DDResult::kInvalidParams;
    }
    out = mBackBuffer;
    return DDResult::kOk;
}

// Cuts to the surface's own bounds; the clipper's window is not consulted. `dest` must not be
// empty, since its size is a divisor. False means that nothing is left to copy.
bool DirectDrawSurface::ClipToClipper(SurfaceRect& dest, SurfaceRect& source) const {
    // The clipper keeps the copy on the surface: cut the destination and the
    // matching part of the source.
    const double scaleX = static_cast<double>(source.Width()) / dest.Width();
    const double scaleY = static_cast<double>(source.Height()) / dest.Height();
    const SurfaceRect cut{std::max(dest.left, 0), std::max(dest.top, 0), std::min(dest.right, mWidth),
                          std::min(dest.bottom, mHeight)};
    if (cut.left >= cut.right || cut.top >= cut.bottom) {
        return false;
    }
    // Uses the uncut `dest`, so it has to run before `dest` is replaced. With a source of 0 to 50
    // stretched to -10 to 90 on a surface 80 wide, the scale is 0.5, the cut is 0 to 80 and the
    // source becomes 5 to 45.
    source = {source.left + static_cast<std::int32_t>((cut.left - dest.left) * scaleX),
              source.top + static_cast<std::int32_t>((cut.top - dest.top) * scaleY),
              source.left + static_cast<std::int32_t>((cut.right - dest.left) * scaleX),
              source.top + static_cast<std::int32_t>((cut.bottom - dest.top) * scaleY)};
    dest = cut;
    return source.left < source.right && source.top < source.bottom;
}

std::int32_t DirectDrawSurface::Blt(const SurfaceRect* destRect, DirectDrawSurface* source,
                                    const SurfaceRect* sourceRect, std::uint32_t flags, const BltFx* fx) {
    if (const std::int32_t usable = CheckUsable(); usable != DDResult::kOk) {
        return usable;
    }
    if (source != nullptr) {
        if (const std::int32_t usable = source->CheckUsable(); usable != DDResult::kOk) {
            return usable;
        }
    }
    // Covers both ends of the copy, because a lock holder has a raw pointer into the pixels.
    if (IsLocked() || (source != nullptr && source->IsLocked())) {
        return DDResult::kSurfaceBusy;
    }
    if (mDevice.TakeFault(&DisplayFaults::failBltAt)) {
        return DDResult::kGeneric;
    }
    SurfaceRect dest = destRect != nullptr ? *destRect : SurfaceRect{0, 0, mWidth, mHeight};
    // A fill does not go through the clipper: a rectangle that reaches past the surface is refused
    // even when one is set.
    if ((flags & DDBlt::kColorFill) != 0) {
        if (fx == nullptr || !Inside(dest, mWidth, mHeight)) {
            return fx == nullptr ? DDResult::kInvalidParams : DDResult::kInvalidRect;
        }
        FillRect(dest, fx->fillColor);
        AfterWrite(dest);
        return DDResult::kOk;
    }
    if (source == nullptr) {
        return DDResult::kInvalidParams;
    }
    // Pixels are copied as raw bits with no conversion, so the layouts must match exactly.
    if (source->mFormat != mFormat) {
        return DDResult::kInvalidPixelFormat;
    }
    SurfaceRect from = sourceRect != nullptr ? *sourceRect : SurfaceRect{0, 0, source->mWidth, source->mHeight};
    if (!Inside(from, source->mWidth, source->mHeight) || dest.left >= dest.right || dest.top >= dest.bottom) {
        return DDResult::kInvalidRect;
    }
    if (!Inside(dest, mWidth, mHeight)) {
        // Without a clipper an overhanging destination is an error. With one, a destination cut
        // away entirely is a success that draws nothing.
        if (mClipper == nullptr || !ClipToClipper(dest, from)) {
            return mClipper == nullptr ? DDResult::kInvalidRect : DDResult::kOk;
        }
    }
    std::optional<ColorKey> key;
    if ((flags & DDBlt::kKeySrc) != 0) {
        if (!source->mSourceKey) {
            return DDResult::kNoColorKey;
        }
        key = source->mSourceKey;
    }
    // Both rectangles are inside their surfaces by now, and CopyRect relies on that, as it checks
    // no bounds itself.
    CopyRect(dest, *source, from, key);
    AfterWrite(dest);
    return DDResult::kOk;
}

void DirectDrawSurface::FillRect(const SurfaceRect& rect, std::uint32_t value) {
    const std::int32_t bytes = mFormat.BytesPerPixel();
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        std::uint8_t* p = Row(y) + static_cast<std::ptrdiff_t>(rect.left) * bytes;
        for (std::int32_t x = rect.left; x < rect.right; ++x, p += bytes) {
            WritePixel(p, bytes, value);
        }
    }
}

void DirectDrawSurface::CopyRect(const SurfaceRect& dest, const DirectDrawSurface& source,
                                 const SurfaceRect& sourceRect, std::optional<ColorKey> key) {
    const std::int32_t bytes = mFormat.BytesPerPixel();
    const std::int32_t w = dest.Width();
    const std::int32_t h = dest.Height();
    const std::int32_t sw = sourceRect.Width();
    const std::int32_t sh = sourceRect.Height();
    // A copy within one surface may overlap: read from a snapshot of the source
    // rows.
    std::vector<std::uint8_t> snapshot;
    const DirectDrawSurface* from = &source;
    if (&source == this) {
        // Takes the whole buffer, so that source row numbers and the pitch apply to the copy
        // unchanged.
        snapshot = mPixels;
    }
    auto sourceRow = [&](std::int32_t y) {
        return snapshot.empty() ? from->Row(y) : snapshot.data() + static_cast<std::size_t>(y) * mPitch;
    };
    const std::uint32_t colorBits = ColorBits(mFormat);
    // A stretch reads the same source column for every row: its byte offsets, once.
    std::vector<std::ptrdiff_t> columns;
    // Rounds down to the nearest source column: 2 pixels stretched to 4 read columns 0, 0, 1, 1.
    // The product is formed in 64 bits so that large sizes do not overflow. The table stays empty
    // when the widths match.
    if (sw != w) {
        columns.resize(static_cast<std::size_t>(w));
        for (std::int32_t x = 0; x < w; ++x)
            columns[static_cast<std::size_t>(x)] =
                static_cast<std::ptrdiff_t>(sourceRect.left + static_cast<std::int32_t>(std::int64_t{x} * sw / w)) *
                bytes;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(bytes);
    std::int32_t lastSy = -1;
    for (std::int32_t y = 0; y < h; ++y) {
        const std::int32_t sy = sourceRect.top + static_cast<std::int32_t>(static_cast<std::int64_t>(y) * sh / h);
        const std::uint8_t* const in = sourceRow(sy);
        std::uint8_t* out = Row(dest.top + y) + static_cast<std::ptrdiff_t>(dest.left) * bytes;
        if (sw == w && !key) {
            // The rows never overlap (a copy within one surface reads the snapshot): memcpy,
            // which the sanitizer builds run at full speed where their memmove goes byte by byte.
            std::memcpy(out, in + static_cast<std::ptrdiff_t>(sourceRect.left) * bytes, rowBytes);
            continue;
        }
        // Not done with a colour key: pixels left out must keep what the destination row itself
        // held, not what the row above holds.
        if (!key && sy == lastSy) {
            // A row stretched taller repeats the one written above it.
            std::memcpy(out, out - mPitch, rowBytes);
            continue;
        }
        lastSy = sy;
        // The widths differ here, since equal widths without a key were handled above, so the
        // column table is filled.
        if (!key && bytes == 4) {
            for (std::int32_t x = 0; x < w; ++x, out += 4)
                std::memcpy(out, in + columns[static_cast<std::size_t>(x)], 4);
            continue;
        }
        for (std::int32_t x = 0; x < w; ++x, out += bytes) {
            const std::ptrdiff_t sx = sw == w ? static_cast<std::ptrdiff_t>(sourceRect.left + x) * bytes
                                              : columns[static_cast<std::size_t>(x)];
            const std::uint32_t value = ReadPixel(in + sx, bytes);
            if (key) {
                const std::uint32_t c = value & colorBits;
                // Padding bits are masked off on both sides, so a stray X byte cannot spoil a
                // match. The masked pixel is compared as one number, not channel by channel, and
                // both ends belong to the key.
                if (c >= (key->low & colorBits) && c <= (key->high & colorBits)) {
                    continue;
                }
            }
            WritePixel(out, bytes, value);
        }
    }
}

// Both arguments are ignored; the flip is always with the attached back buffer.
std::int32_t DirectDrawSurface::Flip(DirectDrawSurface*, std::uint32_t) {
    if (const std::int32_t usable = CheckUsable(); usable != DDResult::kOk) {
        return usable;
    }
    if ((mCaps & DDCaps::kFlip) == 0 || mBackBuffer == nullptr) {
        return DDResult::kNotFlippable;
    }
    if (IsLocked() || mBackBuffer->IsLocked()) {
        return DDResult::kSurfaceBusy;
    }
    if (mDevice.Faults().failFlip) {
        return DDResult::kGeneric;
    }
    // Exchanges the buffers without copying pixels, while caps, colour key and clipper stay with
    // their surfaces. A pointer from an earlier Lock would now belong to the other surface, hence
    // the busy check on both.
    mPixels.swap(mBackBuffer->mPixels);
    AfterWrite();
    return DDResult::kOk;
}

// Does nothing for other surfaces, or once the owning DirectDraw is gone.
void DirectDrawSurface::AfterWrite(const std::optional<SurfaceRect>& changed) {
    if ((mCaps & DDCaps::kPrimarySurface) == 0) {
        return;
    }
    if (const auto owner = mOwner.lock()) {
        owner->PrimaryChanged(*this, changed.value_or(SurfaceRect{0, 0, mWidth, mHeight}));
    }
}

std::uint32_t DirectDrawSurface::PixelAt(std::int32_t x, std::int32_t y) const {
    return ReadPixel(Row(y) + static_cast<std::ptrdiff_t>(x) * mFormat.BytesPerPixel(), mFormat.BytesPerPixel());
}

// Checks no bounds, so the position must lie on the surface. It does not go through AfterWrite, so
// a primary changed this way is not shown by it.
void DirectDrawSurface::SetPixelAt(std::int32_t x, std::int32_t y, std::uint32_t value) {
    WritePixel(Row(y) + static_cast<std::ptrdiff_t>(x) * mFormat.BytesPerPixel(), mFormat.BytesPerPixel(), value);
}

// Works because the constructor lays the pattern and fills, copies and Restore keep to the pixel
// bytes. A stray write of the pattern's own value goes unnoticed.
bool DirectDrawSurface::PaddingIntact() const {
    const std::int32_t used = mWidth * mFormat.BytesPerPixel();
    for (std::int32_t y = 0; y < mHeight; ++y) {
        const std::uint8_t* const row = Row(y);
        if (std::any_of(row + used, row + mPitch, [](std::uint8_t b) { return b != kPaddingByte; })) {
            return false;
        }
    }
    return true;
}

// The first output pixel is the corner of the clipped rectangle, not of the one asked for. An
// `out` that is too small also gives an empty result, with nothing written.
SurfaceRect DirectDrawSurface::ReadArgbInto(const SurfaceRect& rect, std::span<std::uint32_t> out,
                                            std::size_t outPitch) const {
    const SurfaceRect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, mWidth),
                        std::min(rect.bottom, mHeight)};
    if (r.left >= r.right || r.top >= r.bottom) {
        return {};
    }
    const auto width = static_cast<std::size_t>(r.Width());
    // The last row needs its pixels but no full pitch: 3 rows of 10 at a pitch of 16 need 2 x 16 +
    // 10 = 42 entries.
    if (outPitch < width || out.size() < outPitch * static_cast<std::size_t>(r.Height() - 1) + width) {
        return {};
    }
    const std::int32_t bytes = mFormat.BytesPerPixel();
    // The desktop's usual layout needs only the alpha set; the others go through the masks.
    const bool opaqueCopy = mFormat == PixelFormats::kX8R8G8B8;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        const std::uint8_t* p = Row(y) + static_cast<std::ptrdiff_t>(r.left) * bytes;
        const std::span<std::uint32_t> row = out.subspan(static_cast<std::size_t>(y - r.top) * outPitch, width);
        if (opaqueCopy) {
            // One pass: read, set the alpha, write (every presented frame goes through here).
            OpaqueCopy::Copy(std::span<const std::uint8_t>(p, width * sizeof(std::uint32_t)), row);
            continue;
        }
        for (std::uint32_t& pixel : row) {
            pixel = mFormat.ToArgb(ReadPixel(p, bytes));
            p += bytes;
        }
    }
    return r;
}

} // namespace Orvel::Platform
