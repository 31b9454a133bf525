/*
 * Turns texels of several formats into 32-bit ARGB words and tells samplers where to read them.
 * UpdateSamplingSource picks the path: a view goes to UpdateViewSource, an A8R8G8B8 texture is
 * read in place, and other formats go through UpdateSamplingCopy, which expands them row by row.
 * The paths share the texture's SamplingCopy: changeCount says which texels it reflects, an empty
 * argb means they are read in place, and generation goes up with each refresh. UpdateOccupancy
 * compares that generation with the one it last built for, so it has to run after
 * UpdateSamplingSource on the same texture.
 */
#include "engine/d3d/TexelExpansion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

namespace Orvel {

namespace {

// Fills the low bits with the value's own high bits, so zero stays 0 and the largest value reaches
// 255. With 5 bits, 0x10 becomes 0x80 | 0x04 = 0x84 and 0x1F becomes 0xF8 | 0x07 = 0xFF. One
// repeat fills a byte only from 4 bits upward, and the value must already be masked to its width.
std::uint32_t Widen(std::uint32_t value, std::uint32_t bits) {
    const std::uint32_t top = value << (8 - bits);
    return top | (top >> bits);
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Palette8 has no answer here because a palette index means nothing without its table; callers
// look it up themselves, and what is left ends as opaque black.
std::uint32_t ExpandWord(D3D::PixelFormat format, std::uint32_t t) {
    switch (format) {
        case D3D::PixelFormat::A8R8G8B8:
            return t;
        case D3D::PixelFormat::X8R8G8B8:
            return t | 0xFF000000u;
        case D3D::PixelFormat::A4R4G4B4:
            // Multiplying by 17 repeats a 4-bit value in both halves of the byte: 0x8 * 17 = 136 =
            // 0x88.
            return Argb(((t >> 12) & 0xFu) * 17u, ((t >> 8) & 0xFu) * 17u, ((t >> 4) & 0xFu) * 17u, (t & 0xFu) * 17u);
        case D3D::PixelFormat::R5G6B5:
            return Argb(255u, Widen((t >> 11) & 0x1Fu, 5), Widen((t >> 5) & 0x3Fu, 6), Widen(t & 0x1Fu, 5));
        case D3D::PixelFormat::X1R5G5B5:
            return Argb(255u, Widen((t >> 10) & 0x1Fu, 5), Widen((t >> 5) & 0x1Fu, 5), Widen(t & 0x1Fu, 5));
        case D3D::PixelFormat::Palette8:
        case D3D::PixelFormat::Unknown:
            break;
    }
    return 0xFF000000u;
}

// The stride counts words, not bytes, and texels between width and stride are not looked at, so
// padding cannot change the answer.
bool EveryTexelOpaque(std::span<const std::uint32_t> words, std::int32_t width, std::int32_t height,
                      std::int32_t stride) {
    // ANDing the alphas keeps 0xFF only while no texel has cleared a bit: one alpha of 0xFE leaves
    // 0xFE for good. An empty image counts as opaque.
    std::uint32_t allAlpha = 0xFFu;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t* row = words.data() + static_cast<std::ptrdiff_t>(y) * stride;
        for (std::int32_t x = 0; x < width; ++x)
            allAlpha &= row[x] >> 24;
    }
    return allAlpha == 0xFFu;
}

// The ARGB word of every palette index; opaque black without a palette.
using PaletteColours = std::array<std::uint32_t, 256>;

PaletteColours ColoursOf(const Direct3DPalette& palette) {
    PaletteColours colours{};
    const auto& entries = palette.GetEntries();
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = Argb(entries[i].flags, entries[i].red, entries[i].green, entries[i].blue);
    return colours;
}

// The format is a template argument, so the switch in ExpandWord can be settled at compile time
// instead of once per texel. The input must hold two bytes for each word of out.
template <D3D::PixelFormat kFormat>
void ExpandHalfWords(const std::uint8_t* in, std::span<std::uint32_t> out) {
    for (std::uint32_t& argb : out) {
        std::uint16_t half;
        // The source is a byte pointer with no promise of alignment, so the value is copied out
        // rather than read through a cast pointer.
        std::memcpy(&half, in, 2);
        argb = ExpandWord(kFormat, half);
        in += 2;
    }
}

// Row y of the texture's texels as ARGB words, as ExpandTexel gives each.
void ExpandRow(const Direct3DTexture& texture, std::int32_t y, const PaletteColours& colours,
               std::span<std::uint32_t> out) {
    const D3D::PixelFormat format = texture.Format();
    const std::uint8_t* in = texture.Texels().data() + static_cast<std::ptrdiff_t>(y) * texture.Pitch();
    switch (format) {
        case D3D::PixelFormat::A8R8G8B8:
        case D3D::PixelFormat::X8R8G8B8: {
            // A8R8G8B8 ORs in zero and keeps its alpha, while X8R8G8B8 has its unused top byte
            // forced to 0xFF; both then share one copy and one loop.
            const std::uint32_t opaque = format == D3D::PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u;
            std::memcpy(out.data(), in, out.size_bytes());
            for (std::uint32_t& argb : out)
                argb |= opaque;
            return;
        }
        case D3D::PixelFormat::A4R4G4B4:
            return ExpandHalfWords<D3D::PixelFormat::A4R4G4B4>(in, out);
        case D3D::PixelFormat::R5G6B5:
            return ExpandHalfWords<D3D::PixelFormat::R5G6B5>(in, out);
        case D3D::PixelFormat::X1R5G5B5:
            return ExpandHalfWords<D3D::PixelFormat::X1R5G5B5>(in, out);
        case D3D::PixelFormat::Palette8:
            // The palette is tested here because the colours table is all zeros without one, and
            // would give transparent black; leaving the switch fills the row with opaque black
            // instead.
            if (texture.GetPalette() != nullptr) {
                std::transform(in, in + out.size(), out.begin(), [&colours](std::uint8_t i) { return colours[i]; });
                return;
            }
            break;
        case D3D::PixelFormat::Unknown:
            break;
    }
    std::fill(out.begin(), out.end(), 0xFF000000u);
}

} // namespace

// Reads one texel without a range check, so x and y must lie inside the texture. Pitch is in
// bytes, which is why x is scaled by the texel size and y is not.
std::uint32_t ExpandTexel(const Direct3DTexture& texture, std::int32_t x, std::int32_t y) {
    const D3D::PixelFormat format = texture.Format();
    const std::uint8_t* at = texture.Texels().data() + static_cast<std::ptrdiff_t>(y) * texture.Pitch() +
                             static_cast<std::ptrdiff_t>(x) * D3D::BytesPerPixel(format);
    switch (D3D::BytesPerPixel(format)) {
        case 4: {
            std::uint32_t word;
            std::memcpy(&word, at, 4);
            return ExpandWord(format, word);
        }
        case 2: {
            std::uint16_t half;
            std::memcpy(&half, at, 2);
            return ExpandWord(format, half);
        }
        case 1: {
            const Direct3DPalette* palette = texture.GetPalette().get();
            if (palette == nullptr) {
                return 0xFF000000u;
            }
            const D3D::PaletteEntry& entry = palette->GetEntries()[*at];
            return Argb(entry.flags, entry.red, entry.green, entry.blue);
        }
        default:
            return 0xFF000000u;
    }
}

const Direct3DTexture::SamplingCopy& UpdateSamplingCopy(const Direct3DTexture& texture) {
    Direct3DTexture::SamplingCopy& copy = texture.GetSamplingCopy();
    const Direct3DPalette* palette = texture.GetPalette().get();
    // The pointer notices a different palette and the version notices a change inside the same
    // one; both are needed to know that expanded colours are still right.
    const std::uint32_t paletteVersion = palette != nullptr ? palette->Version() : 0;
    if (copy.changeCount == texture.ChangeCount() && copy.palette == palette && copy.paletteVersion == paletteVersion &&
        !copy.argb.empty()) {
        return copy;
    }
    const std::int32_t width = texture.Width();
    const std::int32_t height = texture.Height();
    // Old contents need no clearing, since ExpandRow writes each word of the row it is given.
    copy.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Rows at a time, the format chosen once: a texture's first draw makes this copy, and a
    // large sheet has hundreds of thousands of texels.
    const PaletteColours colours = palette != nullptr ? ColoursOf(*palette) : PaletteColours{};
    std::uint32_t allAlpha = 0xFFu;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::span<std::uint32_t> row(copy.argb.data() + static_cast<std::ptrdiff_t>(y) * width,
                                           static_cast<std::size_t>(width));
        ExpandRow(texture, y, colours, row);
        for (const std::uint32_t argb : row)
            allAlpha &= argb >> 24;
    }
    copy.opaque = allAlpha == 0xFFu;
    copy.changeCount = texture.ChangeCount();
    // Moves on with each rebuild so that UpdateOccupancy knows its result is out of date.
    ++copy.generation;
    copy.palette = palette;
    copy.paletteVersion = paletteVersion;
    return copy;
}

