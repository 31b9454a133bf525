/*
 * Builds small image files in memory from a picture given as a row-major vector, top row first.
 * The TGA maker lays out its bytes itself. The PNG, GIF and JPEG 2000 makers let their library
 * write to a scratch path, then load that file and delete it, so a library's output has to be
 * closed before it is read back. The GIF maker takes palette indices in place of colours, and its
 * two colour functions both fill the tables and give the colours such a file holds.
 */
#include "ImageTestFiles.h"

#include <gif_lib.h>
#include <openjpeg.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace Orvel::Test {

namespace {

// TGA stores numbers low byte first, so 300 (0x012C) becomes 2C 01. Bits above the lowest 16 are
// dropped.
void Put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The file is removed once its bytes are in memory, so a path serves one read. A file that cannot
// be opened gives an empty vector.
std::vector<std::uint8_t> ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    return bytes;
}

// mkstemp needs the six X's at the very end of its template, so the suffix can only be added
// afterwards. The placeholder it creates is removed, and the library creates the suffixed file
// itself.
std::string ScratchPath(const char* suffix) {
    std::string templ = (std::filesystem::temp_directory_path() / "orvel-img-XXXXXX").string();
    const int fd = mkstemp(templ.data());
    if (fd >= 0)
        close(fd);
    std::remove(templ.c_str());
    return templ + suffix;
}

} // namespace

// The pixels are stored uncompressed whatever layout.type says, and type, bits and colorMap are
// not checked against each other, so the caller must choose ones that agree.
std::vector<std::uint8_t> MakeTga(const TgaLayout& layout, int width, int height,
                                  const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> out;
    // The id's length has a single byte in the header, so an id can hold at most 255 bytes.
    out.push_back(static_cast<std::uint8_t>(layout.id.size()));
    out.push_back(layout.colorMap ? 1 : 0);
    out.push_back(layout.type);
    Put16(out, 0);                         // first map entry
    Put16(out, layout.colorMap ? 256 : 0); // map length
    out.push_back(layout.colorMap ? 24 : 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(static_cast<std::uint8_t>(layout.bits));
    // Bit 0x20 says that the top row comes first; the low four bits count the alpha bits, 8 for a
    // 32-bit pixel and 0 otherwise.
    out.push_back(static_cast<std::uint8_t>((layout.topFirst ? 0x20 : 0) | (layout.bits == 32 ? 8 : 0)));
    out.insert(out.end(), layout.id.begin(), layout.id.end());
    if (layout.colorMap) {
        // Entry i is (blue, green, red) = (i, 255 - i, i / 2).
        for (int i = 0; i < 256; ++i) {
            out.push_back(static_cast<std::uint8_t>(i));
            out.push_back(static_cast<std::uint8_t>(255 - i));
            out.push_back(static_cast<std::uint8_t>(i / 2));
        }
    }
    for (int row = 0; row < height; ++row) {
        // Without topFirst the file starts with the bottom row: at height 3, rows 0, 1, 2 take
        // picture rows 2, 1, 0.
        const int y = layout.topFirst ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
            switch (layout.bits) {
                case 8:
                    out.push_back(static_cast<std::uint8_t>(p)); // the index is the low byte
                    break;
                case 16:
                    // The low half of p goes out as it is, so the caller supplies pixels already
                    // packed into 16 bits.
                    Put16(out, static_cast<int>(p & 0xFFFF));
                    break;
                case 24:
                    // Taking 0xAARRGGBB from its low end gives blue, green, red, the order TGA
                    // stores.
                    out.push_back(static_cast<std::uint8_t>(p));
                    out.push_back(static_cast<std::uint8_t>(p >> 8));
                    out.push_back(static_cast<std::uint8_t>(p >> 16));
                    break;
                default:
                    for (int s = 0; s < 32; s += 8)
                        out.push_back(static_cast<std::uint8_t>(p >> s));
                    break;
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> MakePng(const PngLayout& layout, int width, int height,
                                  const std::vector<std::uint32_t>& pixels) {
    const std::string path = ScratchPath(".png");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), layout.bitDepth,
                 layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The number of samples per pixel must match what libpng expects for the colour type, or the
    // rows would have the wrong length.
    const int channels = layout.colorType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : layout.colorType == PNG_COLOR_TYPE_RGB        ? 3
                         : layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                         : 1;
    // Depths 8 and 16 give 1 and 2 bytes; the sample loop below relies on a whole number of bytes.
    const int bytesPerSample = layout.bitDepth / 8;
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
            const std::uint8_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF, a = p >> 24;
            std::vector<std::uint8_t> samples;
            // Grey pictures take the green channel alone, with no weighting of the three, so a
            // test can tell the expected grey from the pixel directly.
            if (channels >= 3)
                samples = {r, g, b};
            else
                samples = {g};
            if (channels == 4 || channels == 2)
                samples.push_back(a);
            // Writing the byte twice makes the 16-bit sample: 0xAB becomes 0xABAB, the same in
            // either byte order.
            for (const std::uint8_t s : samples)
                for (int i = 0; i < bytesPerSample; ++i)
                    row.push_back(s);
        }
        // The pointer is taken once the row is full, since push_back may move the row's storage
        // while it grows.
        pointers.push_back(row.data());
    }
    // For an interlaced image libpng goes through the Adam7 passes itself, so it gets whole rows
    // in both cases.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers; read back any earlier, the file could lack its
    // end.
    std::fclose(file);
    return ReadBack(path);
}

// Index 10 gives red 10, green 245 and blue 70, or 0xFF0AF546. Blue wraps at 256, so index 40 has
// blue 280 - 256 = 24.
std::uint32_t GifGlobalColor(int i) {
    return 0xFF000000u | static_cast<std::uint32_t>(i & 0xFF) << 16 |
           static_cast<std::uint32_t>(255 - (i & 0xFF)) << 8 | static_cast<std::uint32_t>((i * 7) & 0xFF);
}

// Index 10 gives 0xFFF50A00. Red is 255 - i here and i in the global table, which no whole i makes
// equal, so a reader using the wrong table shows at every index.
std::uint32_t GifLocalColor(int i) {
    return 0xFF000000u | static_cast<std::uint32_t>(255 - (i & 0xFF)) << 16 | static_cast<std::uint32_t>(i & 0xFF) << 8;
}

std::vector<std::uint8_t> MakeGif(const GifLayout& layout, int width, int height,
                                  const std::vector<std::uint8_t>& indices) {
    const std::string path = ScratchPath(".gif");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    const int entries = 1 << layout.colorBits;
    // giflib accepts only table sizes that are a power of two, which the shift above ensures.
    const auto makeMap = [&](auto color) {
        ColorMapObject* map = GifMakeMapObject(entries, nullptr);
        for (int i = 0; i < entries; ++i) {
            const std::uint32_t c = color(i);
            map->Colors[i] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                          static_cast<GifByteType>(c)};
        }
        return map;
    };
    ColorMapObject* global = layout.noTable ? nullptr : makeMap(GifGlobalColor);
    ColorMapObject* local = layout.localTable ? makeMap(GifLocalColor) : nullptr;
    // The version is written together with the screen descriptor, so it has to be chosen first;
    // the extensions below belong to GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, layout.colorBits, 0, global);
    if (layout.animated) {
        const char netscape[] = "NETSCAPE2.0";
        // The 1 is the sub-block's id, and the two zero bytes are a loop count of 0, which means
        // repeat for ever.
        const GifByteType loop[3] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, netscape);
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    // A graphics control block applies to the image that follows it, so in an animated file only
    // the first frame gets the transparency and the delay.
    if (layout.transparent >= 0 || layout.animated) {
        GraphicsControlBlock gcb{};
        // Index 0 can be the transparent one, so only negative values mean none.
        gcb.TransparentColor = layout.transparent >= 0 ? layout.transparent : NO_TRANSPARENT_COLOR;
        gcb.DelayTime = 10;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    }
    const int frames = layout.animated ? 2 : 1;
    for (int frame = 0; frame < frames; ++frame) {
        EGifPutImageDesc(gif, 0, 0, width, height, layout.interlaced, local);
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        // The first frame shows the given indices; the second is filled with index 1, so the two
        // can be told apart.
        const auto putRow = [&](int y) {
            for (int x = 0; x < width; ++x)
                line[static_cast<std::size_t>(x)] =
                    static_cast<GifPixelType>(frame == 0 ? indices[static_cast<std::size_t>(y * width + x)] : 1);
            EGifPutLine(gif, line.data(), width);
        };
        // giflib writes lines in the order it gets them, so the interlace order is made here: at
        // height 8 the rows go out as 0, 4, 2, 6, 1, 3, 5, 7.
        if (layout.interlaced) {
            static const int start[] = {0, 4, 2, 1};
            static const int step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < height; y += step[pass])
                    putRow(y);
        } else {
            for (int y = 0; y < height; ++y)
                putRow(y);
        }
    }
    EGifCloseFile(gif, &error);
    // giflib keeps its own copies of the tables, so these two still belong to this function.
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return ReadBack(path);
}

