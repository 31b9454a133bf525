#pragma once

#include "game/services/SoundLoopHandle.h"
#include "game/world/ClipPlay.h"
#include "game/world/FoodPlan.h"
#include "game/world/cItem.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvel {

class cCookProto;

// A dish promised to a table.
struct cCookRequest {
    std::int32_t food = 0;
    cObject* requester = nullptr;
    std::uint8_t done = 0;
};

// The cook: keeps a stock of ready dishes of the episode's six foods at the player's targets and
// works off the requests the waiter leaves for tables whose dish is not ready, one dish per 7.5 s.
// Between dishes it idles, now and then sitting down for a rest.
class cCook : public cItem {
public:
    static constexpr std::int32_t kFoodCount = 6;
    static constexpr std::int32_t kDishMs = 7500;
    static constexpr std::int32_t kFullAvailability = 1024;
    // Cook states.
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kSettling = 1;
    static constexpr std::int32_t kResting = 2;
    static constexpr std::int32_t kGettingUp = 3;
    static constexpr std::int32_t kCooking = 4;

    cCook();
    ~cCook() override;

    void ReadIni(const std::string& file, const std::string& section) override;
    void Init() override;
    void Update() override;
    void DropDeadLinks() override;
    void LoadAnimation(const std::string&, const std::string&) override {}
    void Draw(const SceneColors& colors, std::uint8_t drawMode) override;
    void SetSoundsEnabled(bool enabled) override;
    cItemProto* GetProto() const override;
    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;
    void SaveLinks(cSaveWriter& writer) const override;
    bool LoadLinks(cSaveReader& reader) override;

    // Every operation on a food outside 0..5 does nothing and answers 0 or false; no count goes
    // below 0.
    void Reserve(std::int32_t food);
    void Unreserve(std::int32_t food);
    // Ready dishes nobody has claimed: made - reserved - finished requests of that food.
    std::int32_t FreeCount(std::int32_t food) const;
    void AddRequest(cObject* requester, std::int32_t food);
    void RemoveRequest(const cObject* requester, std::int32_t food);
    // The waiter takes a dish: one made and one reserved fewer, the table's request gone.
    void Consume(const cObject* requester, std::int32_t food);
    bool IsRequestDone(const cObject* requester, std::int32_t food) const;
    // 0..1024: the progress of the food being cooked while none of it is ready, else whether a
    // dish of it is free.
    std::int32_t GetFoodAvailability(std::int32_t food) const;
    bool HasWork() const;
    // One tick of cooking; false when the dish is finished or there is nothing to cook.
    bool ProduceStep();
    void StartCooking();

    std::int32_t GetCookState() const { return mCookState; }
    std::int32_t GetElapsed() const { return mElapsed; }
    std::int32_t GetMade(std::int32_t food) const;
    std::int32_t GetReserved(std::int32_t food) const;
    std::int32_t GetProduct() const { return mProduct; }
    const std::vector<cCookRequest>& GetRequests() const { return mRequests; }
    const cObject* GetCurrentRequester() const { return mCurrentRequester; }

private:
    static bool IsFood(std::int32_t food) { return food >= 0 && food < kFoodCount; }
    bool ChooseFood();
    void FinishDish();
    void PlayClip(std::size_t clip, ClipPlay play);
    void StepStates(bool passEnded);

    std::int32_t mCookState = kIdle;
    cCookProto* mCookProto = nullptr;
    std::vector<cCookRequest> mRequests;
    std::int32_t mCurrentFood = -1;
    std::int32_t mElapsed = 0;
    std::array<std::int32_t, kFoodCount> mReserved{};
    std::array<std::int32_t, kFoodCount> mMade{};
    std::int32_t mProduct = 4;
    cObject* mCurrentRequester = nullptr;
    SoundLoopHandle mWorkSound;
    FloatPoint mPlateOffset;
};

} // namespace Orvel
