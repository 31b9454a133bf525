#pragma once

#include "game/world/ProtoRegistry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvel {

class Image;
class cImageCache;

// One food of an episode's menu.
struct cEpisodeFood {
    std::string name;
    Image* image = nullptr;
    std::int32_t index = 0;
};

// One episode's prototypes (searched between the level's and the common ones) and the foods of
// its menu, with their pictures held in the image cache until it goes. A loading job builds it
// where no other thread sees it; once the main thread has published it, it is only read, and it
// lives on while a scene built from it does.
class cEpisodeData {
public:
    static constexpr std::int32_t kFoodCount = 6;

    cEpisodeData(cImageCache& cache, std::int32_t episode);
    cEpisodeData(const cEpisodeData&) = delete;
    cEpisodeData& operator=(const cEpisodeData&) = delete;
    ~cEpisodeData();

    // Reads "data\maps\episode%d.prt" (its pictures decoded ahead on pictureThreads threads) and
    // the foods of "episode%d.mel".
    void Load(std::size_t pictureThreads, float progressFrom, float progressSpan);

    std::int32_t GetEpisode() const { return mEpisode; }
    const cProtoMap& GetProtos() const { return mProtos; }
    cProtoMap& GetProtos() { return mProtos; }
    // Null for an index outside 0..5.
    const cEpisodeFood* GetFood(std::int32_t i) const;

private:
    cImageCache& mCache;
    std::int32_t mEpisode;
    cProtoMap mProtos;
    std::array<cEpisodeFood, kFoodCount> mFoods{};
};

} // namespace Orvel
