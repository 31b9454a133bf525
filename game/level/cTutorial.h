#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "game/level/cTutorialEvent.h"
#include "game/level/cTutorialImages.h"
#include "game/level/cTutorialStep.h"

namespace Orvel {

class Graphics;
struct sProfile;

// The tutorial: help steps read from "DATA\TUTORIAL\*.ini", started by game events, shown one
// at a time over the level, the shop and the dialogs, and recorded in the current profile once
// their chain is done. While a pausing step is shown its callers stop their own logic; while a
// "next" step is shown it takes the mouse input of its caller.
class cTutorial {
public:
    static constexpr std::string_view kFolder = "DATA\\TUTORIAL\\";

    cTutorial();
    ~cTutorial();
    cTutorial(const cTutorial&) = delete;
    cTutorial& operator=(const cTutorial&) = delete;

    // Reads every "*.ini" of the folder in name order and links the chains. The pictures come
    // from the game database when none are given.
    void LoadSteps(std::string_view folder);
    void LoadSteps(std::string_view folder, const cTutorialImages& images);
    // Takes the steps and pictures another tutorial loaded (the first load builds its own, which
    // the main thread publishes here); nothing is shown afterwards. The other is left empty.
    void TakeSteps(cTutorial& loaded);
    // Forgets every step.
    void Clear();

    void Trigger(const cTutorialEvent& event);
    // One 10 ms update; 1 while a pausing step is shown.
    std::uint8_t Update();
    // Whether the shown step's arrows are drawn: a screen hides them while its own panel shows
    // what they point at.
    enum class Arrows : std::uint8_t { Drawn, Hidden };
    // keepClear: screen areas a text arrow's bubble turns away from (the level's cook).
    void Draw(Graphics& g, Arrows arrows = Arrows::Drawn, std::span<const Rect> keepClear = {}) const;
    // A minigame dialog draws only the steps about minigames: a level step's box and arrow
    // point into the level the dialog covers.
    void DrawOverMinigame(Graphics& g) const;
    bool ShowsOverMinigame() const;
    // The input filter: true when the tutorial took the input.
    bool MouseMove(std::int32_t x, std::int32_t y);
    bool MouseDown();
    bool MouseUp();
    // A press a "next" step took away from the screen under it (not on its button or skip box):
    // for a while its box says that Next comes first, so the press does not look ignored.
    bool ShowsNextFirst() const;
    // Ends the shown step and records its whole chain as shown.
    void CloseStep();
    // Hides the shown step without recording anything.
    void Reset();

    cTutorialStep* FindStep(std::int32_t index) const;
    std::size_t StepCount() const { return mSteps.size(); }
    const std::vector<std::unique_ptr<cTutorialStep>>& Steps() const { return mSteps; }
    cTutorialStep* ShownStep() const { return mShown; }
    const cTutorialImages& Images() const { return mImages; }
    std::uint8_t IsPaused() const { return mPause; }
    static constexpr std::int32_t kNextFirstTime = 2000; // ms
    std::int32_t Timer() const { return mTimer; }

private:
    void LinkChains();
    bool LeadsTo(const cTutorialStep* from, const cTutorialStep* to) const;
    void Show(cTutorialStep* step);
    bool TakesPoint() const;

    std::vector<std::unique_ptr<cTutorialStep>> mSteps;
    cTutorialImages mImages;
    cTutorialStep* mShown = nullptr;
    std::int32_t mMouseX = 0;
    std::int32_t mMouseY = 0;
    std::int32_t mTimer = 0;
    std::uint8_t mPause = 0;
    std::uint8_t mRetrigger = 0;
    // The tutorial time of the last press a "next" step refused; negative: none yet.
    std::int32_t mRefusedAt = -1;
};

// The game's tutorial.
extern cTutorial gTutorial;
// 1 while the "pre_intro" step is shown; the level-start dialog waits for it.
extern std::uint8_t gTutorialPause;

// Offers a game event to gTutorial: code, three values, and the wish or menu dialog it is about.
void TriggerTutorial(std::int32_t code, std::int32_t p1 = 0, std::int32_t p2 = 0, std::int32_t p3 = 0,
                     const cAction* wish = nullptr);
void TriggerTutorial(std::int32_t code, std::int32_t p1, std::int32_t p2, cTutorialMenuTarget* menu);

} // namespace Orvel
