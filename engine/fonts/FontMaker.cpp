/*
 * Renders a set of characters into a glyph strip and writes the descriptor text that cuts the
 * strip back into font layers. Make checks the options, opens the face, measures a cell for each
 * character, paints the coverage, turns it into pixels and builds the descriptor; MakeFiles runs
 * Make and then writes the picture and the text. The sorted character string is the shared key:
 * cell arrays, rectangles, widths and offsets all follow its order, so a change to one list must
 * be made in all. Measuring comes before painting because cell sizes fix the strip's size.
 */
#include "engine/fonts/FontMaker.h"

#include "engine/files/ImageFiles.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FontFace.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace Orvel {

namespace {

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string Number(std::int64_t value) {
    return Widen(std::to_string(value));
}

// Values in list order as "(3 -1 4)"; an empty vector gives "()".
std::u16string NumberList(const std::vector<std::int32_t>& values) {
    std::u16string out = u"(";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += u' ';
        out += Number(values[i]);
    }
    return out + u")";
}

// A colour channel as the descriptor's 0..1 multiplier: the middle of the value's step, so that
// the reader's truncation of multiplier x 255 gives the value back.
std::u16string Channel(std::uint8_t value) {
    // The formula below would give 100196 for 255, six digits, and the zero padding 5 - size would
    // wrap round as an unsigned value. Full strength is therefore written apart, as exactly 1.
    if (value == 255)
        return u"1";
    // Computes (value + 0.5) / 255 in hundred-thousandths. For 128: 257 * 100000 / 510 = 50392,
    // written 0.50392; times 255 that is 128.49, which truncates back to 128.
    const std::int32_t hundredThousandths = (2 * value + 1) * 100000 / 510;
    const std::string fraction = std::to_string(hundredThousandths);
    // Leading zeros keep the decimal places: value 0 gives 196, which must read 0.00196 and not
    // 0.196.
    return Widen("0." + std::string(5 - fraction.size(), '0') + fraction);
}

// Appends "(a b c)".
void AppendTuple(std::u16string& out, std::initializer_list<std::int32_t> values) {
    out += u'(';
    bool first = true;
    for (const std::int32_t value : values) {
        if (!first)
            out += u' ';
        out += Number(value);
        first = false;
    }
    out += u')';
}

// Coverage grown by a disc of the radius: the outline under a glyph.
std::vector<std::uint8_t> Dilate(const std::vector<std::uint8_t>& src, std::int32_t width, std::int32_t height,
                                 std::int32_t radius) {
    // Results go to a separate buffer: growing in place would let pixels already grown feed their
    // neighbours and spread the outline past the radius.
    std::vector<std::uint8_t> out(src.size(), 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            // Takes the strongest coverage in reach instead of a sum, so the soft edge of the
            // glyph stays soft in the outline and nothing exceeds 255.
            std::uint8_t best = 0;
            for (std::int32_t dy = -radius; dy <= radius; ++dy)
                for (std::int32_t dx = -radius; dx <= radius; ++dx) {
                    // The added radius rounds the disc outwards. Radius 1 allows up to 2, so
                    // diagonal neighbours count and the shape is a full 3 x 3 square; radius 2
                    // allows up to 6, which keeps (1, 2) at 5 and drops the corners at 8.
                    if (dx * dx + dy * dy > radius * radius + radius)
                        continue;
                    const std::int32_t sx = x + dx;
                    const std::int32_t sy = y + dy;
                    // Neighbours outside the cell count as empty. The cell itself does not grow,
                    // so the caller must leave a margin of the radius around the ink.
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                        best = std::max(best, src[static_cast<size_t>(sy) * width + sx]);
                }
            out[static_cast<size_t>(y) * width + x] = best;
        }
    return out;
}

} // namespace

std::u16string FontMaker::Quote(const std::u16string& text) {
    // Single quotes are the default; a text holding a single quote is wrapped in double quotes
    // instead. An empty text still gives two quote characters, so an empty result means just one
    // thing: the text cannot be quoted.
    const bool single = text.find(u'\'') != std::u16string::npos;
    const bool dbl = text.find(u'"') != std::u16string::npos;
    if (single && dbl)
        return {};
    const char16_t quote = single ? u'"' : u'\'';
    std::u16string out(1, quote);
    for (const char16_t ch : text) {
        if (ch == u'\\')
            out += u'\\'; // a backslash escapes inside quotes
        out += ch;
    }
    return out + quote;
}

