/*
 * Counts tick states down timer by timer, either a single state or a group, where each selected
 * lane is loaded, counted by the single-state rules and stored back.
 */
#include "game/objects/sTickStep.h"

std::uint32_t sTickStep::RunPlain(sTickState& state) {
    if (state.keyframes) {
        if (state.Wait().IsRunning()) {
            // The update that takes the wait to 0 counts nothing else; step and run begin with the
            // following one.
            state.Wait().CountDown();
        } else {
            state.Step().CountDown();
            state.Run().CountDown();
            if (!state.Step().IsRunning())
                return kKeyEnded;
        }
    }
    if (!state.cels)
        return 0;
    state.Cel().CountDown();
    return state.Cel().IsRunning() ? 0 : kCelEnded;
}

sTickStep::Lanes sTickStep::RunPlain(sTickList::Group& group, std::uint32_t lanes) {
    Lanes result;
    for (std::uint32_t lane = 0; lane < sTickList::Group::kLanes; ++lane) {
        const std::uint32_t bit = 1u << lane;
        if ((lanes & bit) == 0)
            continue;
        sTickState state = group.Load(lane);
        const std::uint32_t ended = RunPlain(state);
        group.Store(lane, state);
        result.done |= bit;
        if (ended != 0) {
            result.keyEnded = (ended & kKeyEnded) != 0 ? bit : 0;
            result.celEnded = (ended & kCelEnded) != 0 ? bit : 0;
            // With lanes 0b1111 and lane 1 ending, done is 0b0011 and lanes 2 and 3 stay
            // uncounted.
            break;
        }
    }
    return result;
}
