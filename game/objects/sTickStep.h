#pragma once

#include "game/objects/sTickList.h"
#include "game/objects/sTickState.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One update's count-down of tick states, as sObj::Update and sObjSprite::Update count it
// without calling into the node: a playing keyframe animation counts its wait down, or else
// its step and run timers; a running cel sequence counts its cel timer down. When the step
// timer ends the cel timer is left alone: the key step comes first and may change it.
class sTickStep {
public:
    static constexpr std::uint32_t kKeyEnded = 1;
    static constexpr std::uint32_t kCelEnded = 2;

    // What a group's count-down did, as lane bits.
    struct Lanes {
        std::uint32_t done = 0;     // the lanes counted down
        std::uint32_t keyEnded = 0; // the last lane done, when its step timer ended
        std::uint32_t celEnded = 0; // the last lane done, when its cel timer ended
    };

    // One state by the rules, timer by timer; returns which timers ended.
    static std::uint32_t RunPlain(sTickState& state);
    // Counts the lanes down in lane order as RunPlain counts each, and stops after the first
    // lane whose timer ends: its node is called before the next lane counts. Lanes without a
    // running animation or cel sequence stay as they are. Inline: the list's walk runs it for
    // every group; all lanes in one pass where the processor has SSE2.
    static Lanes Run(sTickList::Group& group, std::uint32_t lanes);
    // The same, lane by lane through RunPlain.
    static Lanes RunPlain(sTickList::Group& group, std::uint32_t lanes);
};

#if defined(__SSE2__)
namespace sTickStepLanes {

// Lane masks by lane bits (lane 0 is bit 0), as movemask gives them.
alignas(16) inline constexpr std::int32_t kLaneMasks[16][4] = {
    {0, 0, 0, 0},   {-1, 0, 0, 0},   {0, -1, 0, 0},   {-1, -1, 0, 0},   {0, 0, -1, 0},  {-1, 0, -1, 0},
    {0, -1, -1, 0}, {-1, -1, -1, 0}, {0, 0, 0, -1},   {-1, 0, 0, -1},   {0, -1, 0, -1}, {-1, -1, 0, -1},
    {0, 0, -1, -1}, {-1, 0, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1},
};

// (duration != 0) & (remaining != 0) per lane, as sTimer::IsRunning (a NaN counts as non-zero).
inline std::uint32_t RunningLanes(__m128 duration, __m128 remaining) {
    const __m128 zero = _mm_setzero_ps();
    return static_cast<std::uint32_t>(
        _mm_movemask_ps(_mm_and_ps(_mm_cmpneq_ps(duration, zero), _mm_cmpneq_ps(remaining, zero))));
}

// One timer of four lanes: the values before and after a count-down.
struct TimerLanes {
    __m128 duration;
    __m128 remaining;
    __m128 next;

    TimerLanes(const sTickList::Group& group, sTickState::Timer timer) {
        const std::uint32_t at = timer * sTickList::Group::kLanes;
        duration = _mm_load_ps(group.duration + at);
        remaining = _mm_load_ps(group.remaining + at);
        // max(0, x) keeps x when x is a NaN and gives -0 for -0, as std::max(x, 0.0f) does.
        next = _mm_max_ps(_mm_setzero_ps(), _mm_sub_ps(remaining, _mm_load_ps(group.step + at)));
    }
    // Stores the counted value in the lanes given, the old one elsewhere.
    void Store(sTickList::Group& group, sTickState::Timer timer, std::uint32_t counted) const {
        const __m128 mask = _mm_load_ps(reinterpret_cast<const float*>(kLaneMasks[counted]));
        _mm_store_ps(group.remaining + timer * sTickList::Group::kLanes,
                     _mm_or_ps(_mm_and_ps(mask, next), _mm_andnot_ps(mask, remaining)));
    }
};

} // namespace sTickStepLanes

inline sTickStep::Lanes sTickStep::Run(sTickList::Group& group, std::uint32_t lanes) {
    using namespace sTickStepLanes;
    const std::uint32_t keyLanes = group.keyframes & lanes;
    const std::uint32_t celLanes = group.cels & lanes;
    const TimerLanes wait(group, sTickState::kWait);
    const TimerLanes step(group, sTickState::kStep);
    const TimerLanes run(group, sTickState::kRun);
    const TimerLanes cel(group, sTickState::kCel);
    // A playing animation counts its wait, or else its step and run timers; a cel sequence its cel timer.
    const std::uint32_t waitRuns = RunningLanes(wait.duration, wait.remaining);
    const std::uint32_t waiting = keyLanes & waitRuns;
    const std::uint32_t stepping = keyLanes & ~waitRuns;
    const std::uint32_t keyEnded = stepping & ~RunningLanes(step.duration, step.next);
    // An ended step leaves the cel timer for after the key step.
    const std::uint32_t celCounted = celLanes & ~keyEnded;
    const std::uint32_t celEnded = celCounted & ~RunningLanes(cel.duration, cel.next);
    const std::uint32_t ended = keyEnded | celEnded;
    // Up to and including the lowest lane that ended.
    const std::uint32_t done = lanes & (ended != 0 ? ended ^ (ended - 1) : sTickList::Group::kAllLanes);
    // Waits are few: most groups skip their arithmetic.
    if ((waiting & done) != 0)
        wait.Store(group, sTickState::kWait, waiting & done);
    step.Store(group, sTickState::kStep, stepping & done);
    run.Store(group, sTickState::kRun, stepping & done);
    cel.Store(group, sTickState::kCel, celCounted & done);
    return {done, keyEnded & done, celEnded & done};
}
#else
inline sTickStep::Lanes sTickStep::Run(sTickList::Group& group, std::uint32_t lanes) {
    return RunPlain(group, lanes);
}
#endif
