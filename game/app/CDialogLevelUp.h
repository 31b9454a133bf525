#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/objects/cParticleSystem.h"
#include "game/services/CBaseDialog.h"

class sObjText;

namespace Orvel {

// The result of a level: episode and level, score, time used, longest combo, angry guests and
// the goal grade, revealed one by one with firework bursts while the remaining time is counted
// into the score (10 points a second; the level's time limit comes down to its clock with it). In ask mode it offers to
// close the cafe early ("btnYes", "btnNo"); "btnYes" and "btnDone" write the result into the player's profile and move
// on.
class CDialogLevelUp : public CBaseDialog {
public:
    static constexpr std::int32_t kDone = 7;
    static constexpr std::int32_t kFirstWait = 100;
    static constexpr std::int32_t kRevealWait = 300;

    CDialogLevelUp(std::string_view layoutName, std::int32_t dialogId, bool ask);

    void Update() override;
    void Draw(Graphics& g) override;
    void OnButtonAction(std::string name) override;

    // One tick of the time bonus: the shown limit drops by a second, but not below the clock.
    // False (and nothing changes) once it has reached the clock.
    static bool StepTimeBonus(std::uint32_t& shownLimit, std::uint32_t clock);
    // Shows the grade's sign and texts: 1 the goal, 2 master, 3 expert, none for another grade.
    void ShowByGrade(std::int32_t grade);

    std::int32_t Step() const { return mStep; }
    std::uint32_t ShownLimit() const { return mShownLimit; }
    std::int32_t ActiveParticles() const { return mParticles.ActiveParticleCount(); }

private:
    void WriteTexts();
    void ShowByMode();
    void SetText(std::string_view name, const std::u16string& text);
    void WriteTime();
    // Three emitters at the point; the next reveal waits 300 ms.
    void Burst(std::int32_t x, std::int32_t y);
    bool CountTimeBonus();

    std::array<sObj*, 6> mValues{};
    sObj* mSign = nullptr;
    std::int32_t mStep = 0;
    std::int32_t mTimer = kFirstWait;
    std::uint32_t mShownLimit = 0;
    std::uint8_t mAsk = 0;
    cParticleSystem mParticles;
};

} // namespace Orvel
