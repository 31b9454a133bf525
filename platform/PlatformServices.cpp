#include "platform/PlatformServices.h"

#include "platform/HeadlessClipboard.h"
#include "platform/HeadlessCursors.h"
#include "platform/HeadlessEventSource.h"
#include "platform/HeadlessMessageBoxes.h"
#include "platform/HeadlessWindow.h"
#include "platform/ManualClock.h"
#include "platform/SdlClipboard.h"
#include "platform/SdlCursors.h"
#include "platform/SdlEventSource.h"
#include "platform/SdlMessageBoxes.h"
#include "platform/SdlWindow.h"
#include "platform/SystemClock.h"

namespace Orvel::Platform {

PlatformServices::~PlatformServices() = default;

std::unique_ptr<PlatformServices> PlatformServices::CreateSdl()
{
    std::unique_ptr<PlatformServices> platform(new PlatformServices());
    platform->mClock = std::make_unique<SystemClock>();
    auto window = std::make_unique<SdlWindow>();
    const SdlWindow* owner = window.get();
    platform->mWindow = std::move(window);
    platform->mEvents = std::make_unique<SdlEventSource>(*platform->mClock);
    platform->mCursors = std::make_unique<SdlCursors>();
    platform->mClipboard = std::make_unique<SdlClipboard>();
    platform->mMessageBoxes = std::make_unique<SdlMessageBoxes>(platform->mEvents->Calls(), owner);
    return platform;
}

std::unique_ptr<PlatformServices> PlatformServices::CreateHeadless(std::ostream* messageLog)
{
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
