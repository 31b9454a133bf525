// Draws a level's walk grid over its cafe: blocked cells red, the outlines that block them yellow,
// the seat queue green and the waiter's routes to every seat of every table blue, into a PNG.
//
//   walkgridshow [--data FOLDER] [--episode N] [--out FILE.png]
//
// The data folder is the working folder's, else the build's (--data names it).

#include "engine/files/ImageFiles.h"
#include "engine/files/ImageLibImage.h"
#include "game/drivers/ProgramSupport.h"
#include "game/services/GameHelpers.h"
#include "game/services/IniSectionList.h"
#include "game/world/LayerFileOutlines.h"
#include "game/world/cGameData.h"
#include "game/world/cPathFinder.h"
#include "game/world/cTileMap.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Orvel::FloatPoint;

// Shown both for --help and after a usage error.
constexpr std::string_view kHelp =
    "walkgridshow: draws an episode's walk grid over its cafe into a PNG: blocked cells red,\n"
    "the outlines that block them yellow, the seat queue green and the waiter's routes to every\n"
    "seat of every table blue; prints how many seats the waiter cannot reach (exit 1 when any).\n"
    "\n"
    "usage: walkgridshow [--data FOLDER] [--episode N] [--out FILE.png]\n"
    "\n"
    "  --data FOLDER   the folder that holds the game's data (default: the working folder, else\n"
    "                  the build's, found from the program's own folder)\n"
    "  --episode N     the episode whose cafe is drawn (default 0)\n"
    "  --out FILE.png  the picture to write (default walkgrid.png)\n"
    "  --help          this text\n";

// Used for the canvas size, the cells and toCanvas alike, so that all layers line up.
constexpr int kScale = 2; // world units per pixel

// A pixel buffer stored row by row, each pixel holding alpha in its top byte, then red, green and
// blue. Shapes go through Blend, which clips them, so callers may draw past the edges.
class Canvas {
public:
    Canvas(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<std::size_t>(width * height)) {}

    void Fill(std::uint32_t colour) { std::fill(mPixels.begin(), mPixels.end(), colour); }
    // Mixes the colour in with the given weight out of 256.
    void Blend(int x, int y, std::uint32_t colour, int weight) {
        // Line and Rect do no clipping of their own and rely on this test to stay inside the
        // buffer.
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        std::uint32_t& pixel = mPixels[static_cast<std::size_t>(y * mWidth + x)];
        // The result starts opaque, and the loop fills in only the three colour bytes.
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
            // The weights sum to 256, so shifting by 8 divides them out. Channel values 200 and 32
            // at weight 120 give 31040 >> 8 = 121; a weight of 256 replaces the old colour
            // entirely.
            out |= static_cast<std::uint32_t>((a * (256 - weight) + b * weight) >> 8) << shift;
        }
        pixel = out;
    }
    // The right and bottom edges are excluded, so neighbouring cells do not blend their shared
    // border twice.
    void Rect(int x0, int y0, int x1, int y1, std::uint32_t colour, int weight) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Blend(x, y, colour, weight);
    }
    void Line(FloatPoint a, FloatPoint b, std::uint32_t colour) {
        // Steps follow the longer axis, so successive points are at most a pixel apart and leave
        // no holes. The added 1 avoids dividing by zero when both ends coincide.
        const int steps = static_cast<int>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const int x = static_cast<int>(a.x + (b.x - a.x) * t), y = static_cast<int>(a.y + (b.y - a.y) * t);
            // A two pixel wide pen at full weight, so the overlap of successive squares does not
            // change the colour.
            Rect(x - 1, y - 1, x + 1, y + 1, colour, 256);
        }
    }
    void Picture(const Orvel::ImageLib::Image& image) {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) {
                // Stretches the picture to the canvas by nearest pixel: with an image 1024 wide on
                // a canvas 512 wide, x = 100 reads column 200. Multiplying first keeps the
                // precision, and since x is below mWidth the result stays inside the image.
                const int sx = x * image.GetWidth() / mWidth, sy = y * image.GetHeight() / mHeight;
                mPixels[static_cast<std::size_t>(y * mWidth + x)] =
                    image.Pixels()[static_cast<std::size_t>(sy * image.GetWidth() + sx)] | 0xFF000000u;
            }
    }
    bool Save(const std::string& path) const { return Orvel::WritePngFile(path, mWidth, mHeight, mPixels); }

private:
    int mWidth;
    int mHeight;
    std::vector<std::uint32_t> mPixels;
};

