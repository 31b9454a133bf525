#pragma once

#include "game/level/cLevelDialogs.h"
#include "game/minigames/MiniGameLauncher.h"

#include <cstdint>

namespace Orvel {

class CBaseDialog;
class cGame;

// The game's dialogs over a running level: the start, menu, goals, trophy and result dialogs of
// the front end, and the minigames through a launcher that reports to this level.
class GameLevelDialogs : public cLevelDialogs {
public:
    explicit GameLevelDialogs(cGame& level);

    void OpenStartLevel(std::int32_t product, std::int32_t ratingStars) override;
    void OpenGameMenu() override;
    void OpenGoals() override;
    void OpenTrophy(std::int32_t trophy) override;
    void OpenLevelUp(bool ask) override;
    bool OpenMinigame(const cMinigameLaunch& launch) override;
    bool IsMinigameCompleted() const override;
    void FinishMinigame() override;

    const MiniGameLauncher& Launcher() const { return mLauncher; }

private:
    // The application owns a shown dialog; the level is its owner screen.
    void Show(CBaseDialog* dialog);

    cGame& mLevel;
    MiniGameLauncher mLauncher;
};

} // namespace Orvel
