/*
 * Keeps a picture in one of several interchangeable forms and converts between them on demand:
 * plain 32-bit words, palette plus indices, a premultiplied table in the display's format, or
 * textures alone. GetPixels is the way back to plain words from whichever form is left, so code
 * that frees a form must first be sure another one can rebuild it. Tables for blitting are built
 * at first use and kept until MarkPixelsChanged or one of the drop passes discards them. An image
 * with an owner registers there when constructed and leaves in its destructor; without an owner it
 * falls back to software defaults.
 */
#include "engine/graphics/MemoryImage.h"

#include "engine/graphics/ImageHost.h"
#include "engine/graphics/NativeDisplay.h"
#include "engine/graphics/PaletteBuilder.h"

#include <algorithm>
#include <cstring>

namespace Orvel {

namespace {

constexpr AddClampTable kHostlessAddClampTable;

enum AlphaClass : std::uint8_t { kTransparent, kOpaque, kPartial };

AlphaClass ClassOf(std::uint32_t word) {
    if (word <= 0x00FFFFFFu) {
        return kTransparent;
    }
    return word >= 0xFF000000u ? kOpaque : kPartial;
}

// Multiplies each channel by alpha + 1, so that alpha 255 leaves it exact and alpha 0 makes it 0,
// then cuts it to the field's width. Channel 255 at alpha 128 gives 255 * 129 >> 8 = 128. The
// alpha byte itself is kept unchanged in the top bits.
std::uint32_t PackNative(std::uint32_t word, const NativeDisplay& format) {
    const std::uint32_t alphaPlusOne = (word >> 24) + 1;
    auto field = [&](std::uint32_t channel, std::int32_t mask, std::int32_t bits, std::int32_t shift) {
        const std::uint32_t premultiplied = (channel * alphaPlusOne) >> 8;
        return ((premultiplied >> (8 - bits)) << shift) & static_cast<std::uint32_t>(mask);
    };
    return field((word >> 16) & 0xFF, format.mRedMask, format.mRedBits, format.mRedShift) |
           field((word >> 8) & 0xFF, format.mGreenMask, format.mGreenBits, format.mGreenShift) |
           field(word & 0xFF, format.mBlueMask, format.mBlueBits, format.mBlueShift) | (word & 0xFF000000u);
}

// Undoes PackNative as far as the bits allow. With 8-bit fields, 255 at alpha 128 was stored as
// 128 and comes back as 128 * 256 / 129 = 254; the colour of a fully transparent pixel comes back
// as 0. A narrower field is scaled up to 8 bits, so 31 in 5 bits becomes 248.
std::uint32_t UnpackNative(std::uint32_t word, const NativeDisplay& format) {
    const std::uint32_t alphaPlusOne = (word >> 24) + 1;
    auto channel = [&](std::int32_t maskValue, std::int32_t bits, std::int32_t shift) {
        const auto mask = static_cast<std::uint32_t>(maskValue);
        return ((((word & mask) * 256 / alphaPlusOne) & mask) * 256) >> (shift + bits);
    };
    return (channel(format.mRedMask, format.mRedBits, format.mRedShift) << 16) |
           (channel(format.mGreenMask, format.mGreenBits, format.mGreenShift) << 8) |
           channel(format.mBlueMask, format.mBlueBits, format.mBlueShift) | (word & 0xFF000000u);
}

template <typename T>
std::unique_ptr<T[]> CopyArray(const std::unique_ptr<T[]>& source, std::size_t count) {
    // A form the source doesn't hold stays absent in the copy.
    if (source == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique_for_overwrite<T[]>(count);
    std::copy_n(source.get(), count, copy.get());
    return copy;
}

} // namespace

// The process host may be null; the image then has no owner and is never registered.
MemoryImage::MemoryImage() : mOwnerApp(ImageHost::GetProcessHost()) {
    InitFields();
}

MemoryImage::MemoryImage(ImageHost* owner) : mOwnerApp(owner) {
    InitFields();
}

// On a thread other than the host's, this only puts the image on the waiting list; all-image
// passes reach it after HandOver.
void MemoryImage::InitFields() {
    if (mOwnerApp != nullptr) {
        mOwnerApp->RegisterImage(this);
        mRegistered = true;
    }
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mChangeCount(other.mChangeCount), mTextureFlags(other.mTextureFlags), mForced(other.mForced),
      mHasTrans(other.mHasTrans), mHasAlpha(other.mHasAlpha), mVolatile(other.mVolatile),
      mReleaseRequested(other.mReleaseRequested), mPaletteRequested(other.mPaletteRequested),
      mPixelsChanged(other.mPixelsChanged), mOwnerApp(other.mOwnerApp) {
    const auto pixels = static_cast<std::size_t>(other.PixelCount());
    MemoryImage& source = const_cast<MemoryImage&>(other);
    // The texture grid isn't copied, so a picture held only in textures or in the native table is
    // turned into plain words first.
    const bool expandSource = other.mBits == nullptr && other.mPalette == nullptr;
    if (expandSource) {
        // Expanded for the copy only; the source keeps its released form.
        source.GetPixels();
    }
    // One word more than the picture, to bring the guard word along.
    mBits = CopyArray(other.mBits, pixels + 1);
    mPalette = CopyArray(other.mPalette, 256);
    mPaletteIndices = CopyArray(other.mPaletteIndices, pixels);
    mNativeAlpha = CopyArray(other.mNativeAlpha, static_cast<std::size_t>(other.mNativeAlphaCount));
    mNativeAlphaCount = mNativeAlpha != nullptr ? other.mNativeAlphaCount : 0;
    mRLAlpha = CopyArray(other.mRLAlpha, pixels);
    mRLAdditive = CopyArray(other.mRLAdditive, pixels);
    mAdditiveWords = CopyArray(other.mAdditiveWords, pixels);
    if (expandSource) {
        source.mBits.reset();
    }
    // The copy registers for itself, and only once its buffers are filled.
    if (mOwnerApp != nullptr) {
        mOwnerApp->RegisterImage(this);
        mRegistered = true;
    }
}

MemoryImage::~MemoryImage() {
    LeaveRegistry();
}

void MemoryImage::LeaveRegistry() {
    // The flag is cleared before the call, so leaving a second time does nothing.
    if (mRegistered) {
        mRegistered = false;
        mOwnerApp->UnregisterImage(this);
    }
}

// To be called by the making thread when it has finished filling the image. Does nothing for an
// image without an owner.
void MemoryImage::HandOver() {
    if (mRegistered)
        mOwnerApp->HandOverImage(this);
}

const AddClampTable& MemoryImage::GetAddClampTable() const {
    return mOwnerApp != nullptr ? mOwnerApp->GetAddClampTable() : kHostlessAddClampTable;
}

const NativeDisplay& MemoryImage::DisplayFormat() const {
    return mOwnerApp != nullptr ? mOwnerApp->GetDisplayFormat() : ImageHost::GetSoftwareFormat();
}

std::unique_ptr<std::uint32_t[]> MemoryImage::AllocatePixels() const {
    const auto count = static_cast<std::size_t>(std::max(PixelCount(), 0));
    // The extra word at the end holds the guard. The picture words are left uninitialised, so the
    // caller has to fill them all.
    auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count + 1);
    pixels[count] = kGuardWord;
    return pixels;
}

// A palettized image gets 256 packed palette entries, looked up through its indices; any other
// image gets one packed word for each pixel. mNativeAlphaCount records the length.
void MemoryImage::BuildNativeAlpha(const NativeDisplay& format) {
    if (IsPalettized()) {
        mNativeAlpha = std::make_unique_for_overwrite<std::uint32_t[]>(256);
        mNativeAlphaCount = 256;
        for (std::int32_t i = 0; i < 256; ++i) {
            mNativeAlpha[i] = PackNative(mPalette[i], format);
        }
        return;
    }
    const std::uint32_t* const pixels = GetPixels();
    const std::int32_t count = PixelCount();
    mNativeAlpha = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(count));
    mNativeAlphaCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        mNativeAlpha[i] = PackNative(pixels[i], format);
    }
}

