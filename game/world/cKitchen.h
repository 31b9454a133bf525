#pragma once

#include "game/world/cItem.h"

namespace Orvel {

// The kitchen counter: an item with its own clip whose slot "waiter" is where the waiter picks up
// dishes and leaves requests for the cook.
class cKitchen : public cItem {};

} // namespace Orvel
