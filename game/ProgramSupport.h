#pragma once

#include <filesystem>
#include <string>

namespace Orvel {

namespace Platform {
class Window;
}

// What the program's entry points share: the screenshot of what the window shows (PNG,
// JPEG or BMP by the name's extension) and the program's own path.
bool SaveWindowScreenshot(Platform::Window& window, const std::string& path);
// The screenshot file named on the command line, made absolute from the folder the user ran
// the program in (the engine then moves to its own folder); empty, with a message, for a
// name whose extension is none of ".png", ".jpg", ".jpeg", ".bmp".
std::string ScreenshotPath(const std::string& name);
std::filesystem::path ProgramPath(const char* argv0);

} // namespace Orvel
