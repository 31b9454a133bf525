#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

class cCustomer;
class cEntranceProto;

// The cafe's door: two wing objects slide apart while customers pass, one customer at a time.
// Customers that want in wait in the entering list, those that want out in the leaving list
// (they go first); when both are empty the door closes. Its kind holds the slots customers walk
// on: "way2enter0/1" from the street, "enter" and "exit" through the door, "way2leave0/1" away.
class cEntrance : public cItem {
public:
    enum DoorState : std::int32_t { kClosed, kOpening, kOpen, kClosing };

    void ReadIni(const std::string& file, const std::string& section) override;
    void Init() override;
    void OnSceneLoaded() override;
    void Update() override;
    void DropDeadLinks() override;
    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;
    void SaveLinks(cSaveWriter& writer) const override;
    bool LoadLinks(cSaveReader& reader) override;

    // At most one customer waits to come in, or the last one waiting is the asker's partner.
    bool CanEnter(const cCustomer& customer) const;
    void AddEntering(cCustomer& customer) { mEntering.push_back(&customer); }
    void AddLeaving(cCustomer& customer) { mLeaving.push_back(&customer); }
    // The first customer of the list went through: it leaves the list and the door is free.
    void PopEntering();
    void PopLeaving();

    std::int32_t GetDoorState() const { return mDoorState; }
    std::int32_t GetDoorTime() const { return mDoorTime; }
    cCustomer* GetDoorUser() const { return mDoorUser; }
    const std::vector<cCustomer*>& GetEntering() const { return mEntering; }
    const std::vector<cCustomer*>& GetLeaving() const { return mLeaving; }
    cObject* GetLeftWing() const { return mLeftWing; }
    cObject* GetRightWing() const { return mRightWing; }
    // How far each wing is slid out now.
    float GetWingOffset() const;

private:
    void StepDoor();
    void MoveWings();
    cObject* FindWing(const std::string& name) const;
    // Finds the wings by name and takes their homes from where they stand now.
    void FindWings();
    bool HasWing() const { return mLeftWing != nullptr || mRightWing != nullptr; }
    float MoveDelta() const;
    std::int32_t MoveTime() const;

    std::int32_t mDoorState = kClosed;
    std::int32_t mDoorTime = 0;
    cObject* mLeftWing = nullptr;
    cObject* mRightWing = nullptr;
    FloatPoint mLeftHome;
    FloatPoint mRightHome;
    const cEntranceProto* mProto = nullptr;
    cCustomer* mDoorUser = nullptr;
    std::vector<cCustomer*> mEntering;
    std::vector<cCustomer*> mLeaving;
    std::string mDoorLeft;
    std::string mDoorRight;
};

} // namespace Orvel
