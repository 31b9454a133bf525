#pragma once

namespace Orvel {

// Registers the minigames' prototype classes under their type names in the prototype lists
// ("mini_menu", "mini_money", ...). Call once at start-up, before the game database loads.
void RegisterMiniGameTypes();

} // namespace Orvel
