#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/UserFolders.h"

namespace Orvel {

namespace Platform {
class PlatformServices;
}

// What the application object takes from the process: the platform services it runs on
// (window, events, clock, cursors, message boxes), the per-user folders, the command line
// and the program's path, and how the process ends. Tests give a headless set, folders in
// a temporary place and an exit that throws.
struct AppEnvironment {
    Platform::PlatformServices* services = nullptr;
    Platform::UserFolders folders;
    // The whole command line as one text: the program path in quotes, then the options.
    std::string commandLine;
    std::filesystem::path programPath;
    // Where the single-instance lock and its notify channel live; empty: the runtime folder.
    std::filesystem::path instanceFolder;
    std::function<void(int exitCode)> exitProcess = [](int exitCode) { std::exit(exitCode); };
};

} // namespace Orvel
