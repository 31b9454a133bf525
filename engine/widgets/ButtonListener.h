#pragma once

#include <cstdint>

namespace Orvel {

// Told by buttons about presses, clicks, holds and hovering. Every operation does
// nothing by default; a press with its click count forwards to OnButtonDown.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    virtual void OnButtonDownWithClicks(std::int32_t id, std::int32_t clickCount) {
        (void)clickCount;
        OnButtonDown(id);
    }
    virtual void OnButtonDown(std::int32_t id) { (void)id; }
    virtual void OnButtonClicked(std::int32_t id) { (void)id; }
    // Once per update while the button is held down under the pointer.
    virtual void OnButtonHeld(std::int32_t id) { (void)id; }
    virtual void OnButtonHoverStart(std::int32_t id) { (void)id; }
    virtual void OnButtonHoverEnd(std::int32_t id) { (void)id; }
    // The position is relative to the button.
    virtual void OnButtonHoverMove(std::int32_t id, std::int32_t x, std::int32_t y) {
        (void)id;
        (void)x;
        (void)y;
    }
};

} // namespace Orvel
