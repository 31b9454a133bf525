#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/AppEnvironment.h"

namespace Orvel {

namespace Platform {
class PlatformServices;
class Window;
} // namespace Platform

// What the program's entry points share: the screenshot of what the window shows (PNG,
// JPEG or BMP by the name's extension) and the program's own path.
bool SaveWindowScreenshot(Platform::Window& window, const std::string& path, const char* program = "orvel");
// The screenshot file named on the command line, made absolute from the folder the user ran
// the program in (the engine then moves to its own folder); empty, with a message, for a
// name whose extension is none of ".png", ".jpg", ".jpeg", ".bmp".
std::string ScreenshotPath(const std::string& name);
std::filesystem::path ProgramPath(const char* argv0);

// The window's platform, or the headless one; null, said on stderr under the program's name, when
// no display opens.
std::unique_ptr<Platform::PlatformServices> OpenProgramServices(bool headless, const char* program);

// Where a tool finds the game's data (a "data" folder or main.pak) when the user named no folder:
// the working folder, else the program's own folder or one of the two above it (a build tree's
// tools sit there, its data beside its game). The folders looked in, in that order, are kept for
// the message when none holds the data.
struct GameDataSearch {
    std::optional<std::filesystem::path> found;
    std::vector<std::filesystem::path> lookedIn;
};
bool HoldsGameData(const std::filesystem::path& folder);
GameDataSearch FindGameData(const std::filesystem::path& workingFolder, const std::filesystem::path& programPath);
// What a tool says when no folder holds the data: where it looked, and the option that names one.
std::string NoGameDataMessage(std::string_view program, const GameDataSearch& search, std::string_view option);

// The folder that holds the game's data: the one the user named (with `option`), else the one
// FindGameData gives; nothing, with the reason said on stderr, when that folder lacks the data.
std::optional<std::filesystem::path> LocateGameData(const std::optional<std::filesystem::path>& named,
                                                    const char* argv0, std::string_view program,
                                                    std::string_view option);

// Makes the folder LocateGameData gives (named by --data FOLDER) the working folder; false, with
// the reason said on stderr, when there is none or it cannot be entered.
bool EnterGameData(const std::optional<std::filesystem::path>& named, const char* argv0, std::string_view program);

// A tool's engine options with "-changedir=FOLDER" pointing at the game's data, as LocateGameData
// finds it. False, with the reason said on stderr, when there is none; a tool that runs without
// data (required false) goes on in its own folder after saying so.
bool PointAtGameData(std::vector<std::string>& engineArguments, const char* argv0, std::string_view program,
                     bool required = true);

// The engine's environment for a program: its services, the engine's own options, its path.
AppEnvironment ProgramEnvironment(Platform::PlatformServices& services, std::span<const std::string> engineArguments,
                                  const char* argv0);

} // namespace Orvel
