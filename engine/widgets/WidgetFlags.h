#pragma once

#include <cstdint>

namespace Orvel {

// The per-widget bit set the tree walks compute.
inline constexpr std::int32_t kWidgetUpdate = 1;                // the widget's own update runs
inline constexpr std::int32_t kWidgetInvalidateEveryUpdate = 2; // redrawn after every update
inline constexpr std::int32_t kWidgetDraw = 4;                  // the widget's own drawing runs
inline constexpr std::int32_t kWidgetClip = 8;                  // drawing is clipped to the bounds
inline constexpr std::int32_t kWidgetMouse = 16;                // found under the pointer
inline constexpr std::int32_t kWidgetFocus = 32;                // may keep the keyboard focus
inline constexpr std::int32_t kDefaultWidgetFlags = 61;

// Masks that add and then remove flags: (flags | add) & ~remove.
struct WidgetFlagsMod {
    std::int32_t mAddFlags = 0;
    std::int32_t mRemoveFlags = 0;

    [[nodiscard]] constexpr std::int32_t Apply(std::int32_t flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
    constexpr bool operator==(const WidgetFlagsMod&) const = default;
};

// Handed down the update and draw walks: one word for the widgets at and above the modal
// base, one for those below it, and which of the two is current. Once a walk has passed
// the modal base it stays above it for the rest of that walk.
struct WidgetFlagState {
    std::int32_t mAboveModalFlags = kDefaultWidgetFlags;
    std::int32_t mBelowModalFlags = kDefaultWidgetFlags;
    bool mAtOrAboveModal = true;

    [[nodiscard]] constexpr std::int32_t Current() const {
        return mAtOrAboveModal ? mAboveModalFlags : mBelowModalFlags;
    }
};

} // namespace Orvel
