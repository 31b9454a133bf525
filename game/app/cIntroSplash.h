#pragma once

#include <string_view>
#include <vector>

#include "engine/graphics/Color.h"
#include "game/app/cSplashSequence.h"

namespace Orvel {

// The intro splash: the logos "DATA\SPLASH\logo%d.jpg" on the colours and with the times of
// "DATA\SPLASH\param.ini", then the loading screen.
class cIntroSplash : public cSplashSequence {
public:
    explicit cIntroSplash(std::string_view layoutName);

    void Draw(Graphics& g) override;

    const Color& Background() const { return mBackground; }
    const Color& CurrentLogoColor() const { return mCurrentLogoColor; }

protected:
    void NextImageTaken(std::int32_t number) override;
    void ImageShown() override { mCurrentLogoColor = mNextLogoColor; }
    void SequenceDone() override;

private:
    Color mBackground;
    std::vector<Color> mLogoColors;
    Color mCurrentLogoColor;
    Color mNextLogoColor;
};

} // namespace Orvel
