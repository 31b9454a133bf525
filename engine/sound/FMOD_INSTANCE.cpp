/*
 * Counts holders of one lazily created object under a mutex, and deletes it when the last holder
 * lets go.
 */
#include "engine/sound/FMOD_INSTANCE.h"

#include <mutex>

namespace Orvel {

FMOD_INSTANCE* gFmodInstance = nullptr;

namespace {
// Built on first use, so static initialisation order in other files cannot matter.
std::mutex& FmodInstanceMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void AcquireFmodInstance() {
    const std::lock_guard lock(FmodInstanceMutex());
    if (gFmodInstance == nullptr) {
        gFmodInstance = new FMOD_INSTANCE();
    }
    ++gFmodInstance->referenceCount;
}

void ReleaseFmodInstance() {
    const std::lock_guard lock(FmodInstanceMutex());
    if (gFmodInstance != nullptr && --gFmodInstance->referenceCount <= 0) {
        delete gFmodInstance;
        gFmodInstance = nullptr;
    }
}

} // namespace Orvel
