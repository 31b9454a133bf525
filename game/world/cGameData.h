#pragma once

#include "game/world/GameImages.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/cAnimClip.h"
#include "game/world/cEpisodeData.h"
#include "game/world/cProtoSources.h"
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

// The game database: everything loaded once and shared by the levels and screens. Prototypes sit
// in three registries searched level, episode, common, so a level or an episode can shadow a
// common prototype of the same name. Pictures come from the image cache and go back to it.
//
// The first load builds it before the main thread sees it. Afterwards it changes only on the main
// thread: a loading job (the shop, a level) builds the episode and the level's customer kinds it
// needs as objects of its own, and the main thread publishes them here when it takes the built
// screen; until then the job's scene finds its prototypes in them (cProtoSources). Only the image
// cache it uses is locked.
class cGameData {
public:
    static constexpr std::int32_t kMarkerCount = 6;
    static constexpr std::int32_t kMapFlagCount = 5;
    static constexpr std::int32_t kFoodCount = cEpisodeData::kFoodCount;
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
    // The data of the episode: the published one when it is that episode and force is false, else
    // a new one loaded now that nobody else sees until it is published (any thread; the published
    // one is only read).
    std::shared_ptr<cEpisodeData> BuildEpisode(std::int32_t episode, bool force, float progressFrom,
                                               float progressSpan) const;
    // Main thread: the episode the screens and dialogs see from now on; the one before goes once
    // no scene built from it is left.
    void PublishEpisode(std::shared_ptr<cEpisodeData> episode);
    const std::shared_ptr<cEpisodeData>& GetEpisode() const { return mEpisode; }
    // BuildEpisode and PublishEpisode at once, for a thread that is the only one using the data.
    void LoadEpisode(std::int32_t episode, bool force, float progressFrom, float progressSpan);
    // Main thread: the level's customer kinds the dialogs see from now on (null: none).
    void PublishLevelProtos(std::shared_ptr<cProtoMap> protos) { mLevelProtos = std::move(protos); }
    const std::shared_ptr<cProtoMap>& GetPublishedLevelProtos() const { return mLevelProtos; }
    void LoadTasks();

    // Searched in the published level kinds, episode and the common prototypes.
    cGenericProto* FindProto(std::string_view name) const;
    // The same in the given level kinds and episode (either null: the published one).
    cGenericProto* FindProto(std::string_view name, const cProtoMap* level, const cEpisodeData* episode) const;
    cProtoMap& GetCommonProtos() { return mCommonProtos; }
    // The published registries, made empty when there are none (for a thread that is the only one
    // using the data).
    cProtoMap& GetLevelProtos();
    cProtoMap& GetEpisodeProtos();
    cGenericProto* GetCookProto() const { return mCookProto.get(); }
    // The published episode's number; 0 without one.
    std::int32_t GetCurrentEpisode() const { return mEpisode != nullptr ? mEpisode->GetEpisode() : 0; }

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
    // A food of the published episode; null for an index outside 0..5 or without an episode.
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

    // The pictures of the common load a level may show: its kinds', the cook's, the icons', the
    // order pictures, the game pictures and the clips'. Some may be missing.
    static std::vector<std::string> WorldPicturePaths();

private:
    // The world pictures and the trophy photos.
    static std::vector<std::string> CommonPicturePaths();
    Image* Acquire(const std::string& path, std::int32_t rows);
    void Release(Image*& image);
    void ReadIcon(cMiscIcon& icon, const std::string& section);
    void ReadClip(cAnimClip& clip, const char* file, const std::string& section);
    // The icons, order pictures, game pictures and clips of the common load, reporting progress
    // within the load's span.
    void ReadCommonPictures(float progressFrom, float progressSpan);

    cImageCache& mCache;
    std::size_t mPictureThreads = 1;
    std::unique_ptr<cGenericProto> mCookProto;
    cProtoMap mCommonProtos;
    std::shared_ptr<cProtoMap> mLevelProtos;
    std::shared_ptr<cEpisodeData> mEpisode;
    std::array<cMiscIcon, kMarkerCount> mMarkerIcons{};
    std::array<cMiscIcon, 20> mCarryIcons{};
    std::array<cMiscIcon, kMapFlagCount> mMapFlagIcons{};
    std::array<Image*, 26> mOrderImages{};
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
