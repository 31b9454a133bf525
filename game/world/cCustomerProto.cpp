/*
 * Reads one customer kind from three ini files, then answers lookups and draws portraits from the
 * result. Load works in a fixed order: parameters, standing clips, pictures, body clips, foot
 * clips and last the idle count, which needs the body clips. Section and key names come from
 * constant tables whose positions double as array indices. The portraits and the icon are raw
 * pointers taken from the image cache, so they are given back through ReleasePicture on a reload,
 * in ReleaseImages and in the destructor.
 */
#include "game/world/cCustomerProto.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"
#include "game/world/LoadingProgress.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// The position of a name is its Action value, since ReadActionClips reads section kActionNames[i]
// into clip i. The spelling, "ice_creem" included, is the section name looked up in the file.
constexpr std::array<std::string_view, cCustomerProto::kActionCount> kActionNames{
    "idle0",   "idle1",        "idle2",        "idle3",     "idle4",        "idle5",     "idle1_in", "good_in", "good",
    "evil_in", "evil",         "very_good_in", "very_good", "very_evil_in", "very_evil", "eat",      "drink",   "call",
    "menu",    "ice_creem_in", "ice_creem",    "phone_in",  "phone",        "notebook",  "book"};
constexpr std::array<std::string_view, cCustomerProto::kRowCount> kRowNames{"back", "left_back", "left", "left_front",
                                                                            "front"};
constexpr std::array<std::string_view, cCustomerProto::kStandCount> kStandNames{"stay_idle", "stay_move", "stay_dance"};
constexpr std::array<std::string_view, cCustomerProto::kMoodCount> kMoodNames{"very_bad", "bad", "normal", "good",
                                                                              "very_good"};
// The answer for lookups outside the table. It is above 1, so SharesLikedFood counts it as liking.
constexpr std::int32_t kNeutralReaction = 2;

Image* AcquirePicture(const std::string& path) {
    // An empty path names no picture; asking the cache for it would report a missing file.
    if (path.empty() || gImageCache == nullptr)
        return nullptr;
    return gImageCache->AcquireImage(path, false);
}

// Takes the pointer by reference and clears it, so a second release finds null and does nothing.
// Without a cache the pointer is only dropped.
void ReleasePicture(Image*& image) {
    if (image != nullptr && gImageCache != nullptr)
        gImageCache->ReleaseImage(image);
    image = nullptr;
}

} // namespace

std::span<const std::string_view> cCustomerProto::ActionNames() {
    return kActionNames;
}

std::span<const std::string_view> cCustomerProto::RowNames() {
    return kRowNames;
}

std::span<const std::string_view> cCustomerProto::StandNames() {
    return kStandNames;
}

cCustomerProto::~cCustomerProto() {
    cCustomerProto::ReleaseImages();
}

// The span is shared out as 0.3 for the standing clips, 0.1 for the pictures, 0.3 for the body and
// 0.3 for the feet. From 0.2 with a span of 0.5 the feet start at 0.55.
void cCustomerProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    const std::string stayFile = path + "_stay.ini";
    ReadParameters(stayFile);
    ReadStayClips(stayFile, progressFrom, 0.3f * progressSpan);
    ReportLoadingProgress(progressFrom + 0.3f * progressSpan);
    ReadPictures(stayFile);
    ReadActionClips(mBodyClips, path + "_body.ini", progressFrom + 0.4f * progressSpan, 0.3f * progressSpan);
    ReadActionClips(mFootClips, path + "_foot.ini", progressFrom + 0.7f * progressSpan, 0.3f * progressSpan);
    // Only the unbroken run from idle0 counts: with idle0, idle1 and idle3 loaded but no idle2 the
    // count is 2. The bound keeps the loop inside the idle clips, as idle1_in follows idle5.
    mIdleCount = 0;
    while (mIdleCount < kMaxIdleCount && mBodyClips[static_cast<std::size_t>(kIdle0 + mIdleCount)].image != nullptr)
        ++mIdleCount;
    ReportLoadingProgress(progressFrom + progressSpan);
}

