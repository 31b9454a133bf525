/*
 * Ties the names "customer" and "entrance" to factories, one for the scene object and one for its
 * proto, so both can be created by name; the registration must run before anything is created
 * through those names.
 */
#include "game/level/CharacterTypes.h"

#include "game/level/ProtoRegistry.h"
#include "game/level/SceneObjectFactory.h"
#include "game/level/cCustomer.h"
#include "game/level/cCustomerProto.h"
#include "game/level/cEntrance.h"
#include "game/level/cEntranceProto.h"

namespace Orvel {

void RegisterCharacterTypes() {
    RegisterSceneObjectType(SceneObjectTypeId("customer"), [] { return std::make_unique<cCustomer>(); });
    RegisterSceneObjectType(SceneObjectTypeId("entrance"), [] { return std::make_unique<cEntrance>(); });
    RegisterProtoType("customer", [] { return std::make_unique<cCustomerProto>(); });
    RegisterProtoType("entrance", [] { return std::make_unique<cEntranceProto>(); });
}

} // namespace Orvel
