#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/cTutorialArrow.h"
#include "game/level/cTutorialMessage.h"

namespace Orvel {

class cTutorial;
class cTutorialMenuTarget;
struct cTutorialEvent;
struct cTutorialImages;
struct sProfile;

// One help step of the tutorial, read from one INI file and named after the game event that
// starts it. Steps form chains through their "auto" names.
class cTutorialStep {
public:
    static constexpr std::int32_t kEventCount = 49;
    // The steps of the menu minigame and of the other minigames (29..45).
    static constexpr std::int32_t kFirstMinigameIndex = 29;
    static constexpr std::int32_t kLastMinigameIndex = 45;
    static constexpr std::int32_t kNone = 49;
    static constexpr std::int32_t kPause = 1;
    static constexpr std::int32_t kNext = 2;

    // The index of an event name; a name not in the table counts as "pre_intro" (0).
    static std::int32_t EventIndex(std::string_view name);

    explicit cTutorialStep(cTutorial& manager) : mManager(&manager) {}
    // The tutorial whose steps this one looks its chain up in, once it is handed to another.
    void SetManager(cTutorial& manager) { mManager = &manager; }

    void Load(std::string_view file, const cTutorialImages& images);

    // Whether the event starts this step for the profile; moves the first arrow to the event's
    // point where the step follows one.
    bool Accepts(const cTutorialEvent& event, const sProfile& profile);
    // Whether the event ends this step while it is shown; `next` is then the step to show.
    bool Advances(const cTutorialEvent& event, cTutorialStep*& next);
    // Without a chain successor: records this step and its predecessors as shown.
    void SetShownIfLast(sProfile* profile);
    // Records the whole chain as shown.
    void SetChainShown(sProfile* profile);
    // Points the first arrow, when there is one, from one point toward another.
    void SetFirstArrow(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY);
    void Draw(Graphics& g, const cTutorialImages& images, std::int32_t timer, std::uint8_t tips,
              std::span<const Rect> keepClear = {}) const;

    bool HasFlag(std::int32_t flag) const { return (mFlags & flag) != 0; }
    bool IsMinigameStep() const { return mIndex >= kFirstMinigameIndex && mIndex <= kLastMinigameIndex; }

    std::string mName;
    std::int32_t mIndex = 0;
    std::int32_t mAuto = kNone;
    std::int32_t mFlags = 0;
    cTutorialStep* mNextStep = nullptr;
    cTutorialStep* mPreviousStep = nullptr;
    std::vector<cTutorialArrow> mArrows;
    cTutorialMessage mMessage;
    cTutorialMenuTarget* mTarget = nullptr;

private:
    cTutorialStep* MenuSuccessor(bool askReady, bool askCooking);
    cTutorialStep* Named(std::string_view name) const;

    cTutorial* mManager;
};

} // namespace Orvel
