#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>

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

// The engine's environment for a program: its services, the engine's own options, its path.
AppEnvironment ProgramEnvironment(Platform::PlatformServices& services, std::span<const std::string> engineArguments,
                                  const char* argv0);

} // namespace Orvel
