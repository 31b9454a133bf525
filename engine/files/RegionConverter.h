#pragma once

#include "engine/files/cFileImage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace Orvel::RegionConverter {

// Reads one source pixel of a file image: rows in file order, top or bottom first.
struct SourcePixels {
    std::span<const std::uint8_t> bytes;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bytesPerPixel = 0;
    bool topFirst = true;

    const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
        const std::int32_t row = topFirst ? y : height - 1 - y;
        return bytes.data() +
               (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   static_cast<std::size_t>(bytesPerPixel);
    }
    std::uint32_t Word(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* p = At(x, y);
        std::uint32_t value = 0;
        for (int i = 0; i < bytesPerPixel; ++i)
            value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
        return value;
    }
};

// Source policy: N channels of direct pixels, each widened to 8 bits.
template <std::size_t N>
struct DirectChannels {
    static constexpr std::size_t kChannels = N;
    const SourcePixels& source;
    std::array<PixelChannel, N> channels;

    void Add(std::int32_t x, std::int32_t y, std::array<std::uint32_t, N>& sums) const {
        const std::uint32_t word = source.Word(x, y);
        for (std::size_t c = 0; c < N; ++c) {
            const std::uint32_t mask = (1u << channels[c].width) - 1u;
            sums[c] += ((word >> channels[c].shift) & mask) << (8 - channels[c].width);
        }
    }
};

// Source policy: 8-bit indices through three-byte palette entries (blue, green, red).
struct PalettedColors {
    static constexpr std::size_t kChannels = 3;
    const SourcePixels& source;
    std::span<const std::array<std::uint8_t, 3>, 256> palette;

    void Add(std::int32_t x, std::int32_t y, std::array<std::uint32_t, 3>& sums) const {
        const auto& entry = palette[*source.At(x, y)];
        sums[0] += entry[2];
        sums[1] += entry[1];
        sums[2] += entry[0];
    }
};

// Destination policy: the averaged channels stored at their widths and shifts (width 0 skips).
template <std::size_t N>
struct StoreChannels {
    std::array<PixelChannel, N> channels;

    std::uint32_t Apply(std::uint32_t pixel, const std::array<std::uint32_t, N>& sums, std::uint32_t scale) const {
        for (std::size_t c = 0; c < N; ++c) {
            const PixelChannel ch = channels[c];
            if (ch.width <= 0)
                continue;
            const std::uint32_t fixed = sums[c] * scale; // 8.16
            const std::uint32_t value = (fixed >> (24 - ch.width)) & ((1u << ch.width) - 1u);
            const std::uint32_t mask = ((1u << ch.width) - 1u) << ch.shift;
            pixel = (pixel & ~mask) | (value << ch.shift);
        }
        return pixel;
    }
};

// Destination policy: one channel, all ones where the averaged colour is not black.
struct StoreNonBlackMask {
    PixelChannel channel;

    std::uint32_t Apply(std::uint32_t pixel, const std::array<std::uint32_t, 3>& sums, std::uint32_t scale) const {
        const std::uint32_t mask = ((1u << channel.width) - 1u) << channel.shift;
        const bool black =
            ((sums[0] * scale) >> 16) == 0 && ((sums[1] * scale) >> 16) == 0 && ((sums[2] * scale) >> 16) == 0;
        return black ? pixel & ~mask : pixel | mask;
    }
};

// Whether a region lies inside a source of the given size; negative sizes mirror.
inline bool RegionInside(const ImageRegion& r, std::int32_t width, std::int32_t height) {
    const std::int64_t w = std::abs(static_cast<std::int64_t>(r.srcWidth));
    const std::int64_t h = std::abs(static_cast<std::int64_t>(r.srcHeight));
    return r.dest != nullptr && w > 0 && h > 0 && r.srcX >= 0 && r.srcY >= 0 && r.srcX + w <= width &&
           r.srcY + h <= height;
}

// The region's source and destination sizes are equal (a negative destination size means so).
inline bool IsOneToOne(const ImageRegion& r) {
    const std::int64_t srcW = std::abs(static_cast<std::int64_t>(r.srcWidth));
    const std::int64_t srcH = std::abs(static_cast<std::int64_t>(r.srcHeight));
    return (r.destWidth < 0 || r.destWidth == srcW) && (r.destHeight < 0 || r.destHeight == srcH);
}

