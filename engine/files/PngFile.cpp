// PNG reading through the pak file functions and PNG writing to real files, on libpng.
#include "engine/files/ImageFiles.h"
#include "engine/files/PakInterface.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Diagnostics.h"
#include "platform/PathResolver.h"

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

// Far above any chunk a picture of the engine needs (its pixel data is read in pieces).
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;

// libpng allocates what these chunks claim, whatever the file holds; the engine never reads
// them, so they are skipped unread.
void SkipUnusedChunks(png_structp png) {
    static constexpr png_byte kSkipped[] = "eXIf\0iTXt\0pCAL\0sCAL\0sPLT\0tEXt\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, static_cast<int>(sizeof kSkipped / 5));
}

void ReadFromPak(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<PakFileHandle*>(png_get_io_ptr(png));
    if (PakRead(data, 1, length, file) != length)
        png_error(png, "Read Error");
}

// Everything between setjmp and a possible longjmp lives in the caller, so the jump skips
// no destructor.
// libpng writes every row of the picture or jumps out, so the buffer is not cleared first.
bool DecodePng(png_structp png, png_infop info, std::unique_ptr<ImageLib::Image>& image, std::vector<png_bytep>& rows) {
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

    image = ImageLib::Image::ForOverwrite(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image->GetBits() + static_cast<std::size_t>(y) * w);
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
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    SkipUnusedChunks(png);

    std::unique_ptr<ImageLib::Image> image;
    std::vector<png_bytep> rows;
    const bool decoded = DecodePng(png, info, image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
        return nullptr;
    return image;
}

bool WritePngFile(const std::string& path, std::int32_t width, std::int32_t height,
                  std::span<const std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    // The picture replaces the file only once it is whole.
    Platform::AtomicFileWriter out(PakRealFileResolver().WritePath(path));
    if (!out.Open())
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr)
        return Platform::Diagnostics::Fail("png_create_write_struct", path);
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return Platform::Diagnostics::Fail("png_create_info_struct", path);
    }
    // libpng only reads through these row pointers.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(
            const_cast<std::uint32_t*>(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width)));
    const bool written = EncodePng(png, info, out.File(), width, height, rows);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return Platform::Diagnostics::Fail("png_write_rows", "libpng could not write " + path);
    return out.Commit();
}

} // namespace Orvel
