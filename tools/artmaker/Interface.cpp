// The interface kit: panels, buttons, check box, slider, progress bar, list selector, edit
// box and balloon parts.
#include "Catalog.h"
#include "Shapes.h"

namespace Artmaker {

namespace {

constexpr const char* kUi = "data/images/ui/";

// Each panel starts at the top left corner and is 6 px smaller than its picture both ways, which
// leaves a free strip at the right and the bottom: panel_s is a 420 x 300 picture holding a 414 x
// 294 panel.
void AddPanels(Catalog& catalog) {
    struct Size {
        const char* name;
        int w;
        int h;
    };
    for (const Size size : {Size{"panel_s", 420, 300}, Size{"panel_m", 600, 440}, Size{"panel_l", 800, 580},
                            Size{"panel_wide", 760, 260}, Size{"panel_tall", 460, 620}}) {
        // The callback refers to the loop's own size, which lives for one pass, so it has to run
        // before Add returns. Storing callbacks for later would need a capture by value here.
        catalog.Add(std::string(kUi) + size.name + ".png",
                    "cream dialog panel " + std::to_string(size.w) + "x" + std::to_string(size.h), size.w, size.h,
                    [&](Svg& svg) { Panel(svg, 0, 0, size.w - 6, size.h - 6); });
    }
    // The 96 px are three slices of 32. The panel covers 90 of them, so the right and bottom
    // slices hold 26 px of panel and the same free 6 px as the large panels.
    catalog.Add(std::string(kUi) + "panel_9.png", "panel corners for nine-slice drawing, 32 px borders", 96, 96,
                [](Svg& svg) { Panel(svg, 0, 0, 90, 90); });
    catalog.Add(std::string(kUi) + "title_ribbon.png", "coffee ribbon behind a dialog title", 420, 70,
                [](Svg& svg) { Ribbon(svg, 4, 6, 412, 56, Palette::Cherry); });
}

void AddButtons(Catalog& catalog) {
    // Four cels stand in one row and the cel number is cast straight to ButtonState, so that enum
    // must count disabled, normal, hover, pressed from 0 to 3. Reordering it would swap the looks
    // in all the button strips.
    catalog.AddStrip(
        std::string(kUi) + "button.png", "wide button: disabled, normal, hover, pressed", 220, 64, 4, 1,
        [](Svg& svg, int cel) { ButtonCel(svg, 220, 64, static_cast<ButtonState>(cel), Palette::Butter); });
    catalog.AddStrip(
        std::string(kUi) + "button_small.png", "small button: disabled, normal, hover, pressed", 150, 50, 4, 1,
        [](Svg& svg, int cel) { ButtonCel(svg, 150, 50, static_cast<ButtonState>(cel), Palette::Butter); });
    catalog.AddStrip(std::string(kUi) + "button_green.png", "green go button: disabled, normal, hover, pressed", 220,
                     64, 4, 1,
                     [](Svg& svg, int cel) { ButtonCel(svg, 220, 64, static_cast<ButtonState>(cel), Palette::Mint); });
    // For the longer labels ("Open the cafe", "High Scores").
    struct Wide {
        const char* name;
        const char* what;
        Rgb colour;
    };
    // These cels are 280 px wide instead of 220. The red one repeats the shade of button_red
    // below, so change both together.
    for (const Wide wide : {Wide{"button_wide", "wider button", Palette::Butter},
                            Wide{"button_green_wide", "wider green go button", Palette::Mint},
                            Wide{"button_red_wide", "wider red cancel button", Palette::Cherry.Lighter(0.2)}}) {
        catalog.AddStrip(
            std::string(kUi) + wide.name + ".png", std::string(wide.what) + ": disabled, normal, hover, pressed", 280,
            64, 4, 1, [&](Svg& svg, int cel) { ButtonCel(svg, 280, 64, static_cast<ButtonState>(cel), wide.colour); });
    }
    catalog.AddStrip(std::string(kUi) + "button_red.png", "red cancel button: disabled, normal, hover, pressed", 220,
                     64, 4, 1, [](Svg& svg, int cel) {
                         ButtonCel(svg, 220, 64, static_cast<ButtonState>(cel), Palette::Cherry.Lighter(0.2));
                     });
    struct Icon {
        const char* name;
        const char* what;
        IconKind kind;
    };
    for (const Icon icon : {Icon{"button_close", "round close button with a cross", IconKind::Cross},
                            Icon{"button_left", "round button with a left arrow", IconKind::Left},
                            Icon{"button_right", "round button with a right arrow", IconKind::Right},
                            Icon{"button_up", "round button with an up arrow", IconKind::Up},
                            Icon{"button_down", "round button with a down arrow", IconKind::Down},
                            Icon{"button_menu", "round button with three menu bars", IconKind::Bars},
                            Icon{"button_pause", "round pause button", IconKind::Pause},
                            Icon{"button_ok", "round button with a tick", IconKind::Tick}}) {
        catalog.AddStrip(std::string(kUi) + icon.name + ".png",
                         std::string(icon.what) + ": disabled, normal, hover, pressed", 60, 60, 4, 1,
                         [&](Svg& svg, int cel) { RoundButtonCel(svg, 60, static_cast<ButtonState>(cel), icon.kind); });
    }
}

void AddControls(Catalog& catalog) {
    catalog.AddStrip(std::string(kUi) + "check.png", "check box: unchecked, checked", 44, 44, 2, 1,
                     [](Svg& svg, int cel) {
                         // The box spans 4 to 38 both ways, so its middle is 21, where the tick is
                         // centred.
                         svg.Shape(Geom::Rect(4, 4, 34, 34, 8), Palette::Cream, Paint{3, 0.1, 0.1, 0.3});
                         if (cel == 1)
                             TickMark(svg, 21, 21, 15, Palette::Cherry);
                     });
    // Groove and fill are the same rounded bar at the same place in equally large pictures, so the
    // fill covers the groove exactly when both are drawn at one position.
    catalog.Add(std::string(kUi) + "slider_back.png", "slider groove", 320, 28, [](Svg& svg) {
        svg.Shape(Geom::Rect(3, 6, 314, 16, 8), Palette::Latte.Darker(0.1), Paint{2.5, 0.0, 0, 0});
        svg.Flat(Geom::Rect(8, 10, 304, 4, 2), Palette::Coffee, 0.35);
    });
    catalog.Add(std::string(kUi) + "slider_fill.png", "slider fill", 320, 28, [](Svg& svg) {
        svg.Shape(Geom::Rect(3, 6, 314, 16, 8), Palette::Mint, Paint{2.5, 0.15, 0.2, 0.4});
    });
    catalog.Add(std::string(kUi) + "slider_knob.png", "slider knob", 40, 40, [](Svg& svg) {
        // The shadow comes first because later shapes cover earlier ones. It is centred 3 px right
        // of the knob and 5 px below.
        svg.FloorShadow(22, 24, 15, 14);
        svg.Shape(Geom::Circle(19, 19, 15), Palette::Butter, Paint{3, 0.2, 0.18, 0.5});
        svg.Flat(Geom::Circle(19, 19, 5), Palette::Coffee, 0.5);
    });
    // Back and fill share one rectangle, like the slider's. The radius of 15 is half the height,
    // which makes the ends half circles.
    catalog.Add(std::string(kUi) + "progress_back.png", "progress bar back", 480, 36, [](Svg& svg) {
        svg.Shape(Geom::Rect(3, 3, 474, 30, 15), Palette::Coffee.Lighter(0.25), Paint{3, 0.0, 0, 0});
        svg.Flat(Geom::Rect(9, 8, 462, 8, 4), Palette::Ink, 0.2);
    });
    catalog.Add(std::string(kUi) + "progress_fill.png", "progress bar fill", 480, 36, [](Svg& svg) {
        svg.Shape(Geom::Rect(3, 3, 474, 30, 15), Palette::Butter, Paint{3, 0.18, 0.2, 0.0});
        svg.Flat(Geom::Rect(14, 8, 452, 6, 3), Palette::White, 0.5);
    });
    catalog.Add(std::string(kUi) + "progress_center.png", "progress bar rider: a coffee bean", 36, 36,
                [](Svg& svg) { CoffeeBean(svg, 18, 18, 13); });
    catalog.AddStrip(std::string(kUi) + "list_selector.png", "list row selector: hover, selected", 380, 36, 2, 1,
                     [](Svg& svg, int cel) {
                         const Rgb colour = cel == 0 ? Palette::Latte.Lighter(0.3) : Palette::Butter;
                         svg.Shape(Geom::Rect(3, 3, 374, 30, 10), colour, Paint{2, 0.0, 0, 0.25});
                     });
    catalog.Add(std::string(kUi) + "edit_box.png", "text edit box", 380, 52, [](Svg& svg) {
        svg.Shape(Geom::Rect(3, 3, 374, 46, 10), Palette::White, Paint{3, 0.0, 0, 0});
        svg.Flat(Geom::Rect(8, 7, 364, 6, 3), Palette::Latte, 0.5);
    });
    catalog.Add(std::string(kUi) + "caret.png", "edit box caret", 4, 36,
                [](Svg& svg) { svg.Flat(Geom::Rect(0, 0, 4, 36, 1.5), Palette::Coffee); });
}

// The pieces must agree to join up: corners and edges are 24 px deep, and their line is 3 px wide
// with its middle at 1.5, so it covers the outer 3 px. Changing the depth, line or colour of one
// piece alone breaks the joints.
void AddBalloon(Catalog& catalog) {
    const Rgb fill = Palette::White;
    const Rgb line = Palette::Coffee;
    // Corners: a quarter of a rounded box 24 px wide, drawn so that the four join seamlessly.
    struct Corner {
        const char* name;
        const char* what;
        // Must be 0 or 1, as must flipY: it multiplies the 24 px shift and also picks the sign of
        // the scale.
        int flipX;
        int flipY;
    };
    for (const Corner corner :
         {Corner{"balloon_lu", "balloon corner, left up", 0, 0}, Corner{"balloon_ru", "balloon corner, right up", 1, 0},
          Corner{"balloon_rd", "balloon corner, right down", 1, 1},
          Corner{"balloon_ld", "balloon corner, left down", 0, 1}}) {
        catalog.Add(std::string(kUi) + corner.name + ".png", corner.what, 24, 24, [&](Svg& svg) {
            // One drawing of the left upper corner serves all four. SVG scales first and shifts
            // afterwards: for balloon_ru x becomes 24 - x, so the line at 1.5 lands at 22.5.
            // Without the shift the mirrored drawing would lie between -24 and 0, outside the
            // picture.
            svg.Open("translate(" + std::to_string(corner.flipX * 24) + " " + std::to_string(corner.flipY * 24) +
                     ") scale(" + (corner.flipX ? "-1" : "1") + " " + (corner.flipY ? "-1" : "1") + ")");
            // The fill is closed along the inner sides at 24, while the stroke leaves its path
            // open there, so no line crosses the sides where neighbouring pieces join.
            svg.Flat(Geom::Path("M24 1.5H22A20.5 20.5 0 0 0 1.5 22V24H24Z", 0, 0, 24, 24), fill);
            svg.Stroke(Geom::Path("M24 1.5H22A20.5 20.5 0 0 0 1.5 22V24", 0, 0, 24, 24), line, 3);
            svg.Close();
        });
    }
    catalog.Add(std::string(kUi) + "balloon_hr.png", "balloon edge, horizontal (top; flipped for the bottom)", 16, 24,
                [&](Svg& svg) {
                    svg.Flat(Geom::Rect(0, 1.5, 16, 22.5), fill);
                    svg.Line(0, 1.5, 16, 1.5, line, 3);
                });
    catalog.Add(std::string(kUi) + "balloon_vr.png", "balloon edge, vertical (left; flipped for the right)", 24, 16,
                [&](Svg& svg) {
                    svg.Flat(Geom::Rect(1.5, 0, 22.5, 16), fill);
                    svg.Line(1.5, 0, 1.5, 16, line, 3);
                });
    catalog.Add(std::string(kUi) + "balloon_back.png", "balloon background", 16, 16,
                [&](Svg& svg) { svg.Flat(Geom::Rect(0, 0, 16, 16), fill); });
    catalog.Add(std::string(kUi) + "balloon_arrow.png", "balloon arrow pointing down", 32, 32, [&](Svg& svg) {
        // The stroke leaves out the top side, so no line separates the arrow from a balloon above
        // it. The tip is at x 12, left of the picture's middle.
        svg.Flat(Geom::Path("M2 0H30L12 30Z", 0, 0, 32, 32), fill);
        svg.Stroke(Geom::Path("M30 1.5L12 30L2 1.5", 0, 0, 32, 32), line, 3);
    });
}

} // namespace

// The only function here with a name visible to other files. The helpers share nothing that
// changes except the catalog, so their order is simply the order in which entries are added.
void AddInterface(Catalog& catalog) {
    AddPanels(catalog);
    AddButtons(catalog);
    AddControls(catalog);
    AddBalloon(catalog);
}

} // namespace Artmaker
