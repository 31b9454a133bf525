#pragma once

#include "engine/graphics/IntPoint.h"
#include "game/minigames/cMiniGameProto.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

// One step of a figure: its picture, placed from the dialog's backdrop, and the points to click
// on it (offsets from the picture's top-left corner).
struct cOrigamiStep {
    std::int32_t imageX = 0;
    std::int32_t imageY = 0;
    Image* image = nullptr;
    std::vector<IntPoint> points;
};

// The data of the step-by-step figure games ("mini_origami0", "mini_pelmen0", "mini_carver0"):
// one class serves the three, only their files differ. The last step is the finished figure.
class cOrigamiProto : public cMiniGameProto {
public:
    Image* point = nullptr;
    Image* select = nullptr;
    Image* wrong = nullptr;
    std::vector<cOrigamiStep> steps;
    float markerX = 0.0f;
    float markerY = 0.0f;
    // The file it was read from, in lower case: it chooses the game's tutorial.
    std::string path;

protected:
    void ReadKeys(const std::string& file) override;

private:
    void ReadStep(const std::string& file, const std::string& section, IntPoint offset, Image* picture);
};

} // namespace Orvel
