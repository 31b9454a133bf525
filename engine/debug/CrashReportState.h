#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace Orvel {

class CrashReportHost;

// The application as the crash catcher sees it; null outside the application's life.
extern std::atomic<CrashReportHost*> gCrashReportApp;

// Defined beside the catcher, so that they exist before it runs.
// The report of the crash being handled, and what an upload of it needs.
extern std::string gCrashErrorTitle;
extern std::string gCrashErrorText;
extern std::string gCrashUserText;
extern std::string gCrashDemoPath;
extern bool gCrashAttachDemo;
// Where an upload goes (host or host:port); empty, so no upload is offered.
extern std::string gReportServer;

inline constexpr std::u16string_view gCrashIntroText = u"An unexpected error has occured!";
inline constexpr std::u16string_view gCrashSubmitPromptText =
    u"Please help out by providing as much information as you can about this crash.";
inline constexpr std::u16string_view gCrashConnectFailedText = u"Failed to connect to server.";

} // namespace Orvel
