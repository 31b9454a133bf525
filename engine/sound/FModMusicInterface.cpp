/*
 * Plays music pieces kept in a map by id, each with its own mixer channel, volume and fade state.
 * Tracker modules arrive through OpenMusic and then AdoptMusic; Ogg pieces go through
 * LoadOggAsSample, which reads a cached WAV or decodes the whole file, and then StoreSample. Both
 * routes replace a piece already under the id and set its starting volume. Playback calls look the
 * id up and do nothing when it is unknown. Volume changes reach a channel through ApplyVolume, and
 * Update has to be called regularly for fades to advance.
 */
#include "engine/sound/FModMusicInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/common/AppDataFolder.h"
#include "engine/common/FolderHelpers.h"
#include "engine/common/PathHelpers.h"
#include "engine/files/PakInterface.h"
#include "engine/sound/FMOD_INSTANCE.h"
#include "engine/sound/MusicDecoders.h"
#include "engine/sound/PakByteSource.h"
#include "platform/AtomicFileWriter.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MusicStream.h"
#include "platform/audio/OggStreamDecoder.h"
#include "platform/audio/PcmStreamDecoder.h"
#include "platform/audio/WavStreamDecoder.h"

namespace Orvel {

namespace {

// At 4 bytes a frame this is 400 MiB, so the byte counts WritePlainWav puts in its header fit in
// 32 bits.
constexpr std::size_t kMaxSampleFrames = 100u << 20; // about 40 minutes at 44.1 kHz

// Decodes a whole stream into memory; nothing when it is damaged or too long.
std::optional<FModMusicInterface::Sample> DecodeWhole(Platform::StreamDecoder& decoder) {
    FModMusicInterface::Sample sample;
    sample.rate = decoder.Rate();
    sample.frames = std::make_shared<std::vector<std::int16_t>>();
    // Room for 8192 stereo frames. Decode counts frames while the vectors count single values,
    // hence the factor 2: 1000 decoded frames append 2000 values.
    std::vector<std::int16_t> chunk(2 * 8192);
    for (;;) {
        const std::int64_t frames = decoder.Decode(chunk);
        if (frames < 0) {
            return std::nullopt;
        }
        if (frames == 0) {
            break;
        }
        sample.frames->insert(sample.frames->end(), chunk.begin(), chunk.begin() + 2 * frames);
        // Tested after every chunk, so an overlong stream is dropped soon after it passes the cap
        // instead of being decoded to its end.
        if (sample.frames->size() / 2 > kMaxSampleFrames) {
            return std::nullopt;
        }
    }
    return sample;
}

// Lowest byte first: 44100 is 0xAC44, so two bytes come out as 0x44, 0xAC and four bytes add two
// zeros.
void PutLittle(std::vector<std::uint8_t>& out, const std::uint32_t value, const int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A plain 16-bit stereo WAV file of the sample.
bool WritePlainWav(const std::string& path, const FModMusicInterface::Sample& sample) {
    // The vector holds single values of 2 bytes, two per frame: one second at 44100 Hz is 88200
    // values and 176400 bytes.
    const auto dataSize = static_cast<std::uint32_t>(sample.frames->size() * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataSize);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes, so it is the other 36 header bytes plus the data:
    // 176436 for that second.
    PutLittle(bytes, dataSize + 36, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk: its size of 16 bytes, the PCM tag, two channels, the rate, the bytes per
    // second, the bytes per frame and the bits per value.
    PutLittle(bytes, 16, 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, 2, 2);
    PutLittle(bytes, sample.rate, 4);
    PutLittle(bytes, sample.rate * 4, 4);
    PutLittle(bytes, 4, 2);
    PutLittle(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLittle(bytes, dataSize, 4);
    for (const std::int16_t value : *sample.frames) {
        // The cast to unsigned keeps the two's complement bits, so -2 is written as 0xFE, 0xFF.
        PutLittle(bytes, static_cast<std::uint16_t>(value), 2);
    }
    // Whole or not at all: a copy cut short would hold the space and be read again.
    Platform::AtomicFileWriter out(PakRealFileResolver().WritePath(path));
    return out.Open() && out.Write(bytes) && out.Commit();
}

} // namespace

FModMusicInterface::FModMusicInterface() : FModMusicInterface(Platform::AudioDevice::AcquireShared()) {}

// The device may be null. AdoptMusic and StoreSample then refuse every piece, the map stays empty
// and the playback calls find nothing to act on.
FModMusicInterface::FModMusicInterface(std::shared_ptr<Platform::AudioDevice> device) : mDevice(std::move(device)) {
    AcquireFmodInstance();
}

FModMusicInterface::~FModMusicInterface() {
    ReleaseFmodInstance();
    mEntries.clear();
}

const FModMusicEntry* FModMusicInterface::Entry(const std::int32_t id) const {
    const auto found = mEntries.find(id);
    return found == mEntries.end() ? nullptr : &found->second;
}

// The pointer stays good while other ids are added or removed, but loading again under the same id
// erases the entry it points to.
FModMusicEntry* FModMusicInterface::Find(const std::int32_t id) {
    const auto found = mEntries.find(id);
    return found == mEntries.end() ? nullptr : &found->second;
}

void FModMusicInterface::ApplyVolume(FModMusicEntry& entry) const {
    // Songs take 0..256, sample channels 0..255; full volume is the scale, 100.
    const double scale = entry.isSong ? mSongVolumeScale : mSampleVolumeScale;
    // The product is clamped before scaling and then cut to a whole step. Master 0.5 and entry
    // volume 0.25 give 0.125, which becomes 12 of 100, so a song channel gets 12/256.
    const double value = std::trunc(std::clamp(mMasterVolume * entry.volume, 0.0, 1.0) * scale);
    entry.channel->SetVolume(value / (entry.isSong ? 256.0 : 255.0));
}

MusicInterface::OpenedMusic FModMusicInterface::OpenMusic(const std::string& fileName) const {
    OpenedMusic music;
    music.fileName = fileName;
    music.isModule = true;
    if (mDevice != nullptr) {
        music.decoder = OpenModuleDecoder(fileName);
    }
    return music;
}

bool FModMusicInterface::HasOutput() const {
    return mDevice != nullptr;
}

bool FModMusicInterface::AdoptMusic(const std::int32_t id, OpenedMusic music) {
    // Tested before the erase below, so a piece that failed to open leaves the one already under
    // this id in place.
    if (mDevice == nullptr || music.decoder == nullptr) {
        return false;
    }
    // A piece loaded under an id in use replaces the old one, which is stopped and freed.
    mEntries.erase(id);
    FModMusicEntry entry;
    entry.channel = std::make_unique<Platform::MusicStream>(mDevice->SharedMixer(), std::move(music.decoder));
    // Has to be set before ApplyVolume, which picks the song or sample scale by it.
    entry.isSong = true;
    ApplyVolume(entry);
    mEntries.emplace(id, std::move(entry));
    return true;
}

std::optional<FModMusicInterface::Sample> FModMusicInterface::LoadOggAsSample(const std::string& name) {
    const std::string cachePath = AppDataFolderPath() + "cached\\" + PathFileName(name, true) + ".wav";
    CreateFolderPath(PakRealFileResolver(), PathFolder(cachePath, false));
    // A cached copy that opens and decodes is returned without opening the ".ogg". If either step
    // fails, control falls through to the original, and the cache is then written afresh.
    if (auto source = PakByteSource::Open(cachePath)) {
        if (auto cached = Platform::WavStreamDecoder::Open(std::move(source))) {
            if (auto sample = DecodeWhole(*cached)) {
                return sample;
            }
        }
    }
    auto source = PakByteSource::Open(name + ".ogg");
    if (source == nullptr) {
        return std::nullopt;
    }
    auto decoder = Platform::OggStreamDecoder::Open(std::move(source));
    if (decoder == nullptr) {
        return std::nullopt;
    }
    std::optional<Sample> sample = DecodeWhole(*decoder);
    if (sample) {
        // A cache that cannot be written only means decoding again next time.
        (void)WritePlainWav(cachePath, *sample);
    }
    return sample;
}

bool FModMusicInterface::StoreSample(const std::int32_t id, const Sample& sample, const std::uint64_t loopStartFrame,
                                     const bool loop) {
    // Fewer than two values is less than one stereo frame, so there would be nothing to play.
    if (mDevice == nullptr || sample.frames->size() < 2) {
        return false;
    }
    mEntries.erase(id);
    FModMusicEntry entry;
    auto decoder = std::make_unique<Platform::PcmStreamDecoder>(sample.frames, sample.rate, loopStartFrame);
    entry.channel = std::make_unique<Platform::MusicStream>(mDevice->SharedMixer(), std::move(decoder));
    entry.loop = loop;
    ApplyVolume(entry);
    mEntries.emplace(id, std::move(entry));
    return true;
}

bool FModMusicInterface::LoadSampleMusic(const std::int32_t id, const std::string& fileName, const bool loop) {
    const std::optional<Sample> sample = LoadOggAsSample(fileName);
    return sample && StoreSample(id, *sample, 0, loop);
}

bool FModMusicInterface::LoadIntroLoopMusic(const std::int32_t id, const std::string& introName,
                                            const std::string& loopName, const bool loop) {
    const std::optional<Sample> intro = LoadOggAsSample(introName);
    const std::optional<Sample> looped = LoadOggAsSample(loopName);
    // The joined sample carries a single rate, so parts with different rates would play one of
    // them at the wrong speed.
    if (!intro || !looped || intro->rate != looped->rate) {
        return false;
    }
    Sample joined;
    joined.rate = intro->rate;
    // Copies the intro's values into a new vector, so that appending the loop leaves the intro
    // sample unchanged.
    joined.frames = std::make_shared<std::vector<std::int16_t>>(*intro->frames);
    joined.frames->insert(joined.frames->end(), looped->frames->begin(), looped->frames->end());
    // The loop covers exactly the part that came from the loop file.
    return StoreSample(id, joined, intro->frames->size() / 2, loop);
}

void FModMusicInterface::PlaySample(FModMusicEntry& entry) {
    entry.channel->SetLooping(entry.loop);
    entry.channel->Play(true);
}

void FModMusicInterface::PlayMusic(const std::int32_t id, const std::int32_t startOffset, const bool noLoop) {
    FModMusicEntry* entry = Find(id);
    if (entry == nullptr) {
        return;
    }
    // Starting a piece outright cancels a fade in progress and jumps straight to the cap.
    entry->volume = entry->volumeCap;
    entry->fadeStep = 0.0;
    if (entry->isSong) {
        ApplyVolume(*entry);
        entry->channel->SetLooping(!noLoop);
        entry->channel->Play(true);
        if (startOffset > 0) {
            (void)entry->channel->SeekOrder(startOffset);
        }
        return;
    }
    // Samples ignore startOffset and noLoop; whether they loop was settled when they were loaded.
    PlaySample(*entry);
    ApplyVolume(*entry);
}

void FModMusicInterface::FadeIn(const std::int32_t id, const std::int32_t startOffset, const double step,
                                const bool noLoop) {
    FModMusicEntry* entry = Find(id);
    if (entry == nullptr) {
        return;
    }
    // The volume is left where it stands, so the fade rises from there: from silence after
    // StopMusic, or from the level a fade-out had reached.
    entry->fadeStep = step;
    const bool playing = entry->channel->GetState() == Platform::MusicStream::State::Playing;
    if (entry->isSong) {
        ApplyVolume(*entry);
        entry->channel->SetLooping(!noLoop);
        if (!playing) {
            entry->channel->Play(true);
        }
        // Unlike PlayMusic, which seeks only above 0, an offset of 0 here moves even a playing
        // song to order 0; -1 lets it carry on from where it is.
        if (startOffset != -1) {
            (void)entry->channel->SeekOrder(startOffset);
        }
        return;
    }
    if (!playing) {
        PlaySample(*entry);
    }
    ApplyVolume(*entry);
}

void FModMusicInterface::FadeOut(const std::int32_t id, const bool stopWhenSilent, const double step) {
    if (FModMusicEntry* entry = Find(id)) {
        entry->StartFadeOut(step, stopWhenSilent);
    }
}

void FModMusicInterface::FadeOutAll(const bool stopWhenSilent, const double step) {
    for (auto& [id, entry] : mEntries) {
        entry.StartFadeOut(step, stopWhenSilent);
    }
}

void FModMusicInterface::Update() {
    // The callback sends each stepped volume through the same scaling and master volume as a
    // direct change.
    StepMusicFades(mEntries, [this](auto& entry) { ApplyVolume(entry); });
}

bool FModMusicInterface::IsFading() const {
    return AnyMusicFading(mEntries);
}

void FModMusicInterface::StopMusic(const std::int32_t id) {
    if (FModMusicEntry* entry = Find(id)) {
        // Zeroed so that a later FadeIn starts from silence; PlayMusic sets the volume back to the
        // cap.
        entry->volume = 0.0;
        entry->channel->Stop();
    }
}

void FModMusicInterface::StopAllMusic() {
    for (auto& [id, entry] : mEntries) {
        entry.volume = 0.0;
        entry.channel->Stop();
    }
}

void FModMusicInterface::PauseMusic(const std::int32_t id) {
    if (FModMusicEntry* entry = Find(id)) {
        entry->channel->Pause();
    }
}

void FModMusicInterface::ResumeMusic(const std::int32_t id) {
    FModMusicEntry* entry = Find(id);
    // Only a paused channel is resumed, so a stopped piece stays stopped and a playing one is not
    // disturbed.
    if (entry != nullptr && entry->channel->GetState() == Platform::MusicStream::State::Paused) {
        entry->channel->Play(false);
    }
}

void FModMusicInterface::SetSongVolume(const std::int32_t id, const double volume) {
    if (FModMusicEntry* entry = Find(id)) {
        // Stored unclamped; ApplyVolume limits the product with the master volume. The fade step
        // is not touched.
        entry->volume = volume;
        ApplyVolume(*entry);
    }
}

bool FModMusicInterface::IsPlaying(const std::int32_t id) {
    const FModMusicEntry* entry = Find(id);
    // A paused piece counts as not playing, as does an unknown id.
    return entry != nullptr && entry->channel->GetState() == Platform::MusicStream::State::Playing;
}

void FModMusicInterface::SetMasterVolume(const double volume) {
    mMasterVolume = volume;
    // Reaches the pieces already loaded; later ones pick up the stored value when they are loaded.
    for (auto& [id, entry] : mEntries) {
        ApplyVolume(entry);
    }
}

} // namespace Orvel
