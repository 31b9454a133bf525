#pragma once

#include <filesystem>
#include <string>

#include "platform/crash/FaultRecord.h"

namespace Orvel {

class CrashReportHost;

// Turns every fault of the process into a crash report: "crash.txt" in the current folder,
// the clipboard, the crash window, and the demo an upload would attach; then the process
// dies by the fault's own signal. Its one instance is made before main runs.
class CrashCatcher {
public:
    CrashCatcher();
    ~CrashCatcher();
    CrashCatcher(const CrashCatcher&) = delete;
    CrashCatcher& operator=(const CrashCatcher&) = delete;

    // Installs the catcher when the process start did not (a child of a test program).
    static bool Install();

    // The application the report asks for its own lines; null when it goes.
    static void Attach(CrashReportHost* host);
    static void Detach(CrashReportHost* host);

    // The report of a fault and its title; the host may be null.
    static std::string BuildReport(const Platform::FaultRecord& record, CrashReportHost* host, std::string& title);
    // The report's bytes as they are, and a line end.
    static bool WriteCrashFile(const std::filesystem::path& path, const std::string& report);
    // Rewrites section:offset addresses with the running program's own map file, from the
    // current folder or else the program's folder; without one the report stays as it is.
    static void ResolveMapFileSymbols(std::string& report);
    static void ResolveMapFileSymbols(std::string& report, const std::filesystem::path& program,
                                      const std::filesystem::path& workingFolder);

    // Listings longer than this end with a line that says so (a stack overflow's are).
    static constexpr std::size_t kMaxFrames = 256;

private:
    static void OnFault(const Platform::FaultRecord& record);
};

extern CrashCatcher gCrashCatcher;

} // namespace Orvel
