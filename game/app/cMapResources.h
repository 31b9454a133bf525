#pragma once

#include "game/app/sMapPoint.h"

namespace Orvel {

class Image;
struct cAnimClip;

// The pictures and the coin clip of the map screen; null ones draw nothing.
struct cMapResources {
    cMapFlags flags{};
    Image* moneyCloud = nullptr;
    Image* fillMoney = nullptr;
    Image* totalSymbol = nullptr;
    Image* localSymbol = nullptr;
    Image* flagGlow = nullptr;
    Image* flagStock = nullptr;
    Image* flagSmall = nullptr; // 8 rows
    Image* bar = nullptr;
    const cAnimClip* coinClip = nullptr;

    // From the game database; all null without one.
    static cMapResources FromGameData();
};

} // namespace Orvel
