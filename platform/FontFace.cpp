/*
 * Finds a font file through fontconfig, loads it with FreeType and turns characters into greyscale
 * coverage drawn into the caller's buffer. Open tries the wanted family, then the fallback family,
 * then fixed paths, and passes on the styles that the found face lacks so they can be synthesised.
 * RenderGlyph rasterises a character once into mGlyphs, and measuring and drawing read from that
 * cache. Cache and glyph slot change without a lock, so one face must not be used by two threads
 * at once; Duplicate makes a face with its own library and cache.
 */
#include "platform/FontFace.h"

#include "platform/Diagnostics.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace Orvel::Platform {

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The style flags describe the face that was found, not the request, so that Open can tell what is
// still to be synthesised.
struct FontMatch {
    std::string path;
    std::int32_t index = 0;
    bool bold = false;
    bool italic = false;
};

// Asks fontconfig for the family; only an installed face of that very family counts.
bool MatchFamily(const std::string& family, bool bold, bool italic, FontMatch& out) {
    // A configuration of our own, destroyed after the match, so that fontconfig keeps no
    // process-wide state behind us.
    struct ConfigOwner {
        FcConfig* config = FcInitLoadConfigAndFonts();
        ~ConfigOwner() {
            if (config)
                FcConfigDestroy(config);
        }
    } owner;
    FcConfig* config = owner.config;
    if (!config)
        return Diagnostics::Fail("FcInitLoadConfigAndFonts", "no fontconfig configuration");
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return Diagnostics::Fail("FcPatternCreate", "out of memory");
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The match expects a pattern that has been through both substitutions, the configuration's
    // rules first and then the defaults for what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return Diagnostics::Fail("FcFontMatch", "no face for \"" + family + "\"");

    bool found = false;
    bool familyMatches = false;
    FcChar8* matchedFamily = nullptr;
    // FcFontMatch returns the nearest face even when the family is not installed, so the names are
    // compared here. A face may carry several family names, hence the loop.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
        familyMatches = familyMatches || strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0;
    FcChar8* file = nullptr;
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // Presets for properties the match does not carry: the getters leave the variable alone
        // when they fail.
        int index = 0;
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // The string belongs to the match, so it is copied before the match is destroyed.
        out.path = reinterpret_cast<const char*>(file);
        out.index = index;
        // Demibold already counts as bold, and oblique as italic, so such faces are not thickened
        // or slanted a second time.
        out.bold = weight >= FC_WEIGHT_DEMIBOLD;
        out.italic = slant != FC_SLANT_ROMAN;
        found = true;
    }
    FcPatternDestroy(match);
    return found;
}

std::int32_t CeilPixels(FT_Pos value) {
    // FreeType's 26.6 values have 64 units to a pixel. Adding 63 before the shift rounds up: 64
    // gives 1, 65 gives 2.
    return static_cast<std::int32_t>((value + 63) >> 6);
}

} // namespace

struct FontFace::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        // The face goes first, because FT_Done_FreeType also frees the faces of its library. Null
        // members are skipped, which covers a Load that failed halfway.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Defaulted here because unique_ptr needs the complete Library type to delete it.
FontFace::~FontFace() = default;

std::int32_t FontFace::PointsToPixels(std::int32_t points, std::int32_t dpi) {
    const std::int64_t product = static_cast<std::int64_t>(points) * dpi;
    const std::int64_t half = 36;
    // Division truncates toward zero, so half the divisor is added with the sign of the product: 9
    // points at 100 dpi is 900 / 72 = 12.5, and 936 / 72 gives 13; -9 points give -13.
    return static_cast<std::int32_t>(product >= 0 ? (product + half) / 72 : (product - half) / 72);
}

