#pragma once

#include "tools/datacompiler/DescriptionData.h"
#include "tools/datacompiler/LayoutFitCheck.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {
struct cTutorialImages;
namespace ImageLib {
class Image;
}
} // namespace Orvel

namespace Orvel::Data {

// Lays out a tutorial step's message box with the tutorial's own layout (the game's code, in the
// manifest's fonts and the tutorial's pictures) and holds it against the dialog it shows over: it
// must lie on the dialog's panel (the panel's picture, not its drop shadow) and cover none of the
// areas named (the guests' portraits, the title, what the minigame draws that the tip talks about).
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
    // Something the box must leave in view, named as a problem line names it.
    struct Area {
        std::string what;
        LayoutFitCheck::Box box;
    };

    // Reads the step's keys from the INI text; a missing value reads as empty or 0.
    static Step ReadStep(const std::string& iniText);
    // The value of a key of an INI text, as the game's reader finds it (sections and keys in any
    // letter case, blanks around the value dropped); empty when missing.
    static std::string IniValue(const std::string& iniText, const std::string& section, const std::string& key);
    // The box the message covers, its Next button included, as the tutorial lays it out.
    static Box Measure(const Step& step, const cTutorialImages& images, LayoutFitCheck& fit);
    // The part of a panel object that its picture covers with the panel itself: the bounds of the
    // picture's pixels of at least half opacity (a drop shadow is fainter), stretched as the
    // object stretches the picture. The object's box when there is no picture.
    static LayoutFitCheck::Box PanelBox(const LayoutNode& panel, const ImageLib::Image* picture);
    // Problem lines for the box against the panel and the areas it must not cover.
    static void Check(const Box& box, const std::string& where, const Area& panel, const std::vector<Area>& keepClear,
                      std::vector<std::string>& problems);
};

} // namespace Orvel::Data
