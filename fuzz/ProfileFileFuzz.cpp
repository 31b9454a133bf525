#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/app/CMapMenu.h"
#include "game/level/cGame.h"
#include "game/services/ProfileList.h"

namespace {

using Orvel::sProfile;

bool InRanges(const sProfile& p) {
    return p.mEpisode >= 0 && p.mEpisode < sProfile::kEpisodes && p.mLevel >= 0 && p.mLevel < sProfile::kLevels &&
           p.mMoney >= 0 && p.mMoney <= sProfile::kMaxMoney && p.mTotalScore >= 0 &&
           p.mTotalScore <= sProfile::kMaxMoney && p.mRank >= 1 && p.mRank <= sProfile::kMaxRank && p.mRating >= 0 &&
           p.mRating <= sProfile::kMaxRating && p.mLastPlayStars >= 0 && p.mLastPlayStars <= sProfile::kMaxStars;
}

// What the game does with a player it read: the map's coins and medals, the money shown in the
// shop, a level played to its end with any score, the next start reading it back.
void Play(sProfile& player, std::int32_t grade, std::int32_t score) {
    if (!InRanges(player))
        __builtin_trap();
    // Three coins a star fly on the map: a record once asked for 6 billion of them.
    if (Orvel::CMapMenu::CoinFlyerCount(player) > 3 * sProfile::kMaxStars)
        __builtin_trap();
    for (const std::int32_t rating : {player.mRating, player.mPreviousRating}) {
        const std::int32_t rank = Orvel::CMapMenu::RatingRank(rating);
        if (rank < 0 || rank > 4)
            __builtin_trap();
    }
    if (Orvel::FormatGroupedNumber(player.mMoney).size() > 16)
        __builtin_trap();
    for (std::int32_t level = 0; level < 3; ++level)
        (void)player.CommitLevelResult(grade, score);
    std::array<std::uint8_t, sProfile::kSize> bytes{};
    player.Serialize(bytes);
    const sProfile again = sProfile::Parse(bytes);
    if (!InRanges(player) || !InRanges(again) || again.mMoney != player.mMoney)
        __builtin_trap();
}

} // namespace

// "profile.dat" is read on every start: any bytes load, what loads comes out of a save and
// a load again unchanged, and deleting the current player never leaves a dangling one. Then
// each player read goes through what the game does with it (Play).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Orvel::ProfileList profiles;
    const bool loaded = profiles.LoadBytes(std::span(data, size));
    if (loaded != !profiles.Records().empty() || (loaded && profiles.Current() == nullptr))
        __builtin_trap();
    const std::vector<std::uint8_t> saved = profiles.ToBytes();
    Orvel::ProfileList again;
    (void)again.LoadBytes(saved);
    if (again.ToBytes() != saved || again.IsFileDamaged())
        __builtin_trap();
    // The played level's stars and score come from the input's last byte: any score, the
    // largest included.
    const std::uint8_t last = size > 0 ? data[size - 1] : 0;
    const std::int32_t grade = last % 4;
    const std::int32_t score = last >= 0xF0 ? INT_MAX : last * 1000;
    for (sProfile& player : profiles.Records())
        Play(player, grade, score);
    while (const Orvel::sProfile* current = again.Current()) {
        const std::size_t before = again.Records().size();
        again.Delete(current->Name());
        if (again.Records().size() != before - 1 || again.GetHeader().mCount != again.Records().size())
            __builtin_trap();
    }
    return 0;
}
