#include "game/minigames/MiniGameTypes.h"

#include "game/level/ProtoRegistry.h"
#include "game/minigames/cBentoProto.h"
#include "game/minigames/cBlenderProto.h"
#include "game/minigames/cCookiesProto.h"
#include "game/minigames/cFishtankProto.h"
#include "game/minigames/cMenuProto.h"
#include "game/minigames/cMoneyProto.h"

#include <memory>

namespace Orvel {

namespace {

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
}

} // namespace Orvel
