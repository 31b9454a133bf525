#pragma once

#include "game/world/TaskEnd.h"

#include <cstdint>
#include <string_view>

namespace Orvel {

class cCook;
class cObject;
struct cAction;

// What the world objects, the waiter and the characters need of the running level: its task
// queue, its scoring, its action list with the actions it predefines, its cook and kitchen, and
// its tutorial. The scene of a running level points to it; a scene without one (the shop) has
// no level, and the objects then raise no wishes and do no work.
class cLevelServices {
public:
    virtual ~cLevelServices() = default;

    // Removes the object's queued task. Served: the object keeps its served wish
    // (OnServiceDone); otherwise its minigame is finished, its waiter aborts the task and the
    // object's service is cancelled (dropped: its bookings released). Nothing when the object
    // has no task.
    virtual void RemoveTask(cObject& object, TaskEnd end) = 0;
    // Scores a completed wish: points, combo, money with the waiting bonus, goals.
    virtual void ScoreWish(cObject& object, const cAction* action) = 0;
    // The object is being served: it loses its highlight and stops being the hovered object.
    virtual void OnObjectServed(cObject& object) = 0;

    // The first action of the list with exactly this name; null when none.
    virtual cAction* FindAction(std::string_view name) = 0;
    // The action with this order id and name (saved action links); null when none.
    virtual cAction* FindActionByOrder(std::int32_t orderId, std::string_view name) = 0;
    // The predefined actions: bringing a cooked dish, the bill with or without the money
    // minigame, cleaning. Null when the episode's list lacks them.
    virtual cAction* GetFoodBackAction() = 0;
    virtual cAction* GetBillAction(bool withMinigame) = 0;
    virtual cAction* GetCleanAction() = 0;

    virtual cCook* GetCook() = 0;
    virtual cObject* GetKitchen() = 0;

    // The level-start dialog has not been shown yet: nobody works.
    virtual bool IsStartDialogPending() const = 0;
    virtual bool IsEndSequenceRunning() const = 0;
    virtual bool IsMinigameOpen() const = 0;

    // Offers a game event to the tutorial (wish shown 19, queued 21, done 23, with the order id
    // and the bubble's screen point).
    virtual void TriggerTutorial(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t c,
                                 const cAction* action) = 0;
};

} // namespace Orvel