void cCustomerProto::ReadParameters(const std::string& stayFile) {
    mSpeed = ReadIniFloat(stayFile, "param", "speed");
    mWantMax = ReadIniInt(stayFile, "param", "want_max");
    mLevel = ReadIniInt(stayFile, "param", "level");
    // The key is a whole number. 0, which a missing key also gives, stands for a factor of 1;
    // otherwise GetActivityTime would return 0.
    const std::int32_t timeScale = ReadIniInt(stayFile, "param", "time_scale");
    mTimeScale = timeScale == 0 ? 1.0f : static_cast<float>(timeScale);
    mSoundHappy = ReadIniString(stayFile, "param", "sound_happy");
    mSoundAngry = ReadIniString(stayFile, "param", "sound_angry");
}

void cCustomerProto::ReadStayClips(const std::string& stayFile, float from, float span) {
    // Five rows of three stands make 15 equal steps; a span of 0.3 moves 0.02 per clip.
    const float step = span / static_cast<float>(kRowCount * kStandCount);
    std::size_t item = 0;
    for (std::size_t row = 0; row < kRowCount; ++row)
        for (std::size_t stand = 0; stand < kStandCount; ++stand) {
            ReportLoadingProgress(from + step * static_cast<float>(item++));
            // Stand first, then row: row 1 with stand 1 reads section "stay_move_left_back".
            const std::string section = std::string(kStandNames[stand]) + "_" + std::string(kRowNames[row]);
            ReadAnimClip(mStayClips[row][stand], stayFile, section);
        }
}

void cCustomerProto::ReadPictures(const std::string& stayFile) {
    for (std::size_t mood = 0; mood < kMoodCount; ++mood) {
        // The old picture goes back first, so calling Load again does not lose a reference.
        ReleasePicture(mPortraits[mood]);
        mPortraits[mood] = AcquirePicture(ReadIniString(stayFile, "portrait", kMoodNames[mood]));
    }
    ReleasePicture(mIcon);
    mIcon = AcquirePicture(ReadIniString(stayFile, "icon", "image"));
    for (std::size_t episode = 0; episode < kEpisodeCount; ++episode)
        for (std::size_t food = 0; food < kFoodCount; ++food)
            mReactions[episode][food] =
                ReadIniInt(stayFile, "react" + std::to_string(episode), "food" + std::to_string(food));
}

// The clips may not outnumber kActionNames, which is indexed in step with them.
void cCustomerProto::ReadActionClips(std::span<cAnimClip> clips, const std::string& file, float from, float span) {
    const float step = span / static_cast<float>(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        ReportLoadingProgress(from + step * static_cast<float>(i));
        ReadAnimClip(clips[i], file, kActionNames[i]);
    }
}

void cCustomerProto::ReleaseImages() {
    for (auto& row : mStayClips)
        for (cAnimClip& clip : row)
            clip.ReleaseImage();
    for (cAnimClip& clip : mBodyClips)
        clip.ReleaseImage();
    for (cAnimClip& clip : mFootClips)
        clip.ReleaseImage();
    for (Image*& portrait : mPortraits)
        ReleasePicture(portrait);
    ReleasePicture(mIcon);
}

void cCustomerProto::DrawAllImages(Graphics& graphics) {
    const auto draw = [&graphics](Image* image) {
        if (image != nullptr)
            graphics.DrawImage(image, 0, 0);
    };
    for (const auto& row : mStayClips)
        for (const cAnimClip& clip : row)
            draw(clip.image);
    for (const cAnimClip& clip : mBodyClips)
        draw(clip.image);
    for (const cAnimClip& clip : mFootClips)
        draw(clip.image);
    for (Image* portrait : mPortraits)
        draw(portrait);
    draw(mIcon);
}

