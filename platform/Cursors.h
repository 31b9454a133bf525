#pragma once

#include <cstdint>

#include "platform/Window.h"

namespace Orvel::Platform {

enum class SystemCursor : std::uint32_t {
    Arrow = 1,
    Hand,
    IBeam,
    No,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    Wait
};

// The mouse cursor over the window: system shapes, colour cursors made from ARGB
// pictures (alpha 0 is transparent), or none (hidden). Cursors are named by ids: the
// system shapes have the ids of their SystemCursor value, colour cursors get ids from
// 0x100 up, and 0 means hidden. Main thread only.
class Cursors {
public:
    static constexpr std::uint32_t kHidden = 0;

    virtual ~Cursors() = default;

    static std::uint32_t IdOf(SystemCursor shape) { return static_cast<std::uint32_t>(shape); }

    // A colour cursor from a picture with its hot spot; 0 when it cannot be made.
    virtual std::uint32_t CreateColorCursor(const FrameView& picture, std::int32_t hotX, std::int32_t hotY) = 0;
    virtual void DestroyCursor(std::uint32_t id) = 0;

    // Shows the cursor of an id (kHidden hides it). False for an unknown id; the
    // cursor then does not change.
    virtual bool SetCursor(std::uint32_t id) = 0;
    virtual std::uint32_t Current() const = 0;
};

} // namespace Orvel::Platform
