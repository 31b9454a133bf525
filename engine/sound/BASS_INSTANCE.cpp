/*
 * Keeps one process-wide player alive by counted acquire and release, and passes play, resume and
 * amplify calls on to the platform's music streams. The lock covers the counting, not the use of
 * gBassInstance, so a caller must hold an acquired reference while it plays.
 */
#include "engine/sound/BASS_INSTANCE.h"

#include <mutex>

#include "platform/audio/MusicStream.h"

namespace Orvel {

BASS_INSTANCE* gBassInstance = nullptr;

namespace {
std::mutex& BassInstanceMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void AcquireBassInstance() {
    const std::lock_guard lock(BassInstanceMutex());
    if (gBassInstance == nullptr) {
        gBassInstance = new BASS_INSTANCE();
    }
    ++gBassInstance->referenceCount;
}

void ReleaseBassInstance() {
    const std::lock_guard lock(BassInstanceMutex());
    if (gBassInstance != nullptr && --gBassInstance->referenceCount <= 0) {
        delete gBassInstance;
        gBassInstance = nullptr;
    }
}

void BASS_INSTANCE::PlayMusicFrom(Platform::MusicStream& module, const std::int32_t order, const std::uint32_t flags) {
    // The order is cut to its low 16 bits, so -1 asks for order 65535. Playback starts whether or
    // not the seek succeeds.
    module.Stop();
    (void)module.SeekOrder(order & 0xFFFF);
    module.SetLooping((flags & kLoop) != 0);
    module.Play(false);
}

void BASS_INSTANCE::PlayStream(Platform::MusicStream& stream, const bool restart, const std::uint32_t flags) {
    stream.SetLooping((flags & kLoop) != 0);
    stream.Play(restart);
}

void BASS_INSTANCE::ResumeChannel(Platform::MusicStream& channel) {
    channel.Play(false);
}

void BASS_INSTANCE::SetMusicAmplify(Platform::MusicStream& module, const std::int32_t amplification) {
    module.SetAmplification(amplification);
}

} // namespace Orvel