// Both indices are checked while still signed, because a negative one cast to size_t would become
// a huge index.
std::int32_t cCustomerProto::GetFoodReaction(std::int32_t episode, std::int32_t food) const {
    if (food < 0 || food >= static_cast<std::int32_t>(kFoodCount) || episode < 0 ||
        episode >= static_cast<std::int32_t>(kEpisodeCount))
        return kNeutralReaction;
    return mReactions[static_cast<std::size_t>(episode)][static_cast<std::size_t>(food)];
}

std::int32_t cCustomerProto::GetFoodReaction(std::int32_t food) const {
    return GetFoodReaction(gGameData != nullptr ? gGameData->GetCurrentEpisode() : 0, food);
}

std::int32_t cCustomerProto::StrengthenReaction(std::int32_t grade) {
    if (grade == kGradeBad)
        return kGradeVeryBad;
    if (grade == kGradeGood)
        return kGradeVeryGood;
    return grade;
}

// A neutral 2 is above 1 and counts. For an episode outside the table both lookups give 2, so the
// first food already answers true.
bool cCustomerProto::SharesLikedFood(std::int32_t episode, const cCustomerProto& other) const {
    for (std::int32_t food = 0; food < static_cast<std::int32_t>(kFoodCount); ++food)
        if (GetFoodReaction(episode, food) > 1 && other.GetFoodReaction(episode, food) > 1)
            return true;
    return false;
}

// Takes any number, unlike GetBodyClip, which indexes without a check.
bool cCustomerProto::HasBodyClip(std::int32_t action) const {
    return action >= 0 && action < static_cast<std::int32_t>(kActionCount) &&
           mBodyClips[static_cast<std::size_t>(action)].image != nullptr;
}

// A time scale of 2 gives 10000 ms.
std::int32_t cCustomerProto::GetActivityTime() const {
    return static_cast<std::int32_t>(std::lround(mTimeScale * static_cast<float>(kActivityMilliseconds)));
}

float cCustomerProto::PortraitScale(float boxWidth, float boxHeight, float width, float height) {
    // Shrinks to fit both sides of the box and never enlarges.
    float scale = 1.0f;
    // A side of 0 puts no limit on the scale and is never divided by. A 200 x 200 picture in a 100
    // x 50 box gives 0.5 and then 0.25.
    if (width > 0.0f)
        scale = std::min(scale, boxWidth / width);
    if (height > 0.0f)
        scale = std::min(scale, boxHeight / height);
    return scale;
}

void cCustomerProto::DrawPortrait(Graphics& graphics, std::int32_t alpha, FloatPoint topLeft, FloatPoint bottomRight,
                                  std::int32_t mood) const {
    if (mood < 0 || mood >= static_cast<std::int32_t>(kMoodCount))
        return;
    Image* portrait = mPortraits[static_cast<std::size_t>(mood)];
    if (portrait == nullptr)
        return;
    const float boxWidth = bottomRight.x - topLeft.x;
    const float boxHeight = bottomRight.y - topLeft.y;
    const auto width = static_cast<float>(portrait->GetWidth());
    const auto height = static_cast<float>(portrait->GetHeight());
    const float scale = PortraitScale(boxWidth, boxHeight, width, height);
    // The colour, and with it alpha, affects images only while colorizing is on. Colorizing is
    // switched off again at the end; the draw mode and colour stay as set here.
    graphics.SetColorizeImages(true);
    graphics.SetDrawMode(kDrawNormal);
    graphics.SetColor(Color(255, 255, 255, alpha));
    LazyTransform transform;
    transform.Scale(scale, scale);
    // The point given is the picture's centre: half the scaled height above the bottom edge makes
    // it stand there. A 200 high picture at 0.25 is centred 25 above the edge.
    graphics.DrawImageTransformF(portrait, transform, topLeft.x + boxWidth / 2.0f,
                                 bottomRight.y - scale * height / 2.0f);
    graphics.SetColorizeImages(false);
}

} // namespace Orvel
