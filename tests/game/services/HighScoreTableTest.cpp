/*
 * Checks the high score table together with its file, and the splitting of a data file into
 * fixed-size records. The fixture writes a table file of ten entries into a temporary folder and
 * loads it. The tests then add scores or clear the table and look at the file again, often through
 * a second table. None of them asks for a save, because a ranked score and a clear each write the
 * file themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/services/DataRecords.h"
#include "game/services/HighScoreTable.h"
#include "game/services/RecordWriter.h"
#include "support/TempFolder.h"

namespace Orvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The path is built from the folder, so the folder has to be declared first. The table stays
// unloaded until Fill or the test itself loads it.
class HighScoreFile : public ::testing::Test {
protected:
    Orvel::Test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "highscore.dat";
    HighScoreTable table;

    // A table of entries named "P<score>" with the given scores, best first.
    void Fill(const std::vector<std::uint32_t>& scores) {
        // Ten entries of 44 bytes. Those without a score stay zero, which is an empty place. At
        // most ten scores fit, and they must come in descending order, since nothing here sorts
        // them.
        Bytes bytes(440, 0);
        for (std::size_t i = 0; i < scores.size(); ++i) {
            // Entry i starts at byte 44 * i, so entry 2 covers bytes 88 to 131. The name takes its
            // first 40 bytes and the score the last 4.
            RecordWriter entry(std::span<std::uint8_t>(bytes).subspan(44 * i, 44));
            const std::string name = "P" + std::to_string(scores[i]);
            entry.Name(0, MakePlayerName(std::u16string(name.begin(), name.end())));
            entry.U32(40, scores[i]);
        }
        folder.Write("highscore.dat", std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(table.Load(path));
    }
    std::vector<std::uint32_t> Scores() const {
        std::vector<std::uint32_t> scores;
        for (const sHighScore& entry : table.Entries())
            scores.push_back(entry.mScore);
        return scores;
    }
    std::string FileBytes() const { return Orvel::Test::TempFolder::Read(path); }
};

TEST_F(HighScoreFile, InsertOrder) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> before;
        std::uint32_t score;
        std::int32_t rank;
        std::vector<std::uint32_t> after;
    };
    // A rank counts from 1, and 0 means no place. A tie goes below the earlier score, so 800
    // becomes rank 3 under 900 and 800, but in a full table a 10 equal to the lowest falls off the
    // end and gets 0. Read as signed, 0x80000000 would be negative and would wrongly rank below 5.
    const Case cases[] = {
        {"empty table", {}, 500, 1, {500, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"rank 3 of five", {900, 800, 700, 600, 500}, 750, 3, {900, 800, 750, 700, 600, 500, 0, 0, 0, 0}},
        {"a tie goes after", {900, 800, 700}, 800, 3, {900, 800, 800, 700, 0, 0, 0, 0, 0, 0}},
        {"full: the last is pushed out",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         55,
         6,
         {100, 90, 80, 70, 60, 55, 50, 40, 30, 20}},
        {"full: the best place",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         101,
         1,
         {101, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
        {"full: equal to the lowest",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         10,
         0,
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {"score 0", {}, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"compared unsigned", {0x80000000u}, 5, 2, {0x80000000u, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Fill(c.before);
        // Kept to show that a score without a place leaves the file untouched.
        const std::string fileBefore = FileBytes();
        EXPECT_EQ(table.Add(u"New", c.score), c.rank) << c.what;
        EXPECT_EQ(Scores(), c.after) << c.what;
        if (c.rank > 0) {
            EXPECT_EQ(NameOf(table.Entries()[c.rank - 1].mName), u"New") << c.what;
            // The file holds the table as it is now.
            HighScoreTable again;
            ASSERT_TRUE(again.Load(path));
            EXPECT_EQ(again.ToBytes(), table.ToBytes()) << c.what;
        } else {
            EXPECT_EQ(FileBytes(), fileBefore) << c.what;
        }
    }
}

// Of a file of any length the table is its first 440 bytes, a shorter one leaves the rest
// empty: no damage, nothing kept aside, and the next score saves the table whole.
TEST_F(HighScoreFile, FileSizes) {
    struct Case {
        const char* what;
        std::uintmax_t size;
        bool loaded;
        std::uint32_t lastScore;
        std::uint32_t firstScore;
    };
    // Every byte written is 1, so a score that was read is 0x01010101. The last entry starts at
    // byte 396 and its score at 436, so a file of 400 bytes leaves that score 0. Seven bytes do
    // not even reach the first score at 40.
    const Case cases[] = {
        {"missing", 0, false, 0, 0},
        {"exactly the table", 440, true, 0x01010101, 0x01010101},
        {"longer: the first 440 bytes", 500, true, 0x01010101, 0x01010101},
        {"2 GB: the first 440 bytes", std::uintmax_t{2} << 30, true, 0x01010101, 0x01010101},
        {"shorter: the rest empty", 400, true, 0, 0x01010101},
        {"a few bytes", 7, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.size > 0) {
            // At most 500 bytes are really written, and resize_file extends the file with zeros,
            // so the 2 GB case needs no 2 GB of data and still begins with 440 ones.
            folder.Write("highscore.dat", std::string(std::min<std::uintmax_t>(c.size, 500), '\x01'));
            std::filesystem::resize_file(path, c.size);
        }
        HighScoreTable loaded;
        EXPECT_EQ(loaded.Load(path), c.loaded);
        EXPECT_EQ(loaded.Entries()[9].mScore, c.lastScore);
        EXPECT_EQ(loaded.Entries()[0].mScore, c.firstScore);
        // Names without a terminator stop at 19 units.
        if (c.size >= 40) {
            EXPECT_EQ(NameOf(loaded.Entries()[0].mName).size(), 19u);
        }
        EXPECT_FALSE(loaded.IsFileDamaged());
        EXPECT_FALSE(loaded.KeptAs().has_value());
        // Higher than 0x01010101, so it takes first place whatever was loaded, and saving brings
        // the file to exactly 440 bytes.
        EXPECT_EQ(loaded.Add(u"New", 0x7FFFFFFF), 1);
        EXPECT_FALSE(loaded.SaveFailed());
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "highscore.dat.bak"));
        EXPECT_EQ(FileBytes().size(), 440u);
    }
}

TEST_F(HighScoreFile, ClearingIsSaved) {
    Fill({300, 200, 100});
    table.Clear();
    EXPECT_FALSE(table.SaveFailed());
    HighScoreTable again;
    ASSERT_TRUE(again.Load(path));
    // A cleared table is saved as a full file of zero bytes, not as a missing or shorter one.
    EXPECT_EQ(again.ToBytes(), Bytes(440, 0));
}

// A folder in the table's place cannot be read: it is damaged, kept aside as found, and a new
// score still saves.
TEST_F(HighScoreFile, AFolderIsKeptAsideAndTheTableStillSaves) {
    // Creating a folder inside makes the path itself a folder with contents, so the test can see
    // that it is moved aside whole.
    std::filesystem::create_directories(path / "inside");
    EXPECT_FALSE(table.Load(path));
    EXPECT_TRUE(table.IsFileDamaged());
    ASSERT_EQ(table.KeptAs(), std::optional(folder.Path() / "highscore.dat.bak"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "highscore.dat.bak" / "inside"));
    // Nothing was loaded, so even a score of 5 is the best, and moving the folder away has freed
    // the path for the file.
    EXPECT_EQ(table.Add(u"New", 5), 1);
    EXPECT_FALSE(table.SaveFailed());
    EXPECT_EQ(FileBytes().size(), 440u);
}

// A record is 28 bytes and a partial one at the end is dropped: 27 bytes give none, and 61 give
// two with 5 left over. Each byte holds its own index, so the second record must begin with 28.
TEST(DataRecords, WholeRecordsOnly) {
    struct Case {
        std::size_t size;
        std::size_t records;
    };
    for (const Case c : {Case{0, 0}, Case{27, 0}, Case{28, 1}, Case{61, 2}}) {
        Bytes bytes(c.size);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        const std::vector<DataDatRecord> records = ParseDataRecords(bytes);
        ASSERT_EQ(records.size(), c.records) << c.size;
        if (c.records > 1) {
            EXPECT_EQ(records[1].mBytes[0], 28);
        }
    }
    Orvel::Test::TempFolder folder;
    EXPECT_FALSE(LoadDataDat(folder.Path() / "data.dat"));
    EXPECT_TRUE(LoadDataDat(folder.Write("data.dat", std::string(30, 'a'))));
    EXPECT_EQ(gDataRecords.size(), 1u);
    // The parsed records are kept in a global list, so they are cleared to leave nothing for later
    // tests.
    ClearDataRecords();
    EXPECT_TRUE(gDataRecords.empty());
}

} // namespace
} // namespace Orvel
