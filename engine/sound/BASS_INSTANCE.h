#pragma once

#include <atomic>
#include <cstdint>

namespace Orvel {

namespace Platform {
class MusicStream;
}

// The music library the BASS music interface plays through: here the platform's music streams.
// One instance serves the process, counted by AcquireBassInstance / ReleaseBassInstance.
class BASS_INSTANCE {
public:
    // Play flags.
    static constexpr std::uint32_t kLoop = 4;

    BASS_INSTANCE() = default;
    BASS_INSTANCE(const BASS_INSTANCE&) = delete;
    BASS_INSTANCE& operator=(const BASS_INSTANCE&) = delete;
    virtual ~BASS_INSTANCE() = default;

    // Stops the module, moves to row 0 of the order and plays it with the flags.
    void PlayMusicFrom(Platform::MusicStream& module, std::int32_t order, std::uint32_t flags);
    void PlayStream(Platform::MusicStream& stream, bool restart, std::uint32_t flags);
    void ResumeChannel(Platform::MusicStream& channel);
    // The module's amplification, 0..100.
    void SetMusicAmplify(Platform::MusicStream& module, std::int32_t amplification);

    std::atomic<std::int32_t> referenceCount{0};
};

extern BASS_INSTANCE* gBassInstance;

void AcquireBassInstance();
void ReleaseBassInstance();

} // namespace Orvel
