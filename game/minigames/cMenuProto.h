#pragma once

#include "game/minigames/cMiniGameProto.h"

namespace Orvel {

// The menu game's data ("mini_menu"): where the column of foods stands, its scales and offsets,
// and the plates and the cook icon.
class cMenuProto : public cMiniGameProto {
public:
    static constexpr const char* kRedPlate = "DATA\\MINI\\MENU\\menu_red.tga";
    static constexpr const char* kYellowPlate = "DATA\\MINI\\MENU\\menu_yellow.tga";
    static constexpr const char* kGreenPlate = "DATA\\MINI\\MENU\\menu_green.tga";
    static constexpr const char* kCookIcon = "DATA\\MINI\\MENU\\cook.tga";

    float x = 0.0f;
    float y = 0.0f;
    float stepY = 0.0f;
    float offsetY = 0.0f;
    float starOffsetX = 0.0f;
    float normalScale = 0.0f;
    float selectScale = 0.0f;
    float pressScale = 0.0f;
    float foodScale = 0.0f;
    float pressX = 0.0f;
    float pressY = 0.0f;
    float shadX = 0.0f;
    float shadY = 0.0f;
    Image* redPlate = nullptr;
    Image* yellowPlate = nullptr;
    Image* greenPlate = nullptr;
    Image* cookIcon = nullptr; // two cel rows: 0 pre-ordered, 1 not

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
