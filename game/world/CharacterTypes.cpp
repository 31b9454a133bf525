/*
 * Ties two names to the code that makes their scene objects and prototypes.
 */
#include "game/world/CharacterTypes.h"

#include "game/world/ProtoRegistry.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/cCustomer.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cEntrance.h"
#include "game/world/cEntranceProto.h"

namespace Orvel {

void RegisterCharacterTypes() {
    // The factory is keyed by an id made from the name, the prototype registry by the name itself.
    RegisterSceneObjectType(SceneObjectTypeId("customer"), [] { return std::make_unique<cCustomer>(); });
    RegisterSceneObjectType(SceneObjectTypeId("entrance"), [] { return std::make_unique<cEntrance>(); });
    RegisterProtoType("customer", [] { return std::make_unique<cCustomerProto>(); });
    RegisterProtoType("entrance", [] { return std::make_unique<cEntranceProto>(); });
}

} // namespace Orvel
