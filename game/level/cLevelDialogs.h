#pragma once

#include <cstdint>
#include <string>

namespace Orvel {

class cCustomerProto;
class cObject;

// A minigame the level opens: which dialog, with which layout, id and arguments.
struct cMinigameLaunch {
    std::int32_t minigame = 0;
    std::string layout;
    std::int32_t dialogId = 0;
    // The served customer (null for the menu and the money game); the menu's two guests.
    cObject* customer = nullptr;
    cObject* guestA = nullptr;
    cObject* guestB = nullptr;
    std::int32_t variant = 0;
    // The game's data prototype with the variant: the origami dialog plays origami, dumplings or
    // carving by it ("mini_origami2", "mini_pelmen0", "mini_carver0").
    std::string proto;
    // The money game's customer pictures: one or two kinds.
    const cCustomerProto* kindA = nullptr;
    const cCustomerProto* kindB = nullptr;
};

// The dialogs the running level opens over itself. The game's screens provide them; every
// dialog is shown with the level as its parent and reports back through the level's own
// operations (the minigames through OnMiniGameResult).
class cLevelDialogs {
public:
    virtual ~cLevelDialogs() = default;

    virtual void OpenStartLevel(std::int32_t product, std::int32_t ratingStars) = 0;
    virtual void OpenGameMenu() = 0;
    virtual void OpenGoals() = 0;
    virtual void OpenTrophy(std::int32_t trophy) = 0;
    virtual void OpenLevelUp(bool ask) = 0;
    // False when the dialog cannot be made; the level then drops the entry.
    virtual bool OpenMinigame(const cMinigameLaunch& launch) = 0;
    // The open minigame ended normally (not cut short).
    virtual bool IsMinigameCompleted() const = 0;
    // Ends the open minigame at once (its customer left).
    virtual void FinishMinigame() = 0;
};

} // namespace Orvel
