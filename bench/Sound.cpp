// The software mixer against SDL2's conversion and mixing, and Ogg Vorbis music through the
// music stream against libvorbisfile.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/AlternatingRounds.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ByteSource.h"
#include "platform/audio/MusicStream.h"
#include "platform/audio/OggStreamDecoder.h"
#include "platform/audio/SoundBuffer.h"

#include <dlfcn.h>

namespace {

using Orvel::Platform::AudioResult;
using Orvel::Platform::PcmFormat;
using OrvelBench::AlternatingRounds;

// Does not return, so callers go on without handling the failed case themselves.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

// Four times the eight rates in MakeVoices(), so each format there occurs four times.
constexpr int kVoices = 32;
// One second at 44.1 kHz, counted in frames; a stereo buffer needs twice as many samples.
constexpr std::size_t kOutputFrames = 44100;

// Each voice: a format and a second of noise at its rate.
struct Voice {
    PcmFormat format;
    std::vector<std::uint8_t> bytes;
};

// The seed is fixed and each side calls this for itself, so all the mixers get identical voices.
std::vector<Voice> MakeVoices() {
    const std::uint32_t rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
    std::mt19937 random(7);
    std::vector<Voice> voices;
    for (int i = 0; i < kVoices; ++i) {
        Voice voice;
        // Channel count and rate both follow i, so they are paired: 8000, 16000, 32000 and 48000
        // Hz are always mono, and 11025, 22050, 44100 and 96000 Hz always stereo. Voice 1 is 11025
        // Hz stereo and gets (11025 + 64) * 4 = 44356 bytes.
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

// Creating and filling the buffers happens here, once; the returned function times only restarting
// the voices and rendering a second of output. The shared Mix keeps device, buffers and output
// alive as long as that function exists.
AlternatingRounds::Side MixOurs() {
    struct Mix {
        // Declared before the buffers made from its mixer, so it is destroyed after them.
        std::shared_ptr<Orvel::Platform::AudioDevice> device = Orvel::Platform::AudioDevice::CreateOffline();
        std::vector<std::unique_ptr<Orvel::Platform::SoundBuffer>> buffers;
        std::vector<std::int16_t> out = std::vector<std::int16_t>(kOutputFrames * 2);
    };
    auto mix = std::make_shared<Mix>();
    const auto& device = mix->device;
    for (const Voice& voice : MakeVoices()) {
        std::unique_ptr<Orvel::Platform::SoundBuffer> buffer;
        if (device->Mixer().CreateSoundBuffer(voice.format, static_cast<std::uint32_t>(voice.bytes.size()), buffer) !=
            AudioResult::Ok) {
            Fail("CreateSoundBuffer");
        }
        // The samples are copied in between Lock and Unlock. The volume is in hundredths of a
        // decibel: -600 is the -6 dB the other mixers use too.
        std::span<std::uint8_t> bytes;
        (void)buffer->Lock(bytes);
        std::memcpy(bytes.data(), voice.bytes.data(), bytes.size());
        (void)buffer->Unlock();
        (void)buffer->SetVolume(-600);
        mix->buffers.push_back(std::move(buffer));
    }
    return {"MixOurs", [mix] {
                // The voices do not loop, so each round rewinds and starts all of them again;
                // otherwise later rounds would not mix the same second.
                for (const auto& buffer : mix->buffers) {
                    (void)buffer->SetCurrentPosition(0);
                    (void)buffer->Play(false);
                }
                mix->device->Mixer().Render(mix->out);
                benchmark::DoNotOptimize(mix->out.data());
            }};
}

// Every voice converted once to 44.1 kHz 16-bit stereo by SDL_AudioCVT, outside the timing:
// the work timed is SDL_MixAudioFormat adding them at the same volume (-6 dB, 64 of 128).
AlternatingRounds::Side MixSdl() {
    auto converted = std::make_shared<std::vector<std::vector<std::uint8_t>>>();
    for (const Voice& voice : MakeVoices()) {
        SDL_AudioCVT cvt{};
        // Only a negative result is an error. A 44.1 kHz stereo voice needs no conversion, gives 0
        // here and passes through SDL_ConvertAudio() unchanged.
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, static_cast<Uint8>(voice.format.channels),
                              static_cast<int>(voice.format.samplesPerSecond), AUDIO_S16LSB, 2, 44100) < 0) {
            Fail("SDL_BuildAudioCVT");
        }
        // SDL converts in place, and the data may grow on the way, so the buffer must hold len *
        // len_mult bytes. The size that results is len_cvt, to which work is cut afterwards.
        std::vector<std::uint8_t> work(voice.bytes.size() * static_cast<std::size_t>(cvt.len_mult));
        std::memcpy(work.data(), voice.bytes.data(), voice.bytes.size());
        cvt.buf = work.data();
        cvt.len = static_cast<int>(voice.bytes.size());
        if (SDL_ConvertAudio(&cvt) < 0) {
            Fail("SDL_ConvertAudio");
        }
        work.resize(static_cast<std::size_t>(cvt.len_cvt));
        converted->push_back(std::move(work));
    }
    // Four bytes a frame: two channels of 16 bits.
    auto out = std::make_shared<std::vector<std::uint8_t>>(kOutputFrames * 4);
    return {"MixSdl", [converted, out] {
                // SDL_MixAudioFormat() adds to what is already there, so without this the previous
                // round would stay in the sum. It also clips at each addition, whereas MixPlain()
                // clamps only once at the end.
                std::fill(out->begin(), out->end(), 0);
                for (const auto& voice : *converted) {
                    // Converted voices differ a little in length, so the shorter of voice and
                    // output sets the limit and neither is overrun.
                    const auto bytes = static_cast<Uint32>(std::min(out->size(), voice.size()));
                    SDL_MixAudioFormat(out->data(), voice.data(), AUDIO_S16LSB, bytes, 64);
                }
                benchmark::DoNotOptimize(out->data());
            }};
}

// A plain mixer as one would write it for the job: each voice read with linear interpolation
// at its own rate (16.16 fixed point), scaled, summed in 32 bits and clamped once.
struct PlainVoice {
    int channels = 1;
    std::uint32_t step = 0; // source frames per output frame, 16.16
    // Interleaved when there are two channels: left, right, left, right.
    std::vector<std::int16_t> samples;
};

// Adds one voice to the stereo sum. The channel count is a template parameter, so the choice
// between mono and stereo is settled at compile time and not per sample. The voice must hold at
// least one frame, or lastFrame would wrap around.
template <int kChannels>
void MixPlainVoice(const PlainVoice& voice, std::int32_t gain, std::vector<std::int32_t>& sum) {
    const std::int16_t* samples = voice.samples.data();
    const std::size_t lastFrame = voice.samples.size() / kChannels - 1;
    std::uint32_t position = 0;
    for (std::size_t i = 0; i < kOutputFrames; ++i, position += voice.step) {
        const std::size_t index = position >> 16;
        // Interpolation reads frame index + 1 as well, so the last frame can only serve as the
        // second point, never as the first.
        if (index >= lastFrame) {
            break;
        }
        // Reduced to 15 bits so that the product below fits in 32: the largest step between two
        // samples is 65535, and 65535 * 32767 is just under 2^31. The full 16 bits would overflow.
        const std::int32_t fraction = static_cast<std::int32_t>(position & 0xFFFF) >> 1;
        for (int c = 0; c < 2; ++c) {
            // A mono voice feeds both output channels from its single one.
            const int channel = kChannels == 1 ? 0 : c;
            const std::int32_t a = samples[index * kChannels + channel];
            const std::int32_t b = samples[(index + 1) * kChannels + channel];
            // Halfway between 1000 and 2000 the fraction is 16384, which adds 1000 * 16384 >> 15 =
            // 500. Then 1500 * 32845 >> 16 gives 751, about half. A voice at this gain adds at
            // most some 16423 either way, so 32 voices stay far inside 32 bits.
            sum[2 * i + c] += ((a + (((b - a) * fraction) >> 15)) * gain) >> 16;
        }
    }
}

AlternatingRounds::Side MixPlain() {
    struct Mix {
        std::vector<PlainVoice> voices;
        std::vector<std::int32_t> sum = std::vector<std::int32_t>(kOutputFrames * 2);
        std::vector<std::int16_t> out = std::vector<std::int16_t>(kOutputFrames * 2);
    };
    auto mix = std::make_shared<Mix>();
    std::vector<PlainVoice>& voices = mix->voices;
    for (const Voice& voice : MakeVoices()) {
        PlainVoice plain;
        plain.channels = voice.format.channels;
        // 22050 Hz gives 32768, half a source frame per output frame; 44100 Hz gives 65536,
        // exactly one. The shift is done in 64 bits because 48000 << 16 would not fit in 32.
        plain.step = static_cast<std::uint32_t>((std::uint64_t{voice.format.samplesPerSecond} << 16) / 44100);
        plain.samples.resize(voice.bytes.size() / 2);
        // The bytes are taken as 16-bit samples in the machine's own order, the count being halved
        // above.
        std::memcpy(plain.samples.data(), voice.bytes.data(), plain.samples.size() * 2);
        voices.push_back(std::move(plain));
    }
    return {"MixPlain", [mix] {
                // 10^(-6/20) is 0.5012, times 65536 gives 32845. SDL's 64 of 128 is exactly one
                // half, so the two differ by about a quarter of a percent.
                const std::int32_t gain = 32845; // -6 dB in Q16
                std::vector<std::int32_t>& sum = mix->sum;
                // The sum is kept between rounds to avoid allocating it again, so it must be
                // cleared each time.
                std::fill(sum.begin(), sum.end(), 0);
                for (const PlainVoice& voice : mix->voices) {
                    if (voice.channels == 1) {
                        MixPlainVoice<1>(voice, gain, sum);
                    } else {
                        MixPlainVoice<2>(voice, gain, sum);
                    }
                }
                // Clamping waits until all voices are added: loud voices that cancel each other
                // are not clipped on the way.
                for (std::size_t i = 0; i < sum.size(); ++i) {
                    mix->out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
                }
                benchmark::DoNotOptimize(mix->out.data());
            }};
}

// A 44.1 kHz stereo piece, so neither side resamples.
const char* const kMusicFile = "/usr/share/sounds/freedesktop/stereo/phone-incoming-call.oga";

// Gives an empty array if the file is missing; main() checks that it exists before any music case
// is built.
std::vector<std::uint8_t> MusicBytes() {
    std::ifstream in(kMusicFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lets both decoders read the same bytes without touching the disk. It refers to the array and
// does not copy it, so the array must outlive the source and any decoder that owns it.
class MemorySource final : public Orvel::Platform::ByteSource {
public:
    explicit MemorySource(const std::vector<std::uint8_t>& bytes) : mBytes(bytes) {}
    std::size_t Read(std::span<std::uint8_t> bytes) override {
        // mPosition never passes the end, so the subtraction cannot wrap. Near the end the read is
        // short, and at the end it returns 0.
        const std::size_t count = std::min(bytes.size(), mBytes.size() - mPosition);
        std::memcpy(bytes.data(), mBytes.data() + mPosition, count);
        mPosition += count;
        return count;
    }
    bool Seek(std::int64_t offset, int origin) override {
        // Origins are numbered as for fseek: 0 from the start, 1 from the current position,
        // anything else from the end. With 1000 bytes and position 300, an offset of -100 from the
        // end lands on 900, while -400 from the current position is refused and leaves it at 300.
        // The end itself is a valid target.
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
AlternatingRounds::Side OggStreamOurs() {
    // Held by the returned function, so the bytes outlive each round's decoder, which reads them
    // through a MemorySource.
    struct Stream {
        std::vector<std::uint8_t> bytes = MusicBytes();
        std::shared_ptr<Orvel::Platform::AudioDevice> device = Orvel::Platform::AudioDevice::CreateOffline();
        std::vector<std::int16_t> out = std::vector<std::int16_t>(4096 * 2);
    };
    return {"OggStreamOurs", [s = std::make_shared<Stream>()] {
                // A fresh decoder and stream for each round: the previous ones have run to the
                // end, and opening is part of the time on both sides.
                auto decoder = Orvel::Platform::OggStreamDecoder::Open(std::make_unique<MemorySource>(s->bytes));
                if (decoder == nullptr) {
                    Fail("OggStreamDecoder::Open");
                }
                Orvel::Platform::MusicStream stream(s->device->SharedMixer(), std::move(decoder));
                stream.Play(true);
                // No thread or clock is needed here: each call renders 4096 stereo frames, and the
                // loop goes on until the stream reports that it has stopped.
                while (stream.GetState() != Orvel::Platform::MusicStream::State::Stopped) {
                    s->device->RenderOffline(s->out);
                }
                benchmark::DoNotOptimize(s->out.data());
            }};
}

// libvorbisfile, loaded into a link-map namespace of its own: it and Tremor export the same
// names, and loaded side by side one would stand in for the other.
class Vorbisfile {
public:
    Vorbisfile() {
        // A namespace of its own: the process may already hold libvorbisfile (through SDL's
        // sound libraries) bound to Tremor's functions.
        mLibrary = dlmopen(LM_ID_NEWLM, "libvorbisfile.so.3", RTLD_NOW | RTLD_LOCAL);
        // A library that did not load leaves the three pointers null, as does a missing symbol;
        // Ready() tests them, and Decode() must not be called unless it returns true.
        if (mLibrary != nullptr) {
            mOpen = reinterpret_cast<OpenFunction>(dlsym(mLibrary, "ov_open_callbacks"));
            mRead = reinterpret_cast<ReadFunction>(dlsym(mLibrary, "ov_read"));
            mClear = reinterpret_cast<ClearFunction>(dlsym(mLibrary, "ov_clear"));
        }
    }
    ~Vorbisfile() {
        if (mLibrary != nullptr) {
            dlclose(mLibrary);
        }
    }
    [[nodiscard]] bool Ready() const { return mOpen != nullptr && mRead != nullptr && mClear != nullptr; }

    // Decodes the whole file to 16-bit little-endian signed samples, handing each piece to the
    // sink; the bytes made.
    template <class Sink>
    std::size_t Decode(const std::vector<std::uint8_t>& bytes, std::vector<char>& out, Sink&& sink) const {
        MemorySource source(bytes);
        // The decoder's state (OggVorbis_File) in storage it fills itself.
        std::vector<std::uint64_t> file(1024);
        // No close callback: source is a local object and there is nothing to close.
        const Callbacks callbacks{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
        // A return of 0 bytes is how callers learn that the file could not be opened.
        if (mOpen(&source, file.data(), nullptr, 0, callbacks) != 0) {
            return 0;
        }
        std::size_t total = 0;
        int link = 0;
        for (;;) {
            // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. One call may
            // return much less than out holds, so the piece sizes vary. Each call writes from the
            // start of out, so the sink has to use a piece before it returns.
            const long got = mRead(file.data(), out.data(), static_cast<int>(out.size()), 0, 2, 1, &link);
            if (got == kHole) {
                continue; // a gap in the data, as our decoder treats it
            }
            // Zero is the end of the file. Other errors also end the loop, and the total then
            // covers what was decoded before.
            if (got <= 0) {
                break;
            }
            total += static_cast<std::size_t>(got);
            sink(static_cast<std::size_t>(got));
        }
        // Frees what the library allocated for the file; the vector holds only the state itself.
        mClear(file.data());
        return total;
    }

private:
    // Passed by value to the library, so the order and the types must match ov_callbacks from
    // vorbisfile's header, which is not included here.
    struct Callbacks {
        std::size_t (*read)(void*, std::size_t, std::size_t, void*);
        int (*seek)(void*, std::int64_t, int);
        int (*close)(void*);
        long (*tell)(void*);
    };
    using OpenFunction = int (*)(void*, void*, const char*, long, Callbacks);
    using ReadFunction = long (*)(void*, char*, int, int, int, int, int*);
    using ClearFunction = int (*)(void*);
    // The value of OV_HOLE in that header.
    static constexpr long kHole = -3;

    // Works like fread: it returns whole items, not bytes, so the byte count is divided by size,
    // which must not be 0.
    static std::size_t ReadMemory(void* buffer, std::size_t size, std::size_t count, void* source) {
        return static_cast<MemorySource*>(source)->Read(std::span(static_cast<std::uint8_t*>(buffer), size * count)) /
               size;
    }
    // Turns the bool into fseek's convention, 0 for success and -1 for failure.
    static int SeekMemory(void* source, std::int64_t offset, int origin) {
        return static_cast<MemorySource*>(source)->Seek(offset, origin) ? 0 : -1;
    }
    static long TellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->Tell()); }

    void* mLibrary = nullptr;
    OpenFunction mOpen = nullptr;
    ReadFunction mRead = nullptr;
    ClearFunction mClear = nullptr;
};

// The references' decoder state: the library (Ready() tells whether it loaded), the file and
// the buffers.
struct VorbisfileRun {
    Vorbisfile vorbisfile;
    std::vector<std::uint8_t> bytes = MusicBytes();
    std::vector<char> decoded = std::vector<char>(4096 * 4);
    // As large as decoded, so that any piece Decode() hands over also fits here.
    std::vector<std::uint8_t> mixed = std::vector<std::uint8_t>(4096 * 4);
};

// The sink does nothing: only the decoding is timed. Both vorbisfile sides share one run, and so
// one loaded library and one set of buffers.
AlternatingRounds::Side OggVorbisfile(const std::shared_ptr<VorbisfileRun>& run) {
    return {"OggVorbisfile", [run] {
                if (run->vorbisfile.Decode(run->bytes, run->decoded, [](std::size_t) {}) == 0) {
                    Fail("vorbisfile");
                }
                benchmark::DoNotOptimize(run->decoded.data());
            }};
}

// What the music stream does, done with the references: libvorbisfile decodes and SDL mixes
// each piece into the output.
AlternatingRounds::Side OggVorbisfileMixed(const std::shared_ptr<VorbisfileRun>& run) {
    return {"OggVorbisfileMixed", [run] {
                std::vector<std::uint8_t>& mixed = run->mixed;
                const std::size_t total = run->vorbisfile.Decode(run->bytes, run->decoded, [&](std::size_t got) {
                    // Only the bytes of this piece are cleared, since the mixing adds to them and
                    // the rest is not read.
                    std::fill_n(mixed.begin(), got, 0);
                    SDL_MixAudioFormat(mixed.data(), reinterpret_cast<const Uint8*>(run->decoded.data()), AUDIO_S16LSB,
                                       static_cast<Uint32>(got), SDL_MIX_MAXVOLUME);
                    benchmark::DoNotOptimize(mixed.data());
                });
                if (total == 0) {
                    Fail("vorbisfile");
                }
            }};
}

// The stream's decoder alone (Tremor), without the window and the mixing.
AlternatingRounds::Side OggDecoderOurs() {
    struct Decode {
        std::vector<std::uint8_t> bytes = MusicBytes();
        std::vector<std::int16_t> out = std::vector<std::int16_t>(4096 * 2);
    };
    return {"OggDecoderOurs", [d = std::make_shared<Decode>()] {
                auto decoder = Orvel::Platform::OggStreamDecoder::Open(std::make_unique<MemorySource>(d->bytes));
                if (decoder == nullptr) {
                    Fail("OggStreamDecoder::Open");
                }
                // Each call overwrites the same buffer; the loop ends on 0 as well as on a
                // negative result.
                while (decoder->Decode(d->out) > 0) {
                }
                benchmark::DoNotOptimize(d->out.data());
            }};
}
} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    rounds.Compare("Mix32Voices", {MixOurs(), MixSdl(), MixPlain()});
    rounds.PrintRatio("Mix32VoicesOneSecondVsSdlMixOfConvertedVoices", "MixOurs", "MixSdl");
    rounds.PrintRatio("Mix32VoicesOneSecondVsPlainInterpolatingMixer", "MixOurs", "MixPlain");
    // Comes after the mixer cases, so their results are printed even where the music cannot be
    // played. Leaving a case out counts as success, hence the 0.
    if (!std::filesystem::exists(kMusicFile)) {
        std::printf("no %s: the music cases are left out\n", kMusicFile);
        return 0;
    }
    // Created only once the file is known to exist, since its constructor reads the music.
    const auto vorbisfile = std::make_shared<VorbisfileRun>();
    if (!vorbisfile->vorbisfile.Ready()) {
        std::printf("libvorbisfile cannot be loaded apart (not installed, or under a sanitizer): the music cases are "
                    "left out\n");
        return 0;
    }
    rounds.Compare("OggMusicStream", {OggStreamOurs(), OggVorbisfileMixed(vorbisfile)});
    rounds.Compare("OggDecode", {OggDecoderOurs(), OggVorbisfile(vorbisfile)});
    rounds.PrintRatio("OggMusicStreamVsVorbisfileAndSdlMix", "OggStreamOurs", "OggVorbisfileMixed");
    rounds.PrintRatio("OggDecodeTremorVsVorbisfile", "OggDecoderOurs", "OggVorbisfile");
    return 0;
}
