#pragma once

#include <cstdint>

namespace Orvel {

// What a minigame dialog needs of the running level that opened it. The level implements it and
// hands itself to the dialog (CDialogMini::SetHost); tests hand a fake, so the games run
// without a level.
class MiniGameHost {
public:
    virtual ~MiniGameHost() = default;

    // The dialog has closed after its fade: both customers' results (0..4), the game's value
    // (the menu's chosen food, else -1) and the reward in money. The host applies them only
    // while the dialog still reports its result (CDialogMini::ReportsResult: false after a
    // cancel), and forgets the dialog as its open minigame in every case.
    virtual void OnMiniGameResult(std::int32_t resultA, std::int32_t resultB, std::int32_t value,
                                  std::int32_t reward) = 0;
    // The dialog is going away: the level's pause for the minigame's tutorial ends.
    virtual void ClearMiniGameTutorialPause() = 0;
    // Money caught in the money game, added to the level's score at once.
    virtual void AddMiniGameMoney(std::int32_t amount) = 0;
    // What the kitchen has of an episode food 0..5: 1024 a dish is ready, 1..1023 the progress
    // of one being cooked, 0 nothing.
    virtual std::int32_t GetFoodAvailability(std::int32_t food) const = 0;
};

} // namespace Orvel
