/*
 * Fills one struct of raw pointers from the global game database, without copying or freeing a
 * picture itself. Without a database the default-built struct goes back unchanged, every pointer
 * null.
 */
#include "game/app/cMapResources.h"

#include "game/world/cGameData.h"

namespace Orvel {

cMapResources cMapResources::FromGameData() {
    cMapResources resources;
    if (gGameData == nullptr)
        return resources;
    // The slot number is the grade by which sMapPoint picks its flag, so the order must stay. The
    // address of a returned reference is kept, so the icons have to outlive this struct.
    for (std::size_t i = 0; i < resources.flags.size(); ++i)
        resources.flags[i] = &gGameData->GetMapFlagIcon(static_cast<std::int32_t>(i));
    resources.moneyCloud = gGameData->GetImage(GameImage::MoneyCloud);
    resources.fillMoney = gGameData->GetImage(GameImage::FillMoney);
    resources.totalSymbol = gGameData->GetImage(GameImage::TotalSymbol);
    resources.localSymbol = gGameData->GetImage(GameImage::LocalSymbol);
    resources.flagGlow = gGameData->GetImage(GameImage::FlagGlow);
    resources.flagStock = gGameData->GetImage(GameImage::FlagStock);
    resources.flagSmall = gGameData->GetImage(GameImage::FlagSmall);
    resources.bar = gGameData->GetImage(GameImage::Bar);
    resources.coinClip = gGameData->GetMoneyClip(0);
    return resources;
}

} // namespace Orvel
