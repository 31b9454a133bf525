#pragma once

#include "Svg.h"

namespace Artmaker {

// Shared pieces drawn in the one style, used by several generators.

// A cream panel with a 3 px coffee outline, radius 16 and a drop shadow (30 % black, 4 px).
void Panel(Svg& svg, double x, double y, double w, double h, const Rgb& fill = Palette::Cream);
void Ribbon(Svg& svg, double x, double y, double w, double h, const Rgb& colour);

enum class ButtonState { Disabled = 0, Normal = 1, Hover = 2, Pressed = 3 };
void ButtonCel(Svg& svg, int w, int h, ButtonState state, const Rgb& colour);
enum class IconKind { Cross, Left, Right, Up, Down, Bars, Pause, Tick };
void RoundButtonCel(Svg& svg, int size, ButtonState state, IconKind icon);
void Glyph(Svg& svg, double cx, double cy, double r, IconKind icon, const Rgb& colour);
void TickMark(Svg& svg, double cx, double cy, double r, const Rgb& colour);

void CoffeeBean(Svg& svg, double cx, double cy, double r);
// A cup on a saucer, seen a little from above; steam puffs when steam > 0 (the phase moves them).
void Cup(Svg& svg, double cx, double cy, double size, const Rgb& colour, double steam = 0, double phase = 0);
// A gold coin with a cup embossed.
void Coin(Svg& svg, double cx, double cy, double r, double squash = 1.0);

} // namespace Artmaker
