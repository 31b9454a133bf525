// Sound files that no one here wrote, installed by Debian packages, decoded by our loaders and
// compared sample for sample with a reference decoder: sox (which decodes Ogg Vorbis with
// libvorbisfile, in its own process: the reference library and Tremor share symbol names).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sound/DSoundManager.h"
#include "engine/sound/PakByteSource.h"
#include "platform/audio/MusicStream.h"
#include "platform/audio/OggStreamDecoder.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/headless/HeadlessWindow.h"
#include "tests/engine/sound/SoundTestFiles.h"

namespace Orvel::Test {
namespace {

// The streaming test takes the last entry by its index, 3, so keep the order or change that index
// too.
const char* const kOggFiles[] = {
    "/usr/share/sounds/freedesktop/stereo/bell.oga",
    "/usr/share/sounds/freedesktop/stereo/complete.oga",
    "/usr/share/sounds/freedesktop/stereo/dialog-warning.oga",
    "/usr/share/sounds/freedesktop/stereo/phone-incoming-call.oga",
};
// The folder belongs to one Python version; where it is absent, the cases that use it are passed
// over.
const std::string kAudioData = "/usr/lib/python3.11/test/audiodata/";

std::vector<std::int16_t> AsSamples(std::span<const std::uint8_t> bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Low byte first. The cast brings the sign back: F0 D8 gives 55536, which becomes -10000.
        // A last odd byte is dropped by the division above.
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return samples;
}

// Tremor decodes in fixed point, the reference in floating point: every sample agrees within a
// few steps of 16 bits, and on average far closer.
void ExpectCloseToReference(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& reference,
                            const std::string& what) {
    // The sizes must match before the loop, which indexes both vectors by the length of the first.
    ASSERT_EQ(ours.size(), reference.size()) << what;
    int worst = 0;
    double total = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // The subtraction is done in int, so even samples at opposite ends of the 16-bit range do
        // not overflow.
        const int difference = std::abs(ours[i] - reference[i]);
        worst = std::max(worst, difference);
        total += difference;
    }
    // Two different decoders round differently somewhere. A sum of zero would mean that the output
    // was compared with itself or with the same library, and the test would prove nothing.
    EXPECT_GT(total, 0.0) << what << ": the reference must be a decoder of its own";
    EXPECT_LE(worst, 2) << what;
    EXPECT_LT(total / static_cast<double>(ours.size()), 1.0) << what;
    std::printf("%s: %zu samples, largest difference %d, mean %.4f\n", what.c_str(), ours.size(), worst,
                total / static_cast<double>(ours.size()));
}

class RealSoundFilesTest : public SoundFolderFixture {
protected:
    // Declared before the manager, which is given its address, so the window is built first and
    // destroyed last.
    Platform::HeadlessWindow mWindow;
    DSoundManager mManager{&mWindow, false, mDevice};

    // What sox makes of the file as raw samples of the given encoding.
    std::vector<std::uint8_t> Sox(const std::string& path, const std::string& encoding, int bits) {
        // Each call overwrites the same file, so the bytes are read back before returning.
        const std::filesystem::path raw = mFolder.Path() / "reference.raw";
        // Raw output has no header, so encoding and width must be spelled out to match what the
        // loader keeps in its buffer.
        const std::string command = "sox '" + path + "' -t raw -e " + encoding + " -b " + std::to_string(bits) + " '" +
                                    raw.string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            // An empty result stands for any failure of sox, including its not being installed;
            // callers assert that it is not empty.
            return {};
        }
        return Read(raw);
    }
};

TEST_F(RealSoundFilesTest, OggVorbisSoundsMatchTheReferenceDecoder) {
    int checked = 0;
    for (const char* path : kOggFiles) {
        if (!std::filesystem::exists(path)) {
            // A missing file is passed over singly; the test counts as skipped only if none was
            // found.
            continue;
        }
        const std::vector<std::uint8_t> reference = Sox(path, "signed", 16);
        ASSERT_FALSE(reference.empty()) << "sox could not decode " << path;
        ASSERT_TRUE(mManager.LoadOggFile(0, path)) << path;
        // Fetched anew after each load, because each file goes into the same slot 0.
        const Platform::SoundBuffer* buffer = mManager.SlotBuffer(0);
        EXPECT_EQ(buffer->Format(), (Platform::PcmFormat{2, 44100, 16})) << path;
        ExpectCloseToReference(AsSamples(buffer->Samples()), AsSamples(reference), path);
        ++checked;
    }
    if (checked == 0) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
}

