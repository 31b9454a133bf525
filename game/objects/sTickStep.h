#pragma once

#include "game/objects/sTickState.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One update's count-down of a tick state, as sObj::Update and sObjSprite::Update count it
// without calling into the node: a playing keyframe animation counts its wait down, or else
// its step and run timers; a running cel sequence counts its cel timer down. When the step
// timer ends the cel timer is left alone: the key step comes first and may change it.
class sTickStep {
public:
    static constexpr std::uint32_t kKeyEnded = 1;
    static constexpr std::uint32_t kCelEnded = 2;

    // Returns which timers ended; the four timers in one pass where the processor has SSE2.
    // Inline: the list's walk runs it for every node.
    static std::uint32_t Run(sTickState& state);
    // The same, timer by timer.
    static std::uint32_t RunPlain(sTickState& state);
};

#if defined(__SSE2__)
namespace sTickStepLanes {

// Lane masks by timer bits (wait 1, step 2, run 4, cel 8), as movemask gives them.
alignas(16) inline constexpr std::int32_t kTimerLanes[16][4] = {
    {0, 0, 0, 0},   {-1, 0, 0, 0},   {0, -1, 0, 0},   {-1, -1, 0, 0},   {0, 0, -1, 0},  {-1, 0, -1, 0},
    {0, -1, -1, 0}, {-1, -1, -1, 0}, {0, 0, 0, -1},   {-1, 0, 0, -1},   {0, -1, 0, -1}, {-1, -1, 0, -1},
    {0, 0, -1, -1}, {-1, 0, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1},
};

inline constexpr int kWaitBit = 1 << sTickState::kWait;
inline constexpr int kStepBit = 1 << sTickState::kStep;
inline constexpr int kRunBit = 1 << sTickState::kRun;
inline constexpr int kCelBit = 1 << sTickState::kCel;

// (duration != 0) & (remaining != 0) per timer, as sTimer::IsRunning (a NaN counts as non-zero).
inline int RunningLanes(__m128 duration, __m128 remaining) {
    const __m128 zero = _mm_setzero_ps();
    return _mm_movemask_ps(_mm_and_ps(_mm_cmpneq_ps(duration, zero), _mm_cmpneq_ps(remaining, zero)));
}

} // namespace sTickStepLanes

inline std::uint32_t sTickStep::Run(sTickState& state) {
    using namespace sTickStepLanes;
    const __m128 duration = _mm_load_ps(state.duration);
    const __m128 remaining = _mm_load_ps(state.remaining);
    // max(0, x) keeps x when x is a NaN and gives -0 for -0, as std::max(x, 0.0f) does.
    const __m128 next = _mm_max_ps(_mm_setzero_ps(), _mm_sub_ps(remaining, _mm_load_ps(state.step)));
    const int waiting = RunningLanes(duration, remaining) & kWaitBit;
    // A playing animation counts its wait, or else its step and run timers; a cel sequence its cel timer.
    const int counted = (-static_cast<int>(state.keyframes) & (waiting != 0 ? kWaitBit : kStepBit | kRunBit)) |
                        (-static_cast<int>(state.cels) & kCelBit);
    const int ended = counted & ~RunningLanes(duration, next);
    const bool keyEnded = (ended & kStepBit) != 0;
    // An ended step leaves the cel timer for after the key step.
    const int kept = keyEnded ? counted & ~kCelBit : counted;
    const __m128 lanes = _mm_load_ps(reinterpret_cast<const float*>(kTimerLanes[kept]));
    _mm_store_ps(state.remaining, _mm_or_ps(_mm_and_ps(lanes, next), _mm_andnot_ps(lanes, remaining)));
    if (keyEnded)
        return kKeyEnded;
    return (ended & kCelBit) != 0 ? kCelEnded : 0;
}
#else
inline std::uint32_t sTickStep::Run(sTickState& state) {
    return RunPlain(state);
}
#endif
