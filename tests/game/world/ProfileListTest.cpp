/*
 * Pins down the 660-byte player record, the list file that keeps such records behind a 48-byte
 * header, and the texts shown when player files cannot be read or written. Record tests set fields
 * or raw bytes, serialize or parse them, and compare; parsing is where stored values are brought
 * into range. The list tests share a fixture with a temporary folder: a file is written or saved,
 * loaded, and its records, current index, damage flag and kept copy are checked. Save takes no
 * path, so tests that save call Load first, even where no file exists yet.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/services/HighScoreTable.h"
#include "game/services/ProfileList.h"
#include "game/services/RecordReader.h"
#include "game/services/RecordWriter.h"
#include "game/world/Profiles.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace Orvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a number out of a whole file image. The header has its record count at 0 and its record
// size at 44.
std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
    return RecordReader(bytes).U32(at);
}

// A stored file made by hand: header fields and records as the format lays them out.
Bytes MakeFile(std::uint32_t count, std::u16string_view current, std::uint32_t recordSize,
               const std::vector<std::u16string>& names) {
    // The size comes from the names alone: two names give 48 + 2 * 660 = 1368 bytes. The count,
    // current name and record size are written as given, so a caller can make a header that
    // disagrees with the records behind it.
    Bytes bytes(48 + 660 * names.size(), 0);
    RecordWriter writer(bytes);
    writer.U32(0, count);
    writer.Name(4, MakePlayerName(current));
    // The name before it takes 20 units of 2 bytes, so it fills bytes 4 to 43.
    writer.U32(44, recordSize);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // first<660>() narrows the rest of the buffer to exactly one record. Record 1 goes to
        // bytes 708 to 1367.
        sProfile::MakeNew(names[i], 1, 1).Serialize(std::span(bytes).subspan(48 + 660 * i).first<660>());
    }
    return bytes;
}

TEST(sProfile, EveryFieldAtItsOffset) {
    struct Field {
        const char* name;
        std::size_t offset;
        // The whole width of the field, also where it is more than the four bytes compared. For
        // the 40-byte name it marks which bytes may differ from zero.
        std::size_t size;
        std::function<void(sProfile&)> set;
        std::uint32_t stored; // little-endian value of the field's bytes (first 4 at most)
    };
    const Field fields[] = {
        {"name", 0, 40, [](sProfile& p) { p.mName = MakePlayerName(u"AB"); }, 0x00420041},
        {"full screen", 40, 1, [](sProfile& p) { p.mFullScreen = 0x5A; }, 0x5A},
        {"custom cursors", 41, 1, [](sProfile& p) { p.mCustomCursors = 0x5B; }, 0x5B},
        {"music volume", 44, 4, [](sProfile& p) { p.mMusicVolume = 0.25f; }, 0x3E800000},
        {"sound volume", 48, 4, [](sProfile& p) { p.mSoundVolume = 1.0f; }, 0x3F800000},
        {"episode", 52, 4, [](sProfile& p) { p.mEpisode = 3; }, 3},
        {"level", 56, 4, [](sProfile& p) { p.mLevel = 9; }, 9},
        {"furthest episode", 60, 4, [](sProfile& p) { p.mFurthestEpisode = 2; }, 2},
        {"furthest level", 64, 4, [](sProfile& p) { p.mFurthestLevel = 7; }, 7},
        {"total score", 68, 4, [](sProfile& p) { p.mTotalScore = 123456; }, 123456},
        {"money", 72, 4, [](sProfile& p) { p.mMoney = -2; }, 0xFFFFFFFE},
        {"location level [0][0]", 76, 1, [](sProfile& p) { p.SetUpgradeLevel(0, 0, 4); }, 4},
        {"upgrade [3][63]", 76 + 3 * 64 + 63, 1, [](sProfile& p) { p.SetUpgradeLevel(3, 63, 9); }, 9},
        {"grade [0][0]", 332, 1, [](sProfile& p) { p.SetLevelGrade(0, 0, 3); }, 3},
        {"grade [3][9]", 371, 1, [](sProfile& p) { p.SetLevelGrade(3, 9, 4); }, 4},
        {"score [0][0]", 372, 4, [](sProfile& p) { p.SetBestScore(0, 0, 777); }, 777},
        {"score [3][9]", 528, 4, [](sProfile& p) { p.SetBestScore(3, 9, 0x01020304); }, 0x01020304},
        {"rank", 532, 4, [](sProfile& p) { p.mRank = 4; }, 4},
        {"rank points", 536, 4, [](sProfile& p) { p.mRankPoints = 80; }, 80},
        {"rating", 540, 4, [](sProfile& p) { p.mRating = 120; }, 120},
        {"previous rating", 544, 4, [](sProfile& p) { p.mPreviousRating = 99; }, 99},
        {"trophy 0", 548, 1, [](sProfile& p) { p.SetTrophy(0, 1); }, 1},
        {"trophy 11", 559, 1, [](sProfile& p) { p.SetTrophy(11, 1); }, 1},
        {"counter 0", 560, 4, [](sProfile& p) { p.mCounters[0] = 11; }, 11},
        {"counter 5", 580, 4, [](sProfile& p) { p.mCounters[5] = 66; }, 66},
        {"first play", 584, 1, [](sProfile& p) { p.mFirstPlay = 0x77; }, 0x77},
        {"tips", 585, 1, [](sProfile& p) { p.mTips = 0x78; }, 0x78},
        {"tutorial step 0", 586, 1, [](sProfile& p) { p.mTutorialShown[0] = 1; }, 1},
        {"tutorial step 48", 634, 1, [](sProfile& p) { p.mTutorialShown[48] = 1; }, 1},
        {"last play level", 636, 4, [](sProfile& p) { p.mLastPlayLevel = 5; }, 5},
        {"last play episode", 640, 4, [](sProfile& p) { p.mLastPlayEpisode = 2; }, 2},
        {"last play stars", 644, 4, [](sProfile& p) { p.mLastPlayStars = 3; }, 3},
        {"saved game", 648, 1, [](sProfile& p) { p.mSavedGame = 1; }, 1},
        {"slide shown 0", 649, 1, [](sProfile& p) { p.mSlideShown[0] = 1; }, 1},
        {"slide shown 3", 652, 1, [](sProfile& p) { p.mSlideShown[3] = 1; }, 1},
    };
    // Every field starts from zero, so each row writes only its own bytes.
    sProfile zero;
    // A default left in one of these would show up as a stray byte in the rows of all other
    // fields.
    zero.mFullScreen = zero.mCustomCursors = zero.mFirstPlay = zero.mTips = 0;
    zero.mMusicVolume = zero.mSoundVolume = 0.0f;
    zero.mRank = 0;
    for (const Field& field : fields) {
        sProfile profile = zero;
        field.set(profile);
        std::array<std::uint8_t, 660> bytes{};
        profile.Serialize(bytes);
        std::uint32_t stored = 0;
        // Puts the value together low byte first, whatever the byte order of the machine. The name
        // "AB" is stored as 41 00 42 00 and gives 0x00420041; 0.25f is stored as 00 00 80 3E and
        // gives 0x3E800000. One-byte fields stop after their only byte.
        for (std::size_t i = 0; i < std::min<std::size_t>(field.size, 4); ++i)
            stored |= static_cast<std::uint32_t>(bytes[field.offset + i]) << (8 * i);
        EXPECT_EQ(stored, field.stored) << field.name;
        // Nothing else is written.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i < field.offset || i >= field.offset + field.size) {
                // ASSERT ends the test at the first stray byte, so a shifted field does not report
                // every byte it moved.
                ASSERT_EQ(bytes[i], 0) << field.name << " wrote byte " << i;
            }
        }
        // Read back, the record is held to the game's ranges (the zero rank becomes 1, say).
        sProfile held = profile;
        // The raw bytes cannot be the expected result, since Parse changes values outside their
        // range: 0x5A in the full screen byte comes back as 1. The copy goes through the same
        // limits and shows what Parse has to give.
        held.HoldToRanges();
        std::array<std::uint8_t, 660> expected{};
        held.Serialize(expected);
        std::array<std::uint8_t, 660> again{};
        sProfile::Parse(bytes).Serialize(again);
        EXPECT_EQ(again, expected) << field.name;
    }
}

// Every counter of a stored record is held to what the game can use: out-of-range values from a
// damaged or edited file once made the map send 2147483647 stars' worth of coins (15.7 GB),
// wrapped money past INT_MAX and showed level "100-100".
TEST(sProfile, StoredCountersAreHeldToTheGamesRanges) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        std::size_t offset;
        std::int32_t stored; // written as 4 bytes, or 1 for the byte fields
        // Widened to 64 bits, so signed, unsigned and byte fields can all be compared with one
        // type of expected value.
        std::function<std::int64_t(const sProfile&)> read;
        std::int64_t expected;
    };
    // Whether a bad value ends at the bottom or the top of the range depends on how the field is
    // read. The episode is signed, so -1 becomes 0. The furthest episode is read as unsigned, so
    // the bits of kMin mean 2147483648 and become 3. Flags turn any nonzero byte into 1.
    const Case cases[] = {
        {"episode", 52, 100, [](const sProfile& p) { return p.mEpisode; }, 3},
        {"episode below", 52, -1, [](const sProfile& p) { return p.mEpisode; }, 0},
        {"level", 56, 100, [](const sProfile& p) { return p.mLevel; }, 9},
        {"furthest episode", 60, kMin, [](const sProfile& p) { return p.mFurthestEpisode; }, 3},
        {"furthest level", 64, 10, [](const sProfile& p) { return p.mFurthestLevel; }, 9},
        {"total score", 68, kMax, [](const sProfile& p) { return p.mTotalScore; }, sProfile::kMaxMoney},
        {"money", 72, kMax, [](const sProfile& p) { return p.mMoney; }, sProfile::kMaxMoney},
        {"negative money", 72, -500, [](const sProfile& p) { return p.mMoney; }, 0},
        {"grade", 332, 0xC8, [](const sProfile& p) { return p.GetLevelGrade(0, 0); }, sProfile::kMaxGrade},
        {"best score", 372, kMin, [](const sProfile& p) { return p.GetBestScore(0, 0); }, 0},
        {"rank", 532, 0, [](const sProfile& p) { return p.mRank; }, 1},
        {"rank above", 532, 99, [](const sProfile& p) { return p.mRank; }, sProfile::kMaxRank},
        {"rank points", 536, kMax, [](const sProfile& p) { return p.mRankPoints; }, sProfile::kMaxRankPoints},
        {"rating", 540, -7, [](const sProfile& p) { return p.mRating; }, 0},
        {"previous rating", 544, 121, [](const sProfile& p) { return p.mPreviousRating; }, sProfile::kMaxRating},
        {"trophy", 548, 0x80, [](const sProfile& p) { return p.HasTrophy(0); }, 1},
        {"counter", 560, kMax, [](const sProfile& p) { return p.mCounters[0]; }, sProfile::kMaxCounter},
        {"counter below", 580, -1, [](const sProfile& p) { return p.mCounters[5]; }, 0},
        {"full screen", 40, 0x5A, [](const sProfile& p) { return p.mFullScreen; }, 1},
        {"tips", 585, 0xFF, [](const sProfile& p) { return p.mTips; }, 1},
        {"tutorial step", 600, 0x33, [](const sProfile& p) { return p.mTutorialShown[14]; }, 1},
        {"last play level", 636, 100, [](const sProfile& p) { return p.mLastPlayLevel; }, 9},
        {"last play episode", 640, -3, [](const sProfile& p) { return p.mLastPlayEpisode; }, 0},
        {"last play stars", 644, kMax, [](const sProfile& p) { return p.mLastPlayStars; }, sProfile::kMaxStars},
        {"saved game", 648, 0x42, [](const sProfile& p) { return p.mSavedGame; }, 1},
        {"slide shown", 650, 0x09, [](const sProfile& p) { return p.mSlideShown[1]; }, 1},
    };
    // The offsets in the table above that are one byte wide. A new row for a byte field needs its
    // offset here too: four bytes written at 585 would also overwrite tutorial steps 0 to 2 at 586
    // to 588.
    const std::set<std::size_t> byteFields{40, 332, 548, 585, 600, 648, 650};
    for (const Case& c : cases) {
        std::array<std::uint8_t, 660> bytes{};
        // Starts from a valid record, so the one value written over it is the only one out of
        // range.
        sProfile::MakeNew(u"Ann", 1, 1).Serialize(bytes);
        RecordWriter writer(bytes);
        if (byteFields.count(c.offset) != 0)
            writer.U8(c.offset, static_cast<std::uint8_t>(c.stored));
        else
            writer.I32(c.offset, c.stored);
        EXPECT_EQ(c.read(sProfile::Parse(bytes)), c.expected) << c.name;
    }
}

// Sums on a record at the top of its range stay there.
TEST(sProfile, MoneyAddsWithinItsRange) {
    EXPECT_EQ(sProfile::AddMoney(sProfile::kMaxMoney, 564), sProfile::kMaxMoney);
    // A cost larger than the money held ends at 0, not at -5.
    EXPECT_EQ(sProfile::AddMoney(5, -10), 0);
    // The amount has to be limited before it is narrowed to 32 bits. Its low 32 bits are all ones,
    // which is -1 as a signed number, and would turn 100 into 99.
    EXPECT_EQ(sProfile::AddMoney(100, std::numeric_limits<std::int64_t>::max() / 2), sProfile::kMaxMoney);
    EXPECT_EQ(sProfile::AddMoney(100, 23), 123);
}

TEST(sProfile, NewProfileDefaults) {
    // The two flags differ, so passing them on in the wrong order would show.
    const sProfile profile = sProfile::MakeNew(u"Ann", 0, 1);
    EXPECT_EQ(profile.Name(), u"Ann");
    EXPECT_EQ(profile.mFullScreen, 0);
    EXPECT_EQ(profile.mCustomCursors, 1);
    EXPECT_EQ(profile.mMusicVolume, 0.5f);
    EXPECT_EQ(profile.mSoundVolume, 0.7f);
    EXPECT_EQ(profile.mRank, 1);
    EXPECT_EQ(profile.mFirstPlay, 1);
    EXPECT_EQ(profile.mTips, 1);
    EXPECT_EQ(profile.mTotalScore, 0);
    // 25 letters are cut to 19, which leaves the last of the 20 stored units for the terminator.
    EXPECT_EQ(sProfile::MakeNew(u"ABCDEFGHIJKLMNOPQRSTUVWXY", 1, 1).Name(), u"ABCDEFGHIJKLMNOPQRS");
}

TEST(sProfile, StoredNamesAndVolumesAreBounded) {
    struct Case {
        float stored;
        float music;
    };
    // NaN compares false with both bounds, so a plain clamp may let it through. It gets the
    // default volume instead, 0.5 for music and 0.7 for sound, while infinity is simply clamped to
    // 1.
    const Case cases[] = {{0.3f, 0.3f},
                          {-1.0f, 0.0f},
                          {7.5f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.5f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        std::array<std::uint8_t, 660> bytes{};
        RecordWriter writer(bytes);
        writer.F32(44, c.stored);
        writer.F32(48, c.stored);
        // A name of 20 units with no terminator.
        for (std::size_t i = 0; i < 40; ++i)
            bytes[i] = i % 2 == 0 ? 'x' : 0;
        const sProfile profile = sProfile::Parse(bytes);
        EXPECT_EQ(profile.mMusicVolume, c.music) << c.stored;
        // Sound is checked for NaN alone, the one case where its result differs from that of
        // music.
        if (std::isnan(c.stored)) {
            EXPECT_EQ(profile.mSoundVolume, 0.7f);
        }
        // All 20 stored units are letters. Parse keeps 19 and ends the name with a zero in unit
        // 19, so reading the name cannot run on into the fields behind it.
        EXPECT_EQ(profile.Name().size(), 19u);
        EXPECT_EQ(profile.mName[19], 0);
    }
}

// Each index used here is just outside its table: upgrades are 4 by 64, grades and scores 4 by 10,
// trophies 12. Setters ignore such an index and getters return 0.
TEST(sProfile, AccessorsOutsideTheirTables) {
    sProfile profile;
    profile.SetUpgradeLevel(4, 0, 1);
    profile.SetUpgradeLevel(0, 64, 1);
    profile.SetLevelGrade(-1, 0, 1);
    profile.SetBestScore(0, 10, 1);
    profile.SetTrophy(12, 1);
    EXPECT_EQ(profile.GetUpgradeLevel(4, 0), 0);
    EXPECT_EQ(profile.GetLevelGrade(0, 10), 0);
    EXPECT_EQ(profile.GetBestScore(4, 0), 0);
    EXPECT_EQ(profile.HasTrophy(12), 0);
    // Comparing whole records finds writes that the getters above would miss. In a table stored
    // row by row, an unchecked (0, 64) would land on entry (1, 0).
    std::array<std::uint8_t, 660> bytes{};
    profile.Serialize(bytes);
    std::array<std::uint8_t, 660> fresh{};
    sProfile().Serialize(fresh);
    EXPECT_EQ(bytes, fresh);
}

// Progress is ordered by episode first and by level only within one episode. So episode 2 level 1
// is ahead of episode 1 level 9, and takes over both numbers.
TEST(sProfile, ReachedLevelNeverMovesBack) {
    struct Case {
        std::int32_t episode, level;
        std::uint32_t furthestEpisode, furthestLevel;
        std::uint32_t wantEpisode, wantLevel;
    };
    const Case cases[] = {
        {0, 3, 0, 5, 0, 5}, // behind in the same episode
        {0, 6, 0, 5, 0, 6}, // ahead in the same episode
        {2, 1, 1, 9, 2, 1}, // a later episode starts its own furthest level
        {1, 9, 2, 0, 2, 0}, // an earlier episode changes nothing
    };
    for (const Case& c : cases) {
        sProfile profile;
        profile.mEpisode = c.episode;
        profile.mLevel = c.level;
        profile.mFurthestEpisode = c.furthestEpisode;
        profile.mFurthestLevel = c.furthestLevel;
        profile.UpdateReachedLevel();
        EXPECT_EQ(profile.mFurthestEpisode, c.wantEpisode);
        EXPECT_EQ(profile.mFurthestLevel, c.wantLevel);
    }
}

// With tips on, a step is done when its flag is set; step 48 is the last of the 49 flags, and 49,
// past the end, counts as not done. With tips off even 49 is done, so the tips setting has to be
// looked at before the range of the step.
TEST(sProfile, TutorialStepsWithTipsOnAndOff) {
    sProfile profile;
    profile.mTutorialShown[48] = 1;
    EXPECT_TRUE(profile.IsTutorialStepDone(48));
    EXPECT_FALSE(profile.IsTutorialStepDone(3));
    EXPECT_FALSE(profile.IsTutorialStepDone(49));
    profile.mTips = 0;
    for (const std::int32_t step : {0, 3, 48, 49})
        EXPECT_TRUE(profile.IsTutorialStepDone(step));
}

// Googletest builds a new fixture object for each test, so no list or file carries over from one
// test to the next.
class ProfileFile : public ::testing::Test {
protected:
    Orvel::Test::TempFolder folder;
    // Built from folder, which must therefore stay declared above it: members are initialised in
    // the order of their declaration.
    std::filesystem::path path = folder.Path() / "profile.dat";
    ProfileList list;

    // Puts raw bytes where the list expects its file, without going through ProfileList, so a test
    // can store what Save would not write. The string is built from a range and keeps zero bytes.
    void WriteFile(const Bytes& bytes) const { folder.Write("profile.dat", std::string(bytes.begin(), bytes.end())); }
    Bytes ReadFile(const std::filesystem::path& file) const {
        const std::string text = Orvel::Test::TempFolder::Read(file);
        return Bytes(text.begin(), text.end());
    }
    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const sProfile& profile : list.Records())
            names.emplace_back(profile.Name());
        return names;
    }
};

TEST_F(ProfileFile, HeaderLayout) {
    // There is no file yet, so nothing loads, but the call still tells the list where Save has to
    // write.
    ASSERT_FALSE(list.Load(path));
    ASSERT_TRUE(list.Create(u"Ann", 1, 1));
    ASSERT_TRUE(list.Create(u"Bob", 1, 1));
    // Create makes the new profile the current one. Going back to Ann shows that the header holds
    // the selected name and not the last one created.
    list.Select(u"Ann");
    ASSERT_TRUE(list.Save());
    const Bytes bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 48u + 2 * 660);
    EXPECT_EQ(U32At(bytes, 0), 2u);
    EXPECT_EQ(NameOf(RecordReader(bytes).Name(4)), u"Ann");
    EXPECT_EQ(U32At(bytes, 44), 660u);
    EXPECT_EQ(NameOf(RecordReader(bytes).Name(48)), u"Ann");
    EXPECT_EQ(NameOf(RecordReader(bytes).Name(48 + 660)), u"Bob");
}

TEST_F(ProfileFile, CreateSelectDeleteSaveAndLoadAgain) {
    ASSERT_FALSE(list.Load(path));
    ASSERT_TRUE(list.Create(u"Ann", 0, 1));
    ASSERT_TRUE(list.Create(u"Bob", 1, 0));
    // Bob was created last and is current, so the money goes to his record.
    list.Current()->mMoney = 99;
    ASSERT_TRUE(list.Create(u"Cid", 1, 1));
    list.Current()->mTotalScore = 4321;
    list.Select(u"Bob");
    ASSERT_TRUE(list.Save());

    ProfileList again;
    ASSERT_TRUE(again.Load(path));
    ASSERT_EQ(again.Records().size(), 3u);
    // Records keep the order in which they were created, so Bob is at index 1 although Cid came
    // after him.
    ASSERT_EQ(again.CurrentIndex(), std::optional<std::size_t>(1));
    EXPECT_EQ(again.Current()->mMoney, 99);
    EXPECT_EQ(again.Records()[2].mTotalScore, 4321);
    EXPECT_EQ(again.Records()[0].mFullScreen, 0);
    // Writing the loaded list again gives the same bytes, so loading lost and changed nothing.
    EXPECT_EQ(again.ToBytes(), ReadFile(path));
}

TEST_F(ProfileFile, NamesAreCutAndCompared) {
    ASSERT_TRUE(list.Create(u"ABCDEFGHIJKLMNOPQRSTUVWXY", 1, 1));
    EXPECT_EQ(list.Current()->Name(), u"ABCDEFGHIJKLMNOPQRS");
    // A 20-unit name with the same first 19 is the same player.
    EXPECT_FALSE(list.Create(u"ABCDEFGHIJKLMNOPQRSZ", 1, 1));
    // Case matters.
    EXPECT_TRUE(list.Create(u"abcdefghijklmnopqrs", 1, 1));
    EXPECT_EQ(list.Records().size(), 2u);
    // Selecting a shorter name after a longer one leaves no trace of the longer one.
    ASSERT_TRUE(list.Create(u"Al", 1, 1));
    list.Select(u"ABCDEFGHIJKLMNOPQRS");
    list.Select(u"Al");
    // All 20 units are compared. A comparison of the text alone would stop at the zero after "Al"
    // and miss old letters behind it.
    PlayerName expected{};
    expected[0] = u'A';
    expected[1] = u'l';
    EXPECT_EQ(list.GetHeader().mCurrentName, expected);
    // Find wants the whole name in the same case: neither "al" nor the beginning "A" finds "Al".
    EXPECT_FALSE(list.Find(u"al"));
    EXPECT_FALSE(list.Find(u"A"));
}

TEST_F(ProfileFile, DeletingMovesTheCurrentProfile) {
    struct Case {
        const char* what;
        std::vector<std::u16string> names;
        std::u16string removed;
        std::optional<std::u16string> current;
    };
    // The last profile created is current before the deletion. Afterwards the profile before the
    // removed one is current, or the new first one if the first was removed. This holds even when
    // the removed profile was not the current one: with C current, removing B selects A. An
    // unknown name leaves the selection as it was.
    const Case cases[] = {
        {"second of three", {u"A", u"B", u"C"}, u"B", u"A"}, {"first of three", {u"A", u"B", u"C"}, u"A", u"B"},
        {"last of three", {u"A", u"B", u"C"}, u"C", u"B"},   {"the only one", {u"A"}, u"A", std::nullopt},
        {"a name not listed", {u"A", u"B"}, u"Z", u"B"},
    };
    for (const Case& c : cases) {
        ProfileList profiles;
        for (const std::u16string& name : c.names)
            ASSERT_TRUE(profiles.Create(name, 1, 1));
        profiles.Delete(c.removed);
        // Must stop the test on a mismatch, as the next lines use the current profile without
        // checking the pointer.
        ASSERT_EQ(profiles.Current() != nullptr, c.current.has_value()) << c.what;
        if (c.current) {
            EXPECT_EQ(profiles.Current()->Name(), *c.current) << c.what;
            EXPECT_EQ(NameOf(profiles.GetHeader().mCurrentName), *c.current) << c.what;
        } else {
            // The whole name is zero again, so a saved empty list names no player.
            EXPECT_EQ(profiles.GetHeader().mCurrentName, PlayerName{}) << c.what;
        }
        EXPECT_EQ(profiles.GetHeader().mCount, profiles.Records().size()) << c.what;
    }
}

// A file shorter or longer than its header announces loads the records it holds of those it
// counts, and is no damage; one that gives no player (and is no emptied list) is.
TEST_F(ProfileFile, StoredFilesThatLoadNothingOrPart) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool loaded;
        std::size_t records;
        std::optional<std::size_t> current;
        bool damaged;
    };
    // Counts two records but ends right behind its header, at 48 bytes.
    Bytes cutAfterHeader = MakeFile(2, u"A", 660, {});
    Bytes shortRecords = MakeFile(3, u"B", 660, {u"A", u"B"});
    Bytes torn = MakeFile(2, u"B", 660, {u"A", u"B"});
    // One byte short of two records: 1367 - 48 = 1319 bytes hold one whole record. B is the
    // current name but is lost with the torn record, so the current index falls back to 0.
    torn.resize(torn.size() - 1);
    Bytes trailing = MakeFile(1, u"A", 660, {u"A"});
    trailing.resize(trailing.size() + 100, 7);
    // The number of records loaded is the smaller of the count and the whole records present: a
    // count of 0xFFFFFFFF with two present gives 2, a count of 1 with two present gives 1. That
    // large count times 660 does not fit in 32 bits. A current name that matches none of the
    // loaded records selects index 0. A count of 0 is an emptied list if the file ends with its
    // header, and damage if a record follows.
    const Case cases[] = {
        {"empty file", {}, false, 0, std::nullopt, false},
        {"shorter than its header", Bytes(47, 1), false, 0, std::nullopt, true},
        {"cut after its header", cutAfterHeader, false, 0, std::nullopt, true},
        {"record size 659", MakeFile(1, u"A", 659, {u"A"}), false, 0, std::nullopt, true},
        {"count 0", MakeFile(0, u"", 660, {}), false, 0, std::nullopt, false},
        {"count 0 before a record", MakeFile(0, u"A", 660, {u"A"}), false, 0, std::nullopt, true},
        {"fewer records than counted", shortRecords, true, 2, 1, false},
        {"last record torn", torn, true, 1, 0, false},
        {"counting every record there could be", MakeFile(0xFFFFFFFFu, u"B", 660, {u"A", u"B"}), true, 2, 1, false},
        {"more records than counted", MakeFile(1, u"A", 660, {u"A", u"B"}), true, 1, 0, false},
        {"bytes after the records", trailing, true, 1, 0, false},
        {"current name matches none", MakeFile(2, u"Zed", 660, {u"A", u"B"}), true, 2, 0, false},
        {"current name matches the second", MakeFile(2, u"B", 660, {u"A", u"B"}), true, 2, 1, false},
    };
    for (const Case& c : cases) {
        ProfileList profiles;
        EXPECT_EQ(profiles.LoadBytes(c.bytes), c.loaded) << c.what;
        EXPECT_EQ(profiles.Records().size(), c.records) << c.what;
        EXPECT_EQ(profiles.CurrentIndex(), c.current) << c.what;
        EXPECT_EQ(profiles.IsFileDamaged(), c.damaged) << c.what;
        // What is written counts exactly the profiles kept.
        EXPECT_EQ(U32At(profiles.ToBytes(), 0), c.records) << c.what;
        if (c.current) {
            EXPECT_EQ(profiles.GetHeader().mCurrentName, profiles.Current()->mName) << c.what;
        }
    }
}

// Files cut short or grown long (a player followed by 2 GB of zeros, sparse) give their players
// with nothing to tell and no copy; the next save writes the list as it is.
TEST_F(ProfileFile, FilesShorterOrLongerThanAnnouncedAreNoDamage) {
    const Bytes two = MakeFile(2, u"Old", 660, {u"Old", u"Two"});
    struct Case {
        const char* what;
        // Called inside the loop and not while the table is built, because the cases all write to
        // the same path.
        std::function<void()> write;
        std::vector<std::u16string> names;
    };
    // The first case leaves 1368 - 300 = 1068 bytes: the header, one whole record and 360 bytes of
    // the second.
    const Case cases[] = {
        {"cut inside the second record", [&] { WriteFile(Bytes(two.begin(), two.end() - 300)); }, {u"Old"}},
        {"three counted, two there",
         [&] {
             WriteFile(MakeFile(3, u"Old", 660, {u"Old", u"Two"}));
         },
         {u"Old", u"Two"}},
        {"2 GB",
         [&] {
             WriteFile(MakeFile(1, u"Old", 660, {u"Old"}));
             // Growing the file fills it with zeros. The header counts one player, so the zeros
             // behind that player are no lost records. The shift is done in uintmax_t because 2 <<
             // 30 does not fit in a 32-bit int.
             std::filesystem::resize_file(path, std::uintmax_t{2} << 30);
         },
         {u"Old"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has saved its own list here.
        std::filesystem::remove(path);
        c.write();
        ProfileList profiles;
        ASSERT_TRUE(profiles.Load(path));
        std::vector<std::u16string> names;
        for (const sProfile& profile : profiles.Records())
            names.emplace_back(profile.Name());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(profiles.Current()->Name(), u"Old");
        EXPECT_FALSE(profiles.IsFileDamaged());
        EXPECT_FALSE(profiles.KeptAs().has_value());
        // The high score table was never loaded and adds nothing to the text, so an empty string
        // speaks for the profiles alone.
        EXPECT_EQ(DamagedPlayerFilesText(profiles, HighScoreTable()), "");
        ASSERT_TRUE(profiles.Create(u"New", 1, 1));
        ASSERT_TRUE(profiles.Save());
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "profile.dat.bak"));
        // The save writes only the header and the records in the list, so the 2 GB file shrinks to
        // 48 + 2 * 660 = 1368 bytes.
        EXPECT_EQ(std::filesystem::file_size(path), 48u + 660 * (c.names.size() + 1));
    }
}

// A file that counts more players than the game reads, and holds them: the players it reads
// load, and the file is kept whole before a save drops the rest.
TEST_F(ProfileFile, PlayersPastWhatIsReadKeepTheFile) {
    WriteFile(MakeFile(0xFFFFFFFFu, u"Old", 660, {u"Old"}));
    // The same kind of zero tail as in the 2 GB case above, but here the header counts it, so the
    // zeros stand for players. Loading stops at the read limit with counted records still unread,
    // and that makes the file damaged.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    ASSERT_TRUE(list.Load(path));
    // As many whole records as fit between the header and the read limit; records of zeros count
    // as players too.
    EXPECT_EQ(list.Records().size(), (ProfileList::kMaxReadBytes - 48) / 660);
    EXPECT_EQ(list.Current()->Name(), u"Old");
    EXPECT_TRUE(list.IsFileDamaged());
    ASSERT_EQ(list.KeptAs(), std::optional(folder.Path() / "profile.dat.bak"));
    // The copy has the full length of the file and not just the part that was read.
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "profile.dat.bak"), std::uintmax_t{1} << 30);
}

TEST_F(ProfileFile, ADamagedFileIsKeptUntilThePlayersChange) {
    // Only the record size in the header is wrong; the record behind it is intact and worth
    // keeping.
    Bytes damaged = MakeFile(1, u"A", 700, {u"A"});
    WriteFile(damaged);
    ASSERT_FALSE(list.Load(path));
    EXPECT_TRUE(list.IsFileDamaged());
    // Its bytes are kept at once, under a second name; the exit save leaves the file alone.
    ASSERT_EQ(list.KeptAs(), std::optional(folder.Path() / "profile.dat.bak"));
    // True although nothing is written: the players have not changed since the load, so there is
    // nothing to save. Writing the empty list here would wipe the file.
    EXPECT_TRUE(list.DestroySaving());
    EXPECT_EQ(ReadFile(path), damaged);
    EXPECT_EQ(ReadFile(folder.Path() / "profile.dat.bak"), damaged);

    // The next start finds the same file already kept.
    ASSERT_FALSE(list.Load(path));
    EXPECT_EQ(list.KeptAs(), std::optional(folder.Path() / "profile.dat.bak"));
    // A copy with the same bytes is used again, so starting the game repeatedly does not pile up
    // copies.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "profile.dat.bak.2"));
    // With a new player there is something to save. This time Save replaces the damaged file, and
    // the copy still has the old bytes.
    ASSERT_TRUE(list.Create(u"New", 1, 1));
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadFile(folder.Path() / "profile.dat.bak"), damaged);
    ProfileList again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.Current()->Name(), u"New");
}

// Every kind of damage keeps the file's bytes before a new player replaces it: a file zeroed
// or cut short before its first record ends, a folder in its place. A second damaged file keeps
// its own copy.
TEST_F(ProfileFile, EveryDamagedFileIsKeptBeforeANewPlayerReplacesIt) {
    const Bytes good = MakeFile(1, u"Old", 660, {u"Old"});
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::uintmax_t keptSize; // 0: a folder
    };
    // The zeroed file has a count of 0 but bytes after its header, so it is no emptied list. The
    // cut one ends 252 bytes into its first record. The last case makes a folder named like the
    // file, with another folder in it to recognise it by.
    const Case cases[] = {
        {"zeroed", [&] { WriteFile(Bytes(good.size(), 0)); }, good.size()},
        {"cut short", [&] { WriteFile(Bytes(good.begin(), good.begin() + 300)); }, 300},
        {"a folder", [&] { std::filesystem::create_directories(path / "inside"); }, 0},
    };
    // Copies from earlier cases stay in the folder, so each new damaged file has to get a name
    // that is not taken. insert() reports false in second if a name comes up twice.
    std::set<std::filesystem::path> keptNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        ProfileList profiles;
        EXPECT_FALSE(profiles.Load(path));
        EXPECT_TRUE(profiles.IsFileDamaged());
        ASSERT_TRUE(profiles.KeptAs().has_value());
        EXPECT_TRUE(keptNames.insert(*profiles.KeptAs()).second) << "a copy of its own";
        ASSERT_TRUE(profiles.Create(u"New", 1, 1));
        // In the folder case the save can only work if the folder has been moved out of the way,
        // since a file cannot take the place of a folder that is not empty.
        ASSERT_TRUE(profiles.Save());
        if (c.keptSize == 0) {
            // The folder was kept with its contents.
            EXPECT_TRUE(std::filesystem::is_directory(*profiles.KeptAs() / "inside"));
        } else {
            EXPECT_EQ(std::filesystem::file_size(*profiles.KeptAs()), c.keptSize);
        }
        ProfileList again;
        ASSERT_TRUE(again.Load(path));
        EXPECT_EQ(again.Current()->Name(), u"New");
        // Clears the saved file for the next case: create_directories fails if a part of its path
        // is an ordinary file.
        std::filesystem::remove(path);
    }
}

TEST_F(ProfileFile, DeletingTheLastProfileIsSaved) {
    ASSERT_FALSE(list.Load(path));
    ASSERT_TRUE(list.Create(u"Only", 1, 1));
    ASSERT_TRUE(list.Save());
    // An empty list must still be written. If Save skipped it, the deleted player would be back at
    // the next start.
    list.Delete(u"Only");
    ASSERT_TRUE(list.Save());
    const Bytes bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(U32At(bytes, 0), 0u);
    EXPECT_EQ(NameOf(RecordReader(bytes).Name(4)), u"");
    ProfileList again;
    // False means only that there is no player to load. The damage flag tells an emptied list
    // apart from a broken file.
    EXPECT_FALSE(again.Load(path));
    EXPECT_FALSE(again.IsFileDamaged());
}

// The new contents go to a temporary file next to the real one, so a write that fails leaves the
// last saved list complete.
TEST_F(ProfileFile, AFailedWriteKeepsTheOldFileAndSaysSo) {
    ASSERT_FALSE(list.Load(path));
    ASSERT_TRUE(list.Create(u"Ann", 1, 1));
    ASSERT_TRUE(list.Save());
    const Bytes before = ReadFile(path);
    // The temporary file's place is taken by a folder: the write cannot start.
    std::filesystem::create_directory(folder.Path() / "profile.dat.tmp");
    ASSERT_TRUE(list.Create(u"Bob", 1, 1));
    EXPECT_FALSE(list.Save());
    EXPECT_EQ(ReadFile(path), before);
}

// The "Saving failed" box says why in the system's words: a full disk (a file size limit here),
// a home folder that cannot hold the game's folder.
TEST_F(ProfileFile, TheSavingFailedMessageGivesTheReason) {
    ASSERT_FALSE(list.Load(path));
    ASSERT_TRUE(list.Create(u"Ann", 1, 1));
    {
        // One player needs 48 + 660 = 708 bytes, so the write runs into the limit of 100. The
        // block keeps the limit object alive for this one save.
        const Orvel::Test::FileSizeLimit limit(100);
        EXPECT_FALSE(list.Save());
    }
    // The text is made after the failed save, from the error that the file object has kept.
    const std::string full = PlayerFileNotSavedText(list.File());
    EXPECT_NE(full.find(std::strerror(EFBIG)), std::string::npos) << full;
    EXPECT_NE(full.find("\"profile.dat\" in " + folder.Path().string()), std::string::npos) << full;

    // An ordinary file takes the place of a parent folder, so the folder "Orvel" cannot be made
    // below it.
    folder.Write("home", "a file where the folder should be");
    ProfileList homeless;
    ASSERT_FALSE(homeless.Load(folder.Path() / "home" / "Orvel" / "profile.dat"));
    ASSERT_TRUE(homeless.Create(u"Ann", 1, 1));
    EXPECT_FALSE(homeless.Save());
    const std::string noHome = PlayerFileNotSavedText(homeless.File());
    // The message has to give the reason itself and not send the player to a log.
    EXPECT_EQ(noHome.find("log"), std::string::npos) << noHome;
    // Needed for the next check to mean anything: searching for an empty string succeeds in any
    // text.
    EXPECT_FALSE(homeless.File().LastError().empty());
    EXPECT_NE(noHome.find(homeless.File().LastError()), std::string::npos) << noHome;
}

// One message names each player file that could not be read and where its bytes are kept.
TEST_F(ProfileFile, OneMessageTellsOfEveryDamagedPlayerFile) {
    HighScoreTable scores;
    ASSERT_FALSE(list.Load(path));
    ASSERT_FALSE(scores.Load(folder.Path() / "highscore.dat"));
    EXPECT_EQ(DamagedPlayerFilesText(list, scores), "") << "nothing to tell of missing files";
    // 1000 zero bytes are a count of 0 with data behind the header, which is damage and not an
    // emptied list.
    WriteFile(Bytes(1000, 0));
    std::filesystem::create_directories(folder.Path() / "highscore.dat" / "inside");
    // The same objects load a second time, and the result follows what is on disk now, not the
    // missing files found before.
    ASSERT_FALSE(list.Load(path));
    ASSERT_FALSE(scores.Load(folder.Path() / "highscore.dat"));
    const std::string text = DamagedPlayerFilesText(list, scores);
    // Players come before high scores, each with two lines. The damaged file is given by its name
    // alone, the copy by its full path so that the player can find it.
    EXPECT_EQ(text,
              "The saved players could not be read: \"profile.dat\" is damaged.\nThe file is kept as " +
                  (folder.Path() / "profile.dat.bak").string() +
                  ".\nThe saved high scores could not be read: \"highscore.dat\" is damaged.\nThe file is kept as " +
                  (folder.Path() / "highscore.dat.bak").string() + ".\n");
}

} // namespace
} // namespace Orvel
