#include "platform/sdl/X11Windows.h"

#include "platform/sdl/X11Handles.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Orvel::Platform {

namespace {

// The window a root property names (_NET_SUPPORTING_WM_CHECK), or 0.
::Window WindowProperty(Display* display, ::Window of, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<::Window*>(data);
    if (data != nullptr)
        XFree(data);
    return named;
}

bool ListsAtom(Display* display, ::Window of, Atom list, Atom wanted) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, of, list, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}

// X errors of the queries below (a manager's window that is gone) are answers, not faults:
// the default handler would end the process.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

class ErrorsIgnored {
public:
    explicit ErrorsIgnored(Display* display) : mDisplay(display) {
        XSync(mDisplay, False);
        mPrevious = XSetErrorHandler(IgnoreError);
    }
    ~ErrorsIgnored() {
        XSync(mDisplay, False);
        XSetErrorHandler(mPrevious);
    }
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

private:
    Display* mDisplay;
    int (*mPrevious)(Display*, XErrorEvent*) = nullptr;
};

// The window of the running window manager, or 0. A manager that runs names a window of its
// own, which names itself again; a stale property of one that ended names a window that no
// longer does.
::Window ManagerWindow(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window manager = WindowProperty(display, DefaultRootWindow(display), check);
    return manager != 0 && WindowProperty(display, manager, check) == manager ? manager : 0;
}

} // namespace

std::optional<WindowRect> X11Windows::ClientArea(SDL_Window* window) {
    const std::optional<X11Handles> x = X11Handles::Of(window);
    if (!x)
        return std::nullopt;
    const ErrorsIgnored errors(x->display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x->display, x->window, &attributes) == 0)
        return std::nullopt;
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(x->display, x->window, attributes.root, 0, 0, &rootX, &rootY, &child);
    return WindowRect{rootX, rootY, attributes.width, attributes.height};
}

std::optional<std::pair<int, int>> X11Windows::FrameOrigin(SDL_Window* window) {
    const std::optional<X11Handles> x = X11Handles::Of(window);
    if (!x)
        return std::nullopt;
    const ErrorsIgnored errors(x->display);
    // The window's ancestor that is a child of the root: the frame a manager put it in. The
    // depth is bounded, whatever the server answers.
    ::Window top = x->window;
    for (int depth = 0; depth < 16; ++depth) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x->display, top, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x->display, top, &attributes) == 0)
        return std::nullopt;
    return std::pair{attributes.x, attributes.y};
}

std::optional<bool> X11Windows::ManagerRuns(SDL_Window* window) {
    const std::optional<X11Handles> x = X11Handles::Of(window);
    if (!x)
        return std::nullopt;
    const ErrorsIgnored errors(x->display);
    return ManagerWindow(x->display) != 0;
}

std::optional<bool> X11Windows::ManagerOffersFullScreen(SDL_Window* window) {
    const std::optional<X11Handles> x = X11Handles::Of(window);
    if (!x)
        return std::nullopt;
    const ErrorsIgnored errors(x->display);
    if (ManagerWindow(x->display) == 0)
        return false;
    return ListsAtom(x->display, DefaultRootWindow(x->display), XInternAtom(x->display, "_NET_SUPPORTED", False),
                     XInternAtom(x->display, "_NET_WM_STATE_FULLSCREEN", False));
}

} // namespace Orvel::Platform
