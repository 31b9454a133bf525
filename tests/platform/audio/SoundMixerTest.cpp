/*
 * Checks the sound mixer by filling small buffers with known samples, rendering them on an offline
 * device and comparing the output with computed levels. Sounds advance only as frames are
 * rendered, so positions and end states can be checked to the exact frame. Whatever is playing on
 * the fixture's device is summed into each render, which is why tests drop, stop or play out a
 * buffer before checking another alone. Two tests at the end cover live devices, where time passes
 * by itself, and the lifetime of the shared device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/audio/SoundMixer.h"
#include "support/WaitUntil.h"

namespace Orvel::Test {
namespace {

using Platform::AudioResult;
using Platform::PcmFormat;
using Platform::SoundBuffer;

class SoundMixerTest : public ::testing::Test {
protected:
    std::shared_ptr<Platform::AudioDevice> mDevice = Platform::AudioDevice::CreateOffline();

    // A 16-bit buffer holding the given samples (interleaved when stereo).
    std::unique_ptr<SoundBuffer> Make16(const std::vector<std::int16_t>& samples, std::uint16_t channels = 1,
                                        std::uint32_t rate = 44100) {
        // The order is create, lock, copy, unlock: a buffer still locked refuses to play, as
        // LockIsRefusedWhilePlayingOrLocked shows. Failures are reported with EXPECT because the
        // function returns a value.
        std::unique_ptr<SoundBuffer> buffer;
        EXPECT_EQ(mDevice->Mixer().CreateSoundBuffer({channels, rate, 16},
                                                     static_cast<std::uint32_t>(samples.size() * 2), buffer),
                  AudioResult::Ok);
        std::span<std::uint8_t> bytes;
        EXPECT_EQ(buffer->Lock(bytes), AudioResult::Ok);
        // Copies as many bytes as the lock hands out, so the locked span must match the size asked
        // for at creation, two bytes per sample.
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        EXPECT_EQ(buffer->Unlock(), AudioResult::Ok);
        return buffer;
    }

    // A level signal: wherever playback stands, the output shows the gain alone, with nothing
    // changed by interpolation.
    std::unique_ptr<SoundBuffer> Constant(std::int16_t value, std::size_t frames, std::uint32_t rate = 44100) {
        return Make16(std::vector<std::int16_t>(frames, value), 1, rate);
    }

    // Returns interleaved stereo, left sample first, and moves every playing sound on by the given
    // number of frames.
    std::vector<std::int16_t> Render(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        mDevice->RenderOffline(out);
        return out;
    }
};

TEST_F(SoundMixerTest, VolumeAttenuatesByTenToTheHundredthsOver2000) {
    for (const std::int32_t attenuation : {0, -600, -2000, -6000, -10000}) {
        // A new buffer each time round; the previous one is destroyed while still playing and must
        // drop out of the mix, or its level would add to this one.
        const auto buffer = Constant(16384, 4000);
        ASSERT_EQ(buffer->SetVolume(attenuation), AudioResult::Ok);
        ASSERT_EQ(buffer->Play(false), AudioResult::Ok);
        const auto out = Render(100);
        // The volume is in hundredths of a decibel: -2000 is -20 dB, a factor of 0.1, giving
        // 1638.4, and -600 gives about 8211. At -10000 about 0.16 is left, which the tolerance of
        // 2 treats as silence.
        const double expected = 16384.0 * std::pow(10.0, attenuation / 2000.0);
        EXPECT_NEAR(out[100], expected, 2.0) << attenuation;
        EXPECT_NEAR(out[101], expected, 2.0) << attenuation;
    }
}

// A positive pan lowers the left side and a negative one the right, on the same scale as the
// volume, while the other side stays at full level. A pan of 2000 gives 1638 on the left and 16384
// on the right.
TEST_F(SoundMixerTest, PanAttenuatesTheOtherSide) {
    struct Case {
        std::int32_t pan;
        double left;
        double right;
    };
    const Case cases[] = {
        {0, 1.0, 1.0},      {2000, 0.1, 1.0},    {-2000, 1.0, 0.1}, {600, std::pow(10.0, -0.3), 1.0},
        {10000, 1e-5, 1.0}, {-10000, 1.0, 1e-5},
    };
    for (const Case& c : cases) {
        const auto buffer = Constant(16384, 4000);
        ASSERT_EQ(buffer->SetPan(c.pan), AudioResult::Ok);
        ASSERT_EQ(buffer->Play(false), AudioResult::Ok);
        const auto out = Render(10);
        EXPECT_NEAR(out[2], 16384.0 * c.left, 2.0) << c.pan;
        EXPECT_NEAR(out[3], 16384.0 * c.right, 2.0) << c.pan;
    }
}

TEST_F(SoundMixerTest, FrequencySetsHowLongTheSoundPlaysAndInterpolates) {
    struct Case {
        std::uint32_t frequency;
        std::size_t outputFrames; // frames with the sound playing: ceil(1000 x 44100 / frequency)
    };
    for (const Case c : {Case{44100, 1000}, Case{22050, 2000}, Case{11025, 4000}, Case{88200, 500}, Case{48000, 919}}) {
        std::vector<std::int16_t> ramp(1000);
        for (std::size_t i = 0; i < ramp.size(); ++i) {
            // Runs from 100 to 20080 and never touches 0, so a zero in the output means that the
            // sound has ended.
            ramp[i] = static_cast<std::int16_t>(i * 20 + 100);
        }
        const auto buffer = Make16(ramp);
        ASSERT_EQ(buffer->SetFrequency(c.frequency), AudioResult::Ok);
        ASSERT_EQ(buffer->Play(false), AudioResult::Ok);
        // Stops one frame short of the end, so that the next single frame must both sound and end
        // the buffer. At 48000 the length is 918.75 frames, rounded up to 919: after 918 it still
        // plays, after 919 it is done.
        const auto out = Render(c.outputFrames - 1);
        EXPECT_EQ(buffer->Status(), SoundBuffer::kStatusPlaying) << c.frequency;
        const auto last = Render(1);
        EXPECT_NE(last[0], 0) << c.frequency;
        EXPECT_EQ(buffer->Status(), 0u) << c.frequency;
        EXPECT_EQ(Render(1)[0], 0) << c.frequency;
        if (c.frequency == 22050) {
            // Half-way frames lie half-way between their neighbours.
            EXPECT_EQ(out[0], 100);
            // Output frame 1 reads source position 0.5, between 100 and 120.
            EXPECT_EQ(out[2], 110);
            EXPECT_EQ(out[4], 120);
        }
    }
}

TEST_F(SoundMixerTest, OneShotEndsAtPositionZeroAndLoopsWrap) {
    std::vector<std::int16_t> samples(100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(1000 + i);
    }
    const auto oneShot = Make16(samples);
    ASSERT_EQ(oneShot->Play(false), AudioResult::Ok);
    auto out = Render(150);
    EXPECT_EQ(out[2 * 99], 1099);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_EQ(oneShot->Status(), 0u);
    // Having run out, the buffer is back at the start and not at its end.
    EXPECT_EQ(oneShot->CurrentPosition(), 0u);

    const auto looping = Make16(samples);
    ASSERT_EQ(looping->Play(true), AudioResult::Ok);
    out = Render(250);
    EXPECT_EQ(out[2 * 100], 1000);
    // Frame 249 is index 49 of the third pass, so its value is 1049 and the next frame to play is
    // index 50.
    EXPECT_EQ(out[2 * 249], 1049);
    EXPECT_EQ(looping->Status(), SoundBuffer::kStatusPlaying | SoundBuffer::kStatusLooping);
    // Positions are in bytes, hence 50 frames times 2.
    EXPECT_EQ(looping->CurrentPosition(), 50u * 2);
    ASSERT_EQ(looping->Stop(), AudioResult::Ok);
    EXPECT_EQ(Render(1)[0], 0);
}

TEST_F(SoundMixerTest, DuplicatesShareSamplesAndOwnTheirSettings) {
    auto original = Constant(10000, 1000);
    std::unique_ptr<SoundBuffer> duplicate;
    // The settings are changed on the duplicate after copying, so the original must still report 0
    // for both.
    ASSERT_EQ(mDevice->Mixer().DuplicateSoundBuffer(*original, duplicate), AudioResult::Ok);
    ASSERT_EQ(duplicate->SetVolume(-2000), AudioResult::Ok);
    ASSERT_EQ(duplicate->SetPan(2000), AudioResult::Ok);
    EXPECT_EQ(original->Volume(), 0);
    EXPECT_EQ(original->Pan(), 0);
    // The shared samples cannot be written while a duplicate may read them.
    std::span<std::uint8_t> bytes;
    EXPECT_EQ(original->Lock(bytes), AudioResult::Allocated);

    ASSERT_EQ(duplicate->Play(false), AudioResult::Ok);
    ASSERT_EQ(original->Play(false), AudioResult::Ok);
    auto out = Render(1);
    // The duplicate's volume takes 10000 to 1000 on both sides and its pan takes the left on to
    // 100. The original adds its full 10000 to each.
    EXPECT_NEAR(out[0], 10000 + 100, 2);
    EXPECT_NEAR(out[1], 10000 + 1000, 2);
    // The duplicate keeps playing after the original is gone.
    original.reset();
    out = Render(1);
    EXPECT_NEAR(out[0], 100, 2);
    EXPECT_EQ(duplicate->Status(), SoundBuffer::kStatusPlaying);
}

TEST_F(SoundMixerTest, ValuesOutOfRangeAreRefusedAndChangeNothing) {
    const auto buffer = Constant(1, 100, 22050);
    ASSERT_EQ(buffer->SetVolume(-500), AudioResult::Ok);
    ASSERT_EQ(buffer->SetPan(300), AudioResult::Ok);
    // One step beyond each end of the range -10000 to 0.
    for (const std::int32_t volume : {1, -10001}) {
        EXPECT_EQ(buffer->SetVolume(volume), AudioResult::InvalidParam);
    }
    for (const std::int32_t pan : {10001, -10001}) {
        EXPECT_EQ(buffer->SetPan(pan), AudioResult::InvalidParam);
    }
    for (const std::uint32_t frequency : {99u, 100001u}) {
        EXPECT_EQ(buffer->SetFrequency(frequency), AudioResult::InvalidParam);
    }
    // 100 mono 16-bit frames take 200 bytes, so offset 200 is the first one past the end.
    EXPECT_EQ(buffer->SetCurrentPosition(200), AudioResult::InvalidParam);
    EXPECT_EQ(buffer->Volume(), -500);
    EXPECT_EQ(buffer->Pan(), 300);
    EXPECT_EQ(buffer->Frequency(), 22050u);
    ASSERT_EQ(buffer->SetFrequency(100), AudioResult::Ok);
    // Frequency 0 is no error: it brings back the rate the buffer was created with, here 22050
    // after the change to 100.
    ASSERT_EQ(buffer->SetFrequency(0), AudioResult::Ok);
    EXPECT_EQ(buffer->Frequency(), 22050u);

    struct Creation {
        PcmFormat format;
        std::uint32_t bytes;
    };
    // Refused in turn for three channels, 24 bits, a rate below 100, no bytes, 2 bytes where a
    // stereo 16-bit frame needs 4, and a size of 256 MiB. The output pointer must stay null each
    // time.
    for (const Creation c :
         {Creation{{3, 44100, 16}, 600}, Creation{{1, 44100, 24}, 600}, Creation{{1, 99, 16}, 600},
          Creation{{1, 44100, 16}, 0}, Creation{{2, 44100, 16}, 2}, Creation{{1, 44100, 16}, 0x10000000}}) {
        std::unique_ptr<SoundBuffer> refused;
        EXPECT_EQ(mDevice->Mixer().CreateSoundBuffer(c.format, c.bytes, refused), AudioResult::InvalidParam);
        EXPECT_EQ(refused, nullptr);
    }
}

TEST_F(SoundMixerTest, EightBitSamplesAreUnsignedAndStereoKeepsSides) {
    std::unique_ptr<SoundBuffer> buffer;
    ASSERT_EQ(mDevice->Mixer().CreateSoundBuffer({2, 44100, 8}, 8, buffer), AudioResult::Ok);
    std::span<std::uint8_t> bytes;
    ASSERT_EQ(buffer->Lock(bytes), AudioResult::Ok);
    // Each byte becomes (value - 128) * 256, so 0x80 is silence, 0xFF is 32512, 0x00 is -32768 and
    // 0x90 is 4096. Left and right alternate, and the last two frames are silent.
    const std::uint8_t frames[] = {0x80, 0xFF, 0x00, 0x90, 0x80, 0x80, 0x80, 0x80};
    std::memcpy(bytes.data(), frames, sizeof frames);
    ASSERT_EQ(buffer->Unlock(), AudioResult::Ok);
    ASSERT_EQ(buffer->Play(false), AudioResult::Ok);
    const auto out = Render(2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 127 * 256);
    EXPECT_EQ(out[2], -128 * 256);
    EXPECT_EQ(out[3], 16 * 256);
}

TEST_F(SoundMixerTest, OutputLevelScalesAndSumsClip) {
    const auto a = Constant(30000, 100);
    const auto b = Constant(30000, 100);
    ASSERT_EQ(a->Play(false), AudioResult::Ok);
    ASSERT_EQ(b->Play(false), AudioResult::Ok);
    // The sum of 60000 is clipped to the 16-bit maximum and does not wrap.
    EXPECT_EQ(Render(1)[0], 32767);
    mDevice->Mixer().SetOutputLevel(65535 / 4);
    // A quarter of the unclipped 60000. Clipping before the output level was applied would give
    // about 8191, so this pins the order: sum, scale, clip.
    EXPECT_NEAR(Render(1)[0], 15000, 2);
    EXPECT_EQ(mDevice->Mixer().OutputLevel(), 65535u / 4);
}

TEST_F(SoundMixerTest, LockIsRefusedWhilePlayingOrLocked) {
    const auto buffer = Constant(1, 100);
    std::span<std::uint8_t> bytes;
    ASSERT_EQ(buffer->Lock(bytes), AudioResult::Ok);
    std::span<std::uint8_t> again;
    EXPECT_EQ(buffer->Lock(again), AudioResult::Allocated);
    // An open lock blocks playing, and playing blocks a new lock below, so samples are not written
    // while they are being mixed.
    EXPECT_EQ(buffer->Play(false), AudioResult::InvalidCall);
    ASSERT_EQ(buffer->Unlock(), AudioResult::Ok);
    EXPECT_EQ(buffer->Unlock(), AudioResult::InvalidCall);
    ASSERT_EQ(buffer->Play(true), AudioResult::Ok);
    EXPECT_EQ(buffer->Lock(again), AudioResult::Allocated);
    // A refused lock leaves the caller's span empty.
    EXPECT_TRUE(again.empty());
}

// The live forms consume the output in real time, so a short sound ends by itself.
TEST(AudioDeviceTest, LiveDevicesPlaySoundsToTheirEnd) {
    for (auto device : {Platform::AudioDevice::Open(), Platform::AudioDevice::OpenSilent()}) {
        std::unique_ptr<SoundBuffer> buffer;
        // 4410 frames last a tenth of a second. Nothing is written to the buffer, as the test
        // looks at when it ends and not at what is heard.
        ASSERT_EQ(device->Mixer().CreateSoundBuffer({1, 44100, 16}, 4410 * 2, buffer), AudioResult::Ok);
        ASSERT_EQ(buffer->Play(false), AudioResult::Ok);
        EXPECT_TRUE(WaitUntil([&] { return buffer->Status() == 0; })) << static_cast<int>(device->GetKind());
    }
}

TEST(AudioDeviceTest, SharedDeviceLivesWhileUsed) {
    auto first = Platform::AudioDevice::AcquireShared();
    auto second = Platform::AudioDevice::AcquireShared();
    EXPECT_EQ(first, second);
    // A weak pointer watches the device without keeping it alive. It expires once both owners let
    // go, which shows that AcquireShared keeps no owning reference of its own.
    const std::weak_ptr<Platform::AudioDevice> watch = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace Orvel::Test
