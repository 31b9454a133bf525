/*
 * Loads an episode's prototypes and then its menu foods, and gives both back on destruction. Food
 * pictures are acquired from the image cache one by one and released one by one, so the cache must
 * outlive this object.
 */
#include "game/world/cEpisodeData.h"

#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"
#include "game/world/PicturePrefetch.h"
#include "game/world/cGameData.h"

namespace Orvel {

cEpisodeData::cEpisodeData(cImageCache& cache, std::int32_t episode) : mCache(cache), mEpisode(episode) {}

cEpisodeData::~cEpisodeData() {
    ClearProtoMap(mProtos);
    for (cEpisodeFood& food : mFoods) {
        if (food.image != nullptr)
            mCache.ReleaseImage(food.image);
        food.image = nullptr;
    }
}

void cEpisodeData::Load(std::size_t pictureThreads, float progressFrom, float progressSpan) {
    const std::string protoFile = EpisodeFilePath(mEpisode, ".prt");
    // With 0 or 1 threads nothing is decoded ahead, and the list stays empty.
    const std::vector<std::string> ahead = pictureThreads > 1
                                               ? mCache.Prefetch(PicturePathsOfProtoList(protoFile), pictureThreads)
                                               : std::vector<std::string>();
    LoadProtoFile(mProtos, protoFile, progressFrom, progressSpan);
    // Has to follow LoadProtoFile, which gives the prototypes their chance to take the prefetched
    // pictures first.
    mCache.DropUnheld(ahead);
    const std::string menu = EpisodeFilePath(mEpisode, ".mel");
    for (std::int32_t i = 0; i < kFoodCount; ++i) {
        const std::string section = "food" + std::to_string(i);
        cEpisodeFood& food = mFoods[static_cast<std::size_t>(i)];
        food.name = ReadIniString(menu, section, "name");
        const std::string image = ReadIniString(menu, section, "image");
        // A food without a picture name keeps a null image but still gets its name and index.
        food.image = image.empty() ? nullptr : mCache.AcquireImage(image, false);
        food.index = i;
    }
}

const cEpisodeFood* cEpisodeData::GetFood(std::int32_t i) const {
    return i >= 0 && i < kFoodCount ? &mFoods[static_cast<std::size_t>(i)] : nullptr;
}

} // namespace Orvel