const std::uint32_t* MemoryImage::GetNativeAlpha(const NativeDisplay& format) {
    // An existing table is returned whatever format is passed, so the tables must be dropped when
    // the display format changes.
    if (mNativeAlpha == nullptr) {
        UpdateAlphaFlags();
        BuildNativeAlpha(format);
    }
    return mNativeAlpha.get();
}

// Each entry tells how many pixels from there rightwards, within the row, share its class: classes
// A A B give 2 1 1. Walking from right to left lets each entry build on its neighbour. classOf
// must not return -1, which marks the start of a row.
void MemoryImage::BuildRunTable(std::uint8_t* runs, auto classOf) const {
    for (std::int32_t y = 0; y < mHeight; ++y) {
        const std::int32_t rowStart = y * mWidth;
        std::uint32_t run = 0;
        std::int32_t previous = -1;
        for (std::int32_t x = mWidth - 1; x >= 0; --x) {
            const std::int32_t kind = classOf(rowStart + x);
            // Capped to fit a byte. In a run of 300 the first entry is 255, and a reader that
            // skips 255 pixels lands on an entry of 45.
            run = kind == previous ? std::min<std::uint32_t>(run + 1, 255) : 1;
            previous = kind;
            runs[rowStart + x] = static_cast<std::uint8_t>(run);
        }
    }
}

