/*
 * Draws text with a platform font face by rendering coverage masks and turning them into a
 * temporary picture. Both constructors end in CreateFace, which sets mFace and the metrics; when
 * no face could be opened mFace is null, text measures 0 and nothing is drawn. Shadow and
 * simulated bold are further passes of the same string at shifted positions.
 */
#include "engine/fonts/SysFont.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/FontFace.h"

#include <vector>

namespace Orvel {

SysFont::SysFont(const std::string& face, std::int32_t pointSize, bool bold, bool italic, bool underline) {
    CreateFace(face, pointSize, kDefaultDotsPerInch, bold, italic, underline);
}

SysFont::SysFont(std::int32_t dotsPerInch, const std::string& face, std::int32_t pointSize, std::int32_t, bool bold,
                 bool italic, bool underline) {
    CreateFace(face, pointSize, dotsPerInch, bold, italic, underline);
}

SysFont::SysFont(const SysFont& other) : Font(other), mPixelHeight(other.mPixelHeight) {
    if (other.mFace)
        mFace = other.mFace->Duplicate();
}

SysFont::~SysFont() = default;

void SysFont::CreateFace(const std::string& face, std::int32_t pointSize, std::int32_t dotsPerInch, bool bold,
                         bool italic, bool underline) {
    mPixelHeight = Platform::FontFace::PointsToPixels(pointSize, dotsPerInch);
    mFace = Platform::FontFace::Open(face, mPixelHeight, bold, italic, underline);
    if (mFace) {
        mHeight = mFace->GetHeight();
        mAscent = mFace->GetAscent();
    }
}

std::unique_ptr<Font> SysFont::Clone() const {
    return std::make_unique<SysFont>(*this);
}

std::int32_t SysFont::GetStringWidth(const std::u16string& text) {
    return mFace ? mFace->MeasureString(text) : 0;
}

void SysFont::DrawString(Graphics& g, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                         const Rect&) {
    if (!mFace || g.mDestImage == &gDummyImage)
        return;
    const std::int32_t width = GetStringWidth(text);
    const std::int32_t height = mHeight;
    if (width <= 0 || height <= 0)
        return;
    const size_t count = static_cast<size_t>(width) * height;

    std::vector<std::uint8_t> face(count, 0);
    // The mask's baseline lies at mAscent, which is why the finished picture is drawn at y -
    // mAscent. Simulated bold adds a second pass one pixel to the right in the same mask.
    mFace->RenderString(text, face, width, height, 0, mAscent);
    if (mSimulatedBold)
        mFace->RenderString(text, face, width, height, 1, mAscent);
    std::vector<std::uint8_t> shadow;
    if (mDropShadow) {
        shadow.assign(count, 0);
        mFace->RenderString(text, shadow, width, height, 1, mAscent + 1);
        if (mSimulatedBold)
            mFace->RenderString(text, shadow, width, height, 2, mAscent + 1);
    }

    // The text colour at its coverage over the black shadow at the shadow's coverage.
    std::vector<std::uint32_t> pixels(count, 0);
    const auto red = static_cast<std::uint32_t>(color.mRed & 0xFF);
    const auto green = static_cast<std::uint32_t>(color.mGreen & 0xFF);
    const auto blue = static_cast<std::uint32_t>(color.mBlue & 0xFF);
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t t = face[i];
        const std::uint32_t s = shadow.empty() ? 0 : shadow[i];
        // Text over shadow: t 128 with s 255 gives alpha 255 and turns red 255 into 128, darkened
        // by the shadow; with s 0 alpha is 128 and red stays 255, since the colours are divided by
        // alpha.
        const std::uint32_t alpha = t + s * (255 - t) / 255;
        // Skips empty pixels, which also keeps a zero alpha out of the divisions below.
        if (alpha == 0)
            continue;
        pixels[i] = (alpha << 24) | ((red * t / alpha) << 16) | ((green * t / alpha) << 8) | (blue * t / alpha);
    }
    MemoryImage image;
    image.InitEmpty(width, height);
    image.SetPixels(pixels.data(), width, height, true);
    g.DrawImage(&image, x, y - mAscent);
}

} // namespace Orvel
