#pragma once

#include <string>

namespace Orvel {

class CrashReportHost;

// The crash window is shown by a helper process, the program started again with
// "-crashwindow", so that it works from any faulting thread and after heap damage.
class CrashWindowLauncher {
public:
    // In the helper process, before main: shows the window and ends the process.
    static void RunIfAsked();
    // Notes what starting the helper needs while the process is sound.
    static void Prepare();
    // Stores title and report as the crash's, shows them in the helper's window when a
    // window can be shown, and returns when it is closed.
    static void Show(const std::string& title, const std::string& report, CrashReportHost* host);
};

} // namespace Orvel
