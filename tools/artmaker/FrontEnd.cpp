// The screens before the cafe: splash logos, the loading screen, the main menu's cafe front and
// the map of the four episodes.
#include "Catalog.h"
#include "Scenery.h"
#include "Shapes.h"

#include <cmath>
#include <numbers>

namespace Artmaker {

namespace {

void Title(Svg& svg, double x, double y, double size, std::string_view text) {
    const Rgb outline = Palette::Coffee;
    svg.Text(x + size * 0.04, y + size * 0.05, text, size, Rgb{0, 0, 0}, kTitleFace, "middle", &outline, size * 0.14);
    svg.Text(x, y, text, size, Palette::Butter, kTitleFace, "middle", &outline, size * 0.12);
}

void AddSplash(Catalog& catalog) {
    // The logos are shown centred on a screen filled with the colour of param.ini. Both stand on
    // the cream of the screen's background: a JPEG's ground is opaque, and while a logo fades the
    // screen mixes the background with the logo's colour, so any other ground showed as a box.
    catalog.Add("DATA/SPLASH/logo1.jpg", "studio logo: a steaming cup and the studio name on cream", 512, 320,
                [](Svg& svg) {
                    svg.Flat(Geom::Rect(0, 0, 512, 320), Palette::Cream);
                    Cup(svg, 256, 130, 150, Palette::Cherry, 1.0, 0.4);
                    svg.Text(256, 262, "Orvel Studio", 44, Palette::Coffee, kTitleFace);
                    svg.Text(256, 296, "made with care", 18, Palette::Coffee.Lighter(0.3), kBodyFace);
                });
    catalog.Add("DATA/SPLASH/logo0.jpg", "engine logo: a coffee bean ring on cream", 512, 320, [](Svg& svg) {
        svg.Flat(Geom::Rect(0, 0, 512, 320), Palette::Cream);
        for (int i = 0; i < 12; ++i) {
            const double a = i * std::numbers::pi / 6;
            svg.Open("translate(" + Num(256 + 90 * std::cos(a)) + " " + Num(130 + 90 * std::sin(a)) + ")");
            CoffeeBean(svg, 0, 0, 14);
            svg.Close();
        }
        svg.Shape(Geom::Circle(256, 130, 58), Palette::Butter, Paint{3, 0.15, 0.15, 0.4});
        svg.Text(256, 150, "O", 64, Palette::Coffee, kTitleFace);
        svg.Text(256, 274, "Orvel engine", 40, Palette::Coffee, kTitleFace);
    });
}

void AddLoading(Catalog& catalog) {
    catalog.Add("data/images/menu/loading.jpg", "loading screen: product name, a big steaming cup, room for the bar",
                1024, 768, [](Svg& svg) {
                    const std::string glow = svg.RadialGradient(Palette::Cream, Palette::Latte, 0.5, 0.42, 0.75);
                    svg.Raw("<rect width=\"1024\" height=\"768\" fill=\"url(#" + glow + ")\"/>");
                    for (int i = 0; i < 16; ++i) {
                        const double a = i * std::numbers::pi / 8;
                        svg.Flat(Geom::Path("M512 360L" + Num(512 + 900 * std::cos(a)) + " " +
                                                Num(360 + 900 * std::sin(a)) + "L" +
                                                Num(512 + 900 * std::cos(a + 0.18)) + " " +
                                                Num(360 + 900 * std::sin(a + 0.18)) + "Z",
                                            0, 0, 0, 0),
                                 Palette::White, 0.18);
                    }
                    // Beans scattered round the edges, clear of the name, the cup and the bar.
                    for (int i = 0; i < 24; ++i) {
                        const double x = 40 + (i * 173) % 950;
                        const double y = 40 + (i * 97) % 690;
                        if (x > 200 && x < 830 && y > 60 && y < 710)
                            continue;
                        CoffeeBean(svg, x, y, 10 + i % 3 * 3);
                    }
                    Title(svg, 512, 190, 130, "Orvel");
                    svg.Text(512, 238, "a little cafe by the sea", 28, Palette::Coffee, kBodyFace, "middle", nullptr, 0,
                             "bold");
                    Cup(svg, 512, 420, 240, Palette::Cherry, 1.0, 0.0);
                    // Room for the bar, which the loading screen draws over this plate.
                    Panel(svg, 252, 618, 520, 70, Palette::Cream);
                });
}

void AddMenuBack(Catalog& catalog) {
    catalog.Add("data/images/menu/menu_back.jpg", "main menu: the cafe's front on a sunny street", 1024, 768,
                [](Svg& svg) { CafeFront(svg); });
}

void AddMapBack(Catalog& catalog) {
    catalog.Add("data/images/map/map_back.jpg",
                "map of the episodes: seaside, city, garden and evening towns joined by a path", 1024, 768,
                [](Svg& svg) { EpisodeMap(svg); });
}

} // namespace

void AddFrontEnd(Catalog& catalog) {
    AddSplash(catalog);
    AddLoading(catalog);
    AddMenuBack(catalog);
    AddMapBack(catalog);
}

} // namespace Artmaker
