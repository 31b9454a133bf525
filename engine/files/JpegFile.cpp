// JPEG reading through the pak file functions and JPEG writing to real files, on libjpeg.
#include "engine/files/ImageFiles.h"
#include "engine/files/PakInterface.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Diagnostics.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
// jpeglib.h must come first.
#include <jerror.h>

namespace Orvel {

namespace {

constexpr std::size_t kSourceBufferSize = 4096;

// pub must stay the first member: the library keeps a pointer to it, which JumpOnError casts back
// to the whole struct.
struct JumpingErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg's own handler ends the process. This one prints the message and jumps back to the setjmp
// in DecodeJpeg or EncodeJpeg, which then returns false.
[[noreturn]] void JumpOnError(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

// pub comes first here too, since the callbacks cast info->src back to this type. The library
// calls them whenever its view of the buffer runs out.
struct PakSource {
    jpeg_source_mgr pub;
    PakFileHandle* file;
    JOCTET* buffer;
    bool startOfFile;
};

void InitSource(j_decompress_ptr info) {
    reinterpret_cast<PakSource*>(info->src)->startOfFile = true;
}

// Refills the whole buffer and never asks the library to wait: it returns TRUE or leaves through
// the error handler.
boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<PakSource*>(info->src);
    std::size_t count = PakRead(source->buffer, 1, kSourceBufferSize, source->file);
    if (count == 0) {
        // The flag is still set only if no byte was ever delivered, so an empty file is an error,
        // while one that stops early just draws a warning.
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // A fake end of image lets the library finish what it has.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = false;
    return TRUE;
}

// Drops whole buffers until the rest lies inside the current one. Skipping 5000 bytes with 1000
// buffered leaves 4000; a full refill of 4096 then covers that and keeps 96. Past the end of the
// file each refill supplies two bytes, so the loop still finishes.
void SkipInputData(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<PakSource*>(info->src);
    if (count <= 0)
        return;
    while (count > static_cast<long>(source->pub.bytes_in_buffer)) {
        count -= static_cast<long>(source->pub.bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->pub.next_input_byte += count;
    source->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

// Nothing to release: the file belongs to ReadJpegFile and the buffer to the library's memory
// pool.
void TermSource(j_decompress_ptr) {}

// Must run after jpeg_create_decompress, which sets up the memory manager used here. The permanent
// pool keeps both blocks until jpeg_destroy_decompress.
void UsePakSource(j_decompress_ptr info, PakFileHandle* file) {
    auto* source = static_cast<PakSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(PakSource)));
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kSourceBufferSize));
    source->file = file;
    source->startOfFile = true;
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer at its first read.
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    info->src = &source->pub;
}

// Everything that must survive a longjmp lives in the caller.
bool DecodeJpeg(jpeg_decompress_struct& info, JumpingErrorManager& errors, PakFileHandle* file,
                std::unique_ptr<ImageLib::Image>& image) {
    // Any libjpeg error below lands here a second time with a non-zero value. Destructors of
    // locals may have been skipped by then, so this path only returns.
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    UsePakSource(&info, file);
    jpeg_read_header(&info, TRUE);
    // Tested between the header and jpeg_start_decompress, because the library allocates its
    // working memory for the declared size there.
    if (!ImageLib::ImageSizeAllowed(info.image_width, info.image_height))
        return false;
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if (components != 1 && components != 3 && components != 4)
        return false;
    const bool inverted = info.saw_Adobe_marker;
    const auto width = static_cast<std::int32_t>(info.output_width);
    // The pixels start out unset, so the loop below has to write each row or clear the ones it
    // does not reach.
    image = ImageLib::Image::ForOverwrite(width, static_cast<std::int32_t>(info.output_height));
    const std::span<std::uint32_t> pixels = image->Pixels();
    // The row comes from the library's pool, so it is released with info even after a jump.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * static_cast<JDIMENSION>(components), 1);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1) {
            // Rows the library did not give stay black and clear.
            std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, pixels.end(), 0u);
            break;
        }
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const JSAMPLE* in = row[0];
        for (std::int32_t x = 0; x < width; ++x, in += components) {
            std::uint32_t r;
            std::uint32_t g;
            std::uint32_t b;
            if (components == 1) {
                r = g = b = in[0];
            } else if (components == 3) {
                r = in[0];
                g = in[1];
                b = in[2];
            } else {
                // CMYK: Adobe writers store the inks inverted.
                const std::uint32_t k = inverted ? in[3] : 255u - in[3];
                // Once both values mean brightness, they are multiplied: 200 and 128 give 200 *
                // 128 / 255 = 100. Inks that are not inverted, 55 and 127, are first turned into
                // the same 200 and 128.
                const auto ink = [&](JSAMPLE v) { return (inverted ? v : 255u - v) * k / 255u; };
                r = ink(in[0]);
                g = ink(in[1]);
                b = ink(in[2]);
            }
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

// The row buffer belongs to the caller, since a jump out of the library would skip the destructor
// of a local vector.
bool EncodeJpeg(jpeg_compress_struct& info, JumpingErrorManager& errors, std::FILE* file, std::int32_t width,
                std::int32_t height, std::span<const std::uint32_t> pixels, std::vector<JSAMPLE>& row) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before. The quality is set after, or
    // the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_stdio_dest(&info, file);
    jpeg_start_compress(&info, TRUE);
    row.resize(static_cast<std::size_t>(width) * 3);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t* in = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < width; ++x) {
            // The alpha byte is dropped, and each cast keeps the low 8 bits: 0xFF102030 is stored
            // as 10 20 30.
            row[static_cast<std::size_t>(x) * 3] = static_cast<JSAMPLE>(in[x] >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(in[x] >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(in[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out what the library still buffers, so it has to come before the file is committed.
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

std::unique_ptr<ImageLib::Image> ReadJpegFile(const std::string& path) {
    PakFilePtr file(PakOpenFile(path, "rb"));
    if (file == nullptr)
        return nullptr;
    // Zeroed so that jpeg_destroy_decompress finds a null memory manager and does nothing if
    // creation fails early.
    jpeg_decompress_struct info{};
    JumpingErrorManager errors{};
    // Installed before the struct is created, because creation itself can report an error.
    // jpeg_std_error fills the whole table, so error_exit is replaced after it.
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    std::unique_ptr<ImageLib::Image> image;
    const bool decoded = DecodeJpeg(info, errors, file.get(), image);
    // Runs after success and failure alike and frees the source, its buffer and the row. A partly
    // filled picture is then dropped by the test below.
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return nullptr;
    return image;
}

bool WriteJpegFile(const std::string& path, std::int32_t width, std::int32_t height,
                   std::span<const std::uint32_t> pixels) {
    // The sides are multiplied as size_t because the product of two large ones does not fit 32
    // signed bits. Pixels beyond width x height are ignored.
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    // The picture replaces the file only once it is whole.
    Platform::AtomicFileWriter out(PakRealFileResolver().WritePath(path));
    if (!out.Open())
        return false;
    jpeg_compress_struct info{};
    JumpingErrorManager errors{};
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    std::vector<JSAMPLE> row;
    const bool written = EncodeJpeg(info, errors, out.File(), width, height, pixels, row);
    jpeg_destroy_compress(&info);
    if (!written)
        return Platform::Diagnostics::Fail("jpeg_write_scanlines", "libjpeg could not write " + path);
    return out.Commit();
}

} // namespace Orvel
