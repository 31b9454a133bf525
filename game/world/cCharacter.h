#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cObject.h"
#include "game/world/cWayPoint.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Orvel {

class cItemSlot;

// The walking direction 0..7 of a movement (0 up the screen, 2 left, 4 down, 6 right).
std::int32_t DirectionFromVector(FloatPoint vector);

// A scene object that walks along a queue of way points at a fixed speed per tick. A route leads
// to a character slot of another object (a chair, a place at the door or in a queue) or to a
// point of the floor: out of the occupied slot along its path, across the floor on a path of the
// walk grid, in along the target slot's path, and onto the slot. Way points carry the drawing
// level and the window and no-draw flags the character takes when it starts toward them.
//
// The subclass calls WalkStep once per tick and then adds the velocity to its position itself.
class cCharacter : public cObject {
public:
    enum RouteState : std::int32_t {
        kNoRoute,
        kRouteSet,
        kLeavingSlot,
        kCrossingFloor,
        kEnteringSlot,
        kRouteDone,
    };
    enum RouteResult : std::int32_t {
        kNoResult,
        kNoPath,
        kAlreadyThere,
        kPlaced,
    };

    // The route starts on the next WalkStep; points already queued are walked first.
    void SetRouteToSlot(cObject* target, const cItemSlot* slot);
    void SetRouteToNamedSlot(cObject* target, const std::string& name);
    void SetRouteToPoint(FloatPoint point);
    // Puts the character on the target's slot directly, the fraction f of the way along the
    // slot's path (f >= 1 or a path of fewer than two points: on the slot itself).
    void PlaceOnSlot(cObject* target, const std::string* slotName, float fraction);
    // Forgets the route and the slot and leaves the owner.
    void ClearRoute();
    // Ends the route where the character stands; a slot path being walked is finished first.
    void CancelRoute();
    // One tick of walking: sets the velocity; false when the character stands.
    virtual bool WalkStep();
    bool IsNear(FloatPoint point) const;

    // cObject
    void DrawTree(const SceneColors& colors) override;
    void DrawLate(const SceneColors& colors) override;
    void DrawOverlayTree(const SceneColors& colors) override;
    void DropDeadLinks() override;
    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;
    void SaveLinks(cSaveWriter& writer) const override;
    bool LoadLinks(cSaveReader& reader) override;

    std::int32_t GetRouteState() const { return mRouteState; }
    std::int32_t GetRouteResult() const { return mRouteResult; }
    const cItemSlot* GetTargetSlot() const { return mTargetSlot; }
    const cItemSlot* GetCurrentSlot() const { return mCurrentSlot; }
    FloatPoint GetTargetPoint() const { return mTargetPoint; }
    const std::deque<cWayPoint>& GetWayPoints() const { return mWayPoints; }
    FloatPoint GetVelocity() const { return mVelocity; }
    bool IsWalking() const { return mWalking != 0; }
    bool IsBehindWindow() const { return mWindow != 0; }
    float GetSpeed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }
    void SetArrivalRadius(float radius) { mArrivalRadius = radius; }

protected:
    virtual void OnStartWalking() {}
    virtual void OnStopWalking() {}
    virtual void OnLeaveObject(cObject* owner) { static_cast<void>(owner); }
    virtual void OnEnterObject(cObject* owner) { static_cast<void>(owner); }
    virtual void OnRouteDone() {}

    // The position itself, children left where they are.
    void MovePositionOnly(FloatPoint point) { mPosition = point; }
    // Stands still for this tick; the route goes on from here on the next one.
    void HoldStep() { mVelocity = {}; }

private:
    void RouteStep();
    void StartRoute();
    bool RequestPath();
    bool LeaveSlotPath();
    bool EnterSlotPath();
    void DetachFromOwner();
    void ApplyPoint(const cWayPoint& point);
    void QueueSlotPoint(const cWayPoint& point, FloatPoint origin);

    std::int32_t mReserved = 0;
    cObject* mRouteTarget = nullptr;
    FloatPoint mTargetPoint;
    std::int32_t mRouteState = kNoRoute;
    std::int32_t mRouteResult = kNoResult;
    const cItemSlot* mTargetSlot = nullptr;
    const cItemSlot* mCurrentSlot = nullptr;
    std::deque<cWayPoint> mWayPoints;
    FloatPoint mVelocity;
    float mArrivalRadius = 0.5f;
    float mSpeed = 0.5f;
    std::uint8_t mWalking = 0;
    std::uint8_t mWindow = 0;
};

} // namespace Orvel
