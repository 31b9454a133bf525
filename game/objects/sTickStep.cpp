#include "game/objects/sTickStep.h"

std::uint32_t sTickStep::RunPlain(sTickState& state) {
    if (state.keyframes) {
        if (state.Wait().IsRunning()) {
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
