/*
 * Lays out, animates and draws a single letter of a caption. The layout methods place the letter
 * at a pen position, move the pen on for the next one and leave the letter hidden. The caption
 * then sets a flight state and a timer that may start below 0; Update advances it and ends the
 * flight as shown or gone. ApplyMotion builds transform and alpha for one moment of a flight, and
 * Draw uses them about the caption's centre.
 */
#include "game/objects/cCaptionLetter.h"

#include "engine/fonts/FontLayerRecord.h"
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/cCaptionMotion.h"
#include "game/objects/cLetterCaption.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {} // namespace

void cCaptionLetter::LayoutGlyph(char16_t c, char16_t next, Orvel::ImageFont& font, std::int32_t& pen,
                                 std::int32_t letterIndex) {
    x = pen;
    y = 0;
    character = c;
    index = letterIndex;
    offset = {0.0f, 0.0f};
    timer = 0;
    state = kHidden;
    red = green = blue = alpha = 255;
    image = nullptr;
    rectangle = Orvel::Rect();
    font.EnsureActiveLayers();
    const std::vector<Orvel::ActiveFontLayer>& layers = font.GetActiveLayers();
    // Without a layer the letter has no image and the pen stays put; Draw skips such a letter.
    if (layers.empty() || layers.front().mLayer == nullptr)
        return;
    const Orvel::ActiveFontLayer& layer = layers.front();
    // Stands in for a character the layer does not have, so layout goes on with default metrics.
    static const Orvel::GlyphRecord kNoGlyph;
    const auto found = layer.mLayer->mGlyphs.find(c);
    const Orvel::GlyphRecord& glyph = found != layer.mLayer->mGlyphs.end() ? found->second : kNoGlyph;
    x += glyph.mOffsetX + layer.mLayer->mOffsetX;
    pen += glyph.mWidth;
    // Spacing and kerning belong between two letters, so the last one, with next 0, adds neither.
    if (next != 0)
        pen += layer.mLayer->mSpacing + glyph.GetKerning(next);
    image = layer.mImage;
    rectangle = layer.GetGlyphRect(c);
}

void cCaptionLetter::LayoutImage(Orvel::Image* letterImage, std::int32_t row, std::int32_t gapBefore,
                                 std::int32_t gapAfter, std::int32_t yOffset, std::int32_t& pen,
                                 std::int32_t letterIndex) {
    // With the pen at 20, gaps of 2 and 3 and a cel 10 wide, the letter sits at 22 and the pen
    // ends at 35.
    pen += gapBefore;
    x = pen;
    y = yOffset;
    image = letterImage;
    character = 0;
    rectangle = letterImage != nullptr ? letterImage->GetCelRect(0, row) : Orvel::Rect();
    pen += gapAfter + rectangle.mWidth;
    index = letterIndex;
    offset = {0.0f, 0.0f};
    timer = 0;
    state = kHidden;
    red = green = blue = alpha = 255;
}

void cCaptionLetter::Update(const cLetterCaption& caption) {
    // Taken before the step, so the sound below plays once, when the timer leaves the negative
    // range. With soundEvery 3 it plays for letters 0, 3, 6 and so on.
    const bool wasWaiting = timer < 0;
    timer += 10;
    if (timer < 0 || state == kHidden || state == kGone)
        return;
    transform.ResetToIdentity();
    if (state == kFlyingIn) {
        const cCaptionMotion& in = caption.FlyIn();
        // A "sound every" of 0 or less sounds on every letter.
        const std::int32_t every = std::max(in.soundEvery, 1);
        if (in.soundId != 0 && index % every == 0 && wasWaiting)
            caption.PlayLetterSound(in.soundId);
        if (timer < in.duration) {
            ApplyMotion(static_cast<float>(timer), in);
            return;
        }
        // There is no return here: the shown branch below rebuilds the transform that was reset
        // above, in the same step.
        state = kShown;
    }
    if (state == kShown) {
        transform.Translate(offset.x, offset.y);
        alpha = 255;
    }
    if (state == kFlyingOut) {
        const cCaptionMotion& out = caption.FlyOut();
        if (timer < out.duration) {
            // Passing the time that is left plays the flight backwards: at 100 of 400, ApplyMotion
            // gets 300.
            ApplyMotion(static_cast<float>(out.duration - timer), out);
        } else {
            state = kGone;
            alpha = 0;
        }
    }
}

void cCaptionLetter::ApplyMotion(float t, const cCaptionMotion& motion) {
    const float d = static_cast<float>(motion.duration);
    // A duration of 0 counts as the end of the flight, which avoids dividing by zero.
    const float along = d > 0.0f ? t / d : 1.0f;
    if ((motion.flags & cCaptionMotion::kScale) != 0) {
        float s = 0.0f;
        if ((motion.flags & cCaptionMotion::kBounce) != 0) {
            const float bounce = static_cast<float>(motion.bounceTime);
            // The extra scale shrinks until this moment, then swells once along half a sine and
            // returns to 0. With duration 400 and bounceTime 150 the shrinking ends at 250; at 325
            // the sine peaks and s equals bounceAmplitude.
            const float before = d - bounce;
            if (t < before)
                s = std::pow(1.0f - t / before, 2.0f) * motion.scaleAmplitude;
            else if (bounce > 0.0f)
                s = std::sin((bounce + t - d) * std::numbers::pi_v<float> / bounce) * motion.bounceAmplitude;
        } else {
            // Half way through, an amplitude of 15 gives 0.25 * 15 = 3.75, so the letter is drawn
            // at 4.75 times its size.
            s = std::pow(1.0f - along, 2.0f) * motion.scaleAmplitude;
        }
        // Scale and rotation must come before the translations; applied later, they would also
        // stretch and turn the letter's offset.
        transform.Scale(1.0f + s, 1.0f + s);
    }
    if ((motion.flags & cCaptionMotion::kRotate) != 0)
        transform.Rotate(std::pow(1.0f - along, 2.0f) * motion.rotationAmplitude);
    alpha = (motion.flags & cCaptionMotion::kFade) != 0
                ? static_cast<std::int32_t>(std::lrintf(std::clamp(along, 0.0f, 1.0f) * 255.0f))
                : 255;
    if ((motion.flags & cCaptionMotion::kFromOffset) != 0) {
        const float rest = std::pow(1.0f - along, 2.0f);
        transform.Translate(rest * motion.offsetX, rest * motion.offsetY);
    }
    // The letter spreads out from the caption's centre to its own place: half way, an offset of 40
    // counts as 20.
    if ((motion.flags & cCaptionMotion::kFromCentre) != 0)
        transform.Translate(offset.x * along, offset.y * along);
    else
        transform.Translate(offset.x, offset.y);
}

void cCaptionLetter::Draw(Orvel::Graphics& graphics, const Orvel::FloatPoint& centre, float scale) {
    if (image == nullptr || (state != kFlyingIn && state != kShown && state != kFlyingOut))
        return;
    graphics.SetColor(Orvel::Color(red, green, blue, alpha));
    // Scaling a copy keeps the caption's scale from building up in the stored transform with each
    // draw.
    Orvel::LazyTransform placed = transform;
    if (scale != 1.0f)
        placed.Scale(scale, scale);
    // The offset leads to the letter's top left corner, so half its scaled size is added to reach
    // its middle.
    graphics.DrawImageTransformRegionF(image, placed, rectangle,
                                       centre.x + scale * static_cast<float>(rectangle.mWidth) / 2.0f,
                                       centre.y + scale * static_cast<float>(rectangle.mHeight) / 2.0f);
}
