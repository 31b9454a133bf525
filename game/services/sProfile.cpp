/*
 * Turns a player's profile into a fixed-size byte record and back, and moves the profile on when a
 * level is finished. Parse and Serialize run the same field walk, one through a reader and the
 * other through a writer, so a field's offset is stated once for both. Parse then forces the
 * numbers it checks into their ranges, and CommitLevelResult counts on that when it adds to them.
 * The position, rank and furthest-level fields are shared state: the result of a level is booked
 * at the current position before that position advances.
 */
#include "game/services/sProfile.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "game/services/RecordWriter.h"

namespace Orvel {

namespace {

// The field offsets of the stored record.
constexpr std::size_t kNameAt = 0;
constexpr std::size_t kFullScreenAt = 40;
constexpr std::size_t kCustomCursorsAt = 41;
// Bytes 42 and 43 belong to no field, so the four-byte values start on a multiple of four.
constexpr std::size_t kMusicVolumeAt = 44;
constexpr std::size_t kSoundVolumeAt = 48;
constexpr std::size_t kEpisodeAt = 52;
constexpr std::size_t kLevelAt = 56;
constexpr std::size_t kFurthestEpisodeAt = 60;
constexpr std::size_t kFurthestLevelAt = 64;
constexpr std::size_t kTotalScoreAt = 68;
constexpr std::size_t kMoneyAt = 72;
// The tables lie one episode's row after another. Upgrades have 256 bytes up to 332, grades 40 up
// to 372, and scores 160 up to 532, which is 40 four-byte values. If kEpisodes times kLevels
// passed 40, the grades would run into the scores and the scores into the rank.
constexpr std::size_t kUpgradeLevelsAt = 76;
constexpr std::size_t kLevelGradesAt = 332;
constexpr std::size_t kLevelScoresAt = 372;
constexpr std::size_t kRankAt = 532;
constexpr std::size_t kRankPointsAt = 536;
constexpr std::size_t kRatingAt = 540;
constexpr std::size_t kPreviousRatingAt = 544;
constexpr std::size_t kTrophiesAt = 548;
constexpr std::size_t kCountersAt = 560;
constexpr std::size_t kFirstPlayAt = 584;
constexpr std::size_t kTipsAt = 585;
constexpr std::size_t kTutorialShownAt = 586;
constexpr std::size_t kLastPlayLevelAt = 636;
constexpr std::size_t kLastPlayEpisodeAt = 640;
constexpr std::size_t kLastPlayStarsAt = 644;
constexpr std::size_t kSavedGameAt = 648;
constexpr std::size_t kSlideShownAt = 649;

// The reading and the writing side of one field walk, so both sides use the same offsets.
struct FieldReader {
    // The methods are const because Parse holds its reader in a const object, which WalkFields
    // then takes as a const Io.
    RecordReader reader;
    void Name(std::size_t at, PlayerName& value) const { value = reader.Name(at); }
    void U8(std::size_t at, std::uint8_t& value) const { value = reader.U8(at); }
    void U32(std::size_t at, std::uint32_t& value) const { value = reader.U32(at); }
    void I32(std::size_t at, std::int32_t& value) const { value = reader.I32(at); }
    void F32(std::size_t at, float& value) const { value = reader.F32(at); }
};

// Takes values where the reader takes references, so the same walk also compiles for the const
// profile that Serialize passes.
struct FieldWriter {
    RecordWriter writer;
    void Name(std::size_t at, const PlayerName& value) { writer.Name(at, value); }
    void U8(std::size_t at, std::uint8_t value) { writer.U8(at, value); }
    void U32(std::size_t at, std::uint32_t value) { writer.U32(at, value); }
    void I32(std::size_t at, std::int32_t value) { writer.I32(at, value); }
    void F32(std::size_t at, float value) { writer.F32(at, value); }
};

template <typename Array, typename Io>
void WalkBytes(std::size_t at, Array& values, Io& io) {
    for (std::size_t i = 0; i < values.size(); ++i)
        io.U8(at + i, values[i]);
}

// Profile is a template parameter so that it can be const when writing and mutable when reading. A
// new field needs an offset and a line here, and both directions follow; moving an existing offset
// makes records already stored read wrongly.
template <typename Profile, typename Io>
void WalkFields(Profile& profile, Io& io) {
    io.Name(kNameAt, profile.mName);
    io.U8(kFullScreenAt, profile.mFullScreen);
    io.U8(kCustomCursorsAt, profile.mCustomCursors);
    io.F32(kMusicVolumeAt, profile.mMusicVolume);
    io.F32(kSoundVolumeAt, profile.mSoundVolume);
    io.I32(kEpisodeAt, profile.mEpisode);
    io.I32(kLevelAt, profile.mLevel);
    io.U32(kFurthestEpisodeAt, profile.mFurthestEpisode);
    io.U32(kFurthestLevelAt, profile.mFurthestLevel);
    io.I32(kTotalScoreAt, profile.mTotalScore);
    io.I32(kMoneyAt, profile.mMoney);
    for (std::size_t episode = 0; episode < sProfile::kEpisodes; ++episode) {
        WalkBytes(kUpgradeLevelsAt + episode * sProfile::kUpgradePlaces, profile.mUpgradeLevels[episode], io);
        WalkBytes(kLevelGradesAt + episode * sProfile::kLevels, profile.mLevelGrades[episode], io);
        // Scores take four bytes each, so the index is scaled: episode 0, level 3 lies at 372 + 4
        // * 3 = 384.
        for (std::size_t level = 0; level < sProfile::kLevels; ++level)
            io.I32(kLevelScoresAt + 4 * (episode * sProfile::kLevels + level), profile.mLevelScores[episode][level]);
    }
    io.I32(kRankAt, profile.mRank);
    io.I32(kRankPointsAt, profile.mRankPoints);
    io.I32(kRatingAt, profile.mRating);
    io.I32(kPreviousRatingAt, profile.mPreviousRating);
    WalkBytes(kTrophiesAt, profile.mTrophies, io);
    for (std::size_t i = 0; i < profile.mCounters.size(); ++i)
        io.I32(kCountersAt + 4 * i, profile.mCounters[i]);
    io.U8(kFirstPlayAt, profile.mFirstPlay);
    io.U8(kTipsAt, profile.mTips);
    WalkBytes(kTutorialShownAt, profile.mTutorialShown, io);
    io.I32(kLastPlayLevelAt, profile.mLastPlayLevel);
    io.I32(kLastPlayEpisodeAt, profile.mLastPlayEpisode);
    io.I32(kLastPlayStarsAt, profile.mLastPlayStars);
    io.U8(kSavedGameAt, profile.mSavedGame);
    WalkBytes(kSlideShownAt, profile.mSlideShown, io);
}

// NaN has to be caught first, because its comparisons are all false and clamp would hand it back
// unchanged. Infinities need no such care and end at 0 or 1.
float SaneVolume(float volume, float fallback) {
    return std::isnan(volume) ? fallback : std::clamp(volume, 0.0f, 1.0f);
}

// Both indices are signed, so negative ones are refused here before they can reach an array. The
// size is that of one episode's row.
bool InTable(std::int32_t episode, std::int32_t index, std::int32_t size) {
    return episode >= 0 && episode < sProfile::kEpisodes && index >= 0 && index < size;
}

} // namespace

// Fields not set here keep the defaults of a fresh sProfile.
sProfile sProfile::MakeNew(std::u16string_view name, std::uint8_t fullScreen, std::uint8_t customCursors) {
    sProfile profile;
    profile.mName = MakePlayerName(name);
    profile.mFullScreen = fullScreen;
    profile.mCustomCursors = customCursors;
    return profile;
}

sProfile sProfile::Parse(std::span<const std::uint8_t, kSize> bytes) {
    sProfile profile;
    const FieldReader io{RecordReader(bytes)};
    WalkFields(profile, io);
    // Has to follow the walk, since stored bytes may hold any value, including a NaN volume or a
    // negative level.
    profile.HoldToRanges();
    return profile;
}

void sProfile::HoldToRanges() {
    const auto flag = [](std::uint8_t& value) { value = value != 0 ? 1 : 0; };
    // The bounds are cast to the field's own type because clamp needs three arguments of one type,
    // and the fields mix bytes, signed and unsigned integers.
    const auto range = [](auto& value, auto low, auto high) {
        value = std::clamp(value, static_cast<std::remove_reference_t<decltype(value)>>(low),
                           static_cast<std::remove_reference_t<decltype(value)>>(high));
    };
    mMusicVolume = SaneVolume(mMusicVolume, kDefaultMusicVolume);
    mSoundVolume = SaneVolume(mSoundVolume, kDefaultSoundVolume);
    for (std::uint8_t* value : {&mFullScreen, &mCustomCursors, &mFirstPlay, &mTips, &mSavedGame})
        flag(*value);
    range(mEpisode, 0, kEpisodes - 1);
    range(mLevel, 0, kLevels - 1);
    range(mFurthestEpisode, 0, kEpisodes - 1);
    range(mFurthestLevel, 0, kLevels - 1);
    range(mTotalScore, 0, kMaxMoney);
    range(mMoney, 0, kMaxMoney);
    for (std::int32_t episode = 0; episode < kEpisodes; ++episode) {
        for (std::int32_t level = 0; level < kLevels; ++level) {
            range(mLevelGrades[episode][level], 0, kMaxGrade);
            range(mLevelScores[episode][level], 0, kMaxMoney);
        }
    }
    // Starts at 1, the rank that zero rank points give in CommitLevelResult.
    range(mRank, 1, kMaxRank);
    range(mRankPoints, 0, kMaxRankPoints);
    range(mRating, 0, kMaxRating);
    range(mPreviousRating, 0, kMaxRating);
    for (std::uint8_t& trophy : mTrophies)
        flag(trophy);
    for (std::int32_t& counter : mCounters)
        range(counter, 0, kMaxCounter);
    for (std::uint8_t& shown : mTutorialShown)
        flag(shown);
    range(mLastPlayLevel, 0, kLevels - 1);
    range(mLastPlayEpisode, 0, kEpisodes - 1);
    range(mLastPlayStars, 0, kMaxStars);
    for (std::uint8_t& shown : mSlideShown)
        flag(shown);
}

// Books a finished play and advances the position; true only when the last level of the last
// episode is finished with at least one star. A play without stars is still recorded but moves
// nothing on.
bool sProfile::CommitLevelResult(std::int32_t grade, std::int32_t score) {
    // The record is held to its ranges: the sums below stay within them.
    const std::int32_t g = std::clamp(grade, 0, kMaxStars);
    // The last play is noted before the position changes below, so it names the level just played
    // and not the next one.
    mLastPlayStars = g;
    mLastPlayEpisode = mEpisode;
    mLastPlayLevel = mLevel;
    mTotalScore = AddMoney(mTotalScore, score);
    mMoney = AddMoney(mMoney, score);
    mRankPoints = std::clamp(mRankPoints + g, 0, kMaxRankPoints);
    // Integer division gives one rank for each five points: 4 points give 16 / 20 + 1 = 1, 5 give
    // 2, and 12 give 48 / 20 + 1 = 3.
    mRank = std::min(mRankPoints * 4 / 20 + 1, kMaxRank);
    mPreviousRating = mRating;
    mRating = std::clamp(mRating + g, 0, kMaxRating);
    // The level's score table holds the last finished play's score, a worse replay's too.
    SetBestScore(mEpisode, mLevel, std::clamp(score, 0, kMaxMoney));
    // Grades are stored one above the stars, so a play finished with no stars leaves 1 and not 0.
    SetLevelGrade(mEpisode, mLevel, static_cast<std::uint8_t>(g + 1));
    if (g == 0)
        return false;
    if (mLevel + 1 < kLevels) {
        ++mLevel;
        UpdateReachedLevel();
        return false;
    }
    if (mEpisode >= kEpisodes - 1)
        return true;
    // The next episode opens by rank, using the rank just updated: leaving episode 0 takes rank 2,
    // or 5 points, and leaving episode 1 takes rank 3, or 10 points.
    if (mRank >= mEpisode + 2) {
        ++mEpisode;
        mLevel = 0;
        UpdateReachedLevel();
        return false;
    }
    // With too low a rank the position stays on the episode's last level, while the furthest mark
    // still moves to the start of the next episode. A mark already that far is left alone, so a
    // replay does not reset its level.
    if (mFurthestEpisode < static_cast<std::uint32_t>(mEpisode + 1)) {
        mFurthestEpisode = static_cast<std::uint32_t>(mEpisode + 1);
        mFurthestLevel = 0;
    }
    return false;
}

// Adds in 64 bits and clamps before narrowing, so 2,000,000,000 + 1,000,000,000 cannot overflow. A
// negative amount takes away, down to 0.
std::int32_t sProfile::AddMoney(std::int32_t value, std::int64_t amount) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} + amount, 0, kMaxMoney));
}

