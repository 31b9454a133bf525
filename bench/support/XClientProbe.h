#pragma once

// Whether an X server takes clients: the probe StartAnsweringXServer waits on, for benchmarks
// that link Xlib; and whether a window manager runs on it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>

namespace OrvelBench {

inline bool XServerTakesClients(const std::string& display) {
    Display* const probe = XOpenDisplay(display.c_str());
    if (probe == nullptr)
        return false;
    XCloseDisplay(probe);
    return true;
}

// True when a window manager has announced itself on the root window (_NET_SUPPORTING_WM_CHECK).
inline bool WindowManagerRuns(Display* probe) {
    const Atom check = XInternAtom(probe, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(probe, DefaultRootWindow(probe), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data != nullptr && count == 1;
    if (data != nullptr)
        XFree(data);
    return found;
}

// Waits, at most the seconds given, until a window manager runs on the display: true once one
// does. A connection refused is tried again; `stop` is asked between tries and ends the wait at
// once when it says so (the server or the manager ended).
template <class Stop>
bool WaitForWindowManager(const std::string& display, double seconds, Stop&& stop) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(seconds));
    Display* probe = nullptr;
    bool found = false;
    while (!found && !stop() && std::chrono::steady_clock::now() < end) {
        if (probe == nullptr)
            probe = XOpenDisplay(display.c_str());
        found = probe != nullptr && WindowManagerRuns(probe);
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (probe != nullptr)
        XCloseDisplay(probe);
    return found;
}

} // namespace OrvelBench
