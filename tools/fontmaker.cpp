// Renders a TrueType face into an image font: a glyph-strip PNG and its UTF-16LE font
// descriptor, for the sample data set.
//
//   fontmaker --out data/fonts/general [--family NAME | --font FILE] [--size POINTS]
//             [--bold] [--italic] [--outline RADIUS | --shadow DX DY] [--latin1]
//             [--chars UTF8TEXT]
//
// writes data/fonts/general.png and data/fonts/general.txt.

#include "engine/graphics/FontMaker.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

bool WritePng(const std::string& path, const Orvel::FontMaker::Output& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                     8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(image.width) * 4);
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
                row[x * 4 + 0] = static_cast<png_byte>(p >> 16);
                row[x * 4 + 1] = static_cast<png_byte>(p >> 8);
                row[x * 4 + 2] = static_cast<png_byte>(p);
                row[x * 4 + 3] = static_cast<png_byte>(p >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

// UTF-8 text to 16-bit characters; characters beyond 0xFFFF are dropped.
std::u16string FromUtf8(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        size_t extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (size_t k = 0; k < extra && i < text.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        if (cp <= 0xFFFF)
            out += static_cast<char16_t>(cp);
    }
    return out;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: fontmaker --out PATH [--family NAME | --font FILE] [--size POINTS] [--bold]\n"
                 "                 [--italic] [--outline RADIUS | --shadow DX DY] [--latin1] [--chars TEXT]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Orvel::FontMaker::Options options;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--out" && (v = value())) {
            out = v;
        } else if (arg == "--family" && (v = value())) {
            options.family = v;
        } else if (arg == "--font" && (v = value())) {
            options.fontFile = v;
        } else if (arg == "--size" && (v = value())) {
            options.pointSize = std::atoi(v);
        } else if (arg == "--bold") {
            options.bold = true;
        } else if (arg == "--italic") {
            options.italic = true;
        } else if (arg == "--outline" && (v = value())) {
            options.effect = Orvel::FontMaker::Effect::Outline;
            options.outlineRadius = std::atoi(v);
        } else if (arg == "--shadow" && i + 2 < argc) {
            options.effect = Orvel::FontMaker::Effect::Shadow;
            options.shadowX = std::atoi(argv[++i]);
            options.shadowY = std::atoi(argv[++i]);
        } else if (arg == "--latin1") {
            for (char16_t ch = 32; ch < 127; ++ch)
                options.characters += ch;
            for (char16_t ch = 160; ch < 256; ++ch)
                options.characters += ch;
        } else if (arg == "--chars" && (v = value())) {
            options.characters += FromUtf8(v);
        } else {
            return Usage();
        }
    }
    if (out.empty())
        return Usage();

    const auto slash = out.find_last_of("/\\");
    options.imageName = (slash == std::string::npos ? out : out.substr(slash + 1)) + ".png";

    Orvel::FontMaker::Output made;
    std::string error;
    if (!Orvel::FontMaker::Make(options, made, error)) {
        std::fprintf(stderr, "fontmaker: %s\n", error.c_str());
        return 1;
    }
    if (!WritePng(out + ".png", made)) {
        std::fprintf(stderr, "fontmaker: cannot write %s.png\n", out.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = Orvel::FontMaker::DescriptorBytes(made.descriptor);
    std::ofstream text(out + ".txt", std::ios::binary);
    text.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!text) {
        std::fprintf(stderr, "fontmaker: cannot write %s.txt\n", out.c_str());
        return 1;
    }
    std::printf("%s.png (%d x %d) and %s.txt\n", out.c_str(), made.width, made.height, out.c_str());
    return 0;
}