void sProfile::Serialize(std::span<std::uint8_t, kSize> bytes) const {
    // Bytes between the fields are not written by the walk; clearing them first makes equal
    // profiles give equal records.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    FieldWriter io{RecordWriter(bytes)};
    WalkFields(*this, io);
}

std::u16string_view sProfile::Name() const {
    return NameOf(mName);
}

std::uint8_t sProfile::GetUpgradeLevel(std::int32_t episode, std::int32_t place) const {
    return InTable(episode, place, kUpgradePlaces) ? mUpgradeLevels[episode][place] : 0;
}

// An index outside the table is ignored. The setters check indices but store the value as given.
void sProfile::SetUpgradeLevel(std::int32_t episode, std::int32_t place, std::uint8_t level) {
    if (InTable(episode, place, kUpgradePlaces))
        mUpgradeLevels[episode][place] = level;
}

std::uint8_t sProfile::GetLevelGrade(std::int32_t episode, std::int32_t level) const {
    return InTable(episode, level, kLevels) ? mLevelGrades[episode][level] : 0;
}

void sProfile::SetLevelGrade(std::int32_t episode, std::int32_t level, std::uint8_t grade) {
    if (InTable(episode, level, kLevels))
        mLevelGrades[episode][level] = grade;
}

std::int32_t sProfile::GetBestScore(std::int32_t episode, std::int32_t level) const {
    return InTable(episode, level, kLevels) ? mLevelScores[episode][level] : 0;
}

