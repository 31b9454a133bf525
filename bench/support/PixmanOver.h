#pragma once

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>

namespace OrvelBench {

// Pixels that pixman reads or writes in place: its format, size and row pitch in bytes.
struct PixmanBits {
    pixman_format_code_t format;
    std::int32_t width;
    std::int32_t height;
    void* pixels;
    std::int32_t pitch;
};

// pixman's OVER of a source onto a destination, the reference the triangle rasterizer is set
// against: the source seen through a transform (destination to source; none for identity) and
// a filter, composited onto the destination's top-left width x height pixels.
class PixmanOver {
public:
    PixmanOver(const PixmanBits& source, const PixmanBits& dest, const pixman_transform_t* transform,
               pixman_filter_t filter, std::int32_t width, std::int32_t height)
        : mSource(Create(source)), mDest(Create(dest)), mWidth(width), mHeight(height) {
        if (transform != nullptr)
            pixman_image_set_transform(mSource, transform);
        pixman_image_set_filter(mSource, filter, nullptr, 0);
    }
    ~PixmanOver() {
        pixman_image_unref(mDest);
        pixman_image_unref(mSource);
    }
    PixmanOver(const PixmanOver&) = delete;
    PixmanOver& operator=(const PixmanOver&) = delete;

    void Run() {
        pixman_image_composite32(PIXMAN_OP_OVER, mSource, nullptr, mDest, 0, 0, 0, 0, 0, 0, mWidth, mHeight);
        benchmark::ClobberMemory();
    }

private:
    static pixman_image_t* Create(const PixmanBits& bits) {
        return pixman_image_create_bits(bits.format, bits.width, bits.height, static_cast<std::uint32_t*>(bits.pixels),
                                        bits.pitch);
    }

    pixman_image_t* mSource;
    pixman_image_t* mDest;
    std::int32_t mWidth;
    std::int32_t mHeight;
};

} // namespace OrvelBench
