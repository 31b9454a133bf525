#pragma once

#include "engine/graphics/Font.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvel {

namespace Platform {
class FontFace;
}

// A system font: a face found by name (DejaVu Sans when the name is not installed), its
// metrics from the face, text rendered as greyscale coverage in the text colour.
class SysFont : public Font {
public:
    static constexpr std::int32_t kDefaultDotsPerInch = 96;

    // The size is taken at 96 dots per inch whatever the screen.
    SysFont(const std::string& face, std::int32_t pointSize, bool bold, bool italic, bool underline);
    // The size is taken at the screen's vertical resolution; the character set is kept for
    // callers that name one and does not change the rendering of 16-bit text.
    SysFont(std::int32_t dotsPerInch, const std::string& face, std::int32_t pointSize, std::int32_t charSet, bool bold,
            bool italic, bool underline);
    // A copy draws plain text: no shadow, no simulated bold.
    SysFont(const SysFont& other);
    ~SysFont() override;

    std::int32_t GetStringWidth(const std::u16string& text) override;
    void DrawString(Graphics& g, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                    const Rect& clip) override;
    std::unique_ptr<Font> Clone() const override;

    // The character height asked of the face: point size at the resolution, as MulDiv rounds.
    std::int32_t GetPixelHeight() const { return mPixelHeight; }
    bool IsValid() const { return mFace != nullptr; }

    bool mDropShadow = false;    // a black copy one pixel right and down, under the text
    bool mSimulatedBold = false; // every text drawn twice, one pixel apart

private:
    void CreateFace(const std::string& face, std::int32_t pointSize, std::int32_t dotsPerInch, bool bold, bool italic,
                    bool underline);

    std::unique_ptr<Platform::FontFace> mFace;
    std::int32_t mPixelHeight = 0;
};

} // namespace Orvel