void sProfile::SetBestScore(std::int32_t episode, std::int32_t level, std::int32_t score) {
    if (InTable(episode, level, kLevels))
        mLevelScores[episode][level] = score;
}

std::uint8_t sProfile::HasTrophy(std::int32_t index) const {
    return index >= 0 && index < kTrophies ? mTrophies[index] : 0;
}

void sProfile::SetTrophy(std::int32_t index, std::uint8_t value) {
    if (index >= 0 && index < kTrophies)
        mTrophies[index] = value;
}

// Moves the furthest mark forward only, comparing the episode before the level. From episode 1,
// level 5, a position of episode 2, level 0 replaces both numbers, while episode 0, level 9
// changes nothing.
void sProfile::UpdateReachedLevel() {
    const auto episode = static_cast<std::uint32_t>(mEpisode);
    const auto level = static_cast<std::uint32_t>(mLevel);
    if (mFurthestEpisode < episode) {
        mFurthestEpisode = episode;
        mFurthestLevel = level;
    } else if (mFurthestEpisode == episode && mFurthestLevel < level) {
        mFurthestLevel = level;
    }
}

// With tips off every step counts as done, even one outside the table; with tips on, a step
// outside the table is not done.
bool sProfile::IsTutorialStepDone(std::int32_t step) const {
    if (mTips == 0)
        return true;
    return step >= 0 && step < kTutorialSteps && mTutorialShown[step] != 0;
}

} // namespace Orvel