// Appends one span for each row of rect to out without clearing it. rect must lie within the
// image, as nothing is clipped here. Clear words between two inked ones stay inside the span:
// clear, ink, clear, ink gives {1, 3}.
void MemoryImage::MeasureInk(const Rect& rect, std::vector<InkSpan>& out) {
    const auto measure = [&](auto wordAt) {
        for (std::int32_t row = 0; row < rect.mHeight; ++row) {
            const std::int32_t start = (rect.mY + row) * mWidth + rect.mX;
            std::int32_t first = 0;
            std::int32_t end = rect.mWidth;
            while (first < end && wordAt(start + first) <= 0x00FFFFFFu) {
                ++first;
            }
            while (end > first && wordAt(start + end - 1) <= 0x00FFFFFFu) {
                --end;
            }
            out.push_back(first < end ? InkSpan{first, end - first} : InkSpan{0, 0});
        }
    };
    if (IsPalettized()) {
        measure([&](std::int32_t i) { return mPalette[mPaletteIndices[i]]; });
    } else {
        const std::uint32_t* const pixels = GetPixels();
        measure([&](std::int32_t i) { return pixels[i]; });
    }
}

const std::uint8_t* MemoryImage::GetRLAlpha() {
    UpdateAlphaFlags();
    if (mRLAlpha == nullptr) {
        const auto count = static_cast<std::size_t>(PixelCount());
        auto runs = std::make_unique_for_overwrite<std::uint8_t[]>(count);
        if (IsPalettized()) {
            BuildRunTable(runs.get(), [&](std::int32_t i) { return ClassOf(mPalette[mPaletteIndices[i]]); });
        } else if (mNativeAlpha != nullptr && mNativeAlphaCount == PixelCount()) {
            // PackNative keeps alpha, so the native table gives the same classes as the pixels,
            // and a released image needn't be expanded for this.
            BuildRunTable(runs.get(), [&](std::int32_t i) { return ClassOf(mNativeAlpha[i]); });
        } else {
            const std::uint32_t* const pixels = GetPixels();
            BuildRunTable(runs.get(), [&](std::int32_t i) { return ClassOf(pixels[i]); });
        }
        mRLAlpha = std::move(runs);
    }
    return mRLAlpha.get();
}

const std::uint8_t* MemoryImage::GetRLAdditive(const NativeDisplay& format) {
    if (mRLAdditive == nullptr) {
        // Runs are split by whether any colour is left after premultiplying and cutting to the
        // display's fields: in the software format 0x01404040 counts as black, since 0x40 * 2 >> 8
        // is 0.
        const std::uint32_t* const native = GetNativeAlpha(format);
        auto runs = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(PixelCount()));
        if (mNativeAlphaCount == 256) {
            BuildRunTable(runs.get(), [&](std::int32_t i) {
                return static_cast<std::int32_t>((native[mPaletteIndices[i]] & 0x00FFFFFFu) != 0);
            });
        } else {
            BuildRunTable(runs.get(),
                          [&](std::int32_t i) { return static_cast<std::int32_t>((native[i] & 0x00FFFFFFu) != 0); });
        }
        mRLAdditive = std::move(runs);
    }
    return mRLAdditive.get();
}

const std::uint32_t* MemoryImage::GetAdditiveWords() {
    // A palettized image builds no table here; the result is then null unless one is left from
    // before its conversion.
    if (mAdditiveWords == nullptr && !IsPalettized()) {
        const std::uint32_t* const pixels = GetPixels();
        const auto count = static_cast<std::size_t>(PixelCount());
        auto words = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t word = pixels[i];
            const std::uint32_t alpha = word >> 24;
            // Red and blue are multiplied together: each product fits in 16 bits, so they can't
            // run into each other. The factor is alpha itself, not alpha + 1 as in PackNative, so
            // 255 at alpha 255 becomes 254.
            const std::uint32_t rb = (((word & 0x00FF00FFu) * alpha) >> 8) & 0x00FF00FFu;
            const std::uint32_t g = (((word & 0x0000FF00u) * alpha) >> 8) & 0x0000FF00u;
            words[i] = (word & 0xFF000000u) | rb | g;
        }
        mAdditiveWords = std::move(words);
    }
    return mAdditiveWords.get();
}

