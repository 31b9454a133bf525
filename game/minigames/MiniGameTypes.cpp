/*
 * Ties each minigame's type name to the class that holds its data, by giving the prototype
 * registry a factory for each name. RegisterMiniGameTypes has to run before prototypes of these
 * types can be made.
 */
#include "game/minigames/MiniGameTypes.h"

#include "game/minigames/cBentoProto.h"
#include "game/minigames/cBlenderProto.h"
#include "game/minigames/cCookiesProto.h"
#include "game/minigames/cFishtankProto.h"
#include "game/minigames/cFlowersProto.h"
#include "game/minigames/cIcecreemProto.h"
#include "game/minigames/cKaraokeProto.h"
#include "game/minigames/cMenuProto.h"
#include "game/minigames/cMoneyProto.h"
#include "game/minigames/cOrigamiProto.h"
#include "game/minigames/cPanProto.h"
#include "game/minigames/cShashlikProto.h"
#include "game/minigames/cTeaProto.h"
#include "game/world/ProtoRegistry.h"

#include <memory>

namespace Orvel {

namespace {

// The lambda captures nothing and makes a new object on each call, so the prototypes of one type
// share no state.
template <typename Proto>
void Register(const char* type) {
    RegisterProtoType(type, [] { return std::make_unique<Proto>(); });
}

} // namespace

void RegisterMiniGameTypes() {
    Register<cMenuProto>("mini_menu");
    Register<cMoneyProto>("mini_money");
    Register<cBentoProto>("mini_bento");
    Register<cBlenderProto>("mini_blender");
    Register<cCookiesProto>("mini_cookies");
    Register<cFishtankProto>("mini_fishtank");
    // One class reads the three step-by-step figure games.
    Register<cOrigamiProto>("mini_origami");
    Register<cOrigamiProto>("mini_pelmen");
    Register<cOrigamiProto>("mini_carver");
    Register<cPanProto>("mini_pan");
    Register<cShashlikProto>("mini_shashlik");
    Register<cIcecreemProto>("mini_icecreem");
    // CDialogTea asks FindProto for this same string and casts the answer to cTeaProto; with
    // another class the cast would give null and the game would not be playable.
    Register<cTeaProto>("mini_tea");
    Register<cKaraokeProto>("mini_karaoke");
    Register<cFlowersProto>("mini_flowers");
}

} // namespace Orvel
