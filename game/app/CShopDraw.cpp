/*
 * Draws the shop from the state that CShop's update and mouse code leave behind, and changes none
 * of it. Draw sets the scene's view from the blend and then paints in layers, each lying over the
 * ones before: scene, upgrade places, tip, layout widgets, rank bar, stars, star plate and
 * tutorial. The helpers share one Graphics, whose colour and draw mode carry over from one to the
 * next, so moving a call can change how the following ones look.
 */
#include "game/app/CShop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Rect.h"
#include "game/app/GameApp.h"
#include "game/level/cTutorial.h"
#include "game/objects/cParticleSystem.h"
#include "game/services/CFade.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"
#include "game/world/cScene.h"
#include "game/world/cUpgradeList.h"

namespace Orvel {

namespace {

// The far view fits 1050 units of scene height on the screen; the near view has scale 1.
constexpr float kFarScale = kGameScreenSize.y / 1050.0f;
// Half of the height each view shows, 525 being half of 1050, so both views begin at the scene's
// upper edge.
constexpr float kNearCentreY = kGameScreenSize.y / 2.0f;
constexpr float kFarCentreY = 525.0f;

// A missing image counts as 0 wide, so positions can be worked out without testing each image.
std::int32_t Width(const Image* image) {
    return image != nullptr ? image->GetCelWidth() : 0;
}

std::int32_t Height(const Image* image) {
    return image != nullptr ? image->GetCelHeight() : 0;
}

// The left part of a full star over an empty one, as wide as the fraction.
void DrawPartStar(Graphics& g, Image* full, Image* empty, std::int32_t x, std::int32_t y, float fraction) {
    if (empty != nullptr)
        g.DrawImage(empty, x, y);
    // Rounded to whole pixels: a 40 pixel star at 0.4 shows its left 16 pixels, and a part that
    // rounds to 0 is not drawn.
    const auto part = static_cast<std::int32_t>(std::lround(static_cast<float>(Width(full)) * fraction));
    if (full != nullptr && part > 0)
        g.DrawImageRegion(full, x, y, Rect(0, 0, part, Height(full)));
}

} // namespace

void CShop::Draw(Graphics& g) {
    // The same test as in Update: nothing is drawn until the earlier screen has faded out.
    if (mWaitingForFade && gGameApp != nullptr && gGameApp->GetFader() != nullptr &&
        gGameApp->GetFader()->GetState() == CFade::kFadingOut)
        return;
    const GameGraphicsScope scope(g);
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, kGameScreenWidth, kGameScreenHeight);
    if (mScene != nullptr) {
        // An eased blend of the near and the far view.
        const float t = std::cos(mViewBlend * std::numbers::pi_v<float> - std::numbers::pi_v<float>) * 0.5f + 0.5f;
        // t runs from 0 to 1 slowly at both ends: a blend of 0.25 gives about 0.15 and 0.5 gives
        // 0.5. Scale and centre use the same t, so they arrive together.
        const float scale = 1.0f + (kFarScale - 1.0f) * t;
        const float centreY = kNearCentreY + (kFarCentreY - kNearCentreY) * t;
        mScene->SetView({0.0f, centreY}, kGameScreenSize, scale);
        mScene->Draw();
        List().Draw(mImages, gShopClock);
    }
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(false);
    // Drawn before the widgets, so the layout lies over the tip.
    if (!mStarRowHovered)
        DrawTip(g);
    CBaseMenu::Draw(g);
    // Set again because the widgets drawn just before may leave another colour or mode.
    g.SetColor(gWhiteColor);
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    // The title ("txtBigRating") stands on its ribbon in the layout, whole under the bar: written
    // over the bar's lower half in the menu font, the bar read as a title plate cut off at its top.
    DrawRankBar(g);
    DrawStarRow(g, ShownStars());
    DrawFlyers(g);
    mParticles->Draw(g);
    DrawStarPanel(g);
    // The info panel appears only once the pointer rests on a price label, which is where a step's
    // arrow points; the arrow and its bubble would lie over the panel's corner.
    gTutorial.Draw(g, mTipShown && !mStarRowHovered ? cTutorial::Arrows::Hidden : cTutorial::Arrows::Drawn);
}

void CShop::DrawRankBar(Graphics& g) const {
    Image* bar = GameImageOf(GameImage::RatingBar);
    if (bar == nullptr)
        return;
    const sProfile* profile = CurrentProfile();
    // An episode below the profile's rank shows the bar full, as does a missing profile.
    if (profile == nullptr || profile->mEpisode < profile->mRank) {
        g.DrawImage(bar, 413, 0);
        return;
    }
    // 80 points fill the bar: 40 points on a 200 pixel bar show 100 pixels. Multiplying before
    // dividing keeps the whole-number division from giving 0 for anything short of 80.
    const std::int32_t width = Width(bar) * std::clamp(profile->mRankPoints, 0, 80) / 80;
    if (width > 0)
        g.DrawImageRegion(bar, 413, 0, Rect(0, 0, width, Height(bar)));
}

