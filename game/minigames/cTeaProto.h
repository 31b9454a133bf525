#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Orvel {

// One choice of a tea step: its place in the step's list, its picture and the silhouette shown
// as the hint when it is the wanted one.
struct TeaVariant {
    std::int32_t index = 0;
    Image* image = nullptr;
    Image* shadow = nullptr;
};

// The tea game's data ("mini_tea"): the variants of the four steps (tea, addition, sugar,
// spoon), the arc they are dealt on around the work spot, the right variant of each step, the
// teapot and the cup's fill strip with its tint.
class cTeaProto : public cMiniGameProto {
public:
    static constexpr std::size_t kSteps = 4;
    // The steps' sections, in step order.
    static std::span<const std::string_view> StepNames();

    std::array<std::vector<TeaVariant>, kSteps> variants;
    float radiusH = 0.0f;
    float radiusV = 0.0f;
    float x = 0.0f; // the work spot
    float y = 0.0f;
    std::array<std::int32_t, kSteps> formula{};
    Image* wrong = nullptr;
    std::int32_t teapotX = 0;
    std::int32_t teapotY = 0;
    Image* teapot = nullptr;
    std::int32_t fillX = 0;
    std::int32_t fillY = 0;
    Image* fill = nullptr; // four rows: the cup after each step
    std::int32_t fillR = 0;
    std::int32_t fillG = 0;
    std::int32_t fillB = 0;
    std::int32_t fillA = 0;

protected:
    void ReadKeys(const std::string& file) override;

private:
    void ReadStep(const std::string& file, std::size_t step);
};

} // namespace Orvel
