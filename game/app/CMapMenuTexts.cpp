// What the map says of a level: the panel's name and grade, the card beside the flag under the
// pointer, and the best-score caption over the chosen flag.
#include <algorithm>
#include <array>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Image.h"
#include "game/app/CMapMenu.h"
#include "game/level/cGame.h"
#include "game/objects/TextTable.h"
#include "game/objects/TypedWords.h"
#include "game/objects/sObjText.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"

namespace Orvel {

namespace {

void SetObjectText(sObj* object, const std::u16string& text) {
    if (auto* label = dynamic_cast<sObjText*>(object))
        label->mText = text;
}

// The best-score caption stands this far left of its flag, on the cloud's plate, and keeps this
// far inside the plate's picture.
constexpr std::int32_t kCaptionShiftX = 8;
constexpr std::int32_t kPlateMargin = 4;

// The scale that keeps a caption of this width on the plate: 1 unless the score is too wide for
// it (from about 123,456 on), then smaller, as the caption is centred left of the plate's centre.
float ScaleOnPlate(std::int32_t captionWidth, const Image* plate) {
    if (plate == nullptr || captionWidth <= 0)
        return 1.0f;
    const std::int32_t room = plate->GetCelWidth() - 2 * (kPlateMargin + kCaptionShiftX);
    return captionWidth > room ? static_cast<float>(std::max(room, 1)) / static_cast<float>(captionWidth) : 1.0f;
}

} // namespace

void CMapMenu::ShowScoreCaption(const sMapPoint* point) {
    mCloudClock = 0;
    const std::int32_t best = point != nullptr ? MapProfile().GetBestScore(point->episode, point->level) : 0;
    if (best < 1) {
        mCaption.Reset();
        mCloudShown = false;
        mCloud = {};
        return;
    }
    mCaption.Clear();
    if (mResources.totalSymbol != nullptr)
        mCaption.AddImageLetter(mResources.totalSymbol, 0, 0, 2, 10);
    if (auto* font = dynamic_cast<ImageFont*>(FONT_BLUE_BOLD))
        mCaption.AddText(FormatGroupedNumber(best), *font);
    cCaptionMotion flyIn;
    flyIn.flags = cCaptionMotion::kScale | cCaptionMotion::kFade;
    flyIn.letterDelay = 40;
    flyIn.duration = 300;
    flyIn.bounceAmplitude = 0.0f;
    flyIn.bounceTime = 0;
    flyIn.scaleAmplitude = -1.0f;
    flyIn.rotationAmplitude = -2.0f * std::numbers::pi_v<float>;
    cCaptionMotion flyOut = flyIn;
    flyOut.rotationAmplitude = 2.0f * std::numbers::pi_v<float>;
    // A hold of -1: the caption never flies out by itself.
    mCaption.SetMotion(flyIn, flyOut, -1);
    mCaption.mCentre = {static_cast<float>(point->x - kCaptionShiftX), static_cast<float>(point->y - 95)};
    mCaption.mScale = ScaleOnPlate(mCaption.Width(), mResources.moneyCloud);
    mCaption.StartFlyIn();
    const float cloudHeight =
        mResources.moneyCloud != nullptr ? static_cast<float>(mResources.moneyCloud->GetCelHeight()) : 0.0f;
    mCloudShown = true;
    mCloud = {static_cast<float>(point->x), static_cast<float>(point->y) + cloudHeight / 2.0f - 110.0f};
}

std::u16string CMapMenu::LevelTitle(const sMapPoint& point) const {
    std::u16string name = GetText("txtMapHead");
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, " %d-%d", point.episode + 1, point.level + 1);
    name += MakeWideString(numbers);
    if (point.episode >= 0 && point.episode < cGameData::kEpisodeCount)
        name += GetText("txtMapEpisode" + std::to_string(point.episode));
    if (&point == mSelected)
        name += GetText("txtMapCurr");
    return name;
}

std::u16string CMapMenu::LevelStatus(const sMapPoint& point, bool withBest) {
    static constexpr std::array<const char*, 5> kStatus{"txtMapNotPlay", "txtMapFail", "txtMapThirdPlace",
                                                        "txtMapSecondPlace", "txtMapFirstPlace"};
    const sProfile& profile = MapProfile();
    const std::int32_t grade = profile.GetLevelGrade(point.episode, point.level);
    if (grade < 0 || grade > 4)
        return {};
    std::u16string status = GetText(kStatus[static_cast<std::size_t>(grade)]);
    const std::int32_t best = profile.GetBestScore(point.episode, point.level);
    if (withBest && grade > 0 && best > 0)
        status += GetText("txtMapBest") + u" " + FormatGroupedNumber(best);
    return status;
}

std::vector<std::u16string> CMapMenu::LevelGoals(const sMapPoint& point) {
    // In the order they are reached: the goal, then the master and expert goals.
    static constexpr std::array<const char*, 3> kGoalHeads{"txtMapGoal", "txtMapGoalMaster", "txtMapGoalExpert"};
    std::vector<std::u16string> goals;
    if (gGameData == nullptr || point.episode < 0 || point.episode >= cGameData::kEpisodeCount || point.level < 0 ||
        point.level >= cGameData::kLevelCount)
        return goals;
    const cTask& task = gGameData->GetTask(point.episode, point.level);
    for (std::size_t i = 0; i < task.goals.size() && i < kGoalHeads.size(); ++i)
        goals.push_back(GetText(kGoalHeads[i]) + u" " + task.goals[i].text);
    return goals;
}

void CMapMenu::SetPanelTexts(const sMapPoint* point) {
    if (point == nullptr)
        return;
    SetObjectText(mLevelName, LevelTitle(*point));
    if (const std::u16string status = LevelStatus(*point, false); !status.empty())
        SetObjectText(mLevelStatus, status);
}

void CMapMenu::ShowCard(const sMapPoint* point) {
    if (point == nullptr) {
        mCard.Clear();
        return;
    }
    mCard.Set(LevelTitle(*point), LevelStatus(*point, true), LevelGoals(*point));
    mCard.Place(point->FlagBox(mResources.flags), FONT_BLUE_BOLD, FONT_GENERAL);
    mCardFade = 0;
}

} // namespace Orvel
