/*
 * Draws a sprite, or its highlight picture in its place, and lays fading sparkles over it.
 * BuildHighlightImage has to succeed before SetHighlighted has an effect. Sparkles need
 * SetupSparkles to create them and StartSparkles to supply their picture; Update then moves and
 * fades them, and Draw shows those whose timer runs. Init and ReleaseImages both drop the outline
 * and stop the sparkles.
 */
#include "game/objects/sObjGameSprite.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"

#include <algorithm>

// Defined where MemoryImage.h is included, because the unique_ptr member needs the complete type
// to delete its image.
sObjGameSprite::sObjGameSprite() = default;
sObjGameSprite::~sObjGameSprite() = default;

// A copy shares the sprite image but builds its own outline when it needs one.
sObjGameSprite::sObjGameSprite(const sObjGameSprite& other)
    : sObjSprite(other), mHighlighted(false), mSparklesRunning(other.mSparklesRunning), mSparkles(other.mSparkles),
      mSparkleImage(other.mSparkleImage) {}

sObjGameSprite& sObjGameSprite::operator=(const sObjGameSprite& other) {
    if (this == &other)
        return *this;
    sObjSprite::operator=(other);
    // The outline was made from the former picture, so it goes, and the highlight flag with it; a
    // highlight needs a new BuildHighlightImage.
    mOutlineImage.reset();
    mHighlighted = false;
    mSparklesRunning = other.mSparklesRunning;
    mSparkles = other.mSparkles;
    mSparkleImage = other.mSparkleImage;
    return *this;
}

void sObjGameSprite::Init() {
    mOutlineImage.reset();
    mHighlighted = false;
    mSparklesRunning = false;
    sObjSprite::Init();
}

void sObjGameSprite::ReleaseImages() {
    mHighlighted = false;
    mOutlineImage.reset();
    StopSparkles();
    // After this StartSparkles has nothing to show until SetupSparkles fills the list again.
    mSparkles.clear();
    sObjSprite::ReleaseImages();
}

void sObjGameSprite::Draw(Orvel::Graphics& graphics) {
    if (mImage == nullptr || !mVisible)
        return;
    const bool playing = IsPlaying();
    const Orvel::FloatQuad& quad = PrepareDraw(graphics);
    // The outline gives way to the normal picture while an animation plays; the flag is kept, so
    // the highlight comes back afterwards.
    Orvel::Image* image = (!playing && mHighlighted && mOutlineImage) ? mOutlineImage.get() : mImage;
    graphics.DrawImageCelQuad(image, quad, mCelColumn, mCelRow);
    if (mSparklesRunning && mSparkleImage != nullptr) {
        graphics.SetDrawMode(Orvel::kDrawAdditive);
        for (const Sparkle& sparkle : mSparkles) {
            if (!sparkle.timer.IsRunning())
                continue;
            // The channels are plain integers, so they are clamped before the cast: 256 would
            // otherwise wrap to 0.
            graphics.SetColorARGB(static_cast<std::uint8_t>(std::clamp(sparkle.alpha, 0, 255)),
                                  static_cast<std::uint8_t>(std::clamp(sparkle.red, 0, 255)),
                                  static_cast<std::uint8_t>(std::clamp(sparkle.green, 0, 255)),
                                  static_cast<std::uint8_t>(std::clamp(sparkle.blue, 0, 255)));
            graphics.DrawImageCelQuad(mSparkleImage, sparkle.quad, 1, 1);
        }
    }
    graphics.SetDrawMode(Orvel::kDrawNormal);
}

void sObjGameSprite::Update(std::int32_t updateCounter) {
    sObjSprite::Update(updateCounter);
    if (!mSparklesRunning || mImage == nullptr || mSparkleImage == nullptr)
        return;
    const std::uint32_t* pixels = mImage->GetPixels();
    if (pixels == nullptr)
        return;
    for (Sparkle& sparkle : mSparkles)
        UpdateSparkle(sparkle, pixels);
}