void CShop::DrawStarRow(Graphics& g, float stars) const {
    Image* full = GameImageOf(GameImage::RatingStarFull);
    Image* empty = GameImageOf(GameImage::RatingStarEmpty);
    const std::int32_t w = Width(full);
    // b is the middle of the next star. Starting two widths left of 512 puts the third of the five
    // stars right at 512.
    std::int32_t b = 512 - 2 * w;
    const auto y = static_cast<std::int32_t>(kStarRowY);
    const auto whole = static_cast<std::int32_t>(std::floor(std::clamp(stars, 0.0f, 5.0f)));
    std::int32_t drawn = 0;
    for (; drawn < whole; ++drawn, b += w) {
        if (full != nullptr)
            g.DrawImage(full, b - w / 2, y - Height(full) / 2);
    }
    const float fraction = stars - static_cast<float>(whole);
    // A part star is drawn only if at least one pixel of it would show. With 40 pixel stars, 3.4
    // gives three full ones, one with 16 pixels filled and one empty.
    if (drawn < 5 && std::lround(static_cast<float>(w) * fraction) >= 1) {
        DrawPartStar(g, full, empty, b - Width(empty) / 2, y - Height(empty) / 2, fraction);
        b += Width(empty);
        ++drawn;
    }
    for (; drawn < 5; ++drawn, b += Width(empty)) {
        if (empty != nullptr)
            g.DrawImage(empty, b - Width(empty) / 2, y - Height(empty) / 2);
    }
}

void CShop::DrawStarPanel(Graphics& g) const {
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    // Turns the glow's 0..250 into an alpha of 0..255. The colour stays set for the whole panel,
    // so the stars and the sign fade with the plate.
    g.SetColor(Color(255, 255, 255, mStarPlateGlow * 255 / 250));
    if (Image* plate = GameImageOf(GameImage::StarPlate))
        g.DrawImage(plate, 512 - Width(plate) / 2, 630 - Height(plate) / 2);
    Image* full = GameImageOf(GameImage::RatingStarFull);
    Image* empty = GameImageOf(GameImage::RatingStarEmpty);
    Image* star = GameImageOf(GameImage::Star3);
    const std::int32_t w = Width(full);
    const std::int32_t s = Width(star);
    // Centres the big star, a 30 pixel gap and the small stars on 512: widths of 40 and 20 with
    // three small stars make 130, so the row starts at 447.
    const std::int32_t a = 512 - (w + s * mStarValue + 30) / 2;
    // Only the part of the rating beyond its whole stars is shown here.
    DrawPartStar(g, full, empty, a, 620 - Height(empty) / 2, mRatingStars - std::floor(mRatingStars));
    if (FONT_BLUE_BOLD != nullptr) {
        g.SetFont(FONT_BLUE_BOLD);
        g.WriteString(u"=", a + Width(empty) + 15, 628, -1, 0);
    }
    if (star == nullptr)
        return;
    std::int32_t x = a + Width(empty) + 30;
    // The first mStarProgress small stars use cel 0 and the rest cel 1.
    for (std::int32_t i = 0; i < mStarValue; ++i, x += s)
        g.DrawImageCelRC(star, x, 620 - Height(star) / 2, 0, i < mStarProgress ? 0 : 1);
}

void CShop::DrawTip(Graphics& g) const {
    if (!mTipShown)
        return;
    Image* box = GameImageOf(GameImage::ShopSmall);
    const std::int32_t w = Width(box);
    const std::int32_t h = Height(box);
    // To the right of the pointer if the box's width still fits on the screen from there, else to
    // its left.
    const std::int32_t bx = mPointerX + w <= kGameScreenWidth ? mPointerX + 20 : mPointerX - w;
    std::int32_t by = 0;
    // Below the pointer if there is no room above, else above it, but with the lower edge at 964
    // when the pointer is far down. For a box 300 high, pointer heights of 200, 500 and 700 put
    // its top at 220, 200 and 664.
    if (h >= mPointerY)
        by = mPointerY + 20;
    else if (mPointerY + h > 964)
        by = 964 - h;
    else
        by = mPointerY - h;
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(false);
    g.SetColor(gWhiteColor);
    if (box != nullptr)
        g.DrawImage(box, bx, by);
    if (Image* star = GameImageOf(GameImage::Star3)) {
        const std::int32_t s = Width(star);
        // The left edge of the first star, so that the row's middle is at bx + 180: three stars of
        // 20 run from bx + 150 to bx + 210.
        std::int32_t x = bx - s / 2 - s * (mTipRating - 1) / 2 + 180;
        for (std::int32_t i = 0; i < mTipRating; ++i, x += s)
            g.DrawImageCelRC(star, x, by + 50 - Height(star) / 2, 0, 0);
    }
    // Each line is placed at the same x as the middle of the stars; a missing font leaves out only
    // its own line.
    const auto write = [&g, bx](Font* font, const std::u16string& text, std::int32_t y) {
        if (font == nullptr)
            return;
        g.SetFont(font);
        g.WriteString(text, bx + 180, y, -1, 0);
    };
    write(FONT_GENERAL, mNameText, by + 30);
    write(FONT_TEXT, mPriceLabel, by + 80);
    write(FONT_NUMBERS, mPriceText, by + 120);
    write(FONT_TEXT, mMessageText, by + 155);
}

} // namespace Orvel