// The options are taken by value because the image name is replaced here; the caller's copy keeps
// its own.
bool FontMaker::MakeFiles(Options options, const std::filesystem::path& base, std::string& error) {
    const std::string png = base.string() + ".png";
    const std::string text = base.string() + ".txt";
    // A bare file name has no parent path and needs no folder, so the step is skipped for it.
    if (std::string why; base.has_parent_path() && !Platform::UserFolders().MakeFolder(base.parent_path(), &why)) {
        error = "cannot make the folder " + base.parent_path().string() + ": " + why;
        return false;
    }
    // Just the file name, without the folder: the descriptor lies beside the picture and names it
    // relative to itself.
    options.imageName = base.filename().string() + ".png";
    Output made;
    if (!Make(options, made, error)) {
        if (error.empty())
            error = "the face makes no font";
        return false;
    }
    // errno keeps an old value when nothing fails, so it is cleared first. If it is still 0 after
    // a failure, no system call reported a reason and the message blames the encoding.
    errno = 0;
    if (!WritePngFile(png, made.width, made.height, made.pixels)) {
        error = "cannot write " + png + ": " + (errno != 0 ? std::strerror(errno) : "the picture could not be encoded");
        return false;
    }
    // The text is written after the picture has succeeded, so a new descriptor does not appear for
    // a picture that could not be written.
    const std::vector<std::uint8_t> bytes = DescriptorBytes(made.descriptor);
    Platform::AtomicFileWriter out(text);
    errno = 0;
    // The short circuit keeps the order: Commit is reached only once Open and Write have both
    // succeeded.
    if (!out.Open() || !out.Write(bytes) || !out.Commit()) {
        error = "cannot write " + text + ": " + (errno != 0 ? std::strerror(errno) : "unknown reason");
        return false;
    }
    return true;
}

