#pragma once

#include <cstdint>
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

    // The log file never grows past this many bytes: when it would, it becomes "<file>.1"
    // (replacing the older one) and a new file starts, so the last two to four MB stay.
    static constexpr std::uintmax_t kDefaultLogLimit = 2u * 1024 * 1024;
    static void SetLogLimit(std::uintmax_t bytes);
};

} // namespace Orvel::Platform
