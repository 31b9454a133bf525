/*
 * Draws one sheet that shows the whole catalogue, with a thumbnail, folder, name and size for each
 * picture. WriteContactSheet first builds an SVG with the background, checkers and labels while it
 * loads the picture files, then renders that SVG to pixels, lets Paste put the thumbnails on top
 * and writes the result. The Thumb list carries position and loaded image from the first pass to
 * the second, so both use the same places.
 */
#include "Builder.h"
#include "Raster.h"

#include "engine/files/ImageFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Artmaker {

namespace {

constexpr int kColumns = 12;
constexpr int kThumb = 150;
// A cell holds the thumbnail with 5 pixels on each side: 5 + 150 + 5 = 160. Its height takes 4
// pixels above, the 150 of the thumbnail and three text lines with baselines 12, 24 and 36 below
// it, which leaves 6.
constexpr int kCellWidth = 160;
constexpr int kCellHeight = 196;
constexpr int kHeader = 48;

struct Thumb {
    int x = 0;
    int y = 0;
    const Picture* picture = nullptr;
    std::unique_ptr<Orvel::ImageLib::Image> image;
};

// Keeps the end of the text: with limit 30, a longer text becomes three dots and its last 27
// characters. limit must be at least 3, since limit - 3 is unsigned.
std::string Shorten(std::string text, std::size_t limit) {
    if (text.size() > limit)
        text = "..." + text.substr(text.size() - (limit - 3));
    return text;
}

// Averages the source pixels under each sheet pixel (straight alpha weighted by coverage). Only
// the first w x h pixels of each row are read: a strip shows its first cel, large enough to see.
void Paste(Pixels& sheet, const Orvel::ImageLib::Image& image, int w, int h, int left, int top) {
    const int stride = image.GetWidth();
    // Fits the cel into 150 x 150 and enlarges it at most twice: 48 x 48 becomes 96 x 96, and 240
    // x 200 gets scale 0.625 and becomes 150 x 125.
    const double scale = std::min({2.0, static_cast<double>(kThumb) / w, static_cast<double>(kThumb) / h});
    const int tw = std::max(1, static_cast<int>(w * scale));
    const int th = std::max(1, static_cast<int>(h * scale));
    const int ox = left + (kThumb - tw) / 2;
    const int oy = top + (kThumb - th) / 2;
    const auto source = image.Pixels();
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = static_cast<int>(ty / scale);
        // Takes at least one source row, also when enlarging: at scale 2, target rows 0 and 1 both
        // read source row 0. Without this, count could be 0 and the average would divide by zero.
        const int y1 = std::max(y0 + 1, std::min(h, static_cast<int>((ty + 1) / scale)));
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = static_cast<int>(tx / scale);
            const int x1 = std::max(x0 + 1, std::min(w, static_cast<int>((tx + 1) / scale)));
            double sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = source[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                                                   static_cast<std::size_t>(x)];
                    const double a = (p >> 24) / 255.0;
                    // Colours are weighted by alpha, so the hidden colour of transparent pixels
                    // does not tint the edges.
                    sum[0] += a;
                    sum[1] += ((p >> 16) & 0xFF) * a;
                    sum[2] += ((p >> 8) & 0xFF) * a;
                    sum[3] += (p & 0xFF) * a;
                    ++count;
                }
            const double a = sum[0] / count;
            std::uint32_t& d = sheet.argb[static_cast<std::size_t>(oy + ty) * static_cast<std::size_t>(sheet.width) +
                                          static_cast<std::size_t>(ox + tx)];
            const auto blend = [&](int shift, double channel) {
                const double under = (d >> shift) & 0xFF;
                // A fully transparent block has a = 0, so the 0 chosen here leaves the sheet's
                // colour as it was.
                const double over = sum[0] > 0 ? channel / sum[0] : 0;
                return static_cast<std::uint32_t>(std::lround(over * a + under * (1 - a))) << shift;
            };
            d = 0xFF000000u | blend(16, sum[1]) | blend(8, sum[2]) | blend(0, sum[3]);
        }
    }
}

} // namespace

