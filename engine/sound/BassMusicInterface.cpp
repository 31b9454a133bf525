/*
 * Keeps the loaded pieces of music in a table by id and plays, fades, pauses and frees them.
 * OpenMusic prepares a decoder without touching the table, AdoptMusic wraps it in a stream and
 * stores it, and the later calls look the piece up and do nothing for an unknown id. Fades store a
 * step in the entry, and Update moves the volumes. Without an audio device no piece is adopted, so
 * the playing calls find nothing to act on.
 */
#include "engine/sound/BassMusicInterface.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/BASS_INSTANCE.h"
#include "engine/sound/MusicDecoders.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MusicStream.h"

namespace Orvel {

namespace {
constexpr std::uint32_t kStreamBytesPerFrame = 4; // positions count 16-bit stereo bytes

std::uint32_t LoopFlags(const bool noLoop) {
    return noLoop ? 0 : BASS_INSTANCE::kLoop;
}
} // namespace

BassMusicInterface::BassMusicInterface(Platform::Window* window)
    : BassMusicInterface(window, Platform::AudioDevice::AcquireShared()) {}

BassMusicInterface::BassMusicInterface(Platform::Window*, std::shared_ptr<Platform::AudioDevice> device)
    : mDevice(std::move(device)) {
    // Playing goes through gBassInstance without a null check, so this reference is held for the
    // whole life of the interface.
    AcquireBassInstance();
}

BassMusicInterface::~BassMusicInterface() {
    // The streams are freed first, while the shared instance and the device are still held.
    mEntries.clear();
    ReleaseBassInstance();
}

const BassMusicEntry* BassMusicInterface::Entry(const std::int32_t id) const {
    const auto found = mEntries.find(id);
    return found == mEntries.end() ? nullptr : &found->second;
}

BassMusicEntry* BassMusicInterface::Find(const std::int32_t id) {
    const auto found = mEntries.find(id);
    return found == mEntries.end() ? nullptr : &found->second;
}

// Just the stream gets the rounded value: a volume of 0.567 plays at 0.56 while the entry keeps
// 0.567. Fade steps smaller than one percent therefore still add up.
void BassMusicInterface::ApplyVolume(BassMusicEntry& entry) {
    // The library takes whole percent.
    const double percent = std::trunc(std::clamp(entry.volume, 0.0, 1.0) * 100.0);
    entry.channel->SetVolume(percent / 100.0);
}

void BassMusicInterface::StopEntry(BassMusicEntry& entry) {
    // The zero stays in the entry, so a FadeIn after a stop rises from silence; PlayMusic sets the
    // volume back to the cap.
    entry.volume = 0.0;
    entry.channel->Stop();
}

MusicInterface::OpenedMusic BassMusicInterface::OpenMusic(const std::string& fileName) const {
    OpenedMusic music;
    music.fileName = fileName;
    if (mDevice == nullptr) {
        return music;
    }
    const std::string extension = MusicExtension(fileName);
    // An extension other than these three, or none, is treated as a module.
    music.isModule = !(extension == "wav" || extension == "ogg" || extension == "mp3");
    music.decoder = music.isModule ? OpenModuleDecoder(fileName) : OpenStreamDecoder(fileName);
    return music;
}

bool BassMusicInterface::HasOutput() const {
    return mDevice != nullptr;
}

bool BassMusicInterface::AdoptMusic(const std::int32_t id, OpenedMusic music) {
    // This check comes before the unload, so a failed load leaves the piece already under the id
    // untouched.
    if (mDevice == nullptr || music.decoder == nullptr) {
        return false;
    }
    // A piece loaded under an id in use replaces the old one, which is stopped and freed.
    UnloadMusic(id);
    BassMusicEntry entry;
    entry.channel = std::make_unique<Platform::MusicStream>(mDevice->SharedMixer(), std::move(music.decoder));
    entry.isModule = music.isModule;
    ApplyVolume(entry);
    // emplace does not overwrite an existing key, so the new piece would be lost if the old one
    // were not unloaded first.
    mEntries.emplace(id, std::move(entry));
    return true;
}

// The offset means an order for a module and a byte position for a stream. With restartModule set,
// a module's offset is ignored.
void BassMusicInterface::PlayEntry(BassMusicEntry& entry, const std::int32_t startOffset, const bool noLoop,
                                   const bool restartModule) {
    if (entry.isModule) {
        if (restartModule) {
            gBassInstance->PlayStream(*entry.channel, true, LoopFlags(noLoop));
        } else {
            gBassInstance->PlayMusicFrom(*entry.channel, startOffset, LoopFlags(noLoop));
        }
        return;
    }
    // For a stream, -1 plays without asking for a restart, and 0 restarts with no seek. A higher
    // offset restarts and then seeks by frames: 176400 bytes are frame 44100.
    gBassInstance->PlayStream(*entry.channel, startOffset != -1, LoopFlags(noLoop));
    if (startOffset >= 1) {
        (void)entry.channel->SeekFrame(static_cast<std::uint32_t>(startOffset) / kStreamBytesPerFrame);
    }
}

void BassMusicInterface::PlayMusic(const std::int32_t id, const std::int32_t startOffset, const bool noLoop) {
    BassMusicEntry* entry = Find(id);
    if (entry == nullptr) {
        return;
    }
    // Full volume and a zero step cancel a fade that was still running.
    entry->volume = entry->volumeCap;
    entry->fadeStep = 0.0;
    ApplyVolume(*entry);
    entry->channel->Stop();
    PlayEntry(*entry, startOffset, noLoop, false);
}

void BassMusicInterface::FadeIn(const std::int32_t id, const std::int32_t startOffset, const double step,
                                const bool noLoop) {
    BassMusicEntry* entry = Find(id);
    if (entry == nullptr) {
        return;
    }
    // The volume is not reset here, so the fade starts from the entry's present level, which is 0
    // after StopMusic.
    entry->fadeStep = step;
    entry->channel->Stop();
    ApplyVolume(*entry);
    // For a module, -1 must take the restart path, since PlayMusicFrom would turn it into order
    // 65535.
    PlayEntry(*entry, startOffset, noLoop, entry->isModule && startOffset == -1);
}

void BassMusicInterface::FadeOut(const std::int32_t id, const bool stopWhenSilent, const double step) {
    BassMusicEntry* entry = Find(id);
    if (entry == nullptr) {
        return;
    }
    // A piece already at zero keeps its step, but the stop flag is still updated. The step is
    // passed as a positive number: 0.02 is stored as -0.02.
    if (entry->volume != 0.0) {
        entry->fadeStep = -step;
    }
    entry->stopWhenSilent = stopWhenSilent;
}

void BassMusicInterface::FadeOutAll(const bool stopWhenSilent, const double step) {
    for (auto& [id, entry] : mEntries) {
        entry.StartFadeOut(step, stopWhenSilent);
    }
}

void BassMusicInterface::Update() {
    // ApplyVolume is handed over so that the stepped volumes reach the streams; FadeIn and FadeOut
    // rely on this being called repeatedly.
    StepMusicFades(mEntries, ApplyVolume);
}

bool BassMusicInterface::IsFading() const {
    return AnyMusicFading(mEntries);
}

void BassMusicInterface::StopMusic(const std::int32_t id) {
    if (BassMusicEntry* entry = Find(id)) {
        StopEntry(*entry);
    }
}

void BassMusicInterface::StopAllMusic() {
    for (auto& [id, entry] : mEntries) {
        StopEntry(entry);
    }
}

void BassMusicInterface::PauseMusic(const std::int32_t id) {
    if (BassMusicEntry* entry = Find(id)) {
        entry->channel->Pause();
    }
}

void BassMusicInterface::ResumeMusic(const std::int32_t id) {
    if (BassMusicEntry* entry = Find(id)) {
        gBassInstance->ResumeChannel(*entry->channel);
    }
}

void BassMusicInterface::PauseAllMusic() {
    for (auto& [id, entry] : mEntries) {
        if (entry.channel->GetState() == Platform::MusicStream::State::Playing) {
            entry.channel->Pause();
        }
    }
}

void BassMusicInterface::ResumeAllMusic() {
    for (auto& [id, entry] : mEntries) {
        // Stopped pieces stay stopped, but a piece paused on its own through PauseMusic resumes
        // here too.
        if (entry.channel->GetState() == Platform::MusicStream::State::Paused) {
            gBassInstance->ResumeChannel(*entry.channel);
        }
    }
}

// An unknown id is harmless: both steps then do nothing.
void BassMusicInterface::UnloadMusic(const std::int32_t id) {
    StopMusic(id);
    mEntries.erase(id);
}

void BassMusicInterface::UnloadAllMusic() {
    StopAllMusic();
    mEntries.clear();
}

void BassMusicInterface::SetSongVolume(const std::int32_t id, const double volume) {
    if (BassMusicEntry* entry = Find(id)) {
        // The cap is not consulted and the fade step stays, so a running fade goes on from this
        // volume.
        entry->volume = volume;
        ApplyVolume(*entry);
    }
}

void BassMusicInterface::SetSongVolumeLimit(const std::int32_t id, const double volume) {
    if (BassMusicEntry* entry = Find(id)) {
        // Sets the level that PlayMusic returns to and also moves the present volume there at
        // once, even upwards.
        entry->volumeCap = volume;
        entry->volume = volume;
        ApplyVolume(*entry);
    }
}

bool BassMusicInterface::IsPlaying(const std::int32_t id) {
    const BassMusicEntry* entry = Find(id);
    return entry != nullptr && entry->channel->GetState() == Platform::MusicStream::State::Playing;
}

void BassMusicInterface::SetMasterVolume(const double volume) {
    if (mDevice == nullptr) {
        return;
    }
    // The library's global stream and module volume, in whole percent.
    const auto percent = static_cast<std::int32_t>(std::trunc(std::clamp(volume, 0.0, 1.0) * 100.0));
    // A gain of 65536 is full volume: 0.5 gives 50 percent and 32768. It is set on the device's
    // mixer and leaves the volumes of the entries as they are.
    mDevice->Mixer().SetStreamGain(percent * 65536 / 100);
}

void BassMusicInterface::SetModuleAmplification(const std::int32_t id, const double value) {
    if (BassMusicEntry* entry = Find(id); entry != nullptr && entry->isModule) {
        // The fraction becomes a whole number from 0 to 100, rounded down, so 0.5 gives 50.
        // Streams are left alone.
        gBassInstance->SetMusicAmplify(*entry->channel, static_cast<std::int32_t>(std::clamp(value, 0.0, 1.0) * 100.0));
    }
}

} // namespace Orvel
