#pragma once

#include "game/objects/sObj.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {
class Image;
class MemoryImage;
} // namespace Orvel

// A layout sprite (type code 3): one cel of a resource image on the node's quad, with a cel
// animation that runs once, in a loop or back and forth.
class sObjSprite : public sObj {
public:
    sObjSprite() = default;
    // A copy shares the image and counts as one more user of its resource.
    sObjSprite(const sObjSprite& other);
    sObjSprite& operator=(const sObjSprite& other);
    using sObj::CopyFrom;
    void CopyFrom(const sObjSprite& other) { *this = other; }
    ~sObjSprite() override = default;

    void Init() override;
    void FitToImage() override;
    void ReleaseImages() override;
    void Draw(Orvel::Graphics& graphics) override;
    void Update(std::int32_t updateCounter) override;
    // A sprite that an animation names as its sound object starts its cel animation.
    void StartSoundCue() override { StartCellAnimation(); }

    // Only for an image of more than one cel; a backward start begins at the last cel.
    virtual void StartCellAnimation();
    virtual void StopCellAnimation();
    // Appends y x width + x of every pixel whose alpha is not 0, last pixel first.
    virtual void CollectOpaquePixels();
    virtual Orvel::FloatPoint PixelToPoint(std::int32_t index) const;

    // One cel step in the direction's sign: false at the end (forward) or start (backward).
    static bool StepCell(std::int32_t& column, std::int32_t& row, std::int32_t direction, std::int32_t columns,
                         std::int32_t rows);

    // The cel timer, in the tick state.
    sTimer CelTimer() const { return TickTimer(sTickState::kCel); }

    // The cel sequence runs (on the image, while there is one); changed through the cel
    // animation's operations, which keep the tick state's flag up to date.
    bool mRunning = false;
    Orvel::MemoryImage* mImage = nullptr; // the resource image; not owned
    std::int32_t mRenderType = 1;         // 1 once, 2 loop, 3 ping-pong
    std::int32_t mCelDirection = 0;
    std::int32_t mCelRow = 1;
    std::int32_t mCelColumn = 1;
    bool mAdditive = false;
    bool mAutoplay = false;
    float mCelRate = 12.0f;
    std::int32_t mVelocity = 1;
    std::string mImageKey; // the resource it came from
    std::vector<std::uint32_t> mOpaquePixels;

protected:
    void SyncTickFlags() override;
    // Reads one sprite property; true when the key was a sprite key.
    bool ReadSpriteProperty(const sProperty& property);
    // The sprite image's cel grid, at least 1 x 1.
    std::int32_t Columns() const;
    std::int32_t Rows() const;
    // Colour, draw mode and the quad of the current pose (after the animation frame).
    const Orvel::FloatQuad& PrepareDraw(Orvel::Graphics& graphics);
    void AcquireImage(const std::string& key);

private:
    friend class sTickList;
    void StepCelAnimation();
};
