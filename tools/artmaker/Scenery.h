#pragma once

#include "Svg.h"

namespace Artmaker {

// Pieces of outdoor and indoor scenery shared by the menu, the map and the cafes.
void Cloud(Svg& svg, double cx, double cy, double size);
void Tree(Svg& svg, double x, double ground, double size, const Rgb& leaves);
void Plant(Svg& svg, double x, double ground, double size, const Rgb& pot);
void Awning(Svg& svg, double x, double y, double w, double h, const Rgb& stripe, int stripes);
// A window with a frame; inside shows a sky of the given colour (the episode's outside).
void Window(Svg& svg, double x, double y, double w, double h, const Rgb& outside, const Rgb& frame);
void House(Svg& svg, double x, double ground, double w, double h, const Rgb& wall, const Rgb& roof);

// The main menu's background: the cafe's front on a street.
void CafeFront(Svg& svg);
// The map of the four episodes.
void EpisodeMap(Svg& svg);

} // namespace Artmaker
