#pragma once

#include "game/minigames/cMiniGameProto.h"

namespace Orvel {

// The money game's data ("mini_money"): the band in which pieces fall and the two parts of the
// hook, each offset from the mouse point.
class cMoneyProto : public cMiniGameProto {
public:
    float hookFrontX = 0.0f;
    float hookFrontY = 0.0f;
    float hookBackX = 0.0f;
    float hookBackY = 0.0f;
    Image* hookBack = nullptr;
    Image* hookFront = nullptr;
    float x0 = 0.0f; // pieces appear between x0 and x1 at y0
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f; // below it a piece is lost

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
