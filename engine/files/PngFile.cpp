// PNG reading through the pak file functions and PNG writing to real files, on libpng.
#include "engine/files/ImageFiles.h"
#include "engine/files/PakInterface.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace Orvel {

namespace {

[[noreturn]] void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void ReadFromPak(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<PakFileHandle*>(png_get_io_ptr(png));
    if (PakRead(data, 1, length, file) != length)
        png_error(png, "Read Error");
}

// Everything between setjmp and a possible longjmp lives in the caller, so the jump skips
// no destructor.
bool DecodePng(png_structp png, png_infop info, std::vector<std::uint32_t>& pixels, std::vector<png_bytep>& rows,
               std::int32_t& width, std::int32_t& height) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 w = 0;
    png_uint_32 h = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &w, &h, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (!ImageLib::ImageSizeAllowed(w, h))
        png_error(png, "Image too large");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4)
        png_error(png, "Unexpected row layout");

    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    pixels.assign(static_cast<std::size_t>(w) * h, 0u);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = reinterpret_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * w);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool EncodePng(png_structp png, png_infop info, std::FILE* file, std::int32_t width, std::int32_t height,
               std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    png_set_bgr(png);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_rows(png, rows.data(), static_cast<png_uint_32>(height));
    png_write_end(png, info);
    return true;
}

} // namespace

std::unique_ptr<ImageLib::Image> ReadPngFile(const std::string& path) {
    PakFilePtr file(PakOpenFile(path, "rb"));
    if (file == nullptr)
        return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, file.get(), ReadFromPak);
    png_set_user_limits(png, static_cast<png_uint_32>(ImageLib::kMaxImageSide),
                        static_cast<png_uint_32>(ImageLib::kMaxImageSide));

    std::vector<std::uint32_t> pixels;
    std::vector<png_bytep> rows;
    std::int32_t width = 0;
    std::int32_t height = 0;
    const bool decoded = DecodePng(png, info, pixels, rows, width, height);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
        return nullptr;
    return std::make_unique<ImageLib::Image>(width, height, std::move(pixels));
}

bool WritePngFile(const std::string& path, std::int32_t width, std::int32_t height,
                  std::span<const std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    std::FILE* file = OpenRealFile(PakRealFileResolver(), path, "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) {
        std::fclose(file);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    // libpng only reads through these row pointers.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(
            const_cast<std::uint32_t*>(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width)));
    const bool written = EncodePng(png, info, file, width, height, rows);
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

} // namespace Orvel