TEST_F(RealSoundFilesTest, OggMusicStreamsPlayWhatTheReferenceDecodes) {
    const std::string path = kOggFiles[3];
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    const std::vector<std::int16_t> reference = AsSamples(Sox(path, "signed", 16));
    ASSERT_FALSE(reference.empty());
    auto decoder = Platform::OggStreamDecoder::Open(PakByteSource::Open(path));
    ASSERT_NE(decoder, nullptr);
    // The reference is interleaved stereo, two samples a frame. The length is checked here because
    // the decoder is moved into the stream next.
    EXPECT_EQ(decoder->TotalFrames(), static_cast<std::int64_t>(reference.size() / 2));
    Platform::MusicStream stream(mDevice->SharedMixer(), std::move(decoder));
    stream.Play(true);
    // The 200 extra samples are 100 frames past the end, so the stream meets its end during the
    // render and can report Stopped.
    std::vector<std::int16_t> played(reference.size() + 200);
    mDevice->RenderOffline(played);
    EXPECT_EQ(stream.GetState(), Platform::MusicStream::State::Stopped);
    // The silence after the end is cut off, since the comparison demands equal lengths.
    played.resize(reference.size());
    ExpectCloseToReference(played, reference, path);
}

TEST_F(RealSoundFilesTest, WavAndAuFilesMatchSox) {
    struct Case {
        std::string path;
        bool au;
        Platform::PcmFormat format;
        const char* encoding; // how sox writes the reference
        int bits;
    };
    // The formats are those of the loaded buffer, not always of the file: mu-law bytes are
    // expanded to 16 bits, and 8-bit AU samples, signed in the file, are expected as unsigned, as
    // in WAV.
    const Case cases[] = {
        {"/usr/share/sounds/alsa/Front_Center.wav", false, {1, 48000, 16}, "signed", 16},
        {kAudioData + "pluck-pcm16.wav", false, {2, 11025, 16}, "signed", 16},
        {kAudioData + "pluck-pcm8.wav", false, {2, 11025, 8}, "unsigned", 8},
        {kAudioData + "pluck-ulaw.au", true, {2, 11025, 16}, "signed", 16},
        {kAudioData + "pluck-pcm8.au", true, {2, 11025, 8}, "unsigned", 8},
    };
    int checked = 0;
    for (const Case& c : cases) {
        if (!std::filesystem::exists(c.path)) {
            continue;
        }
        const std::vector<std::uint8_t> reference = Sox(c.path, c.encoding, c.bits);
        ASSERT_FALSE(reference.empty()) << "sox could not decode " << c.path;
        ASSERT_TRUE(c.au ? mManager.LoadAuFile(0, c.path) : mManager.LoadWavFile(0, c.path)) << c.path;
        const Platform::SoundBuffer* buffer = mManager.SlotBuffer(0);
        EXPECT_EQ(buffer->Format(), c.format) << c.path;
        // Copied into a vector because spans have no equality operator. Unlike Vorbis, these
        // encodings leave no room for rounding, so each byte must match.
        const std::vector<std::uint8_t> ours(buffer->Samples().begin(), buffer->Samples().end());
        EXPECT_EQ(ours, reference) << c.path;
        ++checked;
    }
    if (checked == 0) {
        GTEST_SKIP() << "alsa-utils and libpython3.11-testsuite are not installed";
    }
    // 16-bit linear AU is not one of the loader's encodings.
    if (std::filesystem::exists(kAudioData + "pluck-pcm16.au")) {
        EXPECT_FALSE(mManager.LoadAuFile(0, kAudioData + "pluck-pcm16.au"));
    }
}

} // namespace
} // namespace Orvel::Test