std::vector<std::uint8_t> FontMaker::DescriptorBytes(const std::u16string& descriptor) {
    // The mark is the two bytes of U+FEFF, low byte first. The loop splits units by mask and
    // shift, so the file is the same whatever the machine's byte order: 'A' becomes 41 00.
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    bytes.reserve(2 + descriptor.size() * 2);
    for (const char16_t ch : descriptor) {
        bytes.push_back(static_cast<std::uint8_t>(ch & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    return bytes;
}

namespace {

// The characters to render: the asked ones (printable ASCII when none), sorted, once each, none
// below the space and none that a token cannot hold.
std::u16string CharacterSet(std::u16string chars) {
    // The default applies to an empty request only, and covers codes 32 to 126. A request made up
    // of control characters is emptied further down and stays empty, which Make reports as an
    // error.
    if (chars.empty())
        for (char16_t ch = 32; ch < 127; ++ch)
            chars += ch;
    // unique drops adjacent repeats only, so the sort has to come first: "baab" becomes "aabb",
    // then "ab".
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    std::erase_if(chars, [](char16_t ch) { return ch < 32; });
    // A character needing both quote kinds cannot be written as a token.
    std::erase_if(chars, [](char16_t ch) { return FontMaker::Quote(std::u16string(1, ch)).empty(); });
    return chars;
}

// Each glyph gets a cell as large as its ink plus the padding, so that drawing blends no empty
// rows; its offset puts the ink back where the face had it. The cells stand side by side.
struct GlyphCells {
    // The six vectors run parallel, with index i standing for the i-th character of the set;
    // MeasureCells appends to all of them for each character, blank ones included.
    std::vector<std::int32_t> x;
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> heights;
    std::vector<std::int32_t> advances;
    std::vector<std::int32_t> offsetX;
    std::vector<std::int32_t> offsetY;
    // Also the running left edge while cells are being added: the next cell starts where the strip
    // ends so far.
    std::int32_t stripWidth = 0;
    // Starts at 1 so that a set of blank glyphs still gives a picture with a row in it.
    std::int32_t rowHeight = 1;
};

// The padding widens the cell on all four sides and is taken off both offsets again. With ascent
// 10, padding 1 and a 5 x 7 glyph at left 1, top 7, the cell is 7 x 9 and the offset (0, 2); the
// ink, one pixel inside, lands at (1, 3), just as without padding.
GlyphCells MeasureCells(Platform::FontFace& face, const std::u16string& chars, std::int32_t pad) {
    GlyphCells cells;
    const std::int32_t ascent = face.GetAscent();
    for (const char16_t ch : chars) {
        const Platform::GlyphCoverage& glyph = face.RenderGlyph(ch);
        // A glyph without ink, such as a space, gets an empty cell and no padding but keeps its
        // advance, so it still moves the pen.
        const bool ink = glyph.width > 0 && glyph.height > 0;
        cells.x.push_back(cells.stripWidth);
        cells.widths.push_back(ink ? glyph.width + 2 * pad : 0);
        cells.heights.push_back(ink ? glyph.height + 2 * pad : 0);
        cells.advances.push_back(glyph.advance);
        cells.offsetX.push_back(glyph.left - pad);
        cells.offsetY.push_back(ascent - glyph.top - pad);
        cells.stripWidth += cells.widths.back();
        cells.rowHeight = std::max(cells.rowHeight, cells.heights.back());
    }
    // Same guard as the row height's, for the width: a strip without ink is one pixel wide.
    cells.stripWidth = std::max(cells.stripWidth, 1);
    return cells;
}

// The coverage of the strip: each glyph in its cell, its outline in a second row (outline), or
// the outline under it with the face's own share kept apart in `faceCoverage` (baked).
std::vector<std::uint8_t> PaintCoverage(Platform::FontFace& face, const std::u16string& chars, const GlyphCells& cells,
                                        const FontMaker::Options& options, std::int32_t pad, std::int32_t width,
                                        std::int32_t height, std::vector<std::uint8_t>& faceCoverage) {
    const bool baked = options.effect == FontMaker::Effect::BakedOutline;
    const bool outline = options.effect == FontMaker::Effect::Outline;
    std::vector<std::uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    // Filled for the baked effect alone; otherwise it is left empty and must not be indexed.
    faceCoverage.assign(baked ? coverage.size() : 0, 0);
    for (size_t i = 0; i < chars.size(); ++i) {
        const Platform::GlyphCoverage& glyph = face.RenderGlyph(chars[i]);
        const std::int32_t cell = cells.widths[i];
        const std::int32_t cellHeight = cells.heights[i];
        // Blank glyphs have nothing to copy or grow.
        if (cell == 0)
            continue;
        // The glyph is first set into a cell-sized buffer with the padding around it, which gives
        // Dilate its room to grow. The cells must have been measured with the same face and
        // padding, or these copies would not fit.
        std::vector<std::uint8_t> local(static_cast<size_t>(cell) * cellHeight, 0);
        for (std::int32_t row = 0; row < glyph.height; ++row)
            std::copy_n(glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width, glyph.width,
                        local.begin() + static_cast<ptrdiff_t>(row + pad) * cell + pad);
        auto place = [&](const std::vector<std::uint8_t>& cellCoverage, std::int32_t rowIndex,
                         std::vector<std::uint8_t>& into) {
            for (std::int32_t y = 0; y < cellHeight; ++y)
                std::copy_n(cellCoverage.begin() + static_cast<ptrdiff_t>(y) * cell, cell,
                            into.begin() + static_cast<ptrdiff_t>(rowIndex * cells.rowHeight + y) * width + cells.x[i]);
        };
        if (baked) {
            // The disc includes its own centre, so the grown coverage is at least the face's at
            // every pixel; BakeOutlineColour relies on that when it splits the two.
            place(Dilate(local, cell, cellHeight, options.outlineRadius), 0, coverage);
            place(local, 0, faceCoverage);
        } else {
            place(local, 0, coverage);
        }
        // Row 1 exists only because Make doubles the height for this effect; the two conditions
        // have to stay in step.
        if (outline)
            place(Dilate(local, cell, cellHeight, options.outlineRadius), 1, coverage);
    }
    return coverage;
}

// White face over the outline's colour; the outline's coverage holds the face's.
void BakeOutlineColour(const std::vector<std::uint8_t>& coverage, const std::vector<std::uint8_t>& faceCoverage,
                       const std::array<std::uint8_t, 3>& outlineColour, std::vector<std::uint32_t>& pixels) {
    // Pixels without coverage are skipped, which also avoids dividing by zero; they keep the value
    // Make gave them.
    for (size_t i = 0; i < coverage.size(); ++i) {
        const std::uint32_t a = coverage[i];
        if (a == 0)
            continue;
        // The values are unsigned, so a face share above a would make a - f wrap round.
        const std::uint32_t f = std::min<std::uint32_t>(faceCoverage[i], a);
        std::uint32_t pixel = a << 24;
        for (std::int32_t c = 0; c < 3; ++c) {
            const std::uint32_t under = outlineColour[static_cast<size_t>(c)];
            // Weighted mean of outline colour and white, with a / 2 added to round to nearest. For
            // a black outline, a = 200 and f = 50: (0 + 12750 + 100) / 200 = 64, a dark grey at
            // alpha 200.
            const std::uint32_t mixed = (under * (a - f) + 255u * f + a / 2) / a;
            // Red, green and blue go to bits 16, 8 and 0, below the alpha.
            pixel |= mixed << (16 - 8 * c);
        }
        pixels[i] = pixel;
    }
}

// The face's kerning pairs among the characters, as the descriptor's statement; empty for none.
std::u16string KerningStatement(const Platform::FontFace& face, const std::u16string& chars) {
    // Tries every ordered pair, since kerning depends on which character comes first; the work
    // grows with the square of the set's size.
    std::u16string pairs;
    std::vector<std::int32_t> kerns;
    for (const char16_t left : chars)
        for (const char16_t right : chars) {
            const std::int32_t kern = face.GetKerning(left, right);
            // A pair of one single and one double quote fits no token, so its kerning is left out.
            const std::u16string pair = FontMaker::Quote(std::u16string{left, right});
            if (kern == 0 || pair.empty())
                continue;
            // The text and the number grow together, after the skip above, so both lists keep the
            // same length and order. The count before the push starts a new line at every twelfth
            // pair.
            pairs += (kerns.size() % 12 == 0 ? u"\n    " : u" ") + pair;
            kerns.push_back(kern);
        }
    if (kerns.empty())
        return {};
    return u"LayerSetKerningPairs Face (" + pairs + u")\n    " + NumberList(kerns) + u";\n";
}

// The font's descriptor: the characters, their rectangles, and a layer each for the face and
// its outline or shadow.
std::u16string Descriptor(const Platform::FontFace& face, const FontMaker::Options& options, std::int32_t pixels,
                          const std::u16string& chars, const GlyphCells& cells) {
    const bool outline = options.effect == FontMaker::Effect::Outline;
    // Both rows hold cells of the same size at the same x, so the outline's rectangles differ from
    // the face's in their top alone.
    auto rectList = [&](std::int32_t top) {
        std::u16string list = u"(";
        for (size_t i = 0; i < chars.size(); ++i) {
            list += (i % 8 == 0) ? u"\n    " : u" ";
            AppendTuple(list, {cells.x[i], top, cells.widths[i], cells.heights[i]});
        }
        return list + u")";
    };

    std::u16string d;
    d += u"# Made by fontmaker from " + Widen(face.GetFamilyName()) + u" at " + Number(options.pointSize) +
         u" points (" + Number(pixels) + u" pixels)\n";
    // CHARS and FACERECTS are defined ahead of the layer statements that use them by name.
    d += u"Define CHARS (";
    for (size_t i = 0; i < chars.size(); ++i) {
        d += (i % 16 == 0) ? u"\n    " : u" ";
        d += FontMaker::Quote(std::u16string(1, chars[i]));
    }
    d += u");\n";
    d += u"Define FACERECTS " + rectList(0) + u";\n";
    d += u"SetDefaultPointSize " + Number(options.pointSize) + u";\n\n";

    // Statements the Outline and Face layers have in common. The advances are the face's own,
    // without padding, so both layers move the pen alike.
    auto layerBasics = [&](const std::u16string& name) {
        d += u"CreateLayer " + name + u";\n";
        d += u"LayerSetImage " + name + u" " + FontMaker::Quote(Widen(options.imageName)) + u";\n";
        d += u"LayerSetPointSize " + name + u" " + Number(options.pointSize) + u";\n";
        d += u"LayerSetAscent " + name + u" " + Number(face.GetAscent()) + u";\n";
        d += u"LayerSetHeight " + name + u" " + Number(face.GetHeight()) + u";\n";
        d += u"LayerSetCharWidths " + name + u" CHARS " + NumberList(cells.advances) + u";\n";
    };
    // One list serves both layers because face and outline cells carry the same padding.
    std::u16string offsetList = u"(";
    for (size_t i = 0; i < chars.size(); ++i) {
        offsetList += (i % 12 == 0) ? u"\n    " : u" ";
        AppendTuple(offsetList, {cells.offsetX[i], cells.offsetY[i]});
    }
    offsetList += u")";

    if (outline) {
        d += u"Define OUTLINERECTS " + rectList(cells.rowHeight) + u";\n";
        layerBasics(u"Outline");
        d += u"LayerSetImageMap Outline CHARS OUTLINERECTS;\n";
        d += u"LayerSetCharOffsets Outline CHARS " + offsetList + u";\n";
        // The strip is white, so the layer's multiplier supplies the colour. The baked outline
        // needs no such statement, as its colour is already in the pixels.
        d += u"LayerSetColorMult Outline (" + Channel(options.outlineColour[0]) + u" " +
             Channel(options.outlineColour[1]) + u" " + Channel(options.outlineColour[2]) + u" 1);\n";
        // Below Face's default order of 0, which puts the outline beneath it.
        d += u"LayerSetBaseOrder Outline -1;\n\n";
    }
    layerBasics(u"Face");
    d += u"LayerSetImageMap Face CHARS FACERECTS;\n";
    d += u"LayerSetCharOffsets Face CHARS " + offsetList + u";\n";
    d += KerningStatement(face, chars);

    if (options.effect == FontMaker::Effect::Shadow) {
        // Written last because it names Face. The shadow needs no cells of its own: it is the same
        // picture, shifted, turned black and half transparent.
        d += u"\nCreateLayerFrom Shadow Face;\n";
        d += u"LayerSetOffset Shadow (" + Number(options.shadowX) + u" " + Number(options.shadowY) + u");\n";
        d += u"LayerSetColorMult Shadow (0 0 0 0.5);\n";
        d += u"LayerSetBaseOrder Shadow -1;\n";
    }
    return d;
}

} // namespace

bool FontMaker::Make(const Options& options, Output& output, std::string& error) {
    // All checks and the opening of the face come before the first write to the output, so a
    // failed call leaves it as it was.
    if (options.pointSize <= 0) {
        error = "the point size must be positive";
        return false;
    }
    // Checked for every effect, even those that do not use the radius.
    if (options.outlineRadius < 1 || options.outlineRadius > 8) {
        error = "the outline radius must be from 1 to 8";
        return false;
    }
    const std::int32_t pixels = Platform::FontFace::PointsToPixels(options.pointSize, 96);
    // A font file, when given, wins over the family name.
    std::unique_ptr<Platform::FontFace> face =
        options.fontFile.empty()
            ? Platform::FontFace::Open(options.family, pixels, options.bold, options.italic, false)
            : Platform::FontFace::OpenFile(options.fontFile, 0, pixels, options.bold, options.italic, false);
    if (!face) {
        error = "cannot open the face " + (options.fontFile.empty() ? options.family : options.fontFile);
        return false;
    }
    const std::u16string chars = CharacterSet(options.characters);
    if (chars.empty()) {
        error = "no characters to render";
        return false;
    }

    const bool baked = options.effect == Effect::BakedOutline;
    const bool outline = options.effect == Effect::Outline;
    // Only the outline effects grow the ink; plain and shadowed fonts keep their cells tight.
    const std::int32_t pad = outline || baked ? options.outlineRadius : 0;
    const GlyphCells cells = MeasureCells(*face, chars, pad);
    output.width = cells.stripWidth;
    output.height = cells.rowHeight * (outline ? 2 : 1);
    std::vector<std::uint8_t> faceCoverage;
    const std::vector<std::uint8_t> coverage =
        PaintCoverage(*face, chars, cells, options, pad, output.width, output.height, faceCoverage);
    output.pixels.resize(coverage.size());
    // Coverage becomes alpha over white, so 128 gives 0x80FFFFFF, while empty pixels are 0
    // throughout.
    std::transform(coverage.begin(), coverage.end(), output.pixels.begin(),
                   [](std::uint8_t a) { return a == 0 ? 0u : (std::uint32_t{a} << 24) | 0xFFFFFFu; });
    // Has to follow the white fill, which would otherwise overwrite the baked colours.
    if (baked)
        BakeOutlineColour(coverage, faceCoverage, options.outlineColour, output.pixels);
    output.descriptor = Descriptor(*face, options, pixels, chars, cells);
    return true;
}

} // namespace Orvel
