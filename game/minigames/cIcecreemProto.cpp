/*
 * Loads the ice-cream game's pictures and positions from its INI file, one section for each part
 * of the scene and one for each flavour. The flavour names tie the sections to the entries of
 * flavours, and the arrow's period is the one value that can get the data refused.
 */
#include "game/minigames/cIcecreemProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

namespace {

// These are the INI section names, and their order numbers the flavours.
constexpr std::array<std::string_view, cIcecreemProto::kFlavours> kFlavourNames{"brown", "red", "yellow", "green"};

} // namespace

std::span<const std::string_view> cIcecreemProto::FlavourNames() {
    return kFlavourNames;
}

void cIcecreemProto::ReadKeys(const std::string& file) {
    back = AcquireKey(file, "back", "image");
    shell = AcquireKey(file, "shell", "image");
    shellX = ReadIniInt(file, "shell", "x");
    shellY = ReadIniInt(file, "shell", "y");
    ballX = ReadIniInt(file, "ball", "x");
    ballY = ReadIniInt(file, "ball", "y");
    iconX = ReadIniInt(file, "icon", "x");
    iconY = ReadIniInt(file, "icon", "y");
    buttonX = ReadIniInt(file, "button", "x");
    buttonY = ReadIniInt(file, "button", "y");
    // The button is fetched through Acquire directly, because AcquireKey cannot pass on a row
    // count and this picture has three rows.
    button = Acquire(ReadIniString(file, "button", "image"), 3);
    cloud = AcquireKey(file, "cloud", "image");
    cloudX = ReadIniInt(file, "cloud", "x");
    cloudY = ReadIniInt(file, "cloud", "y");
    cloudCx = ReadIniInt(file, "cloud", "cx");
    cloudCy = ReadIniInt(file, "cloud", "cy");
    bar = AcquireKey(file, "bar", "image");
    barX = ReadIniInt(file, "bar", "x");
    barY = ReadIniInt(file, "bar", "y");
    barCx = ReadIniInt(file, "bar", "cx");
    barCy = ReadIniInt(file, "bar", "cy");
    arrow = AcquireKey(file, "arrow", "image");
    period = ReadIniInt(file, "arrow", "period");
    for (std::size_t i = 0; i < kFlavours; ++i) {
        cIcecreemFlavour& flavour = flavours[i];
        flavour.icon = AcquireKey(file, kFlavourNames[i], "icon");
        flavour.ball = AcquireKey(file, kFlavourNames[i], "ball");
        flavour.x = ReadIniInt(file, kFlavourNames[i], "x");
        flavour.y = ReadIniInt(file, kFlavourNames[i], "y");
        flavour.pos = ReadIniInt(file, kFlavourNames[i], "pos");
    }
    // The arrow's time runs modulo the period.
    if (period <= 0)
        Refuse("the arrow's \"period\" must be above 0 ms, not " + std::to_string(period));
}

} // namespace Orvel
