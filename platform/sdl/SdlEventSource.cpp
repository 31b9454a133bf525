#include "platform/sdl/SdlEventSource.h"

#include "platform/sdl/X11ScreenSaver.h"
#include "platform/sdl/X11Windows.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace Orvel::Platform {

namespace {

// A click gives a window the keyboard focus: a window manager does that, and without one the
// window takes it itself, or a game that lost the focus would never get it back.
void TakeFocusOnClick(const SDL_MouseButtonEvent& button) {
    SDL_Window* window = SDL_GetWindowFromID(button.windowID);
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0)
        return;
    if (X11Windows::ManagerRuns(window) == false)
        (void)SDL_SetWindowInputFocus(window);
}

} // namespace

SdlEventSource::SdlEventSource(Clock& clock) : EventSource(clock) {
    mWakeEvent = SDL_RegisterEvents(1);
    SDL_StartTextInput();
}

bool SdlEventSource::PollSystem(WindowMessage& message) {
    SDL_Event event;
    while (mPending.empty() && SDL_PollEvent(&event) != 0) {
        if (event.type == mWakeEvent)
            continue;
        if (event.type == SDL_SYSWMEVENT) {
            // The X server's screen saver started or stopped: the display sleeps or wakes.
            if (const std::optional<bool> started =
                    event.syswm.msg != nullptr ? X11ScreenSaver::StartedOrStopped(*event.syswm.msg) : std::nullopt)
                mPending.push_back({WM_SYSCOMMAND, SC_MONITORPOWER, *started ? kMonitorOff : kMonitorOn});
            continue;
        }
        if (event.type == SDL_WINDOWEVENT && mExposed &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            mExposed();
        if (event.type == SDL_MOUSEBUTTONDOWN)
            TakeFocusOnClick(event.button);
        mScratch.clear();
        mTranslator.Translate(event, mScratch);
        mPending.insert(mPending.end(), mScratch.begin(), mScratch.end());
    }
    if (mPending.empty())
        return false;
    message = mPending.front();
    mPending.pop_front();
    return true;
}

void SdlEventSource::Wait(std::uint32_t milliseconds) {
    if (!mPending.empty())
        return;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
}

void SdlEventSource::WakeUp() {
    if (mWakeEvent == static_cast<std::uint32_t>(-1))
        return;
    SDL_Event event{};
    event.type = mWakeEvent;
    SDL_PushEvent(&event); // safe from any thread
}

} // namespace Orvel::Platform
