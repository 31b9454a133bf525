/*
 * Talks to the X server about its screen saver over SDL's own connection, keeping no state between
 * calls. The timeout comes from the core protocol and needs no extension, while the saver's state
 * and its notifications do. WatchStartAndStop has to succeed first for the server to send the
 * events that StartedOrStopped then picks out of SDL's window-manager messages.
 */
#include "platform/sdl/X11ScreenSaver.h"

#include "platform/sdl/X11Handles.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace Orvel::Platform {

namespace {

// The extension's first event number, empty where the server lacks it.
std::optional<int> EventBase(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    if (XScreenSaverQueryExtension(display, &eventBase, &errorBase) == 0)
        return std::nullopt;
    return eventBase;
}

} // namespace

std::optional<std::int32_t> X11ScreenSaver::TimeoutSeconds(SDL_Window* window) {
    const std::optional<X11Handles> server = X11Handles::Of(window);
    if (!server)
        return std::nullopt;
    int timeout = 0;
    int interval = 0;
    int preferBlanking = 0;
    int allowExposures = 0;
    XGetScreenSaver(server->display, &timeout, &interval, &preferBlanking, &allowExposures);
    return timeout > 0 ? timeout : 0;
}

std::optional<X11ScreenSaver::State> X11ScreenSaver::QueryState(SDL_Window* window) {
    const std::optional<X11Handles> server = X11Handles::Of(window);
    if (!server || !EventBase(server->display))
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr)
        return std::nullopt;
    std::optional<State> state;
    // A zero return means the query failed: the result stays empty, and info is still freed below.
    if (XScreenSaverQueryInfo(server->display, server->root, info) != 0)
        state = State{info->state == ScreenSaverOn, static_cast<std::uint32_t>(info->idle)};
    XFree(info);
    return state;
}

bool X11ScreenSaver::WatchStartAndStop(SDL_Window* window) {
    const std::optional<X11Handles> server = X11Handles::Of(window);
    if (!server || !EventBase(server->display))
        return false;
    XScreenSaverSelectInput(server->display, server->root, ScreenSaverNotifyMask);
    // Xlib buffers the selection until a flush, and SDL leaves SDL_SYSWMEVENT disabled by default,
    // so both steps are needed for reports to arrive.
    XFlush(server->display);
    (void)SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

std::optional<bool> X11ScreenSaver::StartedOrStopped(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const XEvent& event = message.msg.x11.event;
    const std::optional<int> base = EventBase(event.xany.display);
    // The server assigns extension event numbers at run time, so the type is compared relative to
    // the base: ScreenSaverNotify is 0, so a base of 92 matches type 92.
    if (!base || event.type != *base + ScreenSaverNotify)
        return std::nullopt;
    const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
    if (notify.state == ScreenSaverOn)
        return true;
    if (notify.state == ScreenSaverOff)
        return false;
    return std::nullopt; // a cycle of the saver's picture: no change
}

} // namespace Orvel::Platform
