/*
 * Checks that a save survives its process being killed part-way. Two versions of a profile list
 * and a score table are prepared in memory and their bytes noted; then, 50 times, a forked child
 * saves the versions in turn over the same two files until the parent kills it after a random
 * delay. The parent then compares what the files hold with the noted bytes and checks that both
 * still load.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "game/services/HighScoreTable.h"
#include "game/services/ProfileList.h"
#include "support/TempFolder.h"

namespace Orvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A process saving two versions of the profiles and the high scores in turn, killed at a
// moment chosen by the test's own generator: whatever the moment, each file is one whole
// version, and the next start loads it.
TEST(PlayerFileKill, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    Orvel::Test::TempFolder folder;
    const std::filesystem::path profilePath = folder.Path() / "profile.dat";
    const std::filesystem::path scorePath = folder.Path() / "highscore.dat";

    ProfileList versions[2];
    HighScoreTable tables[2];
    for (int v = 0; v < 2; ++v) {
        (void)versions[v].Load(profilePath);
        // The bound 4 * v gives version 0 one profile and version 1 five, so their bytes differ
        // and a mix of both would match neither.
        for (int i = 0; i <= 4 * v; ++i)
            ASSERT_TRUE(versions[v].Create(u"Player" + std::u16string(1, static_cast<char16_t>(u'A' + i)), 1, 1));
        (void)tables[v].Load(scorePath);
    }
    const Bytes profileBytes[2] = {versions[0].ToBytes(), versions[1].ToBytes()};
    ASSERT_TRUE(versions[0].Save());
    (void)tables[0].Add(u"First", 100);
    (void)tables[1].Add(u"Second", 200);
    (void)tables[1].Add(u"Third", 300);
    const Bytes scoreBytes[2] = {tables[0].ToBytes(), tables[1].ToBytes()};

    std::mt19937 generator(20261214);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    for (int run = 0; run < 50; ++run) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const char byte = 1;
            (void)!write(ready[1], &byte, 1);
            // The loop has no exit: the child stays here until it is killed and never runs the
            // checks below.
            for (int turn = 0;; turn ^= 1) {
                (void)versions[turn].Save();
                (void)tables[turn].Save();
            }
        }
        // The parent drops its copy of the write end: should the child die before sending its
        // byte, the read below returns 0 and fails the test instead of waiting forever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayMicroseconds(generator)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that ended by itself would not have been interrupted while saving, so the run
        // would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string profile = Orvel::Test::TempFolder::Read(profilePath);
        const Bytes profileNow(profile.begin(), profile.end());
        EXPECT_TRUE(profileNow == profileBytes[0] || profileNow == profileBytes[1]) << "run " << run;
        ProfileList loaded;
        EXPECT_TRUE(loaded.Load(profilePath)) << "run " << run;
        EXPECT_FALSE(loaded.IsFileDamaged()) << "run " << run;

        HighScoreTable scores;
        EXPECT_TRUE(scores.Load(scorePath)) << "run " << run;
        const Bytes scoresNow = scores.ToBytes();
        EXPECT_TRUE(scoresNow == scoreBytes[0] || scoresNow == scoreBytes[1]) << "run " << run;
        EXPECT_EQ(std::filesystem::file_size(scorePath), 440u) << "run " << run;
    }
}

} // namespace
} // namespace Orvel
