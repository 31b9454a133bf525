#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Orvel::Platform {

// The developers' diagnostics channel: one line per event, stamped with the wall-clock time
// and the calling thread, written to stderr and appended to a log file. Failures of outside
// calls (SDL, FreeType, fontconfig, file system) write their reason here before the caller
// returns false, so a false result can always be explained. Callable from any thread.
class Diagnostics {
public:
    // Writes "YYYY-MM-DD HH:MM:SS.mmm [thread] text".
    static void Log(std::string_view text);

    // Logs "call: reason" and returns false, for `return Diagnostics::Fail("SDL_CreateWindow", SDL_GetError());`.
    static bool Fail(std::string_view call, std::string_view reason);

    // Where lines are appended. Until set, "diagnostics.log" in the per-user data folder of
    // "Orvel"; the environment variable ORVEL_DIAGNOSTICS_LOG names another file, and an
    // empty path (from either) writes to stderr only.
    static void SetLogFile(const std::filesystem::path& path);
    static std::filesystem::path GetLogFile();

    // Stops the copy to stderr (tests that provoke failures on purpose).
    static void SetEchoToStderr(bool echo);
};

} // namespace Orvel::Platform
