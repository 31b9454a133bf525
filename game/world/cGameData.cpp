/*
 * Loads the shared game database and answers lookups in it. LoadCommon reads the common
 * prototypes, the cook and the pictures, then the separators and the tasks. An episode is built
 * apart by BuildEpisode and becomes visible to lookups only when PublishEpisode stores it. The
 * image slots filled here follow one rule: the old picture goes back to the cache before the slot
 * is filled, so a load can run again over filled slots. The destructor returns what is still held,
 * so the cache must outlive the database.
 */
#include "game/world/cGameData.h"

#include "game/objects/TextTable.h"
#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"
#include "game/world/LoadingProgress.h"
#include "game/world/OrderKinds.h"
#include "game/world/PicturePrefetch.h"

#include <algorithm>
#include <mutex>

namespace Orvel {

// The constructor does not set this pointer; whoever creates the database assigns it. The
// destructor clears it.
cGameData* gGameData = nullptr;

Image* GameImageOf(GameImage role) {
    return gGameData != nullptr ? gGameData->GetImage(role) : nullptr;
}

namespace {

// The order is the index of GetMapFlagIcon: 2 gives the icon of "map_normal".
constexpr std::array<std::string_view, cGameData::kMapFlagCount> kMapFlagSections{"map_empty", "map_fail", "map_normal",
                                                                                  "map_master", "map_expert"};

struct CookCreator {
    std::mutex lock;
    ProtoCreator creator;
};

// The static is made on first use, so a registration during static initialization of another file
// works in whatever order the files are initialized.
CookCreator& CookProtoCreator() {
    static CookCreator cook;
    return cook;
}

} // namespace

// Only databases constructed after this call get a cook from it, as the constructor runs the
// creator once.
void cGameData::SetCookProtoCreator(ProtoCreator creator) {
    CookCreator& cook = CookProtoCreator();
    std::lock_guard lock(cook.lock);
    cook.creator = std::move(creator);
}

std::string EpisodeFilePath(std::int32_t episode, std::string_view extension) {
    return "data\\maps\\episode" + std::to_string(episode) + std::string(extension);
}

cGenericProto* FindProto(std::string_view name) {
    return gGameData != nullptr ? gGameData->FindProto(name) : nullptr;
}

// The creator runs with the lock held, so it must not call SetCookProtoCreator itself: the mutex
// is not recursive. Without a creator mCookProto stays null and LoadCommon skips the cook's file.
cGameData::cGameData(cImageCache& cache) : mCache(cache) {
    CookCreator& cook = CookProtoCreator();
    std::lock_guard lock(cook.lock);
    if (cook.creator)
        mCookProto = cook.creator();
}

cGameData::~cGameData() {
    mLevelProtos.reset();
    mEpisode.reset();
    for (cMiscIcon& icon : mMarkerIcons)
        Release(icon.image);
    for (cMiscIcon& icon : mCarryIcons)
        Release(icon.image);
    for (cMiscIcon& icon : mMapFlagIcons)
        Release(icon.image);
    for (Image*& image : mOrderImages)
        Release(image);
    for (Image*& image : mImages)
        Release(image);
    for (Image*& image : mTrophyPhotos)
        Release(image);
    for (cAnimClip& clip : mMoneyClips)
        Release(clip.image);
    Release(mRatingStarClip.image);
    // A database that is not the current one leaves the pointer alone when it goes.
    if (gGameData == this)
        gGameData = nullptr;
}

// Only a row count above 1 is passed on: 4 stays 4, while 1 becomes 0. An empty path gives null,
// which Release accepts.
Image* cGameData::Acquire(const std::string& path, std::int32_t rows) {
    if (path.empty())
        return nullptr;
    return mCache.AcquireImage(path, true, rows > 1 ? rows : 0);
}

// The slot is taken by reference and nulled, so releasing it twice gives the picture back once.
void cGameData::Release(Image*& image) {
    if (image != nullptr)
        mCache.ReleaseImage(image);
    image = nullptr;
}

void cGameData::ReadIcon(cMiscIcon& icon, const std::string& section) {
    Release(icon.image);
    icon.image = Acquire(ReadIniString(kMiscFile, section, "image"), 1);
    icon.x = ReadIniFloat(kMiscFile, section, "x");
    icon.y = ReadIniFloat(kMiscFile, section, "y");
}

// ReadAnimClip gets the cache and fills the clip itself, so only the old picture is handled here.
void cGameData::ReadClip(cAnimClip& clip, const char* file, const std::string& section) {
    Release(clip.image);
    ReadAnimClip(clip, mCache, file, section);
}

// The reports continue where LoadCommon's loaders end, at 0.95 of the span. With from 0 and span
// 100 they are 96, 97, 98 and 99, and LoadCommon reports the final 100.
void cGameData::ReadCommonPictures(float progressFrom, float progressSpan) {
    const float f = progressFrom;
    const float s = progressSpan;
    ReportLoadingProgress(f + 0.96f * s);
    for (std::int32_t i = 0; i < kMarkerCount; ++i)
        ReadIcon(mMarkerIcons[static_cast<std::size_t>(i)], "marker" + std::to_string(i));
    ReportLoadingProgress(f + 0.97f * s);
    // The loop runs over the icon array, so CarryKindNames must have a name for each of its 20
    // entries.
    for (std::size_t i = 0; i < mCarryIcons.size(); ++i)
        ReadIcon(mCarryIcons[i], std::string(CarryKindNames()[i]));
    for (std::size_t i = 0; i < mMapFlagIcons.size(); ++i)
        ReadIcon(mMapFlagIcons[i], std::string(kMapFlagSections[i]));

    ReportLoadingProgress(f + 0.98f * s);
    for (std::size_t i = 0; i < mOrderImages.size(); ++i) {
        Release(mOrderImages[i]);
        mOrderImages[i] = Acquire("DATA\\ORDERS\\" + std::string(OrderKindNames()[i]) + ".tga", 1);
    }
    ReportLoadingProgress(f + 0.99f * s);
    // The slot is chosen by role and not by place in the list, so the list may be in any order; a
    // role without an entry keeps a null image.
    for (const GameImageFile& file : GameImageFiles()) {
        Image*& slot = mImages[static_cast<std::size_t>(file.role)];
        Release(slot);
        slot = Acquire(file.path, file.rows);
    }
    for (std::size_t i = 0; i < mTrophyPhotos.size(); ++i) {
        Release(mTrophyPhotos[i]);
        mTrophyPhotos[i] = Acquire("DATA\\IMAGES\\TROPHY\\foto" + std::to_string(i) + ".tga", 1);
    }
    for (std::size_t i = 0; i < mMoneyClips.size(); ++i)
        ReadClip(mMoneyClips[i], kMoneyClipFile, "money" + std::to_string(i));
    ReadClip(mRatingStarClip, kMiscFile, "rating_star");
}

void cGameData::LoadCommon(float progressFrom, float progressSpan) {
    const float f = progressFrom;
    const float s = progressSpan;
    // Every picture of the common load decoded ahead at once: the icons, order pictures and
    // game pictures after the kinds would otherwise load one by one.
    const std::vector<std::string> ahead =
        mPictureThreads > 1 ? mCache.Prefetch(CommonPicturePaths(), mPictureThreads) : std::vector<std::string>();
    {
        const cImageCache::KeepScope keep(mCache);
        LoadProtoFile(mCommonProtos, kCommonProtoFile, f, 0.94f * s);
        if (mCookProto)
            mCookProto->Load(kCookFile, f + 0.94f * s, 0.01f * s);
        ReadCommonPictures(f, s);
    }
    // Called after the loaders have taken their pictures; dropping earlier would throw away
    // decoded pictures they are about to ask for. With one thread the list is empty.
    mCache.DropUnheld(ahead);

    mThousandsSeparator = GetText("txtThousandDot");
    mTimeSeparator = GetText("txtTimeDot");
    // Must follow the reading of mTimeSeparator, which is handed to every task's Read.
    LoadTasks();
    ReportLoadingProgress(f + s);
}

// These paths should be spelled as the loaders spell them, such as the order pictures in
// ReadCommonPictures; change both together. Duplicates are found by exact comparison, so a path
// differing in case counts as another one.
std::vector<std::string> cGameData::WorldPicturePaths() {
    std::vector<std::string> paths = PicturePathsOfProtoList(kCommonProtoFile);
    const auto add = [&paths](std::string path) {
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    };
    for (const char* file : {kCookFile, kMiscFile, kMoneyClipFile})
        for (std::string& path : PicturePathsOfIniFile(file))
            add(std::move(path));
    for (const std::string_view kind : OrderKindNames())
        add("DATA\\ORDERS\\" + std::string(kind) + ".tga");
    for (const GameImageFile& file : GameImageFiles())
        add(file.path);
    return paths;
}

std::vector<std::string> cGameData::CommonPicturePaths() {
    std::vector<std::string> paths = WorldPicturePaths();
    for (std::int32_t i = 0; i < kTrophyPhotoCount; ++i) {
        std::string photo = "DATA\\IMAGES\\TROPHY\\foto" + std::to_string(i) + ".tga";
        if (std::find(paths.begin(), paths.end(), photo) == paths.end())
            paths.push_back(std::move(photo));
    }
    return paths;
}

// With episode 2 published, a call for 2 without force returns that same object, and with force it
// loads a second copy. mEpisode is left as it is either way, so scenes using the published episode
// are not disturbed.
std::shared_ptr<cEpisodeData> cGameData::BuildEpisode(std::int32_t episode, bool force, float progressFrom,
                                                      float progressSpan) const {
    if (mEpisode != nullptr && mEpisode->GetEpisode() == episode && !force)
        return mEpisode;
    // Reached only for a real load, and before the new episode takes its pictures.
    mCache.PurgeUnmarked();
    auto built = std::make_shared<cEpisodeData>(mCache, episode);
    {
        const cImageCache::KeepScope keep(mCache);
        built->Load(mPictureThreads, progressFrom, progressSpan);
    }
    return built;
}

void cGameData::PublishEpisode(std::shared_ptr<cEpisodeData> episode) {
    mEpisode = std::move(episode);
}

void cGameData::LoadEpisode(std::int32_t episode, bool force, float progressFrom, float progressSpan) {
    PublishEpisode(BuildEpisode(episode, force, progressFrom, progressSpan));
}

cProtoMap& cGameData::GetLevelProtos() {
    if (mLevelProtos == nullptr)
        mLevelProtos = std::make_shared<cProtoMap>();
    return *mLevelProtos;
}

// The empty episode made here has the number 0 and nothing loaded. Publishing another one replaces
// it together with the prototypes put into it.
cProtoMap& cGameData::GetEpisodeProtos() {
    if (mEpisode == nullptr)
        mEpisode = std::make_shared<cEpisodeData>(mCache, 0);
    return mEpisode->GetProtos();
}

// Reads 40 tasks, one file each. GetTask places them by episode * 10 + level, so episode 2, level
// 3 is entry 23.
void cGameData::LoadTasks() {
    for (std::int32_t episode = 0; episode < kEpisodeCount; ++episode)
        for (std::int32_t level = 0; level < kLevelCount; ++level)
            GetTask(episode, level).Read(TaskFilePath(episode, level), mTimeSeparator);
}

cGenericProto* cGameData::FindProto(std::string_view name) const {
    return FindProto(name, nullptr, nullptr);
}

// Each null argument is replaced on its own, so a job can pass its own level kinds and still
// search the published episode.
cGenericProto* cGameData::FindProto(std::string_view name, const cProtoMap* level, const cEpisodeData* episode) const {
    if (level == nullptr)
        level = mLevelProtos.get();
    if (episode == nullptr)
        episode = mEpisode.get();
    // The first match wins, which is what makes shadowing work; changing this order changes which
    // prototype a name gives. A level or episode that is null even after the fallback is skipped.
    for (const cProtoMap* registry : {level, episode != nullptr ? &episode->GetProtos() : nullptr, &mCommonProtos})
        if (registry != nullptr)
            if (cGenericProto* proto = ProtoMapFind(*registry, name))
                return proto;
    return nullptr;
}

// Unlike the icon getters, which throw through at(), a bad index here gives null, so callers can
// pass an unchecked order id.
Image* cGameData::GetOrderImage(std::int32_t order) const {
    return order >= 0 && order < static_cast<std::int32_t>(mOrderImages.size())
               ? mOrderImages[static_cast<std::size_t>(order)]
               : nullptr;
}

const cAnimClip* cGameData::GetMoneyClip(std::int32_t i) const {
    return i >= 0 && i < kMoneyClipCount ? &mMoneyClips[static_cast<std::size_t>(i)] : nullptr;
}

const cEpisodeFood* cGameData::GetFood(std::int32_t i) const {
    return mEpisode != nullptr ? mEpisode->GetFood(i) : nullptr;
}

} // namespace Orvel
