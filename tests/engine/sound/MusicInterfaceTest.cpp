/*
 * Checks the BASS and FMOD forms of the music player by what they put out: pieces are written as
 * WAV files into a temporary folder, loaded under an id, played, and rendered through an offline
 * device. The made pieces mostly hold one constant level, so a single output sample tells which
 * piece sounds and at what volume. Rendering moves playback on and Update moves the fades on, so a
 * test steps the two independently and needs no clock. Tests on real Ogg data skip, wholly or in
 * part, where the bell sound is not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/FModMusicInterface.h"
#include "engine/sound/MusicDecoders.h"
#include "platform/audio/OggStreamDecoder.h"
#include "support/FileSizeLimit.h"
#include "support/FinishesWithin.h"
#include "support/MemoryByteSource.h"
#include "tests/engine/sound/SoundTestFiles.h"

namespace Orvel::Test {
namespace {

// Music files of a constant level, so the output shows the volume applied.
std::vector<std::uint8_t> LevelWav(std::int16_t level, std::uint32_t frames, std::uint32_t rate = 44100) {
    std::vector<std::uint8_t> pcm;
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The cast keeps the bit pattern of a negative level: -10000 becomes 0xD8F0 and is stored
        // as F0 D8.
        PutLittle(pcm, static_cast<std::uint16_t>(level), 2);
    }
    // One channel, so a frame is a single 16-bit sample and `frames` is also the sample count.
    return WavFile(1, rate, 16, pcm);
}

// Base of both players' fixtures, with two pieces of one second each. Their levels differ in size
// and sign, so a sample names its source: 20000 is a alone, -10000 is b alone and 10000 is both
// mixed.
class MusicTest : public SoundFolderFixture {
protected:
    MusicTest() {
        Write("music/a.wav", LevelWav(20000, 44100));
        Write("music/b.wav", LevelWav(-10000, 44100));
    }

    // The left sample of the next output frame.
    std::int16_t Level() {
        // Two samples are one stereo frame, so each call also moves playback on by one frame.
        std::vector<std::int16_t> out(2);
        mDevice->RenderOffline(out);
        return out[0];
    }
};

class BassMusicTest : public MusicTest {
protected:
    // The device is a member of a base fixture, so it outlives the player that renders into it.
    BassMusicInterface mMusic{nullptr, mDevice};
};

TEST_F(BassMusicTest, FadeInReachesTheCapAfterAHundredUpdates) {
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/a.wav"));
    // A piece that was loaded but not played has volume 0, which is where the fade starts.
    EXPECT_EQ(mMusic.Entry(0)->volume, 0.0);
    mMusic.FadeIn(0, -1, 0.01, false);
    EXPECT_TRUE(mMusic.IsPlaying(0));
    // FadeIn starts the piece at once, but the volume stays at 0 until the first Update.
    EXPECT_EQ(Level(), 0);
    for (int update = 1; update <= 100; ++update) {
        mMusic.Update();
        // Fifty steps of 0.01 give about 0.5, so the level is near 10000; the tolerance of 200 is
        // one fade step at this level.
        if (update == 50) {
            EXPECT_NEAR(Level(), 20000 * 0.5, 200);
        }
        // After 99 steps the volume is about 0.99, so the fade must still be running.
        if (update == 99) {
            EXPECT_NE(mMusic.Entry(0)->fadeStep, 0.0);
        }
    }
    // The hundredth step reaches the cap: the volume is held at 1.0 and the step is cleared, which
    // ends the fade.
    EXPECT_DOUBLE_EQ(mMusic.Entry(0)->volume, 1.0);
    EXPECT_EQ(mMusic.Entry(0)->fadeStep, 0.0);
    mMusic.Update();
    EXPECT_DOUBLE_EQ(mMusic.Entry(0)->volume, 1.0);
    EXPECT_NEAR(Level(), 20000, 2);
}

// Zero itself does not end a fade out. With steps of 0.25 the volume goes 0.5, 0.25, 0.0 and the
// piece still plays, silently; the third update would go below zero, so it stops the piece, sets
// the volume to 0 and clears the step. These values are exact in binary, so rounding does not blur
// which update stops it.
TEST_F(BassMusicTest, FadeOutStopsOnceTheVolumeFallsBelowZero) {
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/a.wav"));
    mMusic.PlayMusic(0, -1, false);
    mMusic.SetSongVolume(0, 0.5);
    mMusic.FadeOut(0, true, 0.25);
    mMusic.Update();
    EXPECT_DOUBLE_EQ(mMusic.Entry(0)->volume, 0.25);
    mMusic.Update();
    EXPECT_DOUBLE_EQ(mMusic.Entry(0)->volume, 0.0);
    EXPECT_TRUE(mMusic.IsPlaying(0));
    EXPECT_EQ(Level(), 0);
    mMusic.Update();
    EXPECT_FALSE(mMusic.IsPlaying(0));
    EXPECT_EQ(mMusic.Entry(0)->volume, 0.0);
    EXPECT_EQ(mMusic.Entry(0)->fadeStep, 0.0);
}

// FadeOut looks at the volume before it sets a step, yet it stores the stop flag either way.
// FadeOutAll sets the step even at volume 0 and overwrites the flag.
TEST_F(BassMusicTest, FadeOutOfASilentPieceStartsNoFadeButFadeOutAllDoes) {
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/a.wav"));
    mMusic.FadeOut(0, true, 0.1);
    EXPECT_EQ(mMusic.Entry(0)->fadeStep, 0.0);
    EXPECT_TRUE(mMusic.Entry(0)->stopWhenSilent);
    mMusic.FadeOutAll(false, 0.1);
    EXPECT_DOUBLE_EQ(mMusic.Entry(0)->fadeStep, -0.1);
    EXPECT_FALSE(mMusic.Entry(0)->stopWhenSilent);
}

TEST_F(BassMusicTest, VolumeLimitCapsPlayAndFades) {
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/a.wav"));
    mMusic.SetSongVolumeLimit(0, 0.5);
    mMusic.PlayMusic(0, -1, false);
    EXPECT_DOUBLE_EQ(mMusic.Entry(0)->volume, 0.5);
    EXPECT_NEAR(Level(), 10000, 2);
    // The fade goes on from the current volume: after one step of 0.2 it is held at the limit of
    // 0.5, neither restarted at 0.2 nor raised to 0.7.
    mMusic.FadeIn(0, -1, 0.2, false);
    mMusic.Update();
    EXPECT_DOUBLE_EQ(mMusic.Entry(0)->volume, 0.5);
    mMusic.SetMasterVolume(0.5);
    // The master volume multiplies the piece's own: 20000 * 0.5 * 0.5 = 5000.
    EXPECT_NEAR(Level(), 5000, 2);
    // Stopping silences the piece but leaves a running fade alone.
    mMusic.FadeOut(0, false, 0.1);
    mMusic.StopMusic(0);
    EXPECT_FALSE(mMusic.IsPlaying(0));
    EXPECT_DOUBLE_EQ(mMusic.Entry(0)->fadeStep, -0.1);
}

TEST_F(BassMusicTest, ExtensionsChooseStreamOrModule) {
    Write("music/C.OGG", Read(std::filesystem::path("/usr/share/sounds/freedesktop/stereo/bell.oga")));
    Write("music/wave.xm", LevelWav(1, 10));
    EXPECT_EQ(MusicExtension("data/sound/Music1.OGG"), "ogg");
    // The extension is what follows the last dot of the whole path, so a dot in a folder name
    // counts when the file name has none. Letters come back in lower case.
    EXPECT_EQ(MusicExtension("a.b/c"), "b/c");
    EXPECT_EQ(MusicExtension("none"), "");
    if (std::filesystem::exists("/usr/share/sounds/freedesktop/stereo/bell.oga")) {
        ASSERT_TRUE(mMusic.LoadMusic(1, "music/C.OGG"));
        EXPECT_FALSE(mMusic.Entry(1)->isModule);
    }
    // A WAV file named as a module is handed to the module player, which refuses it.
    EXPECT_FALSE(mMusic.LoadMusic(2, "music/wave.xm"));
    EXPECT_FALSE(mMusic.LoadMusic(3, "music/missing.ogg"));
    EXPECT_EQ(mMusic.Entry(3), nullptr);
}

// The new piece does not take over the playing state of the old one: output is silent until
// PlayMusic is called again for the id.
TEST_F(BassMusicTest, LoadingOverAnIdInUseFreesTheOldPiece) {
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/a.wav"));
    mMusic.PlayMusic(0, -1, false);
    EXPECT_NEAR(Level(), 20000, 2);
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/b.wav"));
    EXPECT_EQ(Level(), 0);
    EXPECT_FALSE(mMusic.IsPlaying(0));
    mMusic.PlayMusic(0, -1, false);
    EXPECT_NEAR(Level(), -10000, 2);
}

TEST_F(BassMusicTest, PauseResumeAndTheAllForms) {
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/a.wav"));
    ASSERT_TRUE(mMusic.LoadMusic(1, "music/b.wav"));
    mMusic.PlayMusic(0, -1, false);
    mMusic.PlayMusic(1, -1, false);
    // Both pieces are mixed by addition: 20000 - 10000 = 10000.
    EXPECT_NEAR(Level(), 10000, 2);
    mMusic.PauseMusic(1);
    EXPECT_FALSE(mMusic.IsPlaying(1));
    EXPECT_NEAR(Level(), 20000, 2);
    mMusic.PauseAllMusic();
    EXPECT_EQ(Level(), 0);
    // Resuming all also restarts piece 1, which had been paused singly before PauseAllMusic.
    mMusic.ResumeAllMusic();
    EXPECT_TRUE(mMusic.IsPlaying(0));
    EXPECT_TRUE(mMusic.IsPlaying(1));
    mMusic.StopAllMusic();
    EXPECT_EQ(Level(), 0);
    mMusic.UnloadMusic(0);
    EXPECT_EQ(mMusic.Entry(0), nullptr);
    mMusic.UnloadAllMusic();
    EXPECT_EQ(mMusic.Entry(1), nullptr);
    // Ids without a piece do nothing.
    mMusic.PlayMusic(9, 0, false);
    mMusic.FadeIn(9, 0, 0.1, false);
    mMusic.SetSongVolume(9, 1.0);
    EXPECT_FALSE(mMusic.IsPlaying(9));
}

// Loading in two halves: OpenMusic does the file work and enters nothing under an id, so it may
// run beside Update and rendering. AdoptMusic then puts the result under an id on the thread that
// owns the player.
TEST_F(BassMusicTest, APieceOpenedOnAnotherThreadPlaysOnlyOnceAdoptedHere) {
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/a.wav"));
    mMusic.FadeIn(0, -1, 0.01, false);
    // A loading thread opens while this thread updates the fades and the mixer renders.
    MusicInterface::OpenedMusic opened;
    std::thread loader([&] { opened = mMusic.OpenMusic("music/b.wav"); });
    for (int update = 0; update < 50; ++update) {
        mMusic.Update();
        (void)Level();
    }
    // The join must come before `opened` is read, since the loader writes it without a lock.
    loader.join();
    ASSERT_NE(opened.decoder, nullptr);
    EXPECT_EQ(mMusic.Entry(1), nullptr);
    ASSERT_TRUE(mMusic.AdoptMusic(1, std::move(opened)));
    ASSERT_NE(mMusic.Entry(1), nullptr);
    // Piece 0 is stopped first, or its level would be mixed into the sample checked below.
    mMusic.StopMusic(0);
    mMusic.PlayMusic(1, -1, false);
    EXPECT_EQ(Level(), -10000);
}

TEST_F(BassMusicTest, AFileThatDoesNotOpenIsNotAdopted) {
    MusicInterface::OpenedMusic opened = mMusic.OpenMusic("music/missing.ogg");
    EXPECT_EQ(opened.decoder, nullptr);
    // A null decoder marks the failed open; adopting it returns false and leaves the id without an
    // entry.
    EXPECT_FALSE(mMusic.AdoptMusic(0, std::move(opened)));
    EXPECT_EQ(mMusic.Entry(0), nullptr);
}

// Only a form that plays can blame a piece it does not take on the piece's file.
TEST_F(MusicTest, OnlyAFormWithADeviceHasOutput) {
    EXPECT_FALSE(MusicInterface().HasOutput());
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_FALSE((BassMusicInterface{nullptr, nullptr}.HasOutput()));
    EXPECT_TRUE((BassMusicInterface{nullptr, mDevice}.HasOutput()));
    EXPECT_FALSE(FModMusicInterface{nullptr}.HasOutput());
    EXPECT_TRUE(FModMusicInterface{mDevice}.HasOutput());
}

// Each sample of the ramp equals its frame number, so the output shows the position. Offsets count
// 4 bytes a frame, as for 16-bit stereo, although this mono file stores 2: offset 400 is frame
// 100.
TEST_F(BassMusicTest, StartOffsetIsABytePositionAndNoLoopEnds) {
    std::vector<std::uint8_t> pcm;
    for (int i = 0; i < 1000; ++i) {
        PutLittle(pcm, static_cast<std::uint32_t>(i), 2);
    }
    Write("music/ramp.wav", WavFile(1, 44100, 16, pcm));
    ASSERT_TRUE(mMusic.LoadMusic(0, "music/ramp.wav"));
    mMusic.PlayMusic(0, 400, true);
    EXPECT_EQ(Level(), 100);
    std::vector<std::int16_t> rest(2000);
    // This renders 1000 frames, more than the 899 left after the first one, so the piece runs out
    // and stops.
    mDevice->RenderOffline(rest);
    EXPECT_FALSE(mMusic.IsPlaying(0));
    mMusic.PlayMusic(0, 0, false);
    // The same length covers the whole piece from its start, and with looping on it still counts
    // as playing.
    mDevice->RenderOffline(rest);
    EXPECT_TRUE(mMusic.IsPlaying(0));
}

const char* const kBell = "/usr/share/sounds/freedesktop/stereo/bell.oga";

// The opener looks for the last page backwards from the end, each step reading on to the end
// again: behind a tail without pages it read the square of the tail (a 2 GiB tail took over a
// quarter of an hour). Within its budget a stream opens; a tail beyond it is refused.
TEST(OggOpenBudget, ATailWithoutPagesIsRefusedWithinTheBudget) {
    if (!std::filesystem::exists(kBell)) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    std::ifstream in(kBell, std::ios::binary);
    const std::vector<std::uint8_t> bell{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::int64_t read = 0;
    EXPECT_NE(Platform::OggStreamDecoder::Open(std::make_unique<MemoryByteSource>(bell, &read)), nullptr);
    // An eighth of the budget leaves room for longer streams than this short one.
    EXPECT_LT(read, Platform::OggStreamDecoder::kMaxOpenReadBytes / 8) << "a whole stream opens well within it";
    std::vector<std::uint8_t> tailed = bell;
    // Growing the vector appends 4 MiB of zero bytes, which hold no Ogg page.
    tailed.resize(tailed.size() + (4u << 20));
    // Cleared so that the count covers the second open alone.
    read = 0;
    EXPECT_EQ(Platform::OggStreamDecoder::Open(std::make_unique<MemoryByteSource>(tailed, &read)), nullptr);
    EXPECT_LE(read, Platform::OggStreamDecoder::kMaxOpenReadBytes);
}

// A music file as large as no piece of music is (a stream with a 2 GiB tail, sparse) is
// refused before the opener reads it; the start of the game once waited for it.
TEST_F(BassMusicTest, AMusicFileBeyondTheSoundLimitIsRefusedAtOnce) {
    if (!std::filesystem::exists(kBell)) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    const std::filesystem::path path = Write("music/menu.ogg", Read(kBell));
    // The wide type matters: 2 << 30 does not fit a 32-bit int.
    std::filesystem::resize_file(path, (std::uintmax_t{2} << 30) + 4096);
    // Starts as true, so only a load that ran and was refused can make it false.
    bool loaded = true;
    ASSERT_TRUE(FinishesWithin(std::chrono::seconds(60), [&] { loaded = mMusic.LoadMusic(0, "music/menu.ogg"); }));
    EXPECT_FALSE(loaded);
    // One byte over the limit is enough for a refusal.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(DSoundManager::kMaxSoundFileBytes) + 1);
    EXPECT_FALSE(mMusic.LoadMusic(0, "music/menu.ogg"));
}

class FModMusicTest : public MusicTest {
protected:
    FModMusicInterface mMusic{mDevice};
};

TEST_F(FModMusicTest, SamplesPlayOnTheirOwnChannels) {
    const std::string bell = "/usr/share/sounds/freedesktop/stereo/bell.oga";
    if (!std::filesystem::exists(bell)) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    Write("music/one.ogg", Read(bell));
    Write("music/two.ogg", Read(bell));
    // Sample pieces are named without an extension; the loader finds the .ogg file itself.
    ASSERT_TRUE(mMusic.LoadSampleMusic(0, "music/one", true));
    ASSERT_TRUE(mMusic.LoadSampleMusic(1, "music/two", true));
    mMusic.PlayMusic(0, -1, false);
    mMusic.PlayMusic(1, -1, false);
    mMusic.PauseMusic(0);
    EXPECT_FALSE(mMusic.IsPlaying(0));
    EXPECT_TRUE(mMusic.IsPlaying(1));
    mMusic.ResumeMusic(0);
    EXPECT_TRUE(mMusic.IsPlaying(0));

    // The decoded piece was cached as a plain WAV: a second load needs no Ogg file.
    EXPECT_TRUE(std::filesystem::exists(mFolder.Path() / "appdata/cached/one.wav"));
    std::filesystem::remove(mFolder.Path() / "music/one.ogg");
    mResolver.Invalidate();
    // A new player holds no pieces, so this load can succeed only through the cached file.
    FModMusicInterface again(mDevice);
    EXPECT_TRUE(again.LoadSampleMusic(0, "music/one", false));
    EXPECT_FALSE(again.LoadSampleMusic(1, "music/none", false));
}

// The plain copy of a decoded piece is written whole or not at all.
TEST_F(FModMusicTest, ACacheWriteCutShortLeavesNoFile) {
    if (!std::filesystem::exists(kBell)) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    Write("music/one.ogg", Read(kBell));
    {
        // The limit lasts for this block only. The load must still succeed, since failing to write
        // the cache does not lose the decoded piece.
        const FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(mMusic.LoadSampleMusic(0, "music/one", true));
    }
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "appdata/cached/one.wav"));
    // An empty folder also rules out a leftover partial file under another name.
    EXPECT_TRUE(std::filesystem::is_empty(mFolder.Path() / "appdata/cached"));
}

TEST_F(FModMusicTest, IntroAndLoopJoinOnlyAtOneRate) {
    Write("m/intro.wav", LevelWav(1000, 100, 22050));
    Write("m/loop.wav", LevelWav(2000, 100, 44100));
    // The cache folder holds plain WAV files under the base name; put the parts there.
    Write("appdata/cached/intro.wav", LevelWav(1000, 100, 22050));
    Write("appdata/cached/loop.wav", LevelWav(2000, 100, 44100));
    Write("appdata/cached/intro44.wav", LevelWav(1000, 100, 44100));
    // The intro is at 22050 and the loop at 44100, so the two cannot be joined into one sample.
    EXPECT_FALSE(mMusic.LoadIntroLoopMusic(0, "m/intro", "m/loop", true));
    ASSERT_TRUE(mMusic.LoadIntroLoopMusic(0, "m/intro44", "m/loop", true));
    mMusic.PlayMusic(0, -1, false);
    std::vector<std::int16_t> out(2 * 400);
    mDevice->RenderOffline(out);
    // Full volume of an FMOD sample channel is 100 of 255.
    const double gain = 100.0 / 255.0;
    // Index 2 * n is the left sample of frame n. Frames 0 to 99 are the intro, near 392 after the
    // gain; from frame 100 on the loop part repeats, near 784.
    EXPECT_NEAR(out[2 * 50], 1000 * gain, 2);
    EXPECT_NEAR(out[2 * 150], 2000 * gain, 2);
    EXPECT_NEAR(out[2 * 250], 2000 * gain, 2); // looping over the second part only
    EXPECT_NEAR(out[2 * 350], 2000 * gain, 2);
}

TEST_F(FModMusicTest, FadesRunPerUpdate) {
    Write("appdata/cached/tone.wav", LevelWav(10000, 44100));
    // Only the base name picks the cached file: there is no folder x.
    ASSERT_TRUE(mMusic.LoadSampleMusic(3, "x/tone", true));
    mMusic.FadeIn(3, -1, 0.25, false);
    EXPECT_TRUE(mMusic.IsPlaying(3));
    // Four steps of 0.25 reach 1.0; the fifth shows that the volume stays there.
    for (int i = 0; i < 5; ++i) {
        mMusic.Update();
    }
    EXPECT_DOUBLE_EQ(mMusic.Entry(3)->volume, 1.0);
    mMusic.FadeOut(3, true, 0.5);
    mMusic.Update();
    mMusic.Update();
    EXPECT_TRUE(mMusic.IsPlaying(3));
    // Two steps of 0.5 brought the volume to exactly 0 with the piece still playing; this third
    // one goes below and stops it.
    mMusic.Update();
    EXPECT_FALSE(mMusic.IsPlaying(3));
}

} // namespace
} // namespace Orvel::Test
