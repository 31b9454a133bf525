#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Orvel {

// Renders a TrueType face into a glyph strip and writes the font descriptor that cuts it
// into an image font: one face layer, optionally an outline or a drop-shadow layer under it.
class FontMaker {
public:
    // BakedOutline draws the outline into the face's own pictures (one layer): a reader that
    // takes only a font's first layer, as the letter captions do, still gets the outline.
    enum class Effect { None, Outline, Shadow, BakedOutline };

    struct Options {
        std::string family = "DejaVu Sans";
        std::string fontFile;        // used instead of the family when set
        std::int32_t pointSize = 12; // pixels at 96 dots per inch
        bool bold = false;
        bool italic = false;
        std::u16string characters; // empty: the printable ASCII characters
        Effect effect = Effect::None;
        std::int32_t outlineRadius = 1;
        std::array<std::uint8_t, 3> outlineColour{0, 0, 0}; // red, green, blue the outline layer is tinted with
        std::int32_t shadowX = 1;
        std::int32_t shadowY = 1;
        std::string imageName = "font.png"; // as the descriptor names it, next to the descriptor
    };

    struct Output {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint32_t> pixels; // 0xAARRGGBB, white with the coverage as alpha
        std::u16string descriptor;
    };

    // False with a message when the face cannot be opened or the options make no font.
    static bool Make(const Options& options, Output& output, std::string& error);
    // Makes the font and writes it as "<base>.png" and its descriptor "<base>.txt", each whole
    // or not at all, making the folder when missing (never a missing home folder). False with
    // what could not be made or written and why.
    static bool MakeFiles(Options options, const std::filesystem::path& base, std::string& error);
    // The descriptor as a file: a byte-order mark and UTF-16LE.
    static std::vector<std::uint8_t> DescriptorBytes(const std::u16string& descriptor);
    // The text as a quoted descriptor token; empty when it holds both quote characters.
    static std::u16string Quote(const std::u16string& text);
};

} // namespace Orvel
