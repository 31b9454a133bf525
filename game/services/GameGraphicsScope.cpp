/*
 * Saves gGameGraphics on construction and restores it on destruction, so nested scopes unwind
 * correctly.
 */
#include "game/services/GameGraphicsScope.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

GameGraphicsScope::GameGraphicsScope(Graphics& g) : mPrevious(gGameGraphics) {
    gGameGraphics = &g;
}

GameGraphicsScope::~GameGraphicsScope() {
    gGameGraphics = mPrevious;
}

} // namespace Orvel
