#include "platform/PlatformServices.h"

#include "platform/SystemClock.h"
#include "platform/headless/HeadlessClipboard.h"
#include "platform/headless/HeadlessCursors.h"
#include "platform/headless/HeadlessEventSource.h"
#include "platform/headless/HeadlessMessageBoxes.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/ManualClock.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlCursors.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlMessageBoxes.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/SdlWindow.h"

namespace Orvel::Platform {

PlatformServices::~PlatformServices() = default;

std::unique_ptr<PlatformServices> PlatformServices::CreateSdl() {
    // Without a display that shows something there is nothing to run on; the probe logs why.
    // It stays until the window holds its own video: closing the last connection makes a bare
    // X server (Xvfb) reset, and a connection opened meanwhile is refused.
    const SdlVideo probe;
    if (!probe.Ok())
        return nullptr;
    std::unique_ptr<PlatformServices> platform(new PlatformServices());
    platform->mClock = std::make_unique<SystemClock>();
    auto window = std::make_unique<SdlWindow>();
    SdlWindow* owner = window.get();
    platform->mWindow = std::move(window);
    auto events = std::make_unique<SdlEventSource>(*platform->mClock);
    events->SetExposedHandler([owner] { owner->Redraw(); });
    platform->mEvents = std::move(events);
    platform->mCursors = std::make_unique<SdlCursors>();
    platform->mClipboard = std::make_unique<SdlClipboard>();
    platform->mMessageBoxes = std::make_unique<SdlMessageBoxes>(platform->mEvents->Calls(), owner);
    return platform;
}

std::unique_ptr<PlatformServices> PlatformServices::CreateHeadless(std::ostream* messageLog) {
    std::unique_ptr<PlatformServices> platform(new PlatformServices());
    platform->mHeadless = true;
    platform->mClock = std::make_unique<ManualClock>();
    platform->mWindow = std::make_unique<HeadlessWindow>();
    platform->mEvents = std::make_unique<HeadlessEventSource>(*platform->mClock);
    platform->mCursors = std::make_unique<HeadlessCursors>();
    platform->mClipboard = std::make_unique<HeadlessClipboard>();
    platform->mMessageBoxes = std::make_unique<HeadlessMessageBoxes>(messageLog);
    return platform;
}

} // namespace Orvel::Platform
