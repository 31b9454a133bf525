#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/minigames/CDialogMini.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

class cFishtankProto;

// The place in the bag where the wanted fish goes.
struct cFishSpot {
    enum State : std::int32_t { kFree = 0, kAwaited = 1, kFilled = 2 };
    std::int32_t kind = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t state = kFree;
};

// One fish: it swims to and fro along its line, bobbing; caught, it flies into its spot in 250 ms.
struct cTankFish {
    static constexpr std::int32_t kFlightMs = 250;
    static constexpr std::int32_t kTrembleSteps = 50;
    static constexpr std::int32_t kBoostSteps = 100;

    std::int32_t kind = 0;
    float direction = 1.0f; // +1 right, -1 left
    float x = 0.0f;         // the centre
    float y = 0.0f;
    std::int32_t boost = 0;
    float speed = 0.0f;
    std::int32_t timer = 0;
    float phase = 0.0f;
    std::int32_t period = 0;
    float amplitude = 0.0f;
    float baseX = 0.0f;
    float baseY = 0.0f;
    FloatPoint offset;
    float width = 0.0f;
    float height = 0.0f;
    cFishSpot* target = nullptr;
    bool alive = true;
    bool hovered = false;
    std::int32_t tremble = 0;

    bool Contains(float px, float py) const;
};

// The fish tank: fish of four kinds swim in the water; the bag shows the shadow of the one the
// customer wants. A click on a wanted fish sends it into the bag; a click on another makes it
// tremble and dart off, and counts a miss. The filled bag ends the game.
class CDialogFishtank : public CDialogMini {
public:
    static constexpr std::int32_t kTutorialEvent = 13;

    CDialogFishtank(std::string_view layoutName, std::int32_t dialogId, std::int32_t fishCount, std::int32_t spotCount,
                    cGuest* customerA, cGuest* customerB, Widget* parentWidget);

    bool IsGameOver() const override { return mOutcome != 0; }
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const std::vector<cFishSpot>& GetSpots() const { return mSpots; }
    const std::vector<std::unique_ptr<cTankFish>>& GetFish() const { return mFish; }
    const cTankFish* GetHovered() const { return mHovered; }
    std::int32_t GetOutcome() const { return mOutcome; }
    std::int32_t GetMisses() const { return mMisses; }
    std::int32_t GetSpotCount() const { return mSpotCount; }

private:
    void Setup();
    void AddFish(std::int32_t kind);
    bool UpdateFish(cTankFish& fish);
    cFishSpot* FreeSpotOf(std::int32_t kind);
    void CheckDone();
    void DrawFish(Graphics& g, const cTankFish& fish, std::int32_t alpha) const;
    void DrawSpot(const cFishSpot& spot, std::int32_t alpha) const;

    std::vector<cFishSpot> mSpots;
    std::vector<std::unique_ptr<cTankFish>> mFish;
    std::int32_t mFishCount = 0;
    std::int32_t mSpotCount = 0;
    const cFishtankProto* mProto = nullptr;
    float mWaterLeft = 0.0f;
    float mWaterTop = 0.0f;
    float mWaterRight = 0.0f;
    float mWaterBottom = 0.0f;
    bool mHasWater = false;
    std::int32_t mBagX = 0;
    std::int32_t mBagY = 0;
    bool mHasBag = false;
    cTankFish* mHovered = nullptr;
    std::int32_t mOutcome = 0;
    std::int32_t mMisses = 0;
};

} // namespace Orvel