void MemoryImage::ReleaseSoftwarePixels() {
    // Remembered even when nothing can be freed now, so that ReapplyStorageModes can try again.
    mReleaseRequested = true;
    if (mTextureGrid != nullptr && mTexturesReadPixels) {
        return; // the textures read these very pixels: there is no second copy to let go
    }
    if (mOwnerApp != nullptr && mOwnerApp->Is3DModeOn()) {
        // In 3D mode the software copy goes only if there are textures for GetPixels to read the
        // picture back from.
        if (mTextureGrid != nullptr) {
            mBits.reset();
            mPaletteIndices.reset();
            mPalette.reset();
        }
        return;
    }
    if (mBits == nullptr && mPaletteIndices == nullptr) {
        return;
    }
    const NativeDisplay& format = DisplayFormat();
    if (mTextureGrid != nullptr && IsPalettized()) {
        // The palette goes too: keep the picture in a per-pixel table.
        GetPixels();
    }
    // Must come before the pixels are freed: for an image without a palette, this table becomes
    // the software copy that GetPixels unpacks.
    BuildNativeAlpha(format);
    mBits.reset();
    if (mTextureGrid != nullptr) {
        mPaletteIndices.reset();
        mPalette.reset();
    }
}

void MemoryImage::DropSoftwareTables() {
    // The native table or the textures may hold the only copy, so the pixels are rebuilt before
    // the tables go. Unpacking uses the owner's current display format, so this has to run while
    // that is still the one the table was built for.
    if (mBits == nullptr && mPaletteIndices == nullptr) {
        GetPixels();
    }
    mNativeAlpha.reset();
    mNativeAlphaCount = 0;
    mRLAdditive.reset();
    mRLAlpha.reset();
    mAdditiveWords.reset();
}

void MemoryImage::DropTextures() {
    if (mOwnerApp != nullptr) {
        mOwnerApp->RemoveImageTextures(this);
    }
}

void MemoryImage::DropAllDerivedData() {
    // Software tables first: they may need the textures to rebuild the pixels, and with the
    // textures already gone the picture would turn blank.
    DropSoftwareTables();
    DropTextures();
}

void MemoryImage::ReapplyStorageModes() {
    // The palette comes first, so that the release works on the palette form instead of having its
    // native table unpacked again for the conversion.
    if (mPaletteRequested) {
        ConvertToPalette();
    }
    if (mReleaseRequested) {
        ReleaseSoftwarePixels();
    }
}

// Has to follow every write through the pointer from GetPixels, or the tables built from the old
// pixels stay in use.
void MemoryImage::MarkPixelsChanged() {
    mPixelsChanged = true;
    ++mChangeCount;
    mNativeAlpha.reset();
    mNativeAlphaCount = 0;
    mRLAlpha.reset();
    mRLAdditive.reset();
    mAdditiveWords.reset();
}

void MemoryImage::UpdateAlphaFlags() {
    // Flags set by ForceAlphaFlags are never overwritten by a scan.
    if (!mPixelsChanged || mForced) {
        return;
    }
    mHasTrans = false;
    mHasAlpha = false;
    auto scan = [&](const std::uint32_t* words, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint32_t word = words[i];
            // Alpha 0 sets mHasTrans and alpha 1 to 254 sets mHasAlpha; a fully opaque word sets
            // neither.
            if (word < 0x01000000u) {
                mHasTrans = true;
            } else if (word <= 0xFEFFFFFFu) {
                mHasAlpha = true;
            }
        }
    };
    if (mBits != nullptr) {
        scan(mBits.get(), PixelCount());
    } else if (mPalette != nullptr) {
        scan(mPalette.get(), 256);
    } else {
        mHasTrans = true;
    }
    mPixelsChanged = false;
}

void MemoryImage::DropDisplayFormatTables() {
    if (mBits == nullptr && mPaletteIndices == nullptr) {
        GetPixels();
    }
    // The alpha runs and the additive words stay, as they don't depend on the display format.
    mNativeAlpha.reset();
    mNativeAlphaCount = 0;
    mRLAdditive.reset();
}

void MemoryImage::ClearPixels() {
    std::uint32_t* const pixels = GetPixels();
    if (pixels == nullptr) {
        return;
    }
    std::fill_n(pixels, PixelCount(), 0u);
    MarkPixelsChanged();
}

