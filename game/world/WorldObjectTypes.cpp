/*
 * Connects type ids and type names to the classes that implement them, so that the object factory
 * and the prototype registry can make objects without knowing those classes. Two small templates
 * build the creators, and one function registers them all. It has to run before any layer,
 * prototype list or save is loaded.
 */
#include "game/world/WorldObjectTypes.h"

#include "game/world/ProtoRegistry.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/cChargeItem.h"
#include "game/world/cChargeProto.h"
#include "game/world/cCook.h"
#include "game/world/cCookProto.h"
#include "game/world/cDummyItem.h"
#include "game/world/cGameData.h"
#include "game/world/cKitchen.h"
#include "game/world/cPlate.h"
#include "game/world/cPlateProto.h"
#include "game/world/cTable.h"
#include "game/world/cTableProto.h"
#include "game/world/cWaiter.h"
#include "game/world/cWaiterProto.h"

namespace Orvel {

namespace {

template <typename Object>
void RegisterObject(std::uint8_t type) {
    RegisterSceneObjectType(type, [] { return std::make_unique<Object>(); });
}

template <typename Proto>
void RegisterProto(std::string_view type) {
    // RegisterProtoType refuses names outside its fixed list and the result is not checked here,
    // so a new name must be added to that list first.
    RegisterProtoType(type, [] { return std::make_unique<Proto>(); });
}

} // namespace

void RegisterWorldObjectTypes() {
    // The base class also stands in for ids that have no creator. Customer and entrance are not
    // registered here.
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
    // "cook" is not among the prototype type names, so RegisterProtoType would refuse it; its
    // creator is handed to the game data instead.
    cGameData::SetCookProtoCreator([] { return std::make_unique<cCookProto>(); });
}

} // namespace Orvel
