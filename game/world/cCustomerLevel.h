#pragma once

#include "engine/graphics/FloatPoint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class cCustomer;
class cCustomerQueue;
class cEntrance;
class cObject;
struct cAction;

// What the customers need of the running level beyond the services every world object uses
// (cLevelServices): the door and the two queues, free tables, the action list's special wishes,
// singing, the goals' reports, captions and reaction icons, and the cafe's rating. The running
// level implements both; the customers find it as their scene's level.
class cCustomerLevel {
public:
    virtual ~cCustomerLevel() = default;

    // Reaction icons shown above a customer after a minigame.
    enum class Reaction : std::int32_t { Bad, Neutral, Good, Happy };

    virtual cEntrance* GetEntrance() = 0;
    virtual cCustomerQueue& GetSeatQueue() = 0;
    virtual cCustomerQueue& GetExitQueue() = 0;
    virtual void AddCustomerInside(cCustomer& customer) = 0;
    virtual void RemoveCustomerInside(cCustomer& customer) = 0;
    // The customers that came through the door (or wait at it) and have not left yet.
    virtual const std::vector<cCustomer*>& GetCustomersInside() const = 0;

    // A free table for the customer (and its partner); null when none.
    virtual cObject* FindFreeTable(const cCustomer& customer) = 0;
    // A free place of another kind with enough customer slots; null when none.
    virtual cObject* FindFreePlace(const cCustomer& customer) = 0;
    virtual void ChangeReservedTables(std::int32_t delta) = 0;
    // At most one table reserved and nobody in the seat queue.
    virtual bool IsNobodyWaitingForTable() const = 0;
    // All goals reached or the time is over: guests finish and go.
    virtual bool IsClosing() const = 0;

    // The special wishes of the action list; null when the episode has none.
    virtual cAction* GetTableAction() = 0;
    virtual cAction* GetFoodAction() = 0;
    virtual cAction* GetKaraokeAction() = 0;
    // The customer's next wish after the current one; null when it is done.
    virtual cAction* ChooseNextWish(cCustomer& customer, const cAction* current, std::int32_t wishCount) = 0;
    // The cook holds a finished dish for the customer under the key.
    virtual bool IsFoodReady(const cCustomer& customer, std::int32_t key) = 0;
    // The karaoke place has at least this many free customer places.
    virtual bool HasKaraokeRoom(std::int32_t customers) = 0;

    // Singing: the number of customers singing now; a new song gives every dancer a dance bonus.
    virtual std::int32_t GetSingingCount() const = 0;
    virtual void StartSong(cCustomer& singer) = 0;
    virtual void EndSong(cCustomer& singer) = 0;

    virtual std::int32_t GetCafeRating() const = 0;
    // The index of a kind's name in the level's list of kinds; -1 when it is not there.
    virtual std::int32_t GetKindIndex(std::string_view kindName) const = 0;

    // Goals and statistics.
    virtual void CountAngryReaction() = 0;
    virtual void CountAngryDeparture(FloatPoint position) = 0;
    virtual void ReportServedCustomer(std::int32_t kindIndex, std::int32_t grade, std::int32_t mood,
                                      FloatPoint position) = 0;
    virtual void ReportServedPair(std::int32_t grade0, std::int32_t grade1, std::int32_t mood0, std::int32_t mood1,
                                  FloatPoint position) = 0;
    virtual void CountVeryHappyCustomer() = 0;
    virtual void ReportOrder(std::int32_t orderId, std::int32_t grade, std::int32_t mood, FloatPoint position) = 0;
    virtual void ReportFood(std::int32_t food, std::int32_t grade, std::int32_t mood, FloatPoint position) = 0;
    virtual void ReportDance(std::int32_t mood, FloatPoint position) = 0;

    // Money won for the customer in a minigame; returns what the level's score really gained.
    virtual std::int32_t AddMinigameMoney(cCustomer& customer, std::int32_t money) = 0;
    // A floating caption ("+2") at a world point: points, hearts gained, a dance's heart.
    virtual void ShowCaption(const std::string& text, FloatPoint world) = 0;
    virtual void ShowHeartsCaption(const std::string& text, FloatPoint world) = 0;
    virtual void ShowDanceHeartCaption(const std::string& text, FloatPoint world) = 0;
    virtual void ShowReaction(Reaction reaction, FloatPoint world) = 0;
    // A named sound of the sound bank.
    virtual void PlaySound(std::string_view name) = 0;
};

} // namespace Orvel
