#pragma once

#include <string_view>

#include "game/app/cSplashSequence.h"

namespace Orvel {

// The advertising splash: the pictures "fsdata\splash%d.jpg" stretched over the screen,
// each held 2 s with fades of 1 s, then the intro splash.
class cAdSplash : public cSplashSequence {
public:
    explicit cAdSplash(std::string_view layoutName);

    void Draw(Graphics& g) override;

protected:
    void SequenceDone() override;
};

} // namespace Orvel
