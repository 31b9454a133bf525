// Pictures that Debian packages install, decoded by our readers and by the reference
// libraries called directly, compared pixel for pixel. Skipped when no such file exists.
#include "engine/files/ImageFiles.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

// Returns at most limit paths, sorted. The extension must be passed in lower case with its dot,
// since it is compared with the lowered extension of each file.
std::vector<std::filesystem::path> FindInstalled(const std::string& extension, std::size_t limit) {
    std::vector<std::filesystem::path> found;
    for (const char* root : {"/usr/share/doc", "/usr/share/gitweb", "/usr/share/pixmaps", "/usr/share/icons"}) {
        // Each root has its own error code, so a folder that does not exist only ends its own loop
        // and the next root is still searched.
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root, std::filesystem::directory_options::skip_permission_denied, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::string ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
            // The regular-file check follows links, so links need a check of their own. Icon
            // folders often link one picture under several names, which would fill the sample with
            // repeats.
            if (ext == extension && it->is_regular_file(error) && !it->is_symlink(error))
                found.push_back(it->path());
        }
    }
    // Directory order is unspecified. Sorting makes the sample the same on each run over the same
    // files.
    std::sort(found.begin(), found.end());
    // Spread the sample over the whole list rather than one folder.
    if (found.size() > limit) {
        // With 100 files and a limit of 40 the indices run 0, 2, 5, 7 and so on up to 97. Because
        // there are more files than the limit, no index comes up twice.
        std::vector<std::filesystem::path> sample;
        for (std::size_t i = 0; i < limit; ++i)
            sample.push_back(found[i * found.size() / limit]);
        found = sample;
    }
    return found;
}

// Pixels are 0xAARRGGBB, row after row from the top with no padding, so pixel (x, y) is at y *
// width + x.
struct Reference {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Gives no value when the file cannot be opened or libpng reports an error, and the caller then
// leaves that file out.
std::optional<Reference> PngReference(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::optional<Reference> result;
    // libpng reports errors by jumping back here with a nonzero value. The block is then skipped,
    // the result stays empty and the cleanup below still runs.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // The transforms turn palette, low-depth, 16-bit and grey pictures into 8-bit RGB, with a
        // fourth channel when there is transparency. The loop below therefore meets only 3 or 4
        // channels.
        png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_GRAY_TO_RGB, nullptr);
        Reference ref;
        ref.width = static_cast<int>(png_get_image_width(png, info));
        ref.height = static_cast<int>(png_get_image_height(png, info));
        const int channels = png_get_channels(png, info);
        // The rows belong to the libpng structures and go away with them, so the pixels are copied
        // out before the destroy call.
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const png_bytep p = rows[y] + x * channels;
                const std::uint32_t a = channels == 4 ? p[3] : 255;
                ref.pixels.push_back(a << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
            }
        result = std::move(ref);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return result;
}

// pub has to stay the first member: libjpeg only knows a pointer to it, and the error handler
// casts that pointer back to the whole struct to reach the jump buffer.
struct JpegJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

std::optional<Reference> JpegReference(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    jpeg_decompress_struct info{};
    JpegJump errors{};
    // This fills in the default handlers, so the two replacements must come after it. The default
    // error_exit would end the whole test program.
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegJump*>(c->err)->jump, 1); };
    errors.pub.output_message = [](j_common_ptr) {};
    std::optional<Reference> result;
    // Declared before setjmp so that a jump skips no destructor.
    Reference ref;
    std::vector<JSAMPLE> row;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        // Four-channel CMYK and YCCK pictures give no reference and so are not compared.
        if (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK) {
            // Reading the header sets the default output format and starting the decompressor
            // fixes it, so the choice has to be made between the two. Grey pictures keep their
            // single component.
            if (info.num_components != 1)
                info.out_color_space = JCS_RGB;
            jpeg_start_decompress(&info);
            ref.width = static_cast<int>(info.output_width);
            ref.height = static_cast<int>(info.output_height);
            row.resize(info.output_width * static_cast<JDIMENSION>(info.output_components));
            // jpeg_read_scanlines advances output_scanline, which is what ends this loop.
            while (info.output_scanline < info.output_height) {
                JSAMPROW rows[1] = {row.data()};
                jpeg_read_scanlines(&info, rows, 1);
                for (JDIMENSION x = 0; x < info.output_width; ++x) {
                    const JSAMPLE* p = row.data() + x * static_cast<JDIMENSION>(info.output_components);
                    const std::uint32_t r = p[0];
                    // A grey picture has one sample per pixel, repeated for all three colours:
                    // 0x80 becomes 0xFF808080.
                    const std::uint32_t g = info.output_components == 1 ? p[0] : p[1];
                    const std::uint32_t b = info.output_components == 1 ? p[0] : p[2];
                    ref.pixels.push_back(0xFF000000u | r << 16 | g << 8 | b);
                }
            }
            jpeg_finish_decompress(&info);
            result = ref;
        }
    }
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return result;
}

