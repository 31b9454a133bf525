/*
 * Collects the game's fonts and table texts by position, so their order must match the struct's
 * members.
 */
#include "game/level/cTutorialLettering.h"

#include "game/objects/TextTable.h"
#include "game/services/ResourceId.h"

namespace Orvel {

cTutorialLettering cTutorialLettering::FromGame() {
    return {FONT_GENERAL, FONT_TEXT, GetText("txtSkipTutorial"), GetText("tutNext"), GetText("tutNextFirst")};
}

} // namespace Orvel
