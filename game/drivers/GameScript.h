#pragma once

#include "game/drivers/LevelAutoPlayer.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class sObj;

namespace Orvel {

class GameApp;

namespace Platform {
class Window;
}

// Scripted input for runs without a player (end-to-end tests, screenshots, the start-up
// benchmark): steps separated by ';', each taken on a presented frame once its condition holds.
//   screen N      wait until screen slot N exists and no screen fade runs
//   shown N       wait for the first frame with screen slot N (its fade-in may still run)
//   visible NAME  wait until the top screen's (or dialog's) object NAME is visible
//   hidden NAME   the top screen's (or fully shown dialog's) object NAME is not shown (or does
//                 not exist); the script fails at once when it is shown
//   click NAME    click the middle of the top screen's (or fully shown dialog's) object NAME
//   drag NAME F   press the middle of the object NAME and drag to F (0..1) of its width
//   dialog N      wait until dialog N is in front and fully shown
//   nodialog N    wait until no dialog N is open
//   enter         press the Enter key (its character included)
//   move X,Y      move the mouse to the screen point (X, Y)
//   clickat X,Y   click at the screen point (X, Y)
//   go N          switch from the top screen to screen slot N through the fader
//   hold F        the first load stops once its bar reaches F ...
//   bar F         ... wait until the bar shows at least F
//   release       ... and lets it go on
//   shot FILE     save what the window shows
//   key KEYS      press and release a key with modifiers: "F3", "shift+F11", "ctrl+alt+D",
//                 "RETURN", "ESCAPE", "UP", "DOWN", a letter or a digit
//   type TEXT     type the characters of TEXT
//   tutnext       wait for the tutorial's Next button and click it
//   play S        play the running level as a person would (LevelAutoPlayer) until its clock
//                 reaches S seconds (0: no limit) or its result dialog opens; meanwhile the game
//                 runs kPlayUpdatesPerStep updates per loop step, and up to kQuietUpdatesPerStep
//                 while the player has nothing to act on
//   idle S        the same, but no wish is ever clicked: the guests go unserved
//   fumble S      the same as play, but every minigame gets two wrong moves first (and is lost)
//   frames N      wait N frames
//   quit          end the game
// A step that waits for more than 6000 frames fails the script (play: 6000 frames in which the
// level's clock stands still, or a level still running at twice its time limit).
class GameScript {
public:
    enum class Status { Running, Done, Failed };

    struct Step {
        std::string command;
        std::string argument;
    };

    static constexpr std::int32_t kStepFrameLimit = 6000;
    static constexpr std::int32_t kPlayUpdatesPerStep = 40;
    // A headless run draws every other screen as a 50 Hz display would: a frame per two updates.
    static constexpr std::int32_t kScreenUpdatesPerStep = 2;
    // A multiple of the play steps', so that the drawn frames stay on one grid.
    static constexpr std::int32_t kQuietUpdatesPerStep = 10 * kPlayUpdatesPerStep;

    // False (with the reason) for an unknown command or a missing argument.
    bool Parse(std::string_view text, std::string& error);
    // Steps taken before the game starts (hold).
    void Prepare();
    // One presented frame: the current step, and the following ones whose conditions already hold.
    Status Advance(GameApp& app, Platform::Window& window);

    const std::vector<Step>& Steps() const { return mSteps; }
    // Milliseconds from Prepare to the frame each step was taken on.
    const std::vector<double>& StepTimes() const { return mStepTimes; }
    const std::string& Failure() const { return mFailure; }
    // True when a step stops the first load at a bar (hold).
    bool HoldsFirstLoad() const;
    // Game updates per loop step: more while the level is played; in a window one per step
    // otherwise (the display paces it), headless kScreenUpdatesPerStep.
    std::int32_t UpdatesPerStep(bool headless) const;
    // While the level is played: true when a frame drawn now would show the player nothing to act
    // on and could not end the step (the loop step may then run on, up to kQuietUpdatesPerStep).
    bool MayLeaveFrameUndrawn(GameApp& app) const;

    // The object of the screen or dialog in front; null while that dialog still fades.
    static sObj* FindOnTopScreen(GameApp& app, std::string_view name);
    // Posts the mouse messages of a move to a logical point and, if asked, a click there.
    static void PostMouseAt(GameApp& app, IntPoint point, bool click);

private:
    // True when the step was taken.
    bool Take(const Step& step, GameApp& app, Platform::Window& window);
    // Each a group of steps: the step's outcome, or nothing when the step is not of the group.
    std::optional<bool> TakeWait(const Step& step, GameApp& app) const;
    std::optional<bool> TakePointer(const Step& step, GameApp& app);
    std::optional<bool> TakeKeys(const Step& step, GameApp& app);
    bool TakeDrag(const std::string& arg, GameApp& app);
    bool TakeControl(const Step& step, GameApp& app, Platform::Window& window);
    // Posts a mouse press at a logical point, moved to a second point and released there.
    static void PostDrag(GameApp& app, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    static std::int32_t TopScreenSlot(GameApp& app);
    // Posts the mouse messages for a screen point; false when the argument is no "X,Y".
    static bool PostMouse(GameApp& app, std::string_view argument, bool click);
    // One frame of the play step; true once it is over.
    bool Play(const Step& step, GameApp& app);
    // The level clock (ms) at which a play step ends; 0: none.
    static std::uint32_t PlayLimit(const Step& step);

    std::vector<Step> mSteps;
    std::vector<double> mStepTimes;
    std::size_t mNext = 0;
    std::int32_t mWaited = 0;
    std::string mFailure;
    LevelAutoPlayer mPlayer;
    std::uint32_t mPlayClock = 0;
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

} // namespace Orvel
