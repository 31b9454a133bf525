#pragma once

#include "Figure.h"

#include <span>

namespace Artmaker {

// The nine customer kinds, in the order beaver, panda, cat, fox, dog, turtle, bunny, squirrel, sheep.
std::span<const Species> CustomerKinds();
const Species& Waiter();
const Species& Cook();

} // namespace Artmaker
