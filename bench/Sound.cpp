// The software mixer against SDL2's conversion and mixing, and Ogg Vorbis music through the
// music stream against libvorbisfile.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ByteSource.h"
#include "platform/audio/MusicStream.h"
#include "platform/audio/OggStreamDecoder.h"
#include "platform/audio/SoundBuffer.h"

#if ORVEL_HAVE_VORBISFILE
#include <vorbis/vorbisfile.h>
#endif

namespace {

using Orvel::Platform::AudioResult;
using Orvel::Platform::PcmFormat;

constexpr int kVoices = 32;
constexpr std::size_t kOutputFrames = 44100;

// Each voice: a format and a second of noise at its rate.
struct Voice {
    PcmFormat format;
    std::vector<std::uint8_t> bytes;
};

std::vector<Voice> MakeVoices() {
    const std::uint32_t rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
    std::mt19937 random(7);
    std::vector<Voice> voices;
    for (int i = 0; i < kVoices; ++i) {
        Voice voice;
        voice.format = {static_cast<std::uint16_t>(1 + i % 2), rates[i % 8], 16};
        // A little more than a second, so one second of output never runs out.
        voice.bytes.resize((voice.format.samplesPerSecond + 64) * voice.format.BlockAlign());
        for (auto& byte : voice.bytes) {
            byte = static_cast<std::uint8_t>(random() >> 24);
        }
        voices.push_back(std::move(voice));
    }
    return voices;
}

void MixOurs(benchmark::State& state) {
    const auto device = Orvel::Platform::AudioDevice::CreateOffline();
    std::vector<std::unique_ptr<Orvel::Platform::SoundBuffer>> buffers;
    for (const Voice& voice : MakeVoices()) {
        std::unique_ptr<Orvel::Platform::SoundBuffer> buffer;
        if (device->Mixer().CreateSoundBuffer(voice.format, static_cast<std::uint32_t>(voice.bytes.size()), buffer) !=
            AudioResult::Ok) {
            state.SkipWithError("buffer");
            return;
        }
        std::span<std::uint8_t> bytes;
        (void)buffer->Lock(bytes);
        std::memcpy(bytes.data(), voice.bytes.data(), bytes.size());
        (void)buffer->Unlock();
        (void)buffer->SetVolume(-600);
        buffers.push_back(std::move(buffer));
    }
    std::vector<std::int16_t> out(kOutputFrames * 2);
    for (auto _ : state) {
        for (const auto& buffer : buffers) {
            (void)buffer->SetCurrentPosition(0);
            (void)buffer->Play(false);
        }
        device->Mixer().Render(out);
        benchmark::DoNotOptimize(out.data());
    }
}

// SDL2: each voice converted to 44.1 kHz 16-bit stereo by SDL_AudioCVT and mixed with
// SDL_MixAudioFormat at the same volume (-6 dB, 64 of 128).
void MixSdl(benchmark::State& state) {
    struct Converted {
        SDL_AudioCVT cvt{};
        std::vector<std::uint8_t> source;
        std::vector<std::uint8_t> work;
    };
    std::vector<Converted> voices;
    for (const Voice& voice : MakeVoices()) {
        Converted converted;
        if (SDL_BuildAudioCVT(&converted.cvt, AUDIO_S16LSB, static_cast<Uint8>(voice.format.channels),
                              static_cast<int>(voice.format.samplesPerSecond), AUDIO_S16LSB, 2, 44100) < 0) {
            state.SkipWithError("cvt");
            return;
        }
        converted.source = voice.bytes;
        converted.work.resize(voice.bytes.size() * static_cast<std::size_t>(converted.cvt.len_mult));
        voices.push_back(std::move(converted));
    }
    std::vector<std::uint8_t> out(kOutputFrames * 4);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        for (Converted& voice : voices) {
            std::memcpy(voice.work.data(), voice.source.data(), voice.source.size());
            voice.cvt.buf = voice.work.data();
            voice.cvt.len = static_cast<int>(voice.source.size());
            SDL_ConvertAudio(&voice.cvt);
            const auto bytes = static_cast<Uint32>(std::min<std::size_t>(out.size(), static_cast<std::size_t>(voice.cvt.len_cvt)));
            SDL_MixAudioFormat(out.data(), voice.work.data(), AUDIO_S16LSB, bytes, 64);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

const char* const kMusicFile = "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga";

std::vector<std::uint8_t> MusicBytes() {
    std::ifstream in(kMusicFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MemorySource final : public Orvel::Platform::ByteSource {
public:
    explicit MemorySource(const std::vector<std::uint8_t>& bytes) : mBytes(bytes) {}
    std::size_t Read(std::span<std::uint8_t> bytes) override {
        const std::size_t count = std::min(bytes.size(), mBytes.size() - mPosition);
        std::memcpy(bytes.data(), mBytes.data() + mPosition, count);
        mPosition += count;
        return count;
    }
    bool Seek(std::int64_t offset, int origin) override {
        const std::int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<std::int64_t>(mPosition) : Length();
        if (base + offset < 0 || base + offset > Length()) {
            return false;
        }
        mPosition = static_cast<std::size_t>(base + offset);
        return true;
    }
    std::int64_t Tell() override { return static_cast<std::int64_t>(mPosition); }
    std::int64_t Length() override { return static_cast<std::int64_t>(mBytes.size()); }

private:
    const std::vector<std::uint8_t>& mBytes;
    std::size_t mPosition = 0;
};

// The whole piece played through a music stream (decoded ahead, then mixed) in an offline render.
void OggStreamOurs(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = MusicBytes();
    const auto device = Orvel::Platform::AudioDevice::CreateOffline();
    std::vector<std::int16_t> out(4096 * 2);
    for (auto _ : state) {
        auto decoder = Orvel::Platform::OggStreamDecoder::Open(std::make_unique<MemorySource>(bytes));
        if (decoder == nullptr) {
            state.SkipWithError("ogg");
            return;
        }
        Orvel::Platform::MusicStream stream(device->SharedMixer(), std::move(decoder));
        stream.Play(true);
        while (stream.GetState() != Orvel::Platform::MusicStream::State::Stopped) {
            device->RenderOffline(out);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

#if ORVEL_HAVE_VORBISFILE
std::size_t ReadMemory(void* buffer, std::size_t size, std::size_t count, void* source) {
    return static_cast<MemorySource*>(source)->Read(std::span(static_cast<std::uint8_t*>(buffer), size * count)) / size;
}
int SeekMemory(void* source, ogg_int64_t offset, int origin) {
    return static_cast<MemorySource*>(source)->Seek(offset, origin) ? 0 : -1;
}
long TellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->Tell()); }

// libvorbisfile decoding the same bytes to the same 16-bit samples.
void OggVorbisfile(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = MusicBytes();
    std::vector<char> out(4096 * 4);
    for (auto _ : state) {
        MemorySource source(bytes);
        OggVorbis_File file;
        const ov_callbacks callbacks{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
        if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
            state.SkipWithError("vorbisfile");
            return;
        }
        int link = 0;
        while (ov_read(&file, out.data(), static_cast<int>(out.size()), 0, 2, 1, &link) > 0) {
        }
        ov_clear(&file);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(OggVorbisfile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
#endif

BENCHMARK(MixOurs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(MixSdl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(OggStreamOurs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    OrvelBench::RatioReporter reporter(OrvelBench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Mix32VoicesOneSecondVsSdl", "MixOurs", "MixSdl");
    if (std::filesystem::exists(kMusicFile)) {
        reporter.PrintRatio("OggMusicStreamVsVorbisfile", "OggStreamOurs", "OggVorbisfile");
    }
    benchmark::Shutdown();
    return 0;
}