std::vector<std::uint8_t> MakeJpeg2000(bool jp2, int width, int height, const std::vector<std::uint32_t>& pixels,
                                       bool withAlpha, int tileSide) {
    const int components = withAlpha ? 4 : 3;
    std::vector<opj_image_cmptparm_t> parameters(static_cast<std::size_t>(components));
    for (auto& p : parameters) {
        std::memset(&p, 0, sizeof p);
        // A step of 1 both ways gives each component full resolution, so its data holds width *
        // height samples.
        p.dx = p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(width);
        p.h = static_cast<OPJ_UINT32>(height);
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), parameters.data(), OPJ_CLRSPC_SRGB);
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    if (withAlpha)
        image->comps[3].alpha = 1;
    // Each component has its own plane, indexed like the picture, so one running index serves them
    // all.
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(i)];
        image->comps[0].data[i] = static_cast<OPJ_INT32>(p >> 16 & 0xFF);
        image->comps[1].data[i] = static_cast<OPJ_INT32>(p >> 8 & 0xFF);
        image->comps[2].data[i] = static_cast<OPJ_INT32>(p & 0xFF);
        if (withAlpha)
            image->comps[3].data[i] = static_cast<OPJ_INT32>(p >> 24);
    }
    opj_cparameters_t cp;
    opj_set_default_encoder_parameters(&cp);
    cp.tcp_numlayers = 1;
    cp.tcp_rates[0] = 0; // lossless
    cp.cp_disto_alloc = 1;
    // Two levels mean one halving of the picture, and a tile of a single pixel has nothing to
    // halve.
    cp.numresolution = tileSide == 1 ? 1 : 2; // small test pictures cannot take the default six levels
    if (tileSide > 0) {
        cp.tile_size_on = OPJ_TRUE;
        cp.cp_tdx = tileSide;
        cp.cp_tdy = tileSide;
    }
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    const std::string path = ScratchPath(jp2 ? ".jp2" : ".j2k");
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    // Each step runs only if the one before succeeded; after a failure the result is whatever
    // reached the file, possibly nothing.
    if (opj_setup_encoder(codec, &cp, image) && opj_start_compress(codec, image, stream) && opj_encode(codec, stream))
        opj_end_compress(codec, stream);
    // Destroying the stream closes the file, which has to happen before it is read back.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ReadBack(path);
}

} // namespace Orvel::Test
