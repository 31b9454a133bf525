#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvel::Platform {

// Greyscale coverage of one glyph, placed relative to the pen on the baseline.
struct GlyphCoverage {
    std::int32_t left = 0; // from the pen to the first column
    std::int32_t top = 0;  // from the baseline up to the first row
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t advance = 0;           // whole pixels
    std::vector<std::uint8_t> coverage; // width * height, row-major, 0..255
};

// A system font face: found by family name through fontconfig (DejaVu Sans when the name
// is not installed) and rendered with FreeType as greyscale coverage.
class FontFace {
public:
    // The character height in pixels for a point size: points * dpi / 72, rounded half
    // away from zero as MulDiv rounds.
    static std::int32_t PointsToPixels(std::int32_t points, std::int32_t dpi);

    // Null when neither the family nor the fallback face can be loaded.
    static std::unique_ptr<FontFace> Open(const std::string& family, std::int32_t pixelHeight, bool bold, bool italic,
                                          bool underline);
    static std::unique_ptr<FontFace> OpenFile(const std::string& path, std::int32_t faceIndex, std::int32_t pixelHeight,
                                              bool bold, bool italic, bool underline);

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    // Another face on the same file with the same size and style.
    std::unique_ptr<FontFace> Duplicate() const;

    std::int32_t GetPixelHeight() const { return mPixelHeight; }
    std::int32_t GetAscent() const { return mAscent; }
    std::int32_t GetDescent() const { return mDescent; }
    std::int32_t GetHeight() const { return mAscent + mDescent; }
    const std::string& GetFamilyName() const { return mFamily; }
    bool IsBold() const { return mBold; }

    std::int32_t GetAdvance(char16_t ch);
    // Extra advance between two characters from the face's kerning table, whole pixels.
    std::int32_t GetKerning(char16_t left, char16_t right) const;
    // Sum of the advances; no kerning, as plain text output does not kern.
    std::int32_t MeasureString(std::u16string_view text);

    const GlyphCoverage& RenderGlyph(char16_t ch);
    // Adds the string's coverage (maximum of overlapping glyphs) into an 8-bit buffer of
    // width * height, the pen starting at (x, baseline). Pixels outside are cut off.
    void RenderString(std::u16string_view text, std::span<std::uint8_t> coverage, std::int32_t width,
                      std::int32_t height, std::int32_t x, std::int32_t baseline);

private:
    struct Library;
    FontFace() = default;
    bool Load(const std::string& path, std::int32_t faceIndex, std::int32_t pixelHeight, bool bold, bool italic,
              bool underline);

    std::unique_ptr<Library> mLibrary;
    std::string mPath;
    std::string mFamily;
    std::int32_t mFaceIndex = 0;
    std::int32_t mPixelHeight = 0;
    std::int32_t mAscent = 0;
    std::int32_t mDescent = 0;
    std::int32_t mUnderlinePosition = 0;
    std::int32_t mUnderlineThickness = 0;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mEmbolden = false;
    bool mSlant = false;
    std::unordered_map<char16_t, GlyphCoverage> mGlyphs;
};

} // namespace Orvel::Platform
