#pragma once

#include "game/objects/ObjectImage.h"
#include "game/objects/sObj.h"

#include <cstdint>

// Water (type code 9): a mask over the quad through which a window of a second texture is
// seen, the window sliding by a constant velocity per update.
class sObjWater : public sObj {
public:
    // Reads its keys and computes the centre only.
    void Init() override;
    // The quad becomes one cel of the mask from its first corner.
    void FitToImage() override;
    void ReleaseImages() override;
    void Draw(Orvel::Graphics& graphics) override;
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }

    ObjectImage mMask;
    ObjectImage mTexture;
    float mWindowWidth = 0.0f; // texture units
    float mWindowHeight = 0.0f;
    float mVelocityX = 0.0f;
    float mVelocityY = 0.0f;
    float mOffsetU = 0.0f;
    float mOffsetV = 0.0f;
};
