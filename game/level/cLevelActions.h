#pragma once

#include "game/world/cAction.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

class cScene;

// The wishes of an episode, read from its ".act" file: one action per section, in file order,
// with the seven the customers and the level use for their fixed steps picked out.
class cLevelActions {
public:
    static constexpr std::size_t kSectionListBytes = 20000;

    // Clears the list, reads "<base>.act" against the scene's objects and picks the special
    // actions. False when the file cannot be read.
    bool Load(const std::string& basePath, const cScene& scene);
    // Reads one section; the owner item has been looked up already.
    static void Read(cAction& action, const std::string& file, const std::string& section, const cScene& scene,
                     cItem* owner);

    cAction* FindByName(std::string_view name);
    cAction* FindByOrder(std::int32_t orderId);
    cAction* FindByOrderAndName(std::int32_t orderId, std::string_view name);

    std::deque<cAction>& All() { return mActions; }
    const std::deque<cAction>& All() const { return mActions; }
    bool IsEmpty() const { return mActions.empty(); }

    cAction* food = nullptr;
    cAction* foodBack = nullptr;
    cAction* bill = nullptr;
    cAction* billWithMoney = nullptr;
    cAction* table = nullptr;
    cAction* karaoke = nullptr;
    cAction* clean = nullptr;

    static std::span<const std::string_view> MinigameNames();

private:
    void PickSpecialActions();

    std::deque<cAction> mActions; // stable addresses: objects point into it
};

} // namespace Orvel
