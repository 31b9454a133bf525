// Draws the pictures of the sample data set: generated ones from parameters and the ones drawn
// by hand as SVG, rendered with librsvg into the paths the game reads.
//
//   artmaker --out ROOT [--svg DIR] [--state FILE] [--stamp FILE] [--jobs N]
//            [--contact-sheet FILE.png [--only TEXT]] [--list] [--preview PATH FILE.png]
#include "Builder.h"
#include "Raster.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Runs the command line tool that builds the picture catalog and then does one of three jobs. A
// preview writes a single picture and ends, a list prints the catalog and ends, and otherwise the
// changed pictures are rendered under the root folder. Only that last path reads and writes the
// render state, and it goes on to the stamp and the contact sheet only if no picture failed. The
// options are filled once from the arguments, and an empty path or text means the option was not
// given.
struct Options {
    std::filesystem::path root;
    std::filesystem::path svgFolder;
    // Left empty, it becomes .artmaker-state inside the root folder.
    std::filesystem::path state;
    std::filesystem::path stamp;
    std::string contactSheet;
    std::string only;    // the contact sheet shows only paths holding this text
    std::string preview; // one picture of the catalog, written as PNG to look at
    std::string previewFile;
    // Zero or less lets the program choose from the number of hardware threads.
    int jobs = 0;
    bool list = false;
};

// Returns false for an unknown argument, for an option whose value is missing, such as a final
// --out, and when there is nothing to do. An option given twice keeps its last value.
bool ParseOptions(int argc, char** argv, Options& options) {
    Orvel::Tools::ArgumentReader args(argc, argv);
    while (args.Next()) {
        if (args.Is("--list")) {
            options.list = true;
            continue;
        }
        // The chain stops at the first option that matches, and that call has already taken the
        // value, so the loop can go straight to the next argument.
        if (args.Value("--out", options.root) || args.Value("--svg", options.svgFolder) ||
            args.Value("--state", options.state) || args.Value("--stamp", options.stamp) ||
            args.Value("--contact-sheet", options.contactSheet) || args.Value("--only", options.only) ||
            args.Value("--jobs", options.jobs))
            continue;
        // Being the last option tried, its empty result covers both a --preview with fewer than
        // two values and any argument nothing else matched.
        const std::span<char* const> preview = args.Values("--preview", 2);
        if (preview.empty())
            return false;
        options.preview = preview[0];
        options.previewFile = preview[1];
    }
    // Listing and previewing need no root; rendering does, and later code relies on the root being
    // set by then.
    return options.list || !options.preview.empty() || !options.root.empty();
}

// The cels of a picture side by side, at twice their size, eight to a row.
std::string PreviewSheet(const Artmaker::Picture& picture) {
    // Without a width there is no cel size to work out, so the picture's own SVG is returned as it
    // is.
    if (picture.width <= 0)
        return picture.svg;
    // The column and row counts must be at least 1, since the sizes are divided by them. A 400 x
    // 40 picture of 10 columns and 1 row has 40 x 40 cels, shown as 8 across and (10 + 7) / 8 = 2
    // down, on a sheet of 640 x 160 at double size.
    const int cels = picture.cols * picture.rows;
    const int celW = picture.width / picture.cols;
    const int celH = picture.height / picture.rows;
    const int across = std::min(cels, 8);
    const int down = (cels + 7) / 8;
    // The limit looks at the source picture, not the sheet: a width of 1024 is still doubled, 1025
    // is not.
    const int zoom = picture.width * 2 > 2048 ? 1 : 2;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(across * celW * zoom) +
                      "\" height=\"" + std::to_string(down * celH * zoom) + "\">";
    // Each cel is a nested svg holding the whole picture, with a viewBox that picks out one cel; a
    // nested svg clips to its own area, so the neighbours stay hidden. In the 10 column example,
    // cel 9 views x 360, y 0 and lands at x 80, y 80, the second place of the second row.
    for (int i = 0; i < cels; ++i) {
        const int col = i % picture.cols;
        const int row = i / picture.cols;
        svg += "<svg x=\"" + std::to_string((i % 8) * celW * zoom) + "\" y=\"" + std::to_string((i / 8) * celH * zoom) +
               "\" width=\"" + std::to_string(celW * zoom) + "\" height=\"" + std::to_string(celH * zoom) +
               "\" viewBox=\"" + std::to_string(col * celW) + " " + std::to_string(row * celH) + " " +
               std::to_string(celW) + " " + std::to_string(celH) + "\">" + picture.svg + "</svg>";
    }
    return svg + "</svg>";
}

} // namespace