// Counts one sparkle down and, once it has run out, tries a single random pixel of the sprite. A
// fully transparent pixel leaves the timer at rest, so the sparkle stays hidden and tries again on
// the next update. The position is fixed at that moment: the sparkle does not follow a quad that
// moves later.
void sObjGameSprite::UpdateSparkle(Sparkle& sparkle, const std::uint32_t* pixels) {
    sparkle.timer.CountDown();
    if (!sparkle.timer.IsRunning()) {
        const std::uint32_t width = static_cast<std::uint32_t>(std::max(mImage->GetWidth(), 0));
        const std::uint32_t height = static_cast<std::uint32_t>(std::max(mImage->GetHeight(), 0));
        const std::uint32_t x = RandomInt(width);
        const std::uint32_t y = RandomInt(height);
        if (width == 0 || height == 0 || (pixels[y * width + x] >> 24) == 0)
            return;
        const float duration = sparkle.timer.duration;
        // Starting between 30 and 100 percent of the duration keeps the sparkles out of step with
        // each other.
        sparkle.timer.remaining = RandomFloat(0.3f * duration, duration);
        sparkle.position = {mQuad.corners[0].x + static_cast<float>(x), mQuad.corners[0].y + static_cast<float>(y)};
        const float halfWidth = static_cast<float>(mSparkleImage->GetWidth()) / 2.0f;
        const float halfHeight = static_cast<float>(mSparkleImage->GetHeight()) / 2.0f;
        const Orvel::FloatPoint& p = sparkle.position;
        sparkle.quad.corners = {{{p.x - halfWidth, p.y - halfHeight},
                                 {p.x + halfWidth, p.y - halfHeight},
                                 {p.x + halfWidth, p.y + halfHeight},
                                 {p.x - halfWidth, p.y + halfHeight}}};
    }
    // Alpha follows the time left: with a duration of 2 and 1 remaining, progress is 0.5 and alpha
    // 127. A sparkle given a shortened life therefore appears already partly faded. The test for 0
    // avoids a division by zero.
    const float progress =
        sparkle.timer.duration == 0.0f ? 0.0f : 1.0f - sparkle.timer.remaining / sparkle.timer.duration;
    sparkle.alpha = static_cast<std::int32_t>((1.0f - progress) * 255.0f);
}

void sObjGameSprite::SetHighlighted(bool on) {
    if (mOutlineImage)
        mHighlighted = on;
}

// A negative count gives no sparkles. The timers start run out, so the first update looks for a
// place for each one; the lifetime drawn here stays the sparkle's own upper limit.
void sObjGameSprite::SetupSparkles(std::int32_t count, float shortestLife, float longestLife) {
    mSparkles.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (Sparkle& sparkle : mSparkles) {
        sparkle.timer.duration = RandomFloat(shortestLife, longestLife);
        sparkle.timer.remaining = 0.0f;
        sparkle.timer.step = 0.01f;
    }
}

void sObjGameSprite::StartSparkles(Orvel::Image* sparkleImage) {
    if (sparkleImage == nullptr)
        return;
    mSparklesRunning = true;
    mSparkleImage = sparkleImage;
    // Ends sparkles left from an earlier run, so that each looks for a new pixel.
    for (Sparkle& sparkle : mSparkles)
        sparkle.timer.remaining = 0.0f;
}

// Keeps the sparkles and their picture; only ReleaseImages empties the list.
void sObjGameSprite::StopSparkles() {
    mSparklesRunning = false;
}

namespace {

// Every pixel that is not fully transparent takes the colour, keeping its alpha.
void PaintSilhouette(Orvel::MemoryImage& image, std::uint32_t rgb) {
    std::uint32_t* pixels = image.GetPixels();
    if (pixels == nullptr)
        return;
    const auto count = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
    for (std::size_t i = 0; i < count; ++i) {
        // Alpha is the top byte, and rgb must leave it 0 or it would alter the alpha: 0x80FF0000
        // painted with 0x00FFFFFF becomes 0x80FFFFFF.
        if ((pixels[i] >> 24) != 0)
            pixels[i] = (pixels[i] & 0xFF000000u) | rgb;
    }
    image.MarkPixelsChanged();
    image.UpdateAlphaFlags();
}

} // namespace

// Lays a white silhouette, shrunk by 2 pixels on each side, over a black one of full size, so a
// dark rim shows around it. For a 64 by 64 picture the white part is 60 by 60, placed at 2, 2.
void sObjGameSprite::BuildHighlightImage() {
    if (mImage == nullptr)
        return;
    const std::int32_t width = mImage->GetWidth();
    const std::int32_t height = mImage->GetHeight();
    Orvel::MemoryImage inner;
    inner.InitEmpty(width, height);
    {
        Orvel::Graphics graphics(&inner);
        graphics.DrawImageStretched(mImage, 2, 2, width - 4, height - 4);
    }
    PaintSilhouette(inner, 0x00FFFFFFu);
    std::unique_ptr<Orvel::MemoryImage> outline = Orvel::CopyObjectImage(*mImage);
    if (!outline)
        return;
    // The outline counts as one whole picture, whatever cel grid the source had.
    outline->mCelColumns = 1;
    outline->mCelRows = 1;
    PaintSilhouette(*outline, 0x00000000u);
    {
        Orvel::Graphics graphics(outline.get());
        graphics.DrawImage(&inner, 0, 0);
    }
    outline->ConvertToPalette();
    // Stored only when finished: if the copy fails, an outline built earlier stays in use.
    mOutlineImage = std::move(outline);
}
