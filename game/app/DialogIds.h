#pragma once

#include <cstdint>

namespace Orvel {

// The ids under which the application's dialog map keeps the game's dialogs.
enum DialogId : std::int32_t {
    kDialogExit = 100,
    kDialogPlayer = 101,
    kDialogOptions = 102,
    kDialogName = 103,
    kDialogDelete = 104,
    kDialogDublicate = 105,
    kDialogGameMenu = 106,
    kDialogBuy = 107,
    kDialogLevelUp = 114,
    kDialogLoadLevel = 115,
    kDialogLevelGoal = 117,
    kDialogGoals = 119,
    kDialogTrophy = 127,
    kDialogScores = 128,
    kDialogClearScore = 129,
    kDialogCredits = 132,
    kDialogEmpty = 134,
    kDialogLowRating = 135,
    kDialogForceFullScreen = 136,
};

} // namespace Orvel
