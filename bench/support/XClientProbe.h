#pragma once

// Whether an X server takes clients: the probe StartAnsweringXServer waits on, for benchmarks
// that link Xlib.

#include <X11/Xlib.h>

#include <string>

namespace OrvelBench {

inline bool XServerTakesClients(const std::string& display) {
    Display* const probe = XOpenDisplay(display.c_str());
    if (probe == nullptr)
        return false;
    XCloseDisplay(probe);
    return true;
}

} // namespace OrvelBench
