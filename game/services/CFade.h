#pragma once

#include <cstdint>

#include "engine/widgets/Widget.h"

namespace Orvel {

class ScreenSlots;

// The full-screen fader every screen change goes through: it fades to black by 5 alpha steps
// per update, switches the screens at full black and fades the new one in. It stays in the
// widget tree: on top while it fades, at the bottom while idle.
class CFade : public Widget {
public:
    static constexpr std::int32_t kFadingIn = 0;
    static constexpr std::int32_t kFadingOut = 1;
    static constexpr std::int32_t kIdle = 3;
    static constexpr std::int32_t kStep = 5;

    explicit CFade(ScreenSlots& slots);

    // Starts a faded switch; the old slot's screen (when old >= 0) goes at full black.
    void SwitchTo(std::int32_t newSlot, std::int32_t oldSlot);
    // The first screen fades in from the alpha it finds (255 at start) without a switch.
    void FadeIn(std::int32_t newSlot);

    void Update() override;
    void Draw(Graphics& g) override;

    std::int32_t GetState() const { return mState; }
    bool IsIdle() const { return mState == kIdle; }
    std::int32_t GetNewSlot() const { return mNewSlot; }
    std::int32_t GetOldSlot() const { return mOldSlot; }

private:
    void RaiseSelf();

    ScreenSlots& mSlots;
    std::int32_t mState = kIdle;
    std::int32_t mOldSlot = -1;
    std::int32_t mNewSlot = -1;
};

} // namespace Orvel
