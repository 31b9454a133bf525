/*
 * Passes loading fractions to one replaceable callback.
 */
#include "game/world/LoadingProgress.h"

#include <atomic>

namespace Orvel {

namespace {

std::atomic<LoadingProgressSink> gSink{nullptr};

} // namespace

void SetLoadingProgressSink(LoadingProgressSink sink) {
    gSink.store(sink);
}

void ReportLoadingProgress(float fraction) {
    // Loaded once, so the pointer tested is the one called, even if another thread replaces it
    // meanwhile.
    if (const LoadingProgressSink sink = gSink.load())
        sink(fraction);
}

} // namespace Orvel
