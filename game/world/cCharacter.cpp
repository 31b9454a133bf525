/*
 * Walks a character to a point or into a slot of an object. The route setters only record the
 * goal; WalkStep follows the queued way points by setting the velocity, and calls RouteStep
 * whenever the queue is empty. RouteStep moves the route through its stages: leave the old slot,
 * cross the floor, enter the new slot, finish. The route state says what the queued points are
 * for, so queue and state must change together. Drawing depends on the window value taken from the
 * way point last reached as head, and the save methods store the walk so that it can go on after
 * loading.
 */
#include "game/world/cCharacter.h"

#include "game/world/SaveLinks.h"
#include "game/world/cItemSlot.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"

#include <cmath>

namespace Orvel {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// Smallest bytes of one saved way point: two markers, two floats, an int and three bytes.
constexpr std::int32_t kSavedPointBytes = 2 * 4 + 4 + 4 + 4 + 3;

FloatPoint Add(FloatPoint a, FloatPoint b) {
    return {a.x + b.x, a.y + b.y};
}

float Length(FloatPoint v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float SquaredDistance(FloatPoint a, FloatPoint b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

std::int32_t DirectionFromVector(FloatPoint vector) {
    // Screen y grows downwards, so it is negated, and the quarter turn taken off makes up the zero
    // direction. The vector (0, -1) gives 0, (-1, 0) gives 2 and (1, 0) gives 6; {0, 0} also comes
    // out as 6.
    float angle = std::fmod(std::atan2(-vector.y, vector.x) - kHalfPi + kTwoPi, kTwoPi);
    if (angle < 0.0f)
        angle += kTwoPi;
    // An angle just short of a full turn rounds to 8 and has to become 0 again: 350 degrees give
    // 7.8, then 8, then 0.
    return static_cast<std::int32_t>(std::lround(angle * 8.0f / kTwoPi)) % 8;
}

// Way points already queued are still walked; the new goal is taken up once the queue is empty. A
// target without a slot is walked to, but the character does not become its child.
void cCharacter::SetRouteToSlot(cObject* target, const cItemSlot* slot) {
    mRouteTarget = target;
    mTargetSlot = slot;
    mRouteState = kRouteSet;
    mRouteResult = kNoResult;
}

void cCharacter::SetRouteToNamedSlot(cObject* target, const std::string& name) {
    SetRouteToSlot(target, target != nullptr ? target->FindSlot(name) : nullptr);
}

void cCharacter::SetRouteToPoint(FloatPoint point) {
    mRouteTarget = nullptr;
    mTargetSlot = nullptr;
    mTargetPoint = point;
    mRouteState = kRouteSet;
    mRouteResult = kNoResult;
}

// Drops everything at once, without calling OnLeaveObject or OnRouteDone. The velocity stays until
// the next WalkStep finds the queue empty and stops the walk.
void cCharacter::ClearRoute() {
    mCurrentSlot = nullptr;
    if (mOwner != nullptr)
        mOwner->RemoveChild(this);
    mTargetSlot = nullptr;
    mRouteState = kNoRoute;
    mRouteResult = kNoResult;
    mRouteTarget = nullptr;
    mWayPoints.clear();
}

void cCharacter::CancelRoute() {
    switch (mRouteState) {
        case kNoRoute:
            return;
        case kLeavingSlot:
        case kEnteringSlot:
            // The slot path is walked to its end; the route ends there.
            mRouteResult = kPlaced;
            return;
        // Setting kRouteDone rather than kNoRoute lets the next RouteStep still call OnRouteDone.
        default:
            mWayPoints.clear();
            mRouteState = kRouteDone;
            mRouteResult = kPlaced;
            return;
    }
}

bool cCharacter::IsNear(FloatPoint point) const {
    // The squared distance is compared directly, so mArrivalRadius acts as a squared length: a
    // value of 25 means within 5 units.
    return SquaredDistance(mPosition, point) < mArrivalRadius;
}

void cCharacter::ApplyPoint(const cWayPoint& point) {
    SetLevel(point.level);
    SetNoOwnerDraw(point.noDraw != 0);
}

// Slot points are relative to the object, so a copy is shifted by its position and the slot's own
// points stay unchanged. The copy's flags start without the bit of value 2, by which WalkStep
// knows that a point has not been applied yet.
void cCharacter::QueueSlotPoint(const cWayPoint& point, FloatPoint origin) {
    cWayPoint world = point;
    world.x += origin.x;
    world.y += origin.y;
    // A point behind a window is drawn by the scene's late pass, never by the owner.
    world.noDraw = point.window != 0 ? 1 : point.noDraw;
    world.flags = 1;
    mWayPoints.push_back(world);
}

bool cCharacter::WalkStep() {
    // Refilled within the same call, so a new stage of the route starts without a standing tick in
    // between.
    if (mWayPoints.empty())
        RouteStep();
    if (mWayPoints.empty()) {
        // mWalking makes the stop and start hooks run once per change, not on every tick.
        if (mWalking != 0) {
            mVelocity = {};
            mWalking = 0;
            OnStopWalking();
        }
        return false;
    }
    if (mWalking == 0) {
        mWalking = 1;
        OnStartWalking();
    }
    cWayPoint& head = mWayPoints.front();
    // Level, window and owner drawing are applied once, when the point becomes the head; the bit
    // is saved with the point, so loading does not repeat it.
    if ((head.flags & 2) == 0) {
        ApplyPoint(head);
        mWindow = head.window;
        head.flags |= 2;
    }
    const FloatPoint d{head.x - mPosition.x, head.y - mPosition.y};
    const float length = Length(d);
    // At speed 10 an offset of (30, 40), 50 long, becomes (6, 8). Within one step of the point the
    // whole offset is used, which avoids overshooting it.
    mVelocity = length > mSpeed ? FloatPoint{d.x * mSpeed / length, d.y * mSpeed / length} : d;
    // The test looks at the position before this step, and the velocity towards the point stays
    // set after its removal. The removal comes last because head refers into the queue.
    if (SquaredDistance(mPosition, {head.x, head.y}) < mArrivalRadius)
        mWayPoints.pop_front();
    return true;
}

// The hook runs while the character is still a child of the object and its slot is still set; both
// are given up afterwards.
void cCharacter::DetachFromOwner() {
    if (mOwner != nullptr)
        OnLeaveObject(mOwner);
    mCurrentSlot = nullptr;
    if (mOwner != nullptr)
        mOwner->RemoveChild(this);
}

// The stages are tested in route order and fall through, so one that needs no walking is finished
// in the same call. A return with points queued means that the current state is handled when they
// have been walked.
void cCharacter::RouteStep() {
    if (!mWayPoints.empty())
        return;
    if (mRouteState == kRouteSet) {
        StartRoute();
        if (!mWayPoints.empty())
            return;
    }
    if (mRouteState == kLeavingSlot) {
        DetachFromOwner();
        // CancelRoute leaves kPlaced here during the walk out of a slot; the route then ends
        // beside the object instead of looking for a path.
        if (mRouteResult == kPlaced)
            mRouteState = kRouteDone;
        else if (RequestPath())
            return;
    }
    if (mRouteState == kCrossingFloor) {
        if (mRouteTarget != nullptr && mTargetSlot != nullptr) {
            // Joining comes before the rest, as OnEnterObject is passed mOwner and EnterSlotPath
            // reads both mOwner and mCurrentSlot.
            mRouteTarget->AddChild(this);
            mCurrentSlot = mTargetSlot;
            OnEnterObject(mOwner);
            if (EnterSlotPath())
                return;
        } else {
            // A goal without a slot, or whose object has gone, ends on the floor.
            mRouteState = kRouteDone;
        }
    }
    if (mRouteState == kEnteringSlot) {
        if (mCurrentSlot != nullptr && mOwner != nullptr)
            mCurrentSlot->Place(*mOwner, *this);
        mRouteState = kRouteDone;
    }
    if (mRouteState == kRouteDone) {
        // Reached, cancelled and pathless routes all arrive here.
        OnRouteDone();
        mRouteState = kNoRoute;
    }
}

void cCharacter::StartRoute() {
    // Changing slots on the same object needs neither leaving nor a floor path; the character goes
    // straight onto the new slot's path.
    if (mRouteTarget != nullptr && mRouteTarget == mOwner) {
        if (mTargetSlot == mCurrentSlot) {
            mRouteState = kRouteDone;
            mRouteResult = kAlreadyThere;
            return;
        }
        mCurrentSlot = mTargetSlot;
        EnterSlotPath();
        return;
    }
    // Nearness counts only for a character without an owner; one in a slot has to leave it first,
    // however close the point is.
    if (mRouteTarget == nullptr && mOwner == nullptr && IsNear(mTargetPoint)) {
        mRouteState = kRouteDone;
        mRouteResult = kAlreadyThere;
        return;
    }
    if (mCurrentSlot != nullptr && !mCurrentSlot->wayPoints.empty()) {
        LeaveSlotPath();
        return;
    }
    DetachFromOwner();
    RequestPath();
}

bool cCharacter::RequestPath() {
    if (mRouteTarget != nullptr) {
        FloatPoint end = mRouteTarget->GetPosition();
        if (mTargetSlot != nullptr) {
            // The floor path ends at the outer end of the slot's path, its first point, from which
            // EnterSlotPath goes on; a slot without way points is approached at its own place.
            if (!mTargetSlot->wayPoints.empty())
                end = Add(end, {mTargetSlot->wayPoints.front().x, mTargetSlot->wayPoints.front().y});
            else
                end = Add(end, {mTargetSlot->x, mTargetSlot->y});
        }
        mTargetPoint = end;
    }
    cScene* scene = GetScene();
    // Having no scene counts as having no path.
    if (scene == nullptr || !scene->GetPathFinder().FindPath(mPosition, mTargetPoint)) {
        mRouteResult = kNoPath;
        mRouteState = kRouteDone;
        return false;
    }
    const std::vector<FloatPoint>& path = scene->GetPathFinder().GetPath();
    // The path finder's list is read from the back, so its last entry is walked first. The zeros
    // give floor points level 0, no window and normal drawing.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        mWayPoints.push_back(cWayPoint{it->x, it->y, 0, 0, 0, 0});
    // The path ends on the asked point, not on the centre of its cell.
    if (mWayPoints.empty())
        mWayPoints.push_back(cWayPoint{mTargetPoint.x, mTargetPoint.y, 0, 0, 0, 0});
    mWayPoints.back().x = mTargetPoint.x;
    mWayPoints.back().y = mTargetPoint.y;
    mRouteState = kCrossingFloor;
    return true;
}

bool cCharacter::LeaveSlotPath() {
    // Needs a current slot with at least one way point, which StartRoute has checked.
    const std::vector<cWayPoint>& path = mCurrentSlot->wayPoints;
    const FloatPoint origin = mOwner != nullptr ? mOwner->GetPosition() : FloatPoint{};
    const cWayPoint& last = path.back();
    // The way out starts at the inner end, the last point, and the character is put exactly there
    // before the path is walked backwards.
    SetPosition(Add(origin, {last.x, last.y}));
    ApplyPoint(last);
    if (path.size() >= 2) {
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            QueueSlotPoint(*it, origin);
        mRouteState = kLeavingSlot;
        return true;
    }
    // A single point is no path to walk, so the floor path begins right from it.
    DetachFromOwner();
    return RequestPath();
}

bool cCharacter::EnterSlotPath() {
    if (mCurrentSlot != nullptr && mCurrentSlot->wayPoints.size() >= 2 && mOwner != nullptr) {
        const FloatPoint origin = mOwner->GetPosition();
        // Starts at 1 because the floor path has already ended on point 0.
        for (std::size_t i = 1; i < mCurrentSlot->wayPoints.size(); ++i)
            QueueSlotPoint(mCurrentSlot->wayPoints[i], origin);
        ApplyPoint(mWayPoints.front());
        mRouteState = kEnteringSlot;
        return true;
    }
    // A slot with fewer than two points has no way in, so the character is placed at once and the
    // route is done.
    if (mCurrentSlot != nullptr && mOwner != nullptr)
        mCurrentSlot->Place(*mOwner, *this);
    mRouteState = kRouteDone;
    return false;
}

// Puts the character on the slot without a route, or with a fraction below 1 part of the way along
// the slot's path, from where it walks the rest. Without a slot it only becomes the target's
// child; without a target it keeps its owner.
void cCharacter::PlaceOnSlot(cObject* target, const std::string* slotName, float fraction) {
    mWayPoints.clear();
    mRouteState = kNoRoute;
    mRouteResult = kPlaced;
    mCurrentSlot = target != nullptr && slotName != nullptr ? target->FindSlot(*slotName) : nullptr;
    if (target == nullptr)
        return;
    const cItemSlot* slot = mCurrentSlot;
    bool placedOnPath = false;
    if (slot != nullptr && fraction < 1.0f && slot->wayPoints.size() >= 2) {
        mTargetSlot = slot;
        const std::vector<cWayPoint>& path = slot->wayPoints;
        float total = 0.0f;
        for (std::size_t i = 1; i < path.size(); ++i)
            total += Length({path[i].x - path[i - 1].x, path[i].y - path[i - 1].y});
        // On the path (0,0), (10,0), (10,30) a fraction of 0.5 makes m 20 of 40. The first segment
        // takes 10, and the other 10 are a third of the second, which gives (10, 10) with point 2
        // left to walk.
        float m = fraction * total;
        const FloatPoint origin = target->GetPosition();
        for (std::size_t b = 1; b < path.size() && !placedOnPath; ++b) {
            const cWayPoint& pa = path[b - 1];
            const cWayPoint& pb = path[b];
            const float segment = Length({pb.x - pa.x, pb.y - pa.y});
            // Two equal points make no segment to stand on.
            if (segment <= 0.0f)
                continue;
            // The small margin keeps rounding in the sum from pushing m past the last segment.
            if (m - segment > 0.01f) {
                m -= segment;
                continue;
            }
            const float t = m / segment;
            MovePositionOnly({origin.x + pa.x + (pb.x - pa.x) * t, origin.y + pa.y + (pb.y - pa.y) * t});
            ApplyPoint(pb);
            for (std::size_t i = b; i < path.size(); ++i)
                QueueSlotPoint(path[i], origin);
            // The points ahead are walked as a normal entry, so RouteStep places the character on
            // the slot at the end.
            mRouteState = kEnteringSlot;
            placedOnPath = true;
        }
    }
    // Also catches a path whose points all coincide.
    if (slot != nullptr && !placedOnPath)
        slot->Place(*target, *this);
    target->AddChild(this);
}

void cCharacter::DrawTree(const SceneColors& colors) {
    // Behind a window the character waits for the scene's late pass.
    if (mWindow != 0)
        return;
    cObject::DrawTree(colors);
}

// The overlay belongs to the normal pass, so it is left out while the character is behind a
// window.
void cCharacter::DrawOverlayTree(const SceneColors& colors) {
    if (mWindow == 0)
        cObject::DrawOverlayTree(colors);
}

// Takes the place of DrawTree behind a window, children included. Since it bypasses that method,
// it tests the loaded and hidden flags itself.
void cCharacter::DrawLate(const SceneColors& colors) {
    if (mWindow == 0 || !HasFlag(kLoaded))
        return;
    const bool showHidden = GetScene() != nullptr && GetScene()->GetShowHidden();
    if (HasFlag(kHidden) && !showHidden)
        return;
    DrawWithChildren(colors, kDrawNormal);
}

void cCharacter::DropDeadLinks() {
    cObject::DropDeadLinks();
    // A walk across the floor still goes on to the stored mTargetPoint and ends there, because
    // entering needs the target.
    if (mRouteTarget != nullptr && !mRouteTarget->HasFlag(kAlive))
        mRouteTarget = nullptr;
}

// Field order and widths have to match LoadState exactly. Pointers to slots and objects are left
// to SaveLinks.
void cCharacter::SaveState(cSaveWriter& writer) const {
    cObject::SaveState(writer);
    writer.WriteMarker("char_beg");
    writer.WriteInt(mReserved);
    writer.WriteFloat(mTargetPoint.x);
    writer.WriteFloat(mTargetPoint.y);
    writer.WriteByte(static_cast<std::uint8_t>(mRouteState));
    writer.WriteByte(static_cast<std::uint8_t>(mRouteResult));
    writer.WriteInt(static_cast<std::int32_t>(mWayPoints.size()));
    for (const cWayPoint& point : mWayPoints) {
        writer.WriteMarker("way_point_beg");
        writer.WriteFloat(point.x);
        writer.WriteFloat(point.y);
        writer.WriteInt(point.level);
        writer.WriteByte(point.window);
        writer.WriteByte(point.noDraw);
        writer.WriteByte(point.flags);
        writer.WriteMarker("way_point_end");
    }
    writer.WriteFloat(mVelocity.x);
    writer.WriteFloat(mVelocity.y);
    writer.WriteFloat(mArrivalRadius);
    writer.WriteFloat(mSpeed);
    writer.WriteByte(mWalking);
    writer.WriteByte(mWindow);
    writer.WriteMarker("char_end");
}

bool cCharacter::LoadState(cSaveReader& reader) {
    if (!cObject::LoadState(reader) || !reader.ExpectMarker("char_beg"))
        return false;
    mReserved = reader.ReadInt();
    mTargetPoint.x = reader.ReadFloat();
    mTargetPoint.y = reader.ReadFloat();
    const std::int32_t state = reader.ReadByte();
    const std::int32_t result = reader.ReadByte();
    // Bytes cannot be negative, so the upper bounds are enough. Fail lets the reading run on, and
    // the final return reports it.
    if (state > kRouteDone || result > kPlaced)
        reader.Fail();
    mRouteState = state;
    mRouteResult = result;
    mWayPoints.clear();
    const std::int32_t count = reader.ReadCount(kSavedPointBytes);
    // Stops at the first failure, so a damaged stream does not fill the queue with empty points.
    for (std::int32_t i = 0; i < count && !reader.HasFailed(); ++i) {
        cWayPoint point;
        reader.ExpectMarker("way_point_beg");
        point.x = reader.ReadFloat();
        point.y = reader.ReadFloat();
        point.level = reader.ReadInt();
        point.window = reader.ReadByte();
        point.noDraw = reader.ReadByte();
        point.flags = reader.ReadByte();
        reader.ExpectMarker("way_point_end");
        mWayPoints.push_back(point);
    }
    mVelocity.x = reader.ReadFloat();
    mVelocity.y = reader.ReadFloat();
    mArrivalRadius = reader.ReadFloat();
    mSpeed = reader.ReadFloat();
    mWalking = reader.ReadByte();
    mWindow = reader.ReadByte();
    reader.ExpectMarker("char_end");
    return !reader.HasFailed();
}

void cCharacter::SaveLinks(cSaveWriter& writer) const {
    cObject::SaveLinks(writer);
    writer.WriteMarker("link_char_beg");
    WriteSlotLink(writer, mTargetSlot);
    WriteSlotLink(writer, mCurrentSlot);
    WriteObjectLink(writer, mRouteTarget);
    writer.WriteMarker("link_char_end");
}

bool cCharacter::LoadLinks(cSaveReader& reader) {
    if (!cObject::LoadLinks(reader) || !reader.ExpectMarker("link_char_beg"))
        return false;
    // Read in the order SaveLinks writes them: target slot, current slot, route target. The two
    // slot links look alike, so swapping them would pass the markers unnoticed.
    mTargetSlot = ReadSlotLink(reader);
    mCurrentSlot = ReadSlotLink(reader);
    mRouteTarget = ReadObjectLink(reader);
    reader.ExpectMarker("link_char_end");
    return !reader.HasFailed();
}

} // namespace Orvel
