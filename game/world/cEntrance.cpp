/*
 * Runs a door that opens while the entering or leaving list holds a customer and closes once both
 * are empty. StepDoor, called from Update, advances the door state and a door time; GetWingOffset
 * turns that time into a distance, and MoveWings places the wings by it. An open door takes one
 * customer as its user, and another is picked only after PopEntering, PopLeaving or DropDeadLinks
 * has cleared that one. Saving is split in two: state and wing names first, then the customer
 * lists as object links.
 */
#include "game/world/cEntrance.h"

#include "game/services/GameHelpers.h"
#include "game/world/cCustomer.h"
#include "game/world/cEntranceProto.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"

#include <algorithm>

namespace Orvel {

namespace {

// Door time gained or lost in one step, in the same unit as the proto's move time.
constexpr std::int32_t kTick = 10;

// Every saved customer reference is at least an int.
constexpr std::int32_t kLinkBytes = 4;

void WriteList(cSaveWriter& writer, const std::vector<cCustomer*>& list) {
    writer.WriteInt(static_cast<std::int32_t>(list.size()));
    for (const cCustomer* customer : list)
        cObject::WriteObjectLink(writer, customer);
}

// The survivors keep their order, so the front of the list is still the next customer in turn.
void DropDead(std::vector<cCustomer*>& list) {
    std::erase_if(list, [](const cCustomer* customer) { return !customer->HasFlag(cSceneObject::kAlive); });
}

} // namespace

void cEntrance::ReadIni(const std::string& file, const std::string& section) {
    cItem::ReadIni(file, section);
    // Only the names are kept here; OnSceneLoaded looks up the wing objects themselves.
    mDoorLeft = ReadIniString(file, section, "door_left");
    mDoorRight = ReadIniString(file, section, "door_right");
}

void cEntrance::Init() {
    cItem::Init();
    // Null when the item's proto is of another kind; slide distance and time then both count as 0.
    mProto = dynamic_cast<const cEntranceProto*>(GetItemProto());
}

void cEntrance::OnSceneLoaded() {
    cItem::OnSceneLoaded();
    FindWings();
}

// A null result is a normal case: a door may have one wing or none, and the code that moves wings
// checks each one.
cObject* cEntrance::FindWing(const std::string& name) const {
    if (name.empty() || GetScene() == nullptr)
        return nullptr;
    return dynamic_cast<cObject*>(GetScene()->FindObject(name));
}

void cEntrance::FindWings() {
    mLeftWing = FindWing(mDoorLeft);
    mRightWing = FindWing(mDoorRight);
    // The wings stand where the door's time put them: their homes are that far back.
    const float offset = GetWingOffset();
    if (mLeftWing != nullptr)
        mLeftHome = {mLeftWing->GetPosition().x + offset, mLeftWing->GetPosition().y};
    if (mRightWing != nullptr)
        mRightHome = {mRightWing->GetPosition().x - offset, mRightWing->GetPosition().y};
}

float cEntrance::MoveDelta() const {
    return mProto != nullptr ? mProto->GetMoveDelta() : 0.0f;
}

std::int32_t cEntrance::MoveTime() const {
    return mProto != nullptr ? mProto->GetMoveTime() : 0;
}

float cEntrance::GetWingOffset() const {
    const std::int32_t moveTime = MoveTime();
    // Without a moving time the wings jump: fully out while open, home otherwise.
    if (moveTime <= 0)
        return mDoorState == kOpen || mDoorState == kOpening ? MoveDelta() : 0.0f;
    // With a delta of 50 and a move time of 100, a door time of 40 gives an offset of 20.
    return MoveDelta() * static_cast<float>(mDoorTime) / static_cast<float>(moveTime);
}

void cEntrance::Update() {
    cItem::Update();
    StepDoor();
}

void cEntrance::StepDoor() {
    const bool anyone = !mEntering.empty() || !mLeaving.empty();
    // Comes before the switch, so a customer at a closed door gets the first opening step in this
    // same call. A closing door turns round from its present door time, not from 0. Without wings
    // there is nothing to slide, and the door is open at once.
    if (anyone && (mDoorState == kClosed || mDoorState == kClosing))
        mDoorState = HasWing() ? kOpening : kOpen;
    switch (mDoorState) {
        case kOpening:
            mDoorTime += kTick;
            // The test is strict: with a move time of 100, the tenth step from 0 reaches 100 and
            // is still opening; the eleventh makes 110, is cut back to 100 and opens the door.
            if (mDoorTime > MoveTime()) {
                mDoorTime = std::max(MoveTime(), 0);
                mDoorState = kOpen;
            }
            MoveWings();
            break;
        case kOpen:
            if (!anyone) {
                mDoorState = HasWing() ? kClosing : kClosed;
            } else if (mDoorUser == nullptr) {
                // Once set, the user stays until it is cleared, so a customer joining a list later
                // does not displace it.
                mDoorUser = !mLeaving.empty() ? mLeaving.front() : mEntering.front();
            }
            break;
        case kClosing:
            // From 100, the ninth step leaves 10 and the tenth sets 0 and closes the door, so the
            // time does not fall below 0.
            if (mDoorTime > kTick) {
                mDoorTime -= kTick;
            } else {
                mDoorTime = 0;
                mDoorState = kClosed;
            }
            MoveWings();
            break;
        default:
            break;
    }
}

void cEntrance::MoveWings() {
    // Positions are worked out from the homes at each step, not from the last position, so
    // rounding errors cannot add up.
    const float offset = GetWingOffset();
    if (mLeftWing != nullptr)
        mLeftWing->SetPosition({mLeftHome.x - offset, mLeftHome.y});
    if (mRightWing != nullptr)
        mRightWing->SetPosition({mRightHome.x + offset, mRightHome.y});
}

bool cEntrance::CanEnter(const cCustomer& customer) const {
    // The size test comes first, so back() is not reached on an empty list. With two waiting, a
    // third may join only as the partner of the second.
    return mEntering.size() <= 1 || mEntering.back()->GetPartner() == &customer;
}

void cEntrance::PopEntering() {
    if (!mEntering.empty())
        mEntering.erase(mEntering.begin());
    // Cleared even if the list was empty; the next StepDoor with the door open and someone waiting
    // picks a new user.
    mDoorUser = nullptr;
}

void cEntrance::PopLeaving() {
    if (!mLeaving.empty())
        mLeaving.erase(mLeaving.begin());
    mDoorUser = nullptr;
}

void cEntrance::DropDeadLinks() {
    cItem::DropDeadLinks();
    // Must run while the dead objects are still in memory, because their flags are read through
    // these pointers.
    DropDead(mEntering);
    DropDead(mLeaving);
    if (mDoorUser != nullptr && !mDoorUser->HasFlag(kAlive))
        mDoorUser = nullptr;
    if (mLeftWing != nullptr && !mLeftWing->HasFlag(kAlive))
        mLeftWing = nullptr;
    if (mRightWing != nullptr && !mRightWing->HasFlag(kAlive))
        mRightWing = nullptr;
}

void cEntrance::SaveState(cSaveWriter& writer) const {
    cItem::SaveState(writer);
    writer.WriteMarker("entrance_beg");
    writer.WriteByte(static_cast<std::uint8_t>(mDoorState));
    writer.WriteInt(mDoorTime);
    writer.WriteString(mDoorLeft);
    writer.WriteString(mDoorRight);
    writer.WriteMarker("entrance_end");
}

bool cEntrance::LoadState(cSaveReader& reader) {
    if (!cItem::LoadState(reader) || !reader.ExpectMarker("entrance_beg"))
        return false;
    const std::int32_t state = reader.ReadByte();
    // Valid states run from 0 to 3. A larger value fails the reader, and the check after the last
    // field turns that into a false return; by then the fields have been overwritten.
    if (state > kClosing)
        reader.Fail();
    mDoorState = state;
    mDoorTime = reader.ReadInt();
    mDoorLeft = reader.ReadString();
    mDoorRight = reader.ReadString();
    reader.ExpectMarker("entrance_end");
    if (reader.HasFailed())
        return false;
    // A loaded object is not initialised again: its kind's times come from the item's proto.
    mProto = dynamic_cast<const cEntranceProto*>(GetItemProto());
    return true;
}

void cEntrance::SaveLinks(cSaveWriter& writer) const {
    cItem::SaveLinks(writer);
    writer.WriteMarker("link_entrance_beg");
    WriteList(writer, mEntering);
    WriteList(writer, mLeaving);
    writer.WriteMarker("link_entrance_end");
}

// Needs LoadState to have run, since FindWings uses the names, door time and proto it sets. The
// entering list is read before the leaving one, matching SaveLinks.
bool cEntrance::LoadLinks(cSaveReader& reader) {
    if (!cItem::LoadLinks(reader) || !reader.ExpectMarker("link_entrance_beg"))
        return false;
    for (std::vector<cCustomer*>* list : {&mEntering, &mLeaving}) {
        list->clear();
        const std::int32_t count = reader.ReadCount(kLinkBytes);
        // A link that does not lead to a customer is skipped, so the lists hold no nulls but may
        // end up shorter than the saved count.
        for (std::int32_t i = 0; i < count && !reader.HasFailed(); ++i)
            if (auto* customer = dynamic_cast<cCustomer*>(ReadObjectLink(reader)))
                list->push_back(customer);
    }
    reader.ExpectMarker("link_entrance_end");
    if (reader.HasFailed())
        return false;
    // The stream keeps the wings' names, not their homes: every object exists by now, so the
    // wings are found again and their homes follow from where the saved door time put them.
    FindWings();
    return true;
}

} // namespace Orvel
