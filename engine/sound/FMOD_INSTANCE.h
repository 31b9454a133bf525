#pragma once

#include <atomic>
#include <cstdint>

namespace Orvel {

// The library behind the FMOD flag: MP3 decoding for the sound manager and the FMOD music
// interface's songs and samples, here the platform's decoders and music streams. One instance
// serves the process; the sound manager and the music interface each hold a reference.
class FMOD_INSTANCE {
public:
    FMOD_INSTANCE() = default;
    FMOD_INSTANCE(const FMOD_INSTANCE&) = delete;
    FMOD_INSTANCE& operator=(const FMOD_INSTANCE&) = delete;
    virtual ~FMOD_INSTANCE() = default;

    std::atomic<std::int32_t> referenceCount{0};
};

extern FMOD_INSTANCE* gFmodInstance;

void AcquireFmodInstance();
void ReleaseFmodInstance();

} // namespace Orvel
