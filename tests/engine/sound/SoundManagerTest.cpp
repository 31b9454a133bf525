/*
 * Checks DSoundManager's slots and the playing instances made from them. A sound is loaded into
 * one of 256 slots, CreateInstance takes one of 32 places for it, and the place comes back through
 * Release, StopAllInstances or the end of a one-shot. The device is offline, so playback moves on
 * only when a test calls Render, and the manual clock only when it is advanced. That makes
 * positions and endings exact, except in the threaded test, where a separate thread keeps
 * rendering.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/sound/DSoundInstance.h"
#include "engine/sound/DSoundManager.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/ManualClock.h"
#include "tests/engine/sound/SoundTestFiles.h"

namespace Orvel::Test {
namespace {

// The steep step lies between 0.044, still -1994, and 0.043, already -10000. Negative volumes and
// NaN must also end in silence; NaN needs its own case because every ordered comparison with it is
// false.
TEST(SoundVolumeToAttenuationTest, FollowsTheCurveAndCutsToSilence) {
    struct Case {
        double volume;
        std::int32_t attenuation;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{1.0, 0}, Case{0.85, -146}, Case{0.5, -605}, Case{0.1, -1682}, Case{0.044, -1994},
                         Case{0.043, -10000}, Case{0.0, -10000}, Case{-1.0, -10000}, Case{nan, -10000}}) {
        EXPECT_EQ(SoundVolumeToAttenuation(c.volume), c.attenuation) << c.volume;
    }
}

// Sound ids are 16-bit mono WAV files of 100 frames at 44.1 kHz written into the data folder.
class SoundManagerTest : public SoundFolderFixture {
protected:
    // The tone's 200 bytes are 100 frames of 2 bytes each, so rendering more than 100 frames plays
    // a one-shot to its end.
    SoundManagerTest() {
        mManager.SetClock(mClock);
        Write("sound/tone.wav", WavFile(1, 44100, 16, std::vector<std::uint8_t>(200, 0x20)));
    }

    // Returns interleaved stereo: the left sample of frame f is at 2 * f and the right one follows
    // it.
    std::vector<std::int16_t> Render(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        mDevice->RenderOffline(out);
        return out;
    }

    // The window and clock are declared before the manager that uses them, so they outlive it.
    Platform::HeadlessWindow mWindow;
    Platform::ManualClock mClock;
    DSoundManager mManager{&mWindow, false, mDevice};
};

TEST_F(SoundManagerTest, IdsOutsideTheSlotsDoNothing) {
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, "sound/tone"));
    // -1 and 256 are the nearest ids outside the valid range 0 to 255. ReleaseSound returns
    // nothing, so the count at the end shows that the loaded sound survived.
    for (const std::int32_t id : {-1, 256, 1000, INT_MIN}) {
        EXPECT_FALSE(mManager.LoadSoundIntoSlot(id, "sound/tone")) << id;
        EXPECT_FALSE(mManager.SetSoundVolume(id, 0.5)) << id;
        EXPECT_FALSE(mManager.SetSoundPan(id, 100)) << id;
        EXPECT_EQ(mManager.CreateInstance(id), nullptr) << id;
        mManager.ReleaseSound(id);
    }
    EXPECT_EQ(mManager.CountLoadedSounds(), 1);
}

TEST_F(SoundManagerTest, LoadSoundFileReusesFilledSlotsAndRetriesFailedNames) {
    const std::int32_t id = mManager.LoadSoundFile("sound/tone");
    // LoadSoundFile fills slots from the top down, while FindFreeSoundId looks from the bottom up,
    // which is why 255 is taken and 0 is still free.
    EXPECT_EQ(id, 255);
    EXPECT_EQ(mManager.LoadSoundFile("sound/tone"), id);
    EXPECT_EQ(mManager.CountLoadedSounds(), 1);
    EXPECT_EQ(mManager.FindFreeSoundId(), 0);

    EXPECT_EQ(mManager.LoadSoundFile("sound/late"), -1);
    // The failed load leaves no name in the slot. If it did, the next call could take the name for
    // a loaded sound and never try the file again.
    EXPECT_EQ(mManager.SlotFileName(254), "");
    Write("sound/late.wav", WavFile(1, 22050, 8, std::vector<std::uint8_t>(50, 0x90)));
    EXPECT_EQ(mManager.LoadSoundFile("sound/late"), 254);

    // Fills 0 to 253; with 254 and 255 from above, all 256 slots are taken.
    for (std::int32_t slot = 0; slot < 254; ++slot) {
        ASSERT_TRUE(mManager.LoadSoundIntoSlot(slot, "sound/tone"));
    }
    EXPECT_EQ(mManager.FindFreeSoundId(), -1);
    EXPECT_EQ(mManager.LoadSoundFile("sound/other"), -1);
    mManager.ReleaseSound(7);
    EXPECT_EQ(mManager.FindFreeSoundId(), 7);
    EXPECT_EQ(mManager.CountLoadedSounds(), 255);
}

TEST_F(SoundManagerTest, ThirtyTwoInstancesAtMostAndNoneOfAnEmptySlot) {
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(3, "sound/tone"));
    // Places are free here, so the null result comes from the empty slot.
    EXPECT_EQ(mManager.CreateInstance(4), nullptr);
    std::vector<SoundInstance*> playing;
    for (int i = 0; i < 32; ++i) {
        SoundInstance* instance = mManager.CreateInstance(3);
        ASSERT_NE(instance, nullptr) << i;
        ASSERT_TRUE(instance->Play(true, false));
        playing.push_back(instance);
    }
    EXPECT_EQ(mManager.CreateInstance(3), nullptr);
    // A looping instance is never released by itself.
    Render(1000);
    // Neither rendering far past the 100 frames nor the passing of time may free a looping
    // instance; only the explicit release below does.
    mClock.Advance(5000);
    EXPECT_EQ(mManager.CreateInstance(3), nullptr);
    playing[5]->Release();
    EXPECT_NE(mManager.CreateInstance(3), nullptr);
}

TEST_F(SoundManagerTest, FinishedOneShotsAreReclaimedAlsoAfterStopAll) {
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(3, "sound/tone"));
    std::vector<SoundInstance*> shots;
    for (int i = 0; i < 32; ++i) {
        shots.push_back(mManager.CreateInstance(3));
        ASSERT_TRUE(shots.back()->Play(false, true));
    }
    EXPECT_TRUE(shots[0]->IsPlaying());
    EXPECT_FALSE(shots[0]->IsReleased());
    // 150 frames run past the end of the 100-frame tone, so all 32 one-shots finish.
    Render(150);
    EXPECT_FALSE(shots[0]->IsPlaying());
    EXPECT_TRUE(shots[0]->IsReleased());
    // Getting 32 new instances works only if every finished place is taken back. The old pointers
    // are overwritten, since their places now belong to other instances.
    for (int i = 0; i < 32; ++i) {
        shots[static_cast<std::size_t>(i)] = mManager.CreateInstance(3);
        ASSERT_NE(shots[static_cast<std::size_t>(i)], nullptr) << i;
        ASSERT_TRUE(shots[static_cast<std::size_t>(i)]->Play(false, true));
    }
    // Nothing is rendered after the second round starts, so the free place can only come from the
    // stop.
    mManager.StopAllInstances();
    EXPECT_NE(mManager.CreateInstance(3), nullptr);
}

// The game's main and loading threads both play sounds while the mixer runs: one-shots that
// free themselves, and instances stopped and released by hand. Afterwards every place is
// free again (the thread sanitizer build checks the pool for races).
TEST_F(SoundManagerTest, TwoThreadsPlayAndStopInstancesWhileTheMixerRuns) {
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(3, "sound/tone"));
    std::atomic<bool> stop = false;
    // Small blocks make a 100-frame tone last seven renders, so creating and stopping overlaps
    // with mixing often.
    std::thread mixer([&] {
        while (!stop)
            Render(16);
    });
    auto player = [&](int turns) {
        for (int i = 0; i < turns; ++i) {
            SoundInstance* instance = mManager.CreateInstance(3);
            // Null is normal here: all places are busy for the moment, and the turn is skipped.
            if (instance == nullptr)
                continue;
            if (i % 3 == 0) {
                (void)instance->Play(false, false);
                instance->SetVolume(0.5);
                instance->Stop();
                instance->Release();
            } else {
                (void)instance->Play(false, true);
            }
        }
    };
    std::thread loader(player, 2000);
    player(2000);
    loader.join();
    // Set only after both players are done, so the mixer runs during all of their turns.
    stop = true;
    mixer.join();
    // The mixer thread has ended, so the last one-shots are played out here before the places are
    // counted.
    Render(200);
    for (int i = 0; i < DSoundManager::kInstancePlaces; ++i) {
        SoundInstance* instance = mManager.CreateInstance(3);
        ASSERT_NE(instance, nullptr) << i;
        // Looping keeps each place occupied, so a single place lost by the threads would show as a
        // null instance.
        ASSERT_TRUE(instance->Play(true, false));
    }
}

TEST_F(SoundManagerTest, InstancesCombineBaseInstanceAndMasterVolumeAndPan) {
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(1, "sound/tone"));
    ASSERT_TRUE(mManager.SetSoundVolume(1, 0.5));
    ASSERT_TRUE(mManager.SetSoundPan(1, 9000));
    auto* instance = static_cast<DSoundInstance*>(mManager.CreateInstance(1));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Buffer()->Volume(), SoundVolumeToAttenuation(0.5));
    EXPECT_EQ(instance->Buffer()->Pan(), 9000);
    instance->SetVolume(0.5);
    mManager.SetSfxVolume(0.85);
    // The three volumes are multiplied first, 0.5 * 0.5 * 0.85 = 0.2125, and the product goes
    // through the curve once. GetVolume still returns the instance's own factor.
    EXPECT_EQ(instance->Buffer()->Volume(), SoundVolumeToAttenuation(0.5 * 0.5 * 0.85));
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 0.5);
    instance->SetPan(-500);
    // The slot's pan and the instance's are added: 9000 - 500 = 8500. A new SetPan replaces the
    // old value, so the next call asks for 9000 + 2000 = 11000.
    EXPECT_EQ(instance->Buffer()->Pan(), 8500);
    // A sum past the side is refused by the buffer: the pan stays.
    instance->SetPan(2000);
    EXPECT_EQ(instance->Buffer()->Pan(), 8500);
    // Slots keep their values for later instances only.
    ASSERT_TRUE(mManager.SetSoundVolume(1, 1.0));
    EXPECT_EQ(instance->Buffer()->Volume(), SoundVolumeToAttenuation(0.5 * 0.5 * 0.85));
}

TEST_F(SoundManagerTest, PitchInSemitonesIsBoundedByTheBuffer) {
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(1, "sound/tone"));
    auto* instance = static_cast<DSoundInstance*>(mManager.CreateInstance(1));
    struct Case {
        double semitones;
        std::uint32_t frequency;
    };
    // The frequency is 44100 * 2^(semitones / 12), held between 100 and 100000. For -100 that is
    // 136.7, cut to 136. The closing 0 gives 44100 again, so pitch is applied to the sound's own
    // rate and not to the last frequency.
    for (const Case c : {Case{12, 88200}, Case{40, 100000}, Case{-120, 100}, Case{-100, 136}, Case{0, 44100}}) {
        instance->SetPitchSemitones(c.semitones);
        EXPECT_EQ(instance->Buffer()->Frequency(), c.frequency) << c.semitones;
    }
}

TEST_F(SoundManagerTest, PlayRestartsFromTheBeginning) {
    std::vector<std::uint8_t> ramp;
    for (int i = 0; i < 1000; ++i) {
        // Frame i holds the value i + 1, so an output sample tells which frame was played.
        PutLittle(ramp, static_cast<std::uint32_t>(i + 1), 2);
    }
    Write("sound/ramp.wav", WavFile(1, 44100, 16, ramp));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(2, "sound/ramp"));
    SoundInstance* instance = mManager.CreateInstance(2);
    ASSERT_TRUE(instance->Play(false, false));
    EXPECT_EQ(Render(300)[2 * 299], 300);
    // Called while the sound is still at frame 300, with no Stop before it.
    ASSERT_TRUE(instance->Play(false, false));
    EXPECT_EQ(Render(1)[0], 1);
}

TEST(SoundManagerWithoutDeviceTest, LoadsSucceedAndInstancesStaySilent) {
    DSoundManager manager(nullptr, false);
    EXPECT_FALSE(manager.IsReady());
    // Without a device the load reports success although no such file exists, and the slot stays
    // empty; CreateInstance still hands out an instance.
    EXPECT_TRUE(manager.LoadSoundIntoSlot(4, "sound/anything"));
    EXPECT_EQ(manager.CountLoadedSounds(), 0);
    SoundInstance* instance = manager.CreateInstance(4);
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->Play(false, true));
    EXPECT_FALSE(instance->IsPlaying());
    // A silent one-shot counts as ended, so the places never fill up without sound.
    EXPECT_TRUE(instance->IsReleased());
    // 40 is more than the 32 places, so the loop passes only if ended shots give theirs back.
    for (int i = 0; i < 40; ++i) {
        SoundInstance* shot = manager.CreateInstance(4);
        ASSERT_NE(shot, nullptr) << i;
        EXPECT_FALSE(shot->Play(false, true));
    }
    SoundInstance* looping = manager.CreateInstance(4);
    EXPECT_FALSE(looping->Play(true, false));
    EXPECT_FALSE(looping->IsReleased());
    looping->Release();
    EXPECT_TRUE(looping->IsReleased());
    manager.SetMixerVolume(0.5);
    EXPECT_NEAR(manager.GetMixerVolume(), 0.5, 1e-4);
}

TEST_F(SoundManagerTest, MixerVolumeIsTheProcessOutputLevel) {
    mManager.SetMixerVolume(0.5);
    // 0.5 * 65535 = 32767.5 is cut to 32767, so the value read back is slightly below 0.5.
    EXPECT_EQ(mDevice->Mixer().OutputLevel(), 32767u);
    EXPECT_DOUBLE_EQ(mManager.GetMixerVolume(), 32767 / 65535.0);
    mManager.SetMixerVolume(1.0);
    EXPECT_DOUBLE_EQ(mManager.GetMixerVolume(), 1.0);
}

} // namespace
} // namespace Orvel::Test
