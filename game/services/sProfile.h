#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/services/RecordReader.h"

namespace Orvel {

// One player's record: settings, progress through the four episodes of ten levels, scores,
// money, the cafe upgrades bought, trophies, counters and what the tutorial and the story
// slides have already shown. Stored as a 660-byte little-endian record in "profile.dat".
struct sProfile {
    static constexpr std::size_t kSize = 660;
    static constexpr std::int32_t kEpisodes = 4;
    static constexpr std::int32_t kLevels = 10;
    static constexpr std::int32_t kUpgradePlaces = 64;
    static constexpr std::int32_t kTrophies = 12;
    static constexpr std::int32_t kTutorialSteps = 49;
    static constexpr float kDefaultMusicVolume = 0.5f;
    static constexpr float kDefaultSoundVolume = 0.7f;
    // The ranges the game gives its counters; a stored record is held to them when read.
    static constexpr std::int32_t kMaxMoney = 999'999'999; // money, total score, a level's best
    static constexpr std::int32_t kMaxStars = 3;           // a level's result
    static constexpr std::int32_t kMaxGrade = kMaxStars + 1;
    static constexpr std::int32_t kMaxRank = 4;
    static constexpr std::int32_t kMaxRankPoints = 80;
    static constexpr std::int32_t kMaxRating = 120;
    static constexpr std::int32_t kMaxCounter = 1'000'000'000;

    PlayerName mName{};
    std::uint8_t mFullScreen = 1;
    std::uint8_t mCustomCursors = 1;
    float mMusicVolume = kDefaultMusicVolume;
    float mSoundVolume = kDefaultSoundVolume;
    std::int32_t mEpisode = 0;
    std::int32_t mLevel = 0;
    std::uint32_t mFurthestEpisode = 0;
    std::uint32_t mFurthestLevel = 0;
    std::int32_t mTotalScore = 0;
    std::int32_t mMoney = 0;
    std::array<std::array<std::uint8_t, kUpgradePlaces>, kEpisodes> mUpgradeLevels{};
    std::array<std::array<std::uint8_t, kLevels>, kEpisodes> mLevelGrades{};
    std::array<std::array<std::int32_t, kLevels>, kEpisodes> mLevelScores{};
    std::int32_t mRank = 1;
    std::int32_t mRankPoints = 0;
    std::int32_t mRating = 0;
    std::int32_t mPreviousRating = 0;
    std::array<std::uint8_t, kTrophies> mTrophies{};
    // Perfect minigame results of four kinds, then two customer counters.
    std::array<std::int32_t, 6> mCounters{};
    std::uint8_t mFirstPlay = 1;
    std::uint8_t mTips = 1;
    std::array<std::uint8_t, kTutorialSteps> mTutorialShown{};
    std::int32_t mLastPlayLevel = 0;
    std::int32_t mLastPlayEpisode = 0;
    std::int32_t mLastPlayStars = 0;
    std::uint8_t mSavedGame = 0;
    std::array<std::uint8_t, kEpisodes> mSlideShown{};

    // A new player's record; the name is cut to 19 units.
    static sProfile MakeNew(std::u16string_view name, std::uint8_t fullScreen, std::uint8_t customCursors);
    // Reads a stored record (kSize bytes), held to the game's ranges (HoldToRanges).
    static sProfile Parse(std::span<const std::uint8_t, kSize> bytes);
    // Every field within what the game can use: volumes 0..1 (a NaN one its default), flags 0
    // or 1, episode and level within the game's, money and scores 0..kMaxMoney, grades, stars,
    // rank, rating and counters within theirs.
    void HoldToRanges();
    // A played level's result: stars (grade, 0..3) and score into the money, total, rank,
    // rating, the level's best and grade; with a star the next level, or episode, becomes
    // current. True when the last level of the game was finished.
    bool CommitLevelResult(std::int32_t grade, std::int32_t score);
    // value + amount held to 0..kMaxMoney, without overflow.
    static std::int32_t AddMoney(std::int32_t value, std::int64_t amount);
    void Serialize(std::span<std::uint8_t, kSize> bytes) const;

    std::u16string_view Name() const;

    std::uint8_t GetUpgradeLevel(std::int32_t episode, std::int32_t place) const;
    void SetUpgradeLevel(std::int32_t episode, std::int32_t place, std::uint8_t level);
    std::uint8_t GetLocationLevel(std::int32_t episode) const { return GetUpgradeLevel(episode, 0); }
    std::uint8_t GetLevelGrade(std::int32_t episode, std::int32_t level) const;
    void SetLevelGrade(std::int32_t episode, std::int32_t level, std::uint8_t grade);
    std::int32_t GetBestScore(std::int32_t episode, std::int32_t level) const;
    void SetBestScore(std::int32_t episode, std::int32_t level, std::int32_t score);
    std::uint8_t HasTrophy(std::int32_t index) const;
    void SetTrophy(std::int32_t index, std::uint8_t value);
    // Raises the furthest (episode, level) to the current one; never moves it back.
    void UpdateReachedLevel();
    // With tips off every step counts as shown.
    bool IsTutorialStepDone(std::int32_t step) const;
};

} // namespace Orvel
