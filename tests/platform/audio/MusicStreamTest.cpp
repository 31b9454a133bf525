/*
 * Plays music streams on an offline device and compares the rendered frames with values worked out
 * beforehand. The WAV and PCM inputs are built in memory as samples counting up from 1, so an
 * output value tells which source frame it came from. Each Render call moves the stream on, so
 * later checks in a test depend on the frames taken by earlier ones. The last test uses a live
 * silent device instead and watches its feeder thread through Linux's /proc.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ModuleStreamDecoder.h"
#include "platform/audio/MusicStream.h"
#include "platform/audio/PcmStreamDecoder.h"
#include "platform/audio/WavStreamDecoder.h"
#include "support/MemoryByteSource.h"
#include "support/WaitUntil.h"

namespace Orvel::Test {
namespace {

using Platform::MusicStream;

// Appends the low bytes of the value, lowest first, as WAV fields are stored: 44100 is 0xAC44, so
// four bytes of it come out as 44 AC 00 00.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A 16-bit mono WAV of the samples; extra chunks go before "data".
std::vector<std::uint8_t> MonoWav(const std::vector<std::int16_t>& samples, std::uint32_t rate,
                                  const std::string& extra = {}) {
    // The RIFF size in bytes 4 to 7 stays 0, so the tests that play these files rely on the
    // decoder accepting that.
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Put(out, 16, 4);
    // Format tag 1, integer PCM, lands at byte 20, the byte DamagedWavFilesAreRefused overwrites.
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, rate, 4);
    // With one channel of 2 bytes, the byte rate is twice the sample rate and a frame takes 2
    // bytes.
    Put(out, rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put(out, static_cast<std::uint32_t>(samples.size() * 2), 4);
    for (const std::int16_t s : samples) {
        Put(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

// Starts at 1 so that the first sample differs from silence. Values wrap past 32767, so tests that
// compare samples keep the count below that.
std::vector<std::int16_t> Ramp(std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(i + 1);
    }
    return samples;
}

class MusicStreamTest : public ::testing::Test {
protected:
    std::shared_ptr<Platform::AudioDevice> mDevice = Platform::AudioDevice::CreateOffline();

    // A failed open is reported with EXPECT, since gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::unique_ptr<MusicStream> WavStream(const std::vector<std::uint8_t>& file) {
        auto decoder = Platform::WavStreamDecoder::Open(std::make_unique<MemoryByteSource>(file));
        EXPECT_NE(decoder, nullptr);
        return std::make_unique<MusicStream>(mDevice->SharedMixer(), std::move(decoder));
    }

    // Output is interleaved stereo: frame i has its left sample at 2 * i and its right one at 2 *
    // i + 1.
    std::vector<std::int16_t> Render(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        mDevice->RenderOffline(out);
        return out;
    }
};

TEST_F(MusicStreamTest, PlaysTheFileSampleForSampleAndStopsAtItsEnd) {
    const auto stream = WavStream(MonoWav(Ramp(30000), 44100));
    stream->Play(true);
    // Ten frames more than the file holds, so that the render runs past its end and frame 30005
    // must be silent.
    const auto out = Render(30010);
    for (std::size_t i = 0; i < 30000; ++i) {
        ASSERT_EQ(out[2 * i], static_cast<std::int16_t>(i + 1)) << i;
        ASSERT_EQ(out[2 * i + 1], static_cast<std::int16_t>(i + 1)) << i;
    }
    EXPECT_EQ(out[2 * 30005], 0);
    EXPECT_EQ(stream->GetState(), MusicStream::State::Stopped);
}

TEST_F(MusicStreamTest, LoopsPausesSeeksAndScalesVolume) {
    const auto stream = WavStream(MonoWav(Ramp(1000), 44100));
    stream->SetLooping(true);
    stream->Play(true);
    auto out = Render(2500);
    EXPECT_EQ(out[2 * 1000], 1);
    // Frame 2499 is in the third pass, at source index 499, whose value is 500. The resume check
    // below therefore expects 501.
    EXPECT_EQ(out[2 * 2499], 500);
    EXPECT_EQ(stream->GetState(), MusicStream::State::Playing);

    stream->Pause();
    EXPECT_EQ(stream->GetState(), MusicStream::State::Paused);
    const std::uint64_t played = stream->FramesPlayed();
    out = Render(100);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(stream->FramesPlayed(), played);
    // Play(false) goes on from the paused position; a rewind would give 1 here instead of 501.
    stream->Play(false);
    EXPECT_EQ(Render(1)[0], 501);

    ASSERT_TRUE(stream->SeekFrame(100));
    stream->SetVolume(0.5);
    out = Render(1);
    // Frame 100 holds 101, halved by the volume. The tolerance of 1 leaves the rounding open.
    EXPECT_NEAR(out[0], 101 / 2, 1);
    // The mixer's stream gain has 65536 as unity and multiplies with the stream's own volume, so
    // the next sample, 102, comes out at about a quarter.
    mDevice->Mixer().SetStreamGain(65536 / 2);
    EXPECT_NEAR(Render(1)[0], 102 / 4, 1);
}

TEST_F(MusicStreamTest, ResamplesToTheOutputRate) {
    const auto stream = WavStream(MonoWav(Ramp(1000), 22050));
    stream->Play(true);
    const auto out = Render(2100);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 1); // half-way between 1 and 2, rounded down
    EXPECT_EQ(out[4], 2);
    // At half the output rate, output frame n reads source position n / 2: frame 1998 reads index
    // 999, the last sample, and frame 2050 lies past the end.
    EXPECT_EQ(out[2 * 1998], 1000);
    EXPECT_EQ(out[2 * 2050], 0);
}

TEST_F(MusicStreamTest, LoopPointOfAJoinedSample) {
    auto frames = std::make_shared<std::vector<std::int16_t>>();
    for (std::int16_t i = 1; i <= 300; ++i) {
        frames->insert(frames->end(), {i, i});
    }
    // The last argument is the frame to loop back to. After frame 299 the stream returns to index
    // 200, value 201, and then repeats every 100 frames, so output frame 400 gives 201 again.
    MusicStream stream(mDevice->SharedMixer(), std::make_unique<Platform::PcmStreamDecoder>(frames, 44100, 200));
    stream.SetLooping(true);
    stream.Play(true);
    const auto out = Render(450);
    EXPECT_EQ(out[2 * 299], 300);
    EXPECT_EQ(out[2 * 300], 201);
    EXPECT_EQ(out[2 * 400], 201);
}

TEST_F(MusicStreamTest, DamagedWavFilesAreRefused) {
    std::vector<std::uint8_t> file = MonoWav(Ramp(10), 44100);
    file[20] = 3; // floating-point samples
    EXPECT_EQ(Platform::WavStreamDecoder::Open(std::make_unique<MemoryByteSource>(file)), nullptr);
    // A chunk claiming 4 GiB is cut to the file and the walk ends without data.
    std::vector<std::uint8_t> huge = MonoWav(Ramp(10), 44100, std::string("junk\xff\xff\xff\xff", 8));
    EXPECT_EQ(Platform::WavStreamDecoder::Open(std::make_unique<MemoryByteSource>(huge)), nullptr);
    const std::vector<std::uint8_t> truncated(file.begin(), file.begin() + 30);
    EXPECT_EQ(Platform::WavStreamDecoder::Open(std::make_unique<MemoryByteSource>(truncated)), nullptr);
}

// A four-channel tracker module: one pattern at one tick per row, sample 1 (a looping square
// wave) struck at row 0 of channel 0.
std::vector<std::uint8_t> SquareModule() {
    std::vector<std::uint8_t> file(20, 0);
    for (int sample = 0; sample < 31; ++sample) {
        std::vector<std::uint8_t> header(30, 0);
        if (sample == 0) {
            // Module sample lengths count 16-bit words, high byte first: 01 00 is 256 words, the
            // 512 bytes appended at the end.
            header[22] = 0x01; // 256 words
            header[25] = 64;   // volume
            header[28] = 0x01; // repeat length 256 words
        }
        file.insert(file.end(), header.begin(), header.end());
    }
    file.push_back(1);   // song length
    file.push_back(127); // restart
    // The order table: its entries are all 0, so the song's single position plays pattern 0.
    file.insert(file.end(), 128, 0);
    file.insert(file.end(), {'M', '.', 'K', '.'});
    // 64 rows of 4 channels, 4 bytes to a cell.
    std::vector<std::uint8_t> pattern(64 * 4 * 4, 0);
    const std::uint16_t period = 428;
    // 428 is 0x1AC. The high bits go into the first byte, whose upper half would hold the upper
    // bits of the sample number, and AC into the second.
    pattern[0] = static_cast<std::uint8_t>(period >> 8);
    pattern[1] = static_cast<std::uint8_t>(period & 0xFF);
    pattern[2] = 0x1F; // sample 1, effect F (speed)
    pattern[3] = 0x01;
    file.insert(file.end(), pattern.begin(), pattern.end());
    // Signed 8-bit samples, 16 high then 16 low. The 512 bytes hold 16 whole waves, so the loop
    // has no seam.
    for (int i = 0; i < 512; ++i) {
        file.push_back(static_cast<std::uint8_t>((i / 16) % 2 == 0 ? 100 : -100));
    }
    return file;
}

TEST_F(MusicStreamTest, ModulesPlayAndEnd) {
    MemoryByteSource source(SquareModule());
    auto decoder = Platform::ModuleStreamDecoder::Open(source);
    ASSERT_NE(decoder, nullptr);
    MusicStream stream(mDevice->SharedMixer(), std::move(decoder));
    EXPECT_TRUE(stream.IsModule());
    stream.Play(true);
    // 64 rows of one tick at the format's default 50 ticks a second last 1.28 seconds. This first
    // second is still within the song, and the two seconds rendered below run past its end.
    const auto out = Render(44100);
    const auto loudest = std::max_element(out.begin(), out.end());
    EXPECT_GT(*loudest, 1000);
    Render(44100 * 2);
    EXPECT_EQ(stream.GetState(), MusicStream::State::Stopped);
    // An order past the song's end is refused; order 0 starts it again.
    EXPECT_FALSE(stream.SeekOrder(5));
    EXPECT_TRUE(stream.SeekOrder(0));
    // Play(false) keeps the position that SeekOrder has just set.
    stream.Play(false);
    const auto again = Render(4410);
    EXPECT_GT(*std::max_element(again.begin(), again.end()), 1000);

    // 100 bytes end well before the "M.K." tag, which belongs at byte 1080.
    MemoryByteSource notModule(std::vector<std::uint8_t>(100, 7));
    EXPECT_EQ(Platform::ModuleStreamDecoder::Open(notModule), nullptr);
}

// The times the live device's feeder thread has gone to sleep and woken so far (the kernel's
// count of its voluntary switches); nothing when no such thread runs.
std::optional<long> FeederWakes() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "audio feeder")
            continue;
        std::ifstream status(task.path() / "status");
        // Matching at the start of the line keeps out "nonvoluntary_ctxt_switches:", which
        // contains the same text.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::stol(line.substr(line.find(':') + 1));
    }
    return std::nullopt;
}

// While no music is to be decoded, the feeder sleeps; a piece started after such a quiet plays
// from its first frame on, the feeder woken to keep its window filled (it holds 16384 frames).
TEST(MusicStreamLiveTest, TheFeederSleepsThroughAQuietAndWakesForAPieceStarted) {
    const auto device = Platform::AudioDevice::OpenSilent();
    auto decoder =
        Platform::WavStreamDecoder::Open(std::make_unique<MemoryByteSource>(MonoWav(Ramp(44100 * 3), 44100)));
    ASSERT_NE(decoder, nullptr);
    MusicStream stream(device->SharedMixer(), std::move(decoder));
    // The feeder names itself once it runs.
    ASSERT_TRUE(WaitUntil([] { return FeederWakes().has_value(); }));
    // Lets the feeder's start-up switches pass before the count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::optional<long> before = FeederWakes();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(*FeederWakes() - *before, 3) << "the feeder kept waking while nothing played";

    stream.Play(true);
    EXPECT_EQ(stream.GetState(), MusicStream::State::Playing);
    // 44100 frames are more than two windows of 16384, so reaching them takes refills after the
    // first fill.
    EXPECT_TRUE(WaitUntil([&] { return stream.FramesPlayed() >= 44100; }))
        << "the piece stalled after its first window";
    EXPECT_GT(*FeederWakes() - *before, 3);
}

} // namespace
} // namespace Orvel::Test
