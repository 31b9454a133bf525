#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <cstdint>
#include <vector>

namespace Orvel {

// One kind of flower: its place in the display (horizontal centre and top, absolute), its
// picture and the close-up shown in the customer's box when it is the wanted one.
struct cFlowerKind {
    std::int32_t x = 0;
    std::int32_t y = 0;
    Image* image = nullptr;
    Image* close = nullptr;
};

// The flower game's data ("mini_flowers"): the display and the kinds standing in it, in file
// order (sections "0", "1", ... up to the first without a picture).
class cFlowersProto : public cMiniGameProto {
public:
    std::vector<cFlowerKind> kinds;
    std::int32_t displayX = 0;
    std::int32_t displayY = 0;
    Image* display = nullptr;

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
