/*
 * Connects type ids and prototype names with the classes that implement them, by registering one
 * small creator function for each.
 */
#include "game/level/WorldObjectTypes.h"

#include "game/level/ProtoRegistry.h"
#include "game/level/SceneObjectFactory.h"
#include "game/level/cChargeItem.h"
#include "game/level/cChargeProto.h"
#include "game/level/cCook.h"
#include "game/level/cCookProto.h"
#include "game/level/cDummyItem.h"
#include "game/level/cGameData.h"
#include "game/level/cKitchen.h"
#include "game/level/cPlate.h"
#include "game/level/cPlateProto.h"
#include "game/level/cTable.h"
#include "game/level/cTableProto.h"
#include "game/level/cWaiter.h"
#include "game/level/cWaiterProto.h"

namespace Orvel {

namespace {

// The creator captures nothing: the class is fixed by the template argument, and each call makes a
// fresh object owned by the caller.
template <typename Object>
void RegisterObject(std::uint8_t type) {
    RegisterSceneObjectType(type, [] { return std::make_unique<Object>(); });
}

template <typename Proto>
void RegisterProto(std::string_view type) {
    RegisterProtoType(type, [] { return std::make_unique<Proto>(); });
}

} // namespace

// Has to run before a level creates objects, because CreateObject answers an id without a creator
// with the base object instead of an error.
void RegisterWorldObjectTypes() {
    RegisterObject<cObject>(cObject::kTypeBase);
    RegisterObject<cWaiter>(cObject::kTypeWaiter);
    RegisterObject<cItem>(cObject::kTypeItem);
    RegisterObject<cTable>(cObject::kTypeTable);
    RegisterObject<cKitchen>(cObject::kTypeKitchen);
    RegisterObject<cPlate>(cObject::kTypePlate);
    RegisterObject<cCook>(cObject::kTypeCook);
    RegisterObject<cDummyItem>(cObject::kTypeDummy);
    RegisterObject<cChargeItem>(cObject::kTypeCharge);
    RegisterProto<cItemProto>("item");
    RegisterProto<cChargeProto>("charge");
    RegisterProto<cTableProto>("table");
    RegisterProto<cPlateProto>("plate");
    RegisterProto<cWaiterProto>("waiter");
    // The cook's prototype has no name in the registry; cGameData holds its creator directly.
    cGameData::SetCookProtoCreator([] { return std::make_unique<cCookProto>(); });
}

} // namespace Orvel
