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

#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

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
        // The lead byte tells the length, and the tests run from the highest down because 0xF0
        // would pass the lower ones too. The mask keeps the lead byte's share of the code point.
        // For C3 A9, cp starts as 3 with one byte to follow and becomes (3 << 6) | 0x29 = 0xE9.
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
        // The second condition ends a sequence that the text cuts short, before it reads past the
        // end.
        for (size_t k = 0; k < extra && i < text.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        // Without the test the cast would keep just the low 16 bits, and 0x1F600 would come out as
        // 0xF600.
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
    // std::stoi would throw on a pair without hex digits and accept a sign or a blank, so length
    // and digits are checked first. "FF8000" then gives 255, 128, 0.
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
    Orvel::Tools::ArgumentReader args(argc, argv);
    while (args.Next()) {
        // Each call stores the value itself when the argument matches, and || stops at the first
        // that does.
        if (args.Value("--out", out) || args.Value("--family", options.family) ||
            args.Value("--font", options.fontFile) || args.Value("--size", options.pointSize))
            continue;
        std::optional<std::string_view> v;
        std::span<char* const> shadow;
        if (args.Is("--bold")) {
            options.bold = true;
        } else if (args.Is("--italic")) {
            options.italic = true;
        } else if (args.Value("--outline", options.outlineRadius)) {
            // This option and --baked-outline share outlineRadius, and both of them and --shadow
            // set the one effect field, so the last given decides: "--outline 2 --baked-outline 3"
            // bakes an outline of radius 3.
            options.effect = Orvel::FontMaker::Effect::Outline;
        } else if (args.Value("--baked-outline", options.outlineRadius)) {
            options.effect = Orvel::FontMaker::Effect::BakedOutline;
        } else if ((v = args.Value("--outline-colour"))) {
            if (!ParseColour(std::string(*v), options.outlineColour))
                return Usage();
        } else if (!(shadow = args.Values("--shadow", 2)).empty()) {
            options.effect = Orvel::FontMaker::Effect::Shadow;
            // Indexing relies on the span holding the two values asked for. atoi reads text that
            // is no number as 0.
            options.shadowX = std::atoi(shadow[0]);
            options.shadowY = std::atoi(shadow[1]);
        } else if (args.Is("--latin1")) {
            // 32 to 126 and 160 to 255 leave out the control characters 127 to 159. Characters are
            // appended, so --latin1 and --chars add to each other in either order.
            for (char16_t ch = 32; ch < 127; ++ch)
                options.characters += ch;
            for (char16_t ch = 160; ch < 256; ++ch)
                options.characters += ch;
        } else if ((v = args.Value("--chars"))) {
            options.characters += FromUtf8(std::string(*v));
        } else {
            return Usage();
        }
    }
    // The output path is the one option that has to be given; the others keep the defaults of
    // Options.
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
