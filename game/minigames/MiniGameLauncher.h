#pragma once

#include "game/minigames/MiniGameHost.h"

#include <cstdint>

namespace Orvel {

class CDialogMini;
class cGame;
struct cMinigameLaunch;

// Opens the level's minigames and stands between them and the level: it makes the dialog a
// launch names (every minigame; origami, dumplings and carving by the wish's prototype), shows
// it over the level and passes the dialog's result, money, kitchen questions and tutorial pause
// to the level. The level's dialog provider owns one per level and forwards its minigame
// operations here.
class MiniGameLauncher : public MiniGameHost {
public:
    explicit MiniGameLauncher(cGame& level);
    ~MiniGameLauncher() override;
    MiniGameLauncher(const MiniGameLauncher&) = delete;
    MiniGameLauncher& operator=(const MiniGameLauncher&) = delete;

    // False for a game that is not built here, or one whose data cannot make a game (nothing is
    // shown then).
    bool Open(const cMinigameLaunch& launch);
    // The open game ended by itself (not cancelled).
    bool IsCompleted() const;
    // Ends the open game at once, without a report.
    void Finish();
    CDialogMini* GetOpen() const { return mOpen; }

    void OnMiniGameResult(std::int32_t resultA, std::int32_t resultB, std::int32_t value, std::int32_t reward) override;
    void ClearMiniGameTutorialPause() override;
    void AddMiniGameMoney(std::int32_t amount) override;
    std::int32_t GetFoodAvailability(std::int32_t food) const override;

private:
    CDialogMini* Create(const cMinigameLaunch& launch) const;

    cGame& mLevel;
    CDialogMini* mOpen = nullptr; // owned by the application's dialog map once shown
};

} // namespace Orvel
