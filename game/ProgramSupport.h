#pragma once

#include <filesystem>
#include <string>

namespace Orvel {

namespace Platform {
class Window;
}

// What the program's entry points share: the screenshot of what the window shows (a BMP, or
// a PNG when the name ends in ".png") and the program's own path.
bool SaveWindowScreenshot(Platform::Window& window, const std::string& path);
std::filesystem::path ProgramPath(const char* argv0);

} // namespace Orvel
