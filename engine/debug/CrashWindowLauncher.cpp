#include "engine/debug/CrashWindowLauncher.h"

#include "engine/debug/CrashReportHost.h"
#include "engine/debug/CrashReportState.h"

namespace Orvel {

void CrashWindowLauncher::RunIfAsked() {}

void CrashWindowLauncher::Prepare() {}

void CrashWindowLauncher::Show(const std::string& title, const std::string& report, CrashReportHost* host) {
    gCrashErrorTitle = title;
    gCrashErrorText = report;
    (void)host;
}

} // namespace Orvel
