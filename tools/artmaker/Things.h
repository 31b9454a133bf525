#pragma once

#include "Svg.h"

#include <span>
#include <string>

namespace Artmaker {

// Small things drawn by name, centred at (cx, cy) and fitting a box of the given size: foods,
// drinks, the things the waiter carries, the wishes in the customers' bubbles and the cafe's
// upgrades. Every name of the lists below is drawn; an unknown name throws, so a typo fails
// the build instead of drawing nothing.
void DrawThing(Svg& svg, const std::string& name, double cx, double cy, double size);

// The six foods of each episode, episode 0..3.
std::span<const char* const> EpisodeFoods(int episode);
// Wishes in the order of their ids, and the things the waiter carries.
std::span<const char* const> OrderNames();
std::span<const char* const> CarryNames();

} // namespace Artmaker
