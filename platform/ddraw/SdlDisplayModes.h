#pragma once

#include "platform/ddraw/DisplayDevice.h"

#include <memory>
#include <optional>
#include <string>

namespace Orvel::Platform {

// The machine's display from SDL: the desktop size, refresh rate and modes of the first
// screen, offered at 16 and 32 bits; the desktop's layout is the one asked for (16-bit
// desktops are modelled, and converted when shown). SDL's video part must be started.
// Sizes up to the desktop that SDL does not list (640 x 480, 800 x 600, 1024 x 768) are
// offered too, since the full-screen window scales the picture. Null when SDL has no
// display.
std::unique_ptr<DisplayDevice> MakeSdlDisplayDevice(PixelFormat desktopFormat);

// "32" or "x8r8g8b8", "x8b8g8r8", "16" or "r5g6b5", "x1r5g5b5", "b5g6r5" (any case).
std::optional<PixelFormat> ParsePixelFormat(const std::string& name);

} // namespace Orvel::Platform