void MemoryImage::SetPixels(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                            bool updateAlphaFlags) {
    // The image's own buffer needs no copy, but nothing is marked either: a caller that wrote into
    // it calls MarkPixelsChanged itself.
    if (pixels == mBits.get() && pixels != nullptr) {
        return;
    }
    mPaletteIndices.reset();
    mPalette.reset();
    // A buffer of the right size is reused, so a pointer from GetPixels stays valid then;
    // otherwise the old buffer is freed.
    if (width != mWidth || height != mHeight || mBits == nullptr) {
        mBits.reset();
        mWidth = width;
        mHeight = height;
        mBits = AllocatePixels();
    }
    std::copy_n(pixels, static_cast<std::size_t>(PixelCount()), mBits.get());
    mBits[static_cast<std::size_t>(PixelCount())] = kGuardWord;
    MarkPixelsChanged();
    if (updateAlphaFlags) {
        UpdateAlphaFlags();
    }
}

// Takes over the buffer, which must have room for one word beyond width x height, since the guard
// is written there: a 4 x 4 picture needs 17 words.
void MemoryImage::AdoptPixels(std::unique_ptr<std::uint32_t[]> pixels, std::int32_t width, std::int32_t height,
                              bool updateAlphaFlags) {
    mPaletteIndices.reset();
    mPalette.reset();
    mWidth = width;
    mHeight = height;
    mBits = std::move(pixels);
    mBits[static_cast<std::size_t>(PixelCount())] = kGuardWord;
    MarkPixelsChanged();
    if (updateAlphaFlags) {
        UpdateAlphaFlags();
    }
}

// Only sets the size. Without textures, the first GetPixels allocates the words and fills them
// with zeros.
void MemoryImage::InitEmpty(std::int32_t width, std::int32_t height) {
    mBits.reset();
    // The palette form belongs to the old size.
    mPaletteIndices.reset();
    mPalette.reset();
    mWidth = width;
    mHeight = height;
    mHasTrans = true;
    mHasAlpha = true;
    // Also drops the old native table, which GetPixels would otherwise unpack as the new picture
    // if the pixel counts matched.
    MarkPixelsChanged();
}

// Tries the sources in a fixed order: plain words, palette, native table, textures, and zeros when
// none of them delivers. The result becomes the image's own buffer, valid until the pixels are
// released, replaced or converted.
std::uint32_t* MemoryImage::GetPixels() {
    if (mBits != nullptr) {
        return mBits.get();
    }
    auto pixels = AllocatePixels();
    const std::int32_t count = PixelCount();
    if (IsPalettized()) {
        for (std::int32_t i = 0; i < count; ++i) {
            pixels[i] = mPalette[mPaletteIndices[i]];
        }
        mPaletteIndices.reset();
        mPalette.reset();
        // A table of packed palette entries is useless once the indices are gone.
        mNativeAlpha.reset();
        mNativeAlphaCount = 0;
    } else if (mNativeAlpha != nullptr && mNativeAlphaCount == count) {
        const NativeDisplay& format = DisplayFormat();
        for (std::int32_t i = 0; i < count; ++i) {
            pixels[i] = UnpackNative(mNativeAlpha[i], format);
        }
    } else if (mTextureGrid == nullptr || mOwnerApp == nullptr ||
               !mOwnerApp->ReadPixelsFromTextures(*this, pixels.get())) {
        std::fill_n(pixels.get(), count, 0u);
    }
    mBits = std::move(pixels);
    return mBits.get();
}

void MemoryImage::ForceAlphaFlags(bool hasTrans, bool hasAlpha) {
    // From now on UpdateAlphaFlags returns before scanning, so later pixel changes leave both
    // values as given.
    mForced = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile) {
    mVolatile = isVolatile;
}

bool MemoryImage::ConvertToPalette() {
    // Scanned now, while the full pixels may still be there, because they are freed below.
    UpdateAlphaFlags();
    if (IsPalettized()) {
        return true;
    }
    const std::uint32_t* const pixels = GetPixels();
    if (pixels == nullptr) {
        return false;
    }
    const auto count = static_cast<std::size_t>(PixelCount());
    // Built on the side, so a failed Build leaves the image with its pixels.
    auto indices = std::make_unique_for_overwrite<std::uint8_t[]>(count);
    auto table = std::make_unique_for_overwrite<std::uint32_t[]>(256);
    if (!PaletteBuilder::Build(std::span(pixels, count), std::span(indices.get(), count),
                               std::span<std::uint32_t, 256>(table.get(), 256))) {
        // Forgets the request, so ReapplyStorageModes doesn't try the conversion again.
        mPaletteRequested = false;
        return false;
    }
    mPaletteIndices = std::move(indices);
    mPalette = std::move(table);
    mBits.reset();
    // The old native table had one word for each pixel, while a palettized image's table is looked
    // up by palette index.
    mNativeAlpha.reset();
    mNativeAlphaCount = 0;
    mPaletteRequested = true;
    return true;
}

} // namespace Orvel
