/*
 * Starts the game program through the shell with its files kept inside a test's folder, and offers
 * pixel helpers for comparing the pictures it saves.
 */
#include "GameProgramRun.h"

#include <cstdlib>
#include <filesystem>

namespace Orvel::Test {

// The paths and the script are wrapped in single quotes, so none may contain one. The folder must
// exist before the shell opens the log in it. A status of 0 means success.
GameProgramRun RunGameProgram(const TempFolder& home, const std::string& script) {
    const std::filesystem::path root = home.Path();
    std::filesystem::create_directories(root / "run");
    const std::string log = (root / "game.log").string();
    const std::string command = "env XDG_DATA_HOME='" + (root / "data").string() + "' XDG_CONFIG_HOME='" +
                                (root / "config").string() + "' XDG_RUNTIME_DIR='" + (root / "run").string() +
                                "' SDL_AUDIODRIVER=dummy '" + ORVEL_GAME_PROGRAM + "' --headless --nosound --script '" +
                                script + "' >'" + log + "' 2>&1";
    GameProgramRun run;
    run.status = std::system(command.c_str());
    run.log = TempFolder::Read(log);
    return run;
}

// Bits 24 to 31 are ignored; 0x102030 against 0x122130 gives 3.
std::int32_t ColourDistance(std::uint32_t a, std::uint32_t b) {
    std::int32_t sum = 0;
    for (const int shift : {0, 8, 16})
        sum +=
            std::abs(static_cast<std::int32_t>((a >> shift) & 0xFF) - static_cast<std::int32_t>((b >> shift) & 0xFF));
    return sum;
}

// Rows are stored one after another; x and y must lie inside the image.
std::uint32_t PixelAt(const ImageLib::Image& image, std::int32_t x, std::int32_t y) {
    return image.Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.GetWidth()) +
                          static_cast<std::size_t>(x)];
}

} // namespace Orvel::Test
