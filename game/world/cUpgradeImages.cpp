/*
 * Fills a plain set of picture pointers from the loaded game database, so that label and bubble
 * drawing can take them as one argument; the set never frees a picture.
 */
#include "game/world/cUpgradeImages.h"

#include "game/world/cGameData.h"

namespace Orvel {

cUpgradeImages cUpgradeImages::FromGameData() {
    cUpgradeImages images;
    if (gGameData == nullptr)
        return images;
    images.label = gGameData->GetImage(GameImage::Label);
    images.bill = gGameData->GetImage(GameImage::Bill);
    images.greenArrow = gGameData->GetImage(GameImage::GreenArrow);
    images.star = gGameData->GetImage(GameImage::Star3);
    images.arrowLeft = gGameData->GetImage(GameImage::TutorialArrowLeft);
    images.arrowRight = gGameData->GetImage(GameImage::TutorialArrowRight);
    images.arrowBase = gGameData->GetImage(GameImage::TutorialArrowBase);
    return images;
}

} // namespace Orvel