namespace {

// A view's pixels as the texture's own texels would hold them: the pixels, their last column
// and row once more beside them, transparent black beyond (what a wrapped sampler reaches).
const Direct3DTexture::SamplingCopy& UpdatePaddedViewCopy(const Direct3DTexture& texture, const TexelView& view) {
    Direct3DTexture::SamplingCopy& copy = texture.GetSamplingCopy();
    if (copy.changeCount == texture.ChangeCount() && !copy.argb.empty()) {
        return copy;
    }
    const std::int32_t width = texture.Width();
    const std::int32_t height = texture.Height();
    // Clearing everything first gives the transparent black beyond the pixels, and is the whole
    // result when the view has none.
    copy.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    if (view.pixels != nullptr) {
        // One extra column and row are taken only where the texture has room. A 100 by 50 view in
        // a 128 by 64 texture gives 101 columns and 51 rows, with column 100 repeating 99 and row
        // 50 repeating 49. At full width, 128, columns stays 128, and without that limit the
        // repeat would land in the next row.
        const std::int32_t columns = std::min(view.width + 1, width);
        const std::int32_t rows = std::min(view.height + 1, height);
        for (std::int32_t y = 0; y < rows; ++y) {
            const std::uint32_t* in =
                view.pixels + static_cast<std::ptrdiff_t>(std::min(y, view.height - 1)) * view.stride;
            std::uint32_t* out = copy.argb.data() + static_cast<std::ptrdiff_t>(y) * width;
            std::copy_n(in, view.width, out);
            if (columns > view.width) {
                out[view.width] = in[view.width - 1];
            }
        }
    }
    copy.opaque = EveryTexelOpaque(copy.argb, width, height, width);
    copy.changeCount = texture.ChangeCount();
    ++copy.generation;
    copy.palette = nullptr;
    copy.paletteVersion = 0;
    return copy;
}

SamplingSource UpdateViewSource(const Direct3DTexture& texture, const TexelView& view, bool wrapped) {
    const bool whole = view.width == texture.Width() && view.height == texture.Height();
    if (view.pixels == nullptr || (wrapped && !whole)) {
        // Wrapping masks coordinates by the texture's sides, which the pixels do not fill.
        const Direct3DTexture::SamplingCopy& copy = UpdatePaddedViewCopy(texture, view);
        return {{copy.argb.data(), texture.Width(), texture.Height(), texture.Width()}, copy.opaque};
    }
    Direct3DTexture::SamplingCopy& state = texture.GetSamplingCopy();
    // A filled argb means the padded copy was used last, so the recorded opacity belongs to that
    // layout and is worked out again for the bare pixels.
    if (state.changeCount != texture.ChangeCount() || !state.argb.empty()) {
        // Swapping with an empty vector gives the memory back, which clear would not do.
        std::vector<std::uint32_t>().swap(state.argb);
        state.opaque = EveryTexelOpaque(
            std::span(view.pixels, static_cast<std::size_t>(view.height - 1) * view.stride + view.width), view.width,
            view.height, view.stride);
        state.changeCount = texture.ChangeCount();
        ++state.generation;
        state.palette = nullptr;
        state.paletteVersion = 0;
    }
    return {{view.pixels, view.width, view.height, view.stride}, state.opaque};
}

} // namespace