std::unique_ptr<FontFace> FontFace::Open(const std::string& family, std::int32_t pixelHeight, bool bold, bool italic,
                                         bool underline) {
    FontMatch match;
    if (!family.empty() && MatchFamily(family, bold, italic, match)) {
        // If bold italic is wanted and the match is bold but upright, this passes false and true:
        // just the slant is synthesised.
        if (auto face = OpenFile(match.path, match.index, pixelHeight, bold && !match.bold, italic && !match.italic,
                                 underline)) {
            // Load set these from the synthesis flags, which are false for a face that is bold or
            // italic by itself, so the requested style is put back.
            face->mBold = bold;
            face->mItalic = italic;
            return face;
        }
    }
    if (MatchFamily(kFallbackFamily, bold, italic, match)) {
        if (auto face = OpenFile(match.path, match.index, pixelHeight, bold && !match.bold, italic && !match.italic,
                                 underline)) {
            face->mBold = bold;
            face->mItalic = italic;
            return face;
        }
    }
    if (bold) {
        // This file is bold by itself, so emboldening stays off and mBold has to be set
        // afterwards.
        if (auto face = OpenFile(kFallbackBoldFile, 0, pixelHeight, false, italic, underline)) {
            face->mBold = true;
            return face;
        }
    }
    return OpenFile(kFallbackFile, 0, pixelHeight, bold, italic, underline);
}

std::unique_ptr<FontFace> FontFace::OpenFile(const std::string& path, std::int32_t faceIndex, std::int32_t pixelHeight,
                                             bool bold, bool italic, bool underline) {
    std::unique_ptr<FontFace> face(new FontFace());
    if (!face->Load(path, faceIndex, pixelHeight, bold, italic, underline))
        return nullptr;
    return face;
}

bool FontFace::Load(const std::string& path, std::int32_t faceIndex, std::int32_t pixelHeight, bool bold, bool italic,
                    bool underline) {
    // Checked before the cast to unsigned below, where -1 would turn into a huge size.
    if (pixelHeight <= 0)
        return false;
    mLibrary = std::make_unique<Library>();
    if (const FT_Error error = FT_Init_FreeType(&mLibrary->library); error != 0)
        return Diagnostics::Fail("FT_Init_FreeType", "FreeType error " + std::to_string(error));
    if (const FT_Error error = FT_New_Face(mLibrary->library, path.c_str(), faceIndex, &mLibrary->face); error != 0)
        return Diagnostics::Fail("FT_New_Face", path + ": FreeType error " + std::to_string(error));
    FT_Face face = mLibrary->face;
    if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)); error != 0)
        return Diagnostics::Fail("FT_Set_Pixel_Sizes", path + ": FreeType error " + std::to_string(error));
    mPath = path;
    mFamily = face->family_name ? face->family_name : "";
    mFaceIndex = faceIndex;
    mPixelHeight = pixelHeight;
    mEmbolden = bold;
    mSlant = italic;
    mBold = bold;
    mItalic = italic;
    mUnderline = underline;
    mAscent = CeilPixels(face->size->metrics.ascender);
    // FreeType's descender is negative below the baseline; negated, it becomes a positive row
    // count, so -193 gives (193 + 63) >> 6 = 4.
    mDescent = CeilPixels(-face->size->metrics.descender);
    if (FT_IS_SCALABLE(face)) {
        const FT_Fixed scale = face->size->metrics.y_scale;
        // Font units are scaled to 26.6 and then to pixels. FreeType counts upward from the
        // baseline and rows count downward, so the sign flips: a scaled -128 becomes 2 rows below.
        mUnderlinePosition = -static_cast<std::int32_t>(std::lround(FT_MulFix(face->underline_position, scale) / 64.0));
        // At least one row, or the line would vanish at small sizes.
        mUnderlineThickness = std::max<std::int32_t>(
            1, static_cast<std::int32_t>(std::lround(FT_MulFix(face->underline_thickness, scale) / 64.0)));
    } else {
        mUnderlinePosition = std::max(1, mDescent / 2);
        mUnderlineThickness = 1;
    }
    return true;
}

std::unique_ptr<FontFace> FontFace::Duplicate() const {
    // Passes the synthesis flags, not mBold and mItalic, which would thicken or slant a face that
    // already has the style. The visible style is copied afterwards.
    auto copy = OpenFile(mPath, mFaceIndex, mPixelHeight, mEmbolden, mSlant, mUnderline);
    if (copy) {
        copy->mBold = mBold;
        copy->mItalic = mItalic;
    }
    return copy;
}

