#pragma once

#include <memory>
#include <ostream>

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/EventSource.h"
#include "platform/MessageBoxes.h"
#include "platform/Window.h"

namespace Orvel::Platform {

// The set of platform services one program runs on: either all on SDL (a real window,
// the system clock) or all headless (scripted input, a manual clock, logged message
// boxes). Made on the main thread; the members live as long as this object.
class PlatformServices {
public:
    // Null when no display can be opened (the diagnostics channel says why).
    static std::unique_ptr<PlatformServices> CreateSdl();
    // Headless: the message boxes log to the stream given, when there is one.
    static std::unique_ptr<PlatformServices> CreateHeadless(std::ostream* messageLog = nullptr);

    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;
    ~PlatformServices();

    bool IsHeadless() const { return mHeadless; }
    Clock& GetClock() { return *mClock; }
    Window& GetWindow() { return *mWindow; }
    EventSource& Events() { return *mEvents; }
    Cursors& GetCursors() { return *mCursors; }
    Clipboard& GetClipboard() { return *mClipboard; }
    MessageBoxes& GetMessageBoxes() { return *mMessageBoxes; }

private:
    PlatformServices() = default;

    bool mHeadless = false;
    // Declared in the order they are made; destroyed the other way round.
    std::unique_ptr<Clock> mClock;
    std::unique_ptr<Window> mWindow;
    std::unique_ptr<EventSource> mEvents;
    std::unique_ptr<Cursors> mCursors;
    std::unique_ptr<Clipboard> mClipboard;
    std::unique_ptr<MessageBoxes> mMessageBoxes;
};

} // namespace Orvel::Platform