// A scene object's position: the layer files store x with 700 added.
FloatPoint ObjectPosition(const std::string& objects, const std::string& section) {
    // A stored x of 1000 is therefore 300 in the world; y is used as stored.
    return {Orvel::ReadIniFloat(objects, section, "x") - 700.0f, Orvel::ReadIniFloat(objects, section, "y")};
}

std::vector<std::string> SectionsOfType(const std::string& objects, std::string_view type) {
    std::vector<std::string> found;
    // When the section names cannot be listed the result is an empty list, not an error; main then
    // reports a missing waiter.
    for (const std::string& section : Orvel::ListIniSectionNames(objects).value_or(std::vector<std::string>{}))
        if (Orvel::ReadIniString(objects, section, "type") == type)
            found.push_back(section);
    return found;
}

// Where customers sit: each table's "customer" slots of its prototype (the episode's list
// first, then the common one) placed at the table.
std::vector<FloatPoint> SeatPositions(const std::string& objects, std::int32_t episode) {
    std::vector<FloatPoint> seats;
    for (const std::string& table : SectionsOfType(objects, "table")) {
        // The table's sub_type is the section to look up in the prototype lists, whose "path"
        // entry names the prototype's own file.
        const std::string key = Orvel::ReadIniString(objects, table, "sub_type");
        std::string proto = Orvel::ReadIniString(Orvel::EpisodeFilePath(episode, ".prt"), key, "path");
        if (proto.empty())
            proto = Orvel::ReadIniString(Orvel::cGameData::kCommonProtoFile, key, "path");
        const FloatPoint at = ObjectPosition(objects, table);
        // Slot coordinates are offsets from the table, so they are added to its position without
        // taking off the 700 again. The prefix test accepts any slot whose name begins with
        // "customer".
        for (const std::string& slot : Orvel::ListIniSectionNames(proto).value_or(std::vector<std::string>{}))
            if (Orvel::ReadIniString(proto, slot, "name").starts_with("customer"))
                seats.push_back(
                    {at.x + Orvel::ReadIniFloat(proto, slot, "x"), at.y + Orvel::ReadIniFloat(proto, slot, "y")});
    }
    return seats;
}

} // namespace

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    std::optional<std::filesystem::path> named;
    std::string out = "walkgrid.png";
    int episode = 0;
    Orvel::Tools::ArgumentReader args(argc, argv);
    while (args.Next()) {
        if (args.Value("--episode", episode))
            continue;
        // The --out path is made absolute while parsing, so it keeps meaning the folder the
        // program was started in even if the working folder changes later.
        if (const std::optional<std::string_view> folder = args.Value("--data"))
            named = std::filesystem::path(*folder);
        else if (const std::optional<std::string_view> file = args.Value("--out"))
            out = std::filesystem::absolute(*file).string();
        else
            return Orvel::Tools::UsageError(kHelp);
    }
    // Must precede every file read below, since those use paths relative to the game's data, such
    // as the room picture's.
    if (!Orvel::EnterGameData(named, argv[0], "walkgridshow"))
        return 1;
    // An empty suffix gives the common stem, to which ".map" and ".obj" are added.
    const std::string base = Orvel::EpisodeFilePath(episode, "");
    Orvel::cTileMap grid;
    if (!grid.LoadFromMapFile(base + ".map")) {
        std::fprintf(stderr, "the map file of episode %d is refused\n", episode);
        return 1;
    }
    // The same list blocks cells here and is drawn in yellow later, so the picture shows the very
    // outlines the routes had to avoid. Blocking has to follow the map's loading and come before
    // the path search.
    const std::vector<Orvel::LayerFileOutline> outlines = Orvel::ReadSceneOutlines(base);
    for (const Orvel::LayerFileOutline& outline : outlines)
        grid.BlockPolygon(outline.position, outline.points, 1);

    Canvas canvas(grid.GetSizeX() / kScale, grid.GetSizeY() / kScale);
    // This plain colour remains as the background when the room picture cannot be loaded, which is
    // not treated as an error.
    canvas.Fill(0xFFD9C7A8u);
    const std::string room = "data/images/cafe/episode" + std::to_string(episode) + "/room.tga";
    if (const auto picture = Orvel::LoadImageFile(room))
        canvas.Picture(*picture);
    // Takes off the grid's origin before scaling: with an origin of 100, a world x of 300 lands on
    // pixel 100.
    const auto toCanvas = [&grid](FloatPoint world) {
        return FloatPoint{(world.x - grid.GetOriginX()) / kScale, (world.y - grid.GetOriginY()) / kScale};
    };
    for (int row = 0; row < grid.GetRows(); ++row)
        for (int column = 0; column < grid.GetColumns(); ++column) {
            // Cells count from the grid's corner, which is pixel 0, so no origin is taken off.
            // Multiplying before dividing stops rounding from adding up: for cells 25 units wide,
            // column 3 starts at 37 rather than 36.
            const int x0 = column * grid.GetCellWidth() / kScale, y0 = row * grid.GetCellHeight() / kScale;
            const int x1 = x0 + grid.GetCellWidth() / kScale, y1 = y0 + grid.GetCellHeight() / kScale;
            // Any nonzero value counts as blocked, whether it came from the map file or from an
            // outline. The weight of 120 lets the room show through.
            if (grid.CellAt(column, row)->blocked != 0)
                canvas.Rect(x0, y0, x1, y1, 0xFFD02020u, 120);
            // Each cell draws just its top and left edge; the next cells supply the others.
            canvas.Rect(x0, y0, x1, y0 + 1, 0xFF000000u, 60);
            canvas.Rect(x0, y0, x0 + 1, y1, 0xFF000000u, 60);
        }
    for (const Orvel::LayerFileOutline& outline : outlines)
        for (std::size_t i = 0; i < outline.points.size(); ++i) {
            const FloatPoint& a = outline.points[i];
            // The remainder joins the last point to the first and so closes the outline: with four
            // points, i = 3 pairs with 0. An outline without points skips the loop, so there is no
            // division by zero.
            const FloatPoint& b = outline.points[(i + 1) % outline.points.size()];
            canvas.Line(toCanvas({outline.position.x + a.x, outline.position.y + a.y}),
                        toCanvas({outline.position.x + b.x, outline.position.y + b.y}), 0xFFF0D020u);
        }

    const std::string objects = base + ".obj";
    const std::string map = base + ".map";
    // Queue positions come from the map file and, unlike those of scene objects, are used without
    // subtracting 700.
    const FloatPoint queue{Orvel::ReadIniFloat(map, "seat_queue", "pos0_x"),
                           Orvel::ReadIniFloat(map, "seat_queue", "pos0_y")};
    const FloatPoint step{Orvel::ReadIniFloat(map, "seat_queue", "step_x"),
                          Orvel::ReadIniFloat(map, "seat_queue", "step_y")};
    // Place n lies at the first position plus n steps; each is marked by a square of 8 by 8 pixels
    // around it.
    for (int place = 0; place < Orvel::ReadIniInt(map, "seat_queue", "queue_size"); ++place) {
        const FloatPoint p =
            toCanvas({queue.x + step.x * static_cast<float>(place), queue.y + step.y * static_cast<float>(place)});
        canvas.Rect(static_cast<int>(p.x) - 4, static_cast<int>(p.y) - 4, static_cast<int>(p.x) + 4,
                    static_cast<int>(p.y) + 4, 0xFF20A040u, 256);
    }
    Orvel::cPathFinder finder;
    // The finder is given the grid's address, so the grid must outlive it, and the outlines are
    // already blocked at this point.
    finder.Init(&grid, 1500);
    const std::vector<std::string> waiters = SectionsOfType(objects, "waiter");
    // Routes need a starting point, so the run ends here and no picture is written. With several
    // waiters only the first one listed is used.
    if (waiters.empty()) {
        std::fprintf(stderr, "the scene of episode %d has no waiter\n", episode);
        return 1;
    }
    const FloatPoint waiter = ObjectPosition(objects, waiters.front());
    int routes = 0, missing = 0;
    for (const FloatPoint& seat : SeatPositions(objects, episode)) {
        // An unreachable seat is counted but leaves no mark in the picture; only the printed
        // summary and the exit code tell of it.
        if (!finder.FindPath(waiter, seat)) {
            ++missing;
            continue;
        }
        ++routes;
        FloatPoint from = waiter;
        const std::vector<FloatPoint>& path = finder.GetPath();
        // The path is read from its back: the first line joins the waiter to the last stored
        // point, and each further line starts where the previous one ended.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            canvas.Line(toCanvas(from), toCanvas(*it), 0xFF2050E0u);
            from = *it;
        }
    }
    // Saved even when seats are out of reach, as the picture helps to find what blocks them.
    if (!canvas.Save(out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("episode %d: %zu outlines, %d routes, %d seats out of reach, written to %s\n", episode, outlines.size(),
                routes, missing, out.c_str());
    // Unreachable seats give the same exit code as the errors above; the summary line on stdout
    // tells the two apart.
    return missing == 0 ? 0 : 1;
}
