#pragma once

namespace Orvel {

class Image;

// The pictures of the shop's price labels and recommendation bubbles. Null pictures draw
// nothing and measure 0.
struct cUpgradeImages {
    Image* label = nullptr;
    Image* bill = nullptr;       // on the label of a place with nothing bought
    Image* greenArrow = nullptr; // on the label of a place with a further level
    Image* star = nullptr;       // 2 rows: lit, dim
    Image* arrowLeft = nullptr;
    Image* arrowRight = nullptr;
    Image* arrowBase = nullptr;

    // The pictures the game database loaded; all null without one.
    static cUpgradeImages FromGameData();
};

} // namespace Orvel
