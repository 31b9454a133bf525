// Renders a TrueType face into an image font: a glyph-strip PNG and its UTF-16LE font
// descriptor, for the sample data set.
//
//   fontmaker --out data/fonts/general [--family NAME | --font FILE] [--size POINTS]
//             [--bold] [--italic] [--outline RADIUS | --baked-outline RADIUS [--outline-colour RRGGBB] | --shadow DX
//             DY]
//             [--latin1] [--chars UTF8TEXT]
//
// writes data/fonts/general.png and data/fonts/general.txt.

#include "engine/fonts/FontMaker.h"

#include "tools/ToolHelp.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// UTF-8 text to 16-bit characters; characters beyond 0xFFFF are dropped.
std::u16string FromUtf8(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = c;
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

constexpr std::string_view kHelp =
    "fontmaker: renders a TrueType face into an image font for the engine: a glyph-strip PNG\n"
    "and its font descriptor (PATH.png and PATH.txt; the folder is made when missing).\n"
    "\n"
    "usage: fontmaker --out PATH [--family NAME | --font FILE] [--size POINTS] [--bold]\n"
    "                 [--italic] [--outline RADIUS | --baked-outline RADIUS [--outline-colour RRGGBB] | --shadow DX "
    "DY]\n"
    "                 [--latin1] [--chars TEXT]\n"
    "\n"
    "  --out PATH              the files to write, without extension (data/fonts/general)\n"
    "  --family NAME           a face found through fontconfig (\"DejaVu Sans\")\n"
    "  --font FILE             a face file instead\n"
    "  --size POINTS           the size in points\n"
    "  --bold, --italic        the style asked of fontconfig\n"
    "  --outline RADIUS        an outline layer of that radius\n"
    "  --baked-outline RADIUS  the outline drawn into the face's own pictures (one layer)\n"
    "  --outline-colour RRGGBB the outline's colour in hexadecimal (black when not given)\n"
    "  --shadow DX DY          a shadow layer at that offset\n"
    "  --latin1                the printable Latin-1 characters\n"
    "  --chars TEXT            these characters (UTF-8) as well\n"
    "  --help                  this text\n";

// "RRGGBB" in hexadecimal.
bool ParseColour(const std::string& text, std::array<std::uint8_t, 3>& colour) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        colour[i] = static_cast<std::uint8_t>(std::stoi(text.substr(i * 2, 2), nullptr, 16));
    return true;
}

int Usage() {
    return Orvel::Tools::UsageError(kHelp);
}

} // namespace

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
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
        } else if (arg == "--baked-outline" && (v = value())) {
            options.effect = Orvel::FontMaker::Effect::BakedOutline;
            options.outlineRadius = std::atoi(v);
        } else if (arg == "--outline-colour" && (v = value())) {
            if (!ParseColour(v, options.outlineColour))
                return Usage();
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

    std::string error;
    if (!Orvel::FontMaker::MakeFiles(options, out, error)) {
        std::fprintf(stderr, "fontmaker: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s.png and %s.txt\n", out.c_str(), out.c_str());
    return 0;
}
