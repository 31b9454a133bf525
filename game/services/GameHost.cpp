#include "game/services/GameHost.h"

namespace Orvel {

GameHost* gGameHost = nullptr;

} // namespace Orvel