// Only the first image of the file is decoded, at its own size rather than that of the logical
// screen.
std::optional<Reference> GifReference(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr)
        return std::nullopt;
    std::optional<Reference> result;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        // An image's own colour table takes precedence over the shared one. Both may be absent,
        // hence the null check in the loop.
        const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb{};
        // Set beforehand because an image without a graphics control block leaves this struct as
        // it is. The constant is negative, so no index from 0 to 255 matches it.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &gcb);
        Reference ref;
        ref.width = image.ImageDesc.Width;
        ref.height = image.ImageDesc.Height;
        for (int i = 0; i < ref.width * ref.height; ++i) {
            const int index = image.RasterBits[i];
            // Opaque black is what remains for an index beyond the colour table or when there is
            // no table. A transparent pixel is 0 throughout, colour bits included.
            std::uint32_t color = 0xFF000000u;
            if (index == gcb.TransparentColor)
                color = 0;
            else if (map != nullptr && index < map->ColorCount)
                color |= std::uint32_t{map->Colors[index].Red} << 16 | std::uint32_t{map->Colors[index].Green} << 8 |
                         map->Colors[index].Blue;
            ref.pixels.push_back(color);
        }
        result = std::move(ref);
    }
    DGifCloseFile(gif, &error);
    return result;
}

// The fatal checks and the skips return from this function only, which is why it returns void and
// is the last call in each test.
void CompareWithReference(const char* extension, std::size_t limit,
                          std::unique_ptr<ImageLib::Image> (*ours)(const std::string&),
                          std::optional<Reference> (*reference)(const std::string&)) {
    const auto files = FindInstalled(extension, limit);
    if (files.empty())
        GTEST_SKIP() << "no installed " << extension << " files";
    int compared = 0;
    for (const auto& file : files) {
        const auto expected = reference(file.string());
        // Files the reference cannot read, or whose size our readers do not allow, are passed over
        // without being counted.
        if (!expected || !ImageLib::ImageSizeAllowed(expected->width, expected->height))
            continue;
        const auto image = ours(file.string());
        ASSERT_NE(image, nullptr) << file;
        ASSERT_EQ(image->GetWidth(), expected->width) << file;
        ASSERT_EQ(image->GetHeight(), expected->height) << file;
        const auto pixels = image->Pixels();
        // This form of mismatch takes no end for the second range, so the size checks above must
        // come first. A reported index of 250 in a picture 100 wide means row 2, column 50.
        const auto mismatch = std::mismatch(pixels.begin(), pixels.end(), expected->pixels.begin());
        EXPECT_EQ(mismatch.first, pixels.end()) << file << " differs at pixel " << (mismatch.first - pixels.begin());
        ++compared;
    }
    // Without this, a run in which each file was passed over would count as a success with nothing
    // compared.
    if (compared == 0)
        GTEST_SKIP() << "the reference library read none of the " << extension << " files";
}

TEST(SystemImagesTest, PngFilesMatchLibpng) {
    CompareWithReference(".png", 40, ReadPngFile, PngReference);
}

// Files ending in .jpeg are not picked up, as the extension has to match exactly.
TEST(SystemImagesTest, JpegFilesMatchLibjpeg) {
    CompareWithReference(".jpg", 20, ReadJpegFile, JpegReference);
}

TEST(SystemImagesTest, GifFilesMatchGiflib) {
    CompareWithReference(".gif", 40, ReadGifFile, GifReference);
}

} // namespace
} // namespace Orvel::Test