// The returned pointer leads into the texture's texels, the view's pixels or the shared copy, so
// use it before the texture changes or is asked again with another value of wrapped.
SamplingSource UpdateSamplingSource(const Direct3DTexture& texture, bool wrapped) {
    const std::int32_t width = texture.Width();
    const std::int32_t height = texture.Height();
    if (const TexelView* view = texture.View()) {
        return UpdateViewSource(texture, *view, wrapped);
    }
    if (texture.Format() != D3D::PixelFormat::A8R8G8B8) {
        const Direct3DTexture::SamplingCopy& copy = UpdateSamplingCopy(texture);
        return {{copy.argb.data(), width, height, width}, copy.opaque};
    }
    Direct3DTexture::SamplingCopy& state = texture.GetSamplingCopy();
    const std::span<const std::uint32_t> words = texture.TexelWords();
    // Pitch is in bytes while samplers step in words: a pitch of 1024 is a stride of 256.
    const std::int32_t stride = texture.Pitch() / static_cast<std::int32_t>(sizeof(std::uint32_t));
    if (state.changeCount != texture.ChangeCount() || !state.argb.empty()) {
        std::vector<std::uint32_t>().swap(state.argb);
        state.opaque = EveryTexelOpaque(words, width, height, stride);
        state.changeCount = texture.ChangeCount();
        ++state.generation;
        state.palette = nullptr;
        state.paletteVersion = 0;
    }
    return {{words.data(), width, height, stride}, state.opaque};
}

const TexelOccupancy& UpdateOccupancy(const Direct3DTexture& texture, const SamplerTexture& sampled) {
    Direct3DTexture::SamplingCopy& state = texture.GetSamplingCopy();
    if (state.occupancyGeneration != state.generation) {
        // A height of zero is handled apart, since height - 1 would turn into a huge unsigned
        // size.
        const std::size_t words =
            sampled.height > 0 ? static_cast<std::size_t>(sampled.height - 1) * sampled.stride + sampled.width : 0;
        state.occupancy.Build(std::span(sampled.texels, words), sampled.width, sampled.height, sampled.stride);
        state.occupancyGeneration = state.generation;
    }
    return state.occupancy;
}

} // namespace Orvel
