#pragma once

#include "game/objects/ObjectImage.h"
#include "game/objects/sObj.h"

#include <cstdint>

// The map's sky (type code 17): the picture "map_sky" at the drawing's origin, wherever the
// layout put the node.
class sObjSky : public sObj {
public:
    sObjSky();

    void Init() override { UpdateCenter(); }
    // The quad becomes the picture's rectangle from its first corner.
    void FitToImage() override;
    void ReleaseImages() override { mImage.Release(); }
    void Draw(Orvel::Graphics& graphics) override;
    void Update(std::int32_t /*updateCounter*/) override {}
    sTickList::Mode TickMode() const override { return sTickList::Mode::None; }

    ObjectImage mImage;
};
