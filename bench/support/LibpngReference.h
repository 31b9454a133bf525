#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace OrvelBench {

// An allocator whose new elements are left uninitialised, as a decoder's output buffer is.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// The reference PNG decoder of the benchmarks: libpng from memory, with the transforms that
// give the engine's ARGB pixels (expand, strip 16 bits, opaque filler, grey to RGB, BGR order,
// interlace handled). rows is the caller's so that a benchmark can keep or reuse it; pixels is
// any vector of 32-bit pixels (one that leaves new pixels uninitialised saves a clearing pass).
template <class PixelVector>
bool LibpngDecode(const std::vector<std::uint8_t>& bytes, PixelVector& pixels, std::vector<png_bytep>& rows) {
    struct MemoryReader {
        const std::vector<std::uint8_t>* bytes;
        std::size_t position;
    };
    auto readFromMemory = [](png_structp png, png_bytep out, png_size_t length) {
        auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
        if (length > reader->bytes->size() - reader->position)
            png_error(png, "Read Error");
        std::memcpy(out, reader->bytes->data() + reader->position, length);
        reader->position += length;
    };
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&bytes, 0};
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, readFromMemory);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info);
        const png_uint_32 h = png_get_image_height(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        pixels.resize(static_cast<std::size_t>(w) * h);
        rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = reinterpret_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * w);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

} // namespace OrvelBench
