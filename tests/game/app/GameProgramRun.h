#pragma once

#include "engine/files/ImageFiles.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <string>

namespace Orvel::Test {

// The game program itself, headless and without sound, driven by its script.
struct GameProgramRun {
    int status = -1;
    std::string log;
};

// Runs the game with the script, its per-user folders inside `home`.
GameProgramRun RunGameProgram(const TempFolder& home, const std::string& script);

// The sum of the differences of the red, green and blue channels.
std::int32_t ColourDistance(std::uint32_t a, std::uint32_t b);
std::uint32_t PixelAt(const ImageLib::Image& image, std::int32_t x, std::int32_t y);

} // namespace Orvel::Test