std::int32_t FontFace::GetAdvance(char16_t ch) {
    // Measuring renders the glyph too, so a later draw finds it in the cache.
    return RenderGlyph(ch).advance;
}

std::int32_t FontFace::GetKerning(char16_t left, char16_t right) const {
    FT_Face face = mLibrary->face;
    if (!FT_HAS_KERNING(face))
        return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                       &delta) != 0)
        return 0;
    return static_cast<std::int32_t>(std::lround(delta.x / 64.0));
}

std::int32_t FontFace::MeasureString(std::u16string_view text) {
    std::int32_t width = 0;
    for (const char16_t ch : text)
        width += GetAdvance(ch);
    return width;
}

// The reference stays good while more glyphs are added, since unordered_map does not move its
// elements when it rehashes. A character that fails to load is cached as an empty glyph with
// advance 0 and is not tried again.
const GlyphCoverage& FontFace::RenderGlyph(char16_t ch) {
    if (const auto it = mGlyphs.find(ch); it != mGlyphs.end())
        return it->second;
    GlyphCoverage glyph;
    FT_Face face = mLibrary->face;
    // Embedded bitmaps are left out because slanting and emboldening are meant for outlines.
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (mSlant)
            FT_GlyphSlot_Oblique(slot);
        if (mEmbolden)
            FT_GlyphSlot_Embolden(slot);
        // Read after emboldening, which can widen the advance. Adding 32 rounds to the nearest
        // pixel: 415 gives 6, 416 gives 7.
        glyph.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = static_cast<std::int32_t>(bitmap.width);
            glyph.height = static_cast<std::int32_t>(bitmap.rows);
            glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
            for (std::int32_t row = 0; row < glyph.height; ++row) {
                // The pitch is the byte step between rows and may include padding, so rows are
                // copied one by one into the packed array.
                const std::uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                std::copy(src, src + glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
            }
        }
    }
    return mGlyphs.emplace(ch, std::move(glyph)).first->second;
}

void FontFace::RenderString(std::u16string_view text, std::span<std::uint8_t> coverage, std::int32_t width,
                            std::int32_t height, std::int32_t x, std::int32_t baseline) {
    if (width <= 0 || height <= 0 || coverage.size() < static_cast<size_t>(width) * height)
        return;
    const std::int32_t startX = x;
    std::int32_t pen = x;
    for (const char16_t ch : text) {
        const GlyphCoverage& glyph = RenderGlyph(ch);
        const std::int32_t left = pen + glyph.left;
        const std::int32_t top = baseline - glyph.top;
        // Begins at the first row inside the buffer: top = -3 skips rows 0 to 2. Columns are cut
        // the same way.
        for (std::int32_t row = std::max(0, -top); row < glyph.height && top + row < height; ++row) {
            const std::uint8_t* src = glyph.coverage.data() + static_cast<ptrdiff_t>(row) * glyph.width;
            std::uint8_t* dst = coverage.data() + static_cast<ptrdiff_t>(top + row) * width;
            // Taking the maximum keeps overlaps in range; a sum of 200 and 100 would wrap to 44 in
            // 8 bits.
            for (std::int32_t col = std::max(0, -left); col < glyph.width && left + col < width; ++col)
                dst[left + col] = std::max(dst[left + col], src[col]);
        }
        pen += glyph.advance;
    }
    if (mUnderline && pen > startX) {
        // The position is treated as the middle of the stroke: baseline 20, position 2 and
        // thickness 3 fill rows 21 to 23.
        const std::int32_t top = baseline + mUnderlinePosition - mUnderlineThickness / 2;
        for (std::int32_t row = std::max(0, top); row < std::min(height, top + mUnderlineThickness); ++row)
            for (std::int32_t col = std::max(0, startX); col < std::min(width, pen); ++col)
                coverage[static_cast<size_t>(row) * width + col] = 255;
    }
}

} // namespace Orvel::Platform
