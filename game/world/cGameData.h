#pragma once

#include "game/world/GameImages.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/cAnimClip.h"
#include "game/world/cTask.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Orvel {

class Font;
class Image;
class cImageCache;

// A picture with an offset, from one section of "DATA\OBJECTS\MISC\misc.ini".
struct cMiscIcon {
    Image* image = nullptr;
    float x = 0.0f;
    float y = 0.0f;
};

// One food of the current episode's menu.
struct cEpisodeFood {
    std::string name;
    Image* image = nullptr;
    std::int32_t index = 0;
};

// The game database: everything loaded once and shared by the levels and screens. Prototypes sit
// in three registries searched level, episode, common, so a level or an episode can shadow a
// common prototype of the same name. Pictures come from the image cache and go back to it.
//
// The loading thread builds and loads it before the main thread uses it; afterwards the level and
// the shop load episodes and fill the level registry on the loading thread while the main thread
// shows a loading screen. Only the image cache it uses is locked.
class cGameData {
public:
    static constexpr std::int32_t kMarkerCount = 6;
    static constexpr std::int32_t kMapFlagCount = 5;
    static constexpr std::int32_t kFoodCount = 6;
    static constexpr std::int32_t kEpisodeCount = 4;
    static constexpr std::int32_t kLevelCount = 10;
    static constexpr const char* kMiscFile = "DATA\\OBJECTS\\MISC\\misc.ini";
    static constexpr const char* kCommonProtoFile = "DATA\\MAPS\\common.prt";
    static constexpr const char* kCookFile = "DATA\\OBJECTS\\COOK\\cook.ini";
    static constexpr const char* kMoneyClipFile = "DATA\\FX\\money.ini";
    static constexpr std::int32_t kMoneyClipCount = 2;

    // The cook's prototype is not made by type name: its class registers here.
    static void SetCookProtoCreator(ProtoCreator creator);

    explicit cGameData(cImageCache& cache);
    cGameData(const cGameData&) = delete;
    cGameData& operator=(const cGameData&) = delete;
    ~cGameData();

    // Threads that decode the pictures of a prototype list ahead of its loaders (1: none ahead;
    // the loaders decode as they go).
    void SetPictureThreads(std::size_t threads) { mPictureThreads = threads; }

    void LoadCommon(float progressFrom, float progressSpan);
    // Nothing when the episode is loaded already and force is false.
    void LoadEpisode(std::int32_t episode, bool force, float progressFrom, float progressSpan);
    void LoadTasks();
    void ReleaseFoodImages();

    cGenericProto* FindProto(std::string_view name) const;
    cProtoMap& GetCommonProtos() { return mCommonProtos; }
    cProtoMap& GetLevelProtos() { return mLevelProtos; }
    cProtoMap& GetEpisodeProtos() { return mEpisodeProtos; }
    cGenericProto* GetCookProto() const { return mCookProto.get(); }
    std::int32_t GetCurrentEpisode() const { return mCurrentEpisode; }

    const cMiscIcon& GetMarkerIcon(std::int32_t i) const { return mMarkerIcons.at(static_cast<std::size_t>(i)); }
    const cMiscIcon& GetCarryIcon(std::int32_t i) const { return mCarryIcons.at(static_cast<std::size_t>(i)); }
    const cMiscIcon& GetMapFlagIcon(std::int32_t i) const { return mMapFlagIcons.at(static_cast<std::size_t>(i)); }
    Image* GetImage(GameImage role) const { return mImages[static_cast<std::size_t>(role)]; }
    // Null for an order id outside 0..25.
    Image* GetOrderImage(std::int32_t order) const;
    Image* GetTrophyPhoto(std::int32_t i) const { return mTrophyPhotos.at(static_cast<std::size_t>(i)); }
    // The coin clips "money0" and "money1"; null for another index.
    const cAnimClip* GetMoneyClip(std::int32_t i) const;
    const cAnimClip& GetRatingStarClip() const { return mRatingStarClip; }
    // Null for an index outside 0..5.
    const cEpisodeFood* GetFood(std::int32_t i) const;
    const std::u16string& GetThousandsSeparator() const { return mThousandsSeparator; }
    const std::u16string& GetTimeSeparator() const { return mTimeSeparator; }
    cTask& GetTask(std::int32_t episode, std::int32_t level) {
        return mTasks.at(static_cast<std::size_t>(episode * kLevelCount + level));
    }
    const cTask& GetTask(std::int32_t episode, std::int32_t level) const {
        return mTasks.at(static_cast<std::size_t>(episode * kLevelCount + level));
    }

    // The font of the goal texts (FONT_TEXT), set by the game once its fonts are bound.
    Font* GetGoalFont() const { return mGoalFont; }
    void SetGoalFont(Font* font) { mGoalFont = font; }

private:
    // LoadProtoFile with the list's pictures decoded ahead on mPictureThreads threads.
    void LoadProtoFileAhead(cProtoMap& registry, const std::string& file, float progressFrom, float progressSpan);
    // The pictures the common load asks for: its kinds', the cook's, the icons', the order
    // pictures, the game pictures, the trophy photos and the clips'. Some may be missing.
    static std::vector<std::string> CommonPicturePaths();
    Image* Acquire(const std::string& path, std::int32_t rows);
    void Release(Image*& image);
    void ReadIcon(cMiscIcon& icon, const std::string& section);
    void ReadClip(cAnimClip& clip, const char* file, const std::string& section);

    cImageCache& mCache;
    std::size_t mPictureThreads = 1;
    std::unique_ptr<cGenericProto> mCookProto;
    cProtoMap mCommonProtos;
    cProtoMap mLevelProtos;
    std::int32_t mCurrentEpisode = 0;
    cProtoMap mEpisodeProtos;
    std::array<cMiscIcon, kMarkerCount> mMarkerIcons{};
    std::array<cMiscIcon, 20> mCarryIcons{};
    std::array<cMiscIcon, kMapFlagCount> mMapFlagIcons{};
    std::array<Image*, 26> mOrderImages{};
    std::array<cEpisodeFood, kFoodCount> mFoods{};
    std::array<Image*, kGameImageCount> mImages{};
    std::array<cAnimClip, kMoneyClipCount> mMoneyClips{};
    cAnimClip mRatingStarClip;
    std::array<Image*, kTrophyPhotoCount> mTrophyPhotos{};
    std::u16string mThousandsSeparator;
    std::u16string mTimeSeparator;
    std::array<cTask, kEpisodeCount * kLevelCount> mTasks{};
    Font* mGoalFont = nullptr;
};

// Built by the loading thread at start-up; null before and after.
extern cGameData* gGameData;

// The picture of the role in gGameData; null while there is no game data.
Image* GameImageOf(GameImage role);

// The prototype of the name in the level, the episode and the common registry of gGameData.
cGenericProto* FindProto(std::string_view name);

// "data\maps\episode%d" plus an extension.
std::string EpisodeFilePath(std::int32_t episode, std::string_view extension);

} // namespace Orvel