bool WriteContactSheet(const Catalog& catalog, const std::filesystem::path& root, const std::string& file) {
    const auto& pictures = catalog.Pictures();
    const int count = static_cast<int>(pictures.size());
    // Rounds up: 25 pictures need (25 + 11) / 12 = 3 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    Svg svg(kColumns * kCellWidth, kHeader + rows * kCellHeight);
    svg.Flat(Geom::Rect(0, 0, svg.Width(), svg.Height()), Palette::Cream);

    std::vector<Thumb> thumbs;
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        Thumb thumb;
        thumb.picture = &pictures[static_cast<std::size_t>(i)];
        thumb.x = (i % kColumns) * kCellWidth + 5;
        thumb.y = kHeader + (i / kColumns) * kCellHeight + 4;
        thumb.image = Orvel::LoadImageFile((root / thumb.picture->path).string(), false);
        // A checker shows what is transparent.
        svg.Flat(Geom::Rect(thumb.x, thumb.y, kThumb, kThumb, 4), Rgb{0xE6, 0xDD, 0xCC});
        for (int cy = 0; cy < kThumb; cy += 10)
            for (int cx = (cy / 10) % 2 * 10; cx < kThumb; cx += 20)
                svg.Flat(Geom::Rect(thumb.x + cx, thumb.y + cy, 10, 10), Rgb{0xF4, 0xEE, 0xE2});
        const std::string& path = thumb.picture->path;
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const double tx = thumb.x + kThumb / 2.0;
        svg.Text(tx, thumb.y + kThumb + 12, Shorten(folder, 30), 9, Palette::Ink, "DejaVu Sans");
        svg.Text(tx, thumb.y + kThumb + 24, Shorten(name, 28), 10, Palette::Coffee, "DejaVu Sans", "middle", nullptr, 0,
                 "bold");
        std::string size = "missing";
        if (thumb.image != nullptr) {
            size = std::to_string(thumb.image->GetWidth()) + "x" + std::to_string(thumb.image->GetHeight());
            if (thumb.picture->cols * thumb.picture->rows > 1)
                size += "  cels " + std::to_string(thumb.picture->cols) + "x" + std::to_string(thumb.picture->rows) +
                        ", first";
        } else {
            ++missing;
        }
        svg.Text(tx, thumb.y + kThumb + 36, size, 9, thumb.image != nullptr ? Palette::Ink : Palette::Cherry,
                 "DejaVu Sans");
        thumbs.push_back(std::move(thumb));
    }
    // Drawn after the loop, because the number of missing pictures is only known then.
    svg.Text(16, 32,
             "Orvel sample data: " + std::to_string(count) + " pictures" +
                 (missing > 0 ? ", " + std::to_string(missing) + " missing" : std::string()),
             22, Palette::Coffee, "DejaVu Sans", "start", nullptr, 0, "bold");

    Pixels sheet;
    std::string error;
    if (!RenderSvg(svg.Finish(), svg.Width(), svg.Height(), sheet, error)) {
        std::fprintf(stderr, "artmaker: contact sheet: %s\n", error.c_str());
        return false;
    }
    for (const Thumb& thumb : thumbs) {
        if (thumb.image == nullptr)
            continue;
        // Taken from the size of the loaded file, not from the catalogue's width and height, which
        // may be 0.
        const int celW = thumb.image->GetWidth() / std::max(1, thumb.picture->cols);
        const int celH = thumb.image->GetHeight() / std::max(1, thumb.picture->rows);
        if (celW > 0 && celH > 0)
            Paste(sheet, *thumb.image, celW, celH, thumb.x, thumb.y);
    }
    if (!WritePicture(file, sheet, error)) {
        std::fprintf(stderr, "artmaker: %s\n", error.c_str());
        return false;
    }
    // False for a missing picture too, although the sheet has been written by then.
    return missing == 0;
}

} // namespace Artmaker