// Resamples the region: each destination pixel averages a box of max(1, S/D) source pixels
// per axis starting at its index times S/D (16.16), and stores the average through the
// destination policy. Destination pixels are read first, so other bits stay.
template <class Source, class Dest>
void ConvertResampled(const Source& source, const ImageRegion& r, const Dest& dest) {
    constexpr std::size_t N = Source::kChannels;
    const std::int64_t srcW = std::abs(static_cast<std::int64_t>(r.srcWidth));
    const std::int64_t srcH = std::abs(static_cast<std::int64_t>(r.srcHeight));
    const std::int64_t dstW = r.destWidth < 0 ? srcW : r.destWidth;
    const std::int64_t dstH = r.destHeight < 0 ? srcH : r.destHeight;
    if (dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0)
        return;
    const std::int64_t stepX = srcW * 65536 / dstW;
    const std::int64_t stepY = srcH * 65536 / dstH;
    const std::int64_t boxW = std::max<std::int64_t>(1, srcW / dstW);
    const std::int64_t boxH = std::max<std::int64_t>(1, srcH / dstH);
    const auto scale = static_cast<std::uint32_t>(65536 / (boxW * boxH));
    const int bpp = r.destBytesPerPixel;

    for (std::int64_t dy = 0; dy < dstH; ++dy) {
        const std::int64_t firstY = std::min(dy * stepY >> 16, srcH - 1);
        std::uint8_t* row = r.dest + (r.destY + dy) * r.destBytesPerRow + static_cast<std::int64_t>(r.destX) * bpp;
        for (std::int64_t dx = 0; dx < dstW; ++dx) {
            const std::int64_t firstX = std::min(dx * stepX >> 16, srcW - 1);
            std::array<std::uint32_t, N> sums{};
            for (std::int64_t by = 0; by < boxH; ++by) {
                const std::int64_t oy = std::min(firstY + by, srcH - 1);
                const auto y = static_cast<std::int32_t>(r.srcHeight < 0 ? r.srcY + srcH - 1 - oy : r.srcY + oy);
                for (std::int64_t bx = 0; bx < boxW; ++bx) {
                    const std::int64_t ox = std::min(firstX + bx, srcW - 1);
                    const auto x = static_cast<std::int32_t>(r.srcWidth < 0 ? r.srcX + srcW - 1 - ox : r.srcX + ox);
                    source.Add(x, y, sums);
                }
            }
            std::uint8_t* out = row + dx * bpp;
            std::uint32_t pixel = 0;
            for (int i = 0; i < bpp; ++i)
                pixel |= static_cast<std::uint32_t>(out[i]) << (8 * i);
            pixel = dest.Apply(pixel, sums, scale);
            for (int i = 0; i < bpp; ++i)
                out[i] = static_cast<std::uint8_t>(pixel >> (8 * i));
        }
    }
}

// The same result as ConvertResampled for a region copied at its own size, where every box is
// one source pixel and the scale is 1.0: no box walk, and four-byte destinations move as words.
template <class Source, class Dest>
void ConvertOneToOne(const Source& source, const ImageRegion& r, const Dest& dest) {
    const std::int32_t width = std::abs(r.srcWidth);
    const std::int32_t height = std::abs(r.srcHeight);
    constexpr std::uint32_t kUnitScale = 65536;
    const int bpp = r.destBytesPerPixel;
    for (std::int32_t dy = 0; dy < height; ++dy) {
        const std::int32_t y = r.srcHeight < 0 ? r.srcY + height - 1 - dy : r.srcY + dy;
        std::uint8_t* out = r.dest + static_cast<std::int64_t>(r.destY + dy) * r.destBytesPerRow +
                            static_cast<std::int64_t>(r.destX) * bpp;
        for (std::int32_t dx = 0; dx < width; ++dx, out += bpp) {
            const std::int32_t x = r.srcWidth < 0 ? r.srcX + width - 1 - dx : r.srcX + dx;
            std::array<std::uint32_t, Source::kChannels> sums{};
            source.Add(x, y, sums);
            std::uint32_t pixel = 0;
            if (bpp == 4 && std::endian::native == std::endian::little) {
                std::memcpy(&pixel, out, 4);
                pixel = dest.Apply(pixel, sums, kUnitScale);
                std::memcpy(out, &pixel, 4);
                continue;
            }
            for (int i = 0; i < bpp; ++i)
                pixel |= static_cast<std::uint32_t>(out[i]) << (8 * i);
            pixel = dest.Apply(pixel, sums, kUnitScale);
            for (int i = 0; i < bpp; ++i)
                out[i] = static_cast<std::uint8_t>(pixel >> (8 * i));
        }
    }
}

// Copies the region through the policies, resampling only when the sizes differ.
template <class Source, class Dest>
void Convert(const Source& source, const ImageRegion& r, const Dest& dest) {
    if (IsOneToOne(r))
        ConvertOneToOne(source, r, dest);
    else
        ConvertResampled(source, r, dest);
}

} // namespace Orvel::RegionConverter