constexpr std::string_view kHelp =
    "artmaker: draws the pictures of the sample data set, generated from parameters and drawn\n"
    "by hand as SVG, into the paths the game reads; only what changed is drawn again.\n"
    "\n"
    "usage: artmaker --out ROOT [--svg DIR] [--state FILE] [--stamp FILE] [--jobs N]\n"
    "                [--contact-sheet FILE.png [--only TEXT]] [--list] [--preview PATH FILE.png]\n"
    "\n"
    "  --out ROOT              the folder that receives the data folder's pictures\n"
    "  --svg DIR               the hand-drawn SVG files\n"
    "  --state FILE            what was drawn last time, to draw only what changed\n"
    "  --stamp FILE            touched when everything is drawn\n"
    "  --jobs N                pictures drawn at once\n"
    "  --contact-sheet FILE    one PNG showing every picture (--only TEXT: those whose path holds it)\n"
    "  --list                  print the catalog's paths\n"
    "  --preview PATH FILE     draw one picture of the catalog as PNG\n"
    "  --help                  this text\n";

int main(int argc, char** argv) {
    // Looks through the whole command line before any parsing, so --help wins even beside
    // arguments that would be refused.
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Orvel::Tools::UsageError(kHelp);
    // Hand-drawn pictures join the catalog before any job starts, so a preview or a list includes
    // them only when --svg is given too.
    Artmaker::Catalog catalog = Artmaker::BuildCatalog();
    if (!options.svgFolder.empty())
        Artmaker::AddHandDrawn(catalog, options.svgFolder);

    if (!options.preview.empty()) {
        const Artmaker::Picture* picture = catalog.Find(options.preview);
        Artmaker::Pixels pixels;
        std::string error;
        if (picture == nullptr) {
            std::fprintf(stderr, "artmaker: no picture %s\n", options.preview.c_str());
            return 1;
        }
        const std::string sheet = PreviewSheet(*picture);
        // The file is written only if rendering succeeded, so the shared error text comes from
        // whichever step failed.
        if (!Artmaker::RenderSvg(sheet, 0, 0, pixels, error) ||
            !Artmaker::WritePicture(options.previewFile, pixels, error)) {
            std::fprintf(stderr, "artmaker: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (options.list) {
        for (const Artmaker::Picture& picture : catalog.Pictures())
            std::printf("%s\t%dx%d\t%s\n", picture.path.c_str(), picture.cols, picture.rows, picture.what.c_str());
        return 0;
    }

    {
        const auto start = std::chrono::steady_clock::now();
        if (options.state.empty())
            options.state = options.root / ".artmaker-state";
        Artmaker::RenderState state = Artmaker::ReadState(options.state);
        // The thread count may be reported as 0 when unknown, which becomes 1; 8 threads are cut
        // to 4. A positive --jobs is taken without that cap.
        const int jobs = options.jobs > 0
                             ? options.jobs
                             : static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
        const Artmaker::BuildResult result = Artmaker::RenderChanged(catalog, options.root, state, jobs);
        // The state is saved before failures are looked at, so a run with some failed pictures
        // still writes its record.
        if (!Artmaker::WriteState(options.state, state)) {
            std::fprintf(stderr, "artmaker: cannot write %s\n", options.state.string().c_str());
            return 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("artmaker: %d rendered, %d unchanged, %d removed, %d failed in %.1f s\n", result.rendered,
                    result.kept, result.removed, result.failed, seconds);
        // Leaving here keeps the old stamp, so a build that compares its time sees the work as not
        // done.
        if (result.failed > 0)
            return 1;
        if (!options.stamp.empty()) {
            // Truncating and writing again renews the file's time even when the count is the same.
            std::ofstream stamp(options.stamp, std::ios::trunc);
            stamp << catalog.Pictures().size() << " pictures\n";
        }
    }
    if (!options.contactSheet.empty()) {
        // A second catalog holds the chosen pictures. An empty --only text is found in every path,
        // so without it the sheet shows them all.
        Artmaker::Catalog shown;
        for (const Artmaker::Picture& picture : catalog.Pictures())
            if (picture.path.find(options.only) != std::string::npos)
                shown.Add(picture);
        if (!Artmaker::WriteContactSheet(shown, options.root, options.contactSheet))
            return 1;
    }
    return 0;
}
