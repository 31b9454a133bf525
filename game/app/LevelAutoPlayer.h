#pragma once

#include "engine/graphics/IntPoint.h"

#include <cstdint>
#include <optional>

namespace Orvel {

class GameApp;
class cGame;

// Plays the running level as a person would, one presented frame at a time: it presses the
// tutorial's Next button, closes the trophy dialog, plays the open minigame (the menu orders a
// ready food, else one being cooked; the money game's hook follows the lowest falling piece) and
// otherwise clicks the first waiting wish once a second of the level's clock. It only says where
// the mouse goes; the caller posts the input.
class LevelAutoPlayer {
public:
    struct Action {
        IntPoint at;
        bool click = false;
    };

    // Where a person clicks the shown tutorial step's Next button; none without one.
    static std::optional<IntPoint> TutorialNextButton();
    // The running level of the application, or null while another screen is in front.
    static cGame* FindLevel(GameApp& app);
    // The next move or click; none on frames where a person would wait.
    std::optional<Action> Next(GameApp& app);

private:
    std::optional<Action> PlayMinigame(const cGame& level) const;
    std::optional<Action> ClickWish(cGame& level);

    // A person does not click twice within a few updates: the game sees each click first.
    std::int32_t mNextClickUpdate = 0;
    std::uint32_t mLastWishSecond = UINT32_MAX;
};

} // namespace Orvel
