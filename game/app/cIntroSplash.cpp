/*
 * Shows the intro logos, each on its own full-screen colour above a common background, then
 * switches to the loading screen. Times and colours are read at construction. A logo's colour
 * travels in two steps, into mNextLogoColor when its image is taken and into mCurrentLogoColor
 * when that image is shown, so picture and colour change together.
 */
#include "game/app/cIntroSplash.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/GameApp.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameScreen.h"

namespace Orvel {

namespace {

constexpr const char* kParamFile = "DATA\\SPLASH\\param.ini";

Color ReadColor(std::string_view section) {
    return Color(ReadIniInt(kParamFile, section, "r"), ReadIniInt(kParamFile, section, "g"),
                 ReadIniInt(kParamFile, section, "b"), 255);
}

} // namespace

cIntroSplash::cIntroSplash(std::string_view layoutName)
    : cSplashSequence(layoutName, "DATA\\SPLASH\\logo%d.jpg", ReadIniInt(kParamFile, "main", "show_time"),
                      ReadIniInt(kParamFile, "main", "fade_time")),
      mBackground(ReadColor("background")), mCurrentLogoColor(0, 0, 0, 255), mNextLogoColor(0, 0, 0, 255) {
    mNextNumber = FindHighestNumber();
    // Logo n is shown as the (highest - n + 1)-th and takes the colour of its display position.
    for (std::int32_t i = 0; i <= mNextNumber; ++i)
        mLogoColors.push_back(ReadColor("splash" + std::to_string(mNextNumber - i)));
    // The colour table has to be complete by now, since taking an image looks up its colour by
    // number.
    mCurrentImage = LoadNextImage();
    // The first image is current at once, so its colour is copied here just as ImageShown does for
    // later ones.
    mCurrentLogoColor = mNextLogoColor;
}

void cIntroSplash::NextImageTaken(std::int32_t number) {
    // A number outside the table leaves the next colour as it was.
    if (number >= 0 && number < static_cast<std::int32_t>(mLogoColors.size()))
        mNextLogoColor = mLogoColors[static_cast<std::size_t>(number)];
}

void cIntroSplash::SequenceDone() {
    if (gGameApp != nullptr)
        gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::Loading),
                           static_cast<std::int32_t>(ScreenSlot::IntroSplash));
}

void cIntroSplash::Draw(Graphics& g) {
    CBaseMenu::Draw(g);
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    g.SetColor(mBackground);
    g.FillRect(0, 0, kGameScreenWidth, kGameScreenHeight);
    if (mCurrentImage) {
        const std::int32_t alpha = ImageAlpha();
        Color logo = mCurrentLogoColor;
        // The logo's colour takes the image's alpha, so both fade together over the background.
        g.SetColor(Color(logo.GetRed(), logo.GetGreen(), logo.GetBlue(), alpha));
        g.FillRect(0, 0, kGameScreenWidth, kGameScreenHeight);
        g.SetColor(Color(255, 255, 255, alpha));
        g.DrawImage(mCurrentImage.get(), (kGameScreenWidth - mCurrentImage->GetWidth()) / 2,
                    (kGameScreenHeight - mCurrentImage->GetHeight()) / 2);
    }
    g.SetColorizeImages(false);
}

} // namespace Orvel
