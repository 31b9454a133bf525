#pragma once

#include "tools/datacompiler/DescriptionData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvel::Data {

class LayoutFitCheck;

// Lays out a tutorial step's message box as the tutorial does (its text wrapped in FONT_GENERAL,
// the skip label in FONT_TEXT, the frame corners, the skip box and the Next button from
// "data/images/tutorial/") and holds it against the dialog it shows over: it must lie inside the
// dialog's panel and cover none of the objects named (the guests' portraits, the title).
class TipBoxCheck {
public:
    struct Box {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    // The step file's keys the box is made from ("main": "next"; "message0": "text", "x", "y", "sx").
    struct Step {
        std::string textKey;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        bool next = false;
    };
    // Cel sizes of the tutorial's pictures.
    struct Pictures {
        Box cornerUpLeft;
        Box cornerUpRight;
        Box cornerDownLeft;
        Box skipBox;
        Box button;
    };

    // Reads the step's keys from the INI text; a missing value reads as empty or 0.
    static Step ReadStep(const std::string& iniText);
    // The box the message covers, its Next button included.
    static Box Measure(const Step& step, const Pictures& pictures, LayoutFitCheck& fit);
    // Problem lines for the box against the panel object and the objects it must not cover.
    static void Check(const Box& box, const std::string& where, const Layout& layout, const LayoutNode& panel,
                      const std::vector<const LayoutNode*>& keepClear, std::vector<std::string>& problems);
};

} // namespace Orvel::Data
