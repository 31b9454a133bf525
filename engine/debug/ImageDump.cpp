/*
 * Lists the memory use of the registered images as an HTML page with picture files beside it.
 * Write takes a snapshot of the registry, measures each image into an ImageDumpRow, sorts the rows
 * by total size and passes them to BuildPage; then it writes the pictures from temporary copies.
 * The index after sorting ties a table row to its files, so both parts must use the same order.
 * The display lock is held from the snapshot to the last picture, because raw image pointers are
 * used all that time.
 */
#include "engine/debug/ImageDump.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/common/FolderHelpers.h"
#include "engine/common/StringFormatting.h"
#include "engine/common/StringHelpers.h"
#include "engine/display/DDImage.h"
#include "engine/display/TextureTileGrid.h"
#include "engine/files/ImageFiles.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/PathResolver.h"
#include "platform/RegularFile.h"

namespace Orvel {

namespace {

constexpr const char* kEmptyCell = "<TD>&nbsp;</TD>\r\n";

std::string Grouped(std::int32_t value) {
    return NarrowString(GroupDigitsWithCommas(value));
}

std::string FigureCell(const char* label, std::int32_t figure) {
    if (figure == 0)
        return kEmptyCell;
    return "<TD>" + std::string(label) + "<BR>" + Grouped(figure) + "</TD>\r\n";
}

std::string FlagCell(const char* label, bool flag) {
    return flag ? "<TD>" + std::string(label) + "</TD>\r\n" : kEmptyCell;
}

std::string LocalTimeText(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return text;
}

// Builds one table row of 14 cells. n must be the index that WriteImageFiles gets for the same
// image, as both build the file names from it: 3 gives img0003.png and thumb0003.jpg. Absent items
// still emit a cell, or the columns after them would shift against TotalsLines.
std::string RowLines(const ImageDumpRow& row, std::int32_t n) {
    const ImageMemoryFigures& f = row.figures;
    std::string lines = "<TR>\r\n";
    lines += FormatString("<TD><A HREF=img%04d.png><IMG SRC=thumb%04d.jpg WIDTH=%d HEIGHT=%d></A></TD>\r\n", n, n,
                          ImageDump::kThumbnailSize, ImageDump::kThumbnailSize);
    lines += "<TD ALIGN=RIGHT>" +
             FormatString("%d x %d<BR>%s bytes", row.width, row.height, Grouped(f.Total()).c_str()) + "</TD>\r\n";
    lines += FigureCell("mBits", f.bits);
    lines += FigureCell("Palletized", f.palette);
    lines += FigureCell("DDSurface", f.surface);
    // Decided by the grid's presence rather than its size, so a grid of 0 bytes still shows its
    // format.
    if (f.hasTextureGrid) {
        lines += "<TD>Texture<BR>" + std::string(ImageDump::TextureFormatName(f.textureFormat)) + "<BR>" +
                 Grouped(f.texture) + "</TD>\r\n";
    } else {
        lines += kEmptyCell;
    }
    lines += FlagCell("Volatile", row.isVolatile);
    lines += FlagCell("Forced", row.forced);
    lines += FlagCell("HasAlpha", row.hasAlpha);
    lines += FlagCell("HasTrans", row.hasTrans);
    lines += FigureCell("NativeAlpha", f.nativeAlpha);
    lines += FigureCell("RLAlpha", f.rlAlpha);
    lines += FigureCell("RLAdditive", f.rlAdditive);
    // The name is free text, so it is escaped before it enters the markup.
    lines += row.name.empty() ? kEmptyCell : "<TD>" + ImageDump::EscapeHtml(row.name) + "</TD>\r\n";
    lines += "</TR>\r\n";
    return lines;
}

std::string TotalsLines(std::span<const ImageDumpRow> rows) {
    ImageMemoryFigures sum;
    std::int32_t total = 0;
    for (const ImageDumpRow& row : rows) {
        total += row.figures.Total();
        sum.bits += row.figures.bits;
        sum.palette += row.figures.palette;
        sum.surface += row.figures.surface;
        sum.texture += row.figures.texture;
        sum.nativeAlpha += row.figures.nativeAlpha;
        sum.rlAlpha += row.figures.rlAlpha;
        sum.rlAdditive += row.figures.rlAdditive;
    }
    // The totals match the 14 cells of a row: the label, the total and four figures, then four
    // empty cells under the flags, three figures and an empty cell under the name.
    std::string lines = "<TD>Totals</TD>\r\n";
    for (const std::int32_t figure : {total, sum.bits, sum.palette, sum.surface, sum.texture})
        lines += "<TD>" + Grouped(figure) + "</TD>\r\n";
    for (int i = 0; i < 4; ++i)
        lines += kEmptyCell;
    for (const std::int32_t figure : {sum.nativeAlpha, sum.rlAlpha, sum.rlAdditive})
        lines += "<TD>" + Grouped(figure) + "</TD>\r\n";
    lines += kEmptyCell;
    // Closes the tags that BuildPage opened, so this must come last in the page.
    lines += "</TABLE></CENTER></BODY></HTML>\r\n";
    return lines;
}

bool WriteTextFile(const Platform::PathResolver& files, const std::string& path, const std::string& text) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(Platform::OpenRegularStream(files.WritePath(path), "wb"),
                                                               &std::fclose);
    return file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
}

ImageDumpRow MakeRow(MemoryImage& image) {
    ImageDumpRow row;
    row.figures = ImageDump::Measure(image);
    row.width = image.GetWidth();
    row.height = image.GetHeight();
    row.isVolatile = image.mVolatile;
    row.forced = image.mForced;
    row.hasAlpha = image.mHasAlpha;
    row.hasTrans = image.mHasTrans;
    row.name = image.mName;
    return row;
}

// The image's files: a deep copy gives the pixels a palettised or surface-only image lacks,
// and the listed image itself stays as it is.
void WriteImageFiles(MemoryImage& image, const Platform::PathResolver& files, const std::string& folder, std::int32_t n,
                     std::vector<std::uint32_t>& thumbnail) {
    MemoryImage copy(image);
    const std::uint32_t* pixels = copy.GetPixels();
    // A negative count would become a huge size in the unsigned cast, so it is clamped to 0.
    const auto count = static_cast<std::size_t>(std::max(copy.PixelCount(), 0));
    const std::span<const std::uint32_t> source(pixels, pixels == nullptr ? 0 : count);
    // An empty source still produces a white thumbnail, while the PNG below is skipped.
    ImageDump::SampleThumbnail(source, copy.GetWidth(), copy.GetHeight(), thumbnail);
    (void)WriteJpegFile(files.WritePath(folder + FormatString("/thumb%04d.jpg", n)).string(), ImageDump::kThumbnailSize,
                        ImageDump::kThumbnailSize, thumbnail);
    if (!source.empty())
        (void)WritePngFile(files.WritePath(folder + FormatString("/img%04d.png", n)).string(), copy.GetWidth(),
                           copy.GetHeight(), source);
}

} // namespace

// Derives the figures from the dimensions and from which buffers exist, except for the texture,
// where the grid's own count is used. A 64 x 64 image has p = 4096, so mBits counts 16,384 bytes
// and a palette 5,120.
ImageMemoryFigures ImageDump::Measure(MemoryImage& image) {
    const std::int32_t p = image.GetWidth() * image.GetHeight();
    ImageMemoryFigures f;
    f.bits = image.mBits != nullptr ? 4 * p : 0;
    f.palette = image.mPalette != nullptr ? p + 1024 : 0;
    if (const auto* surfaceImage = dynamic_cast<const DDImage*>(&image); surfaceImage != nullptr)
        f.surface = surfaceImage->GetSurface() != nullptr ? 4 * p : 0;
    if (image.mTextureGrid != nullptr) {
        f.hasTextureGrid = true;
        f.texture = static_cast<std::int32_t>(image.mTextureGrid->mTextureMemory);
        f.textureFormat = image.mTextureGrid->mFormat;
    }
    // With a palette the native alpha is a fixed 1,024 bytes, whatever the image size; otherwise
    // it counts four bytes per pixel.
    if (image.mNativeAlpha != nullptr)
        f.nativeAlpha = image.mPalette != nullptr ? 1024 : 4 * p;
    f.rlAlpha = image.mRLAlpha != nullptr ? p : 0;
    // The additive draw's tables: its runs and its alpha-weighted words.
    f.rlAdditive = (image.mRLAdditive != nullptr ? p : 0) + (image.mAdditiveWords != nullptr ? 4 * p : 0);
    return f;
}

std::string_view ImageDump::TextureFormatName(std::int32_t code) {
    switch (code) {
        case kGridFormatA8R8G8B8:
            return "A8R8G8B8";
        case kGridFormatA4R4G4B4:
            return "A4R4G4B4";
        case kGridFormatR5G6B5:
            return "R5G6B5";
        case kGridFormatPalette8:
            return "Palette8";
        default:
            return {};
    }
}

// Works on one source character at a time, so the ampersands it inserts are not escaped again.
std::string ImageDump::EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

void ImageDump::SampleThumbnail(std::span<const std::uint32_t> source, std::int32_t width, std::int32_t height,
                                std::span<std::uint32_t> thumbnail) {
    // The sign tests come first, so the casts see positive values. A source with fewer pixels than
    // width * height also counts as blank, which keeps the index in the loop inside it.
    const bool blank =
        width <= 0 || height <= 0 || source.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::int32_t i = 0; i < kThumbnailSize; ++i) {
        for (std::int32_t j = 0; j < kThumbnailSize; ++j) {
            std::uint32_t pixel = 0xFFFFFFFF;
            if (!blank) {
                // Samples the middle of each thumbnail cell without averaging. The result stays
                // below width even for the last cell, as j + 0.5 is less than kThumbnailSize; an
                // image twice as wide as the thumbnail gives columns 1, 3, 5 and so on.
                const auto column = static_cast<std::int64_t>(width * (j + 0.5)) / kThumbnailSize;
                const auto row = static_cast<std::int64_t>(height * (i + 0.5)) / kThumbnailSize;
                pixel = source[static_cast<std::size_t>(row * width + column)];
            }
            thumbnail[static_cast<std::size_t>(i * kThumbnailSize + j)] = pixel;
        }
    }
}

std::string ImageDump::BuildPage(std::span<const ImageDumpRow> rows, std::time_t now) {
    std::int32_t allocation = 0;
    for (const ImageDumpRow& row : rows)
        allocation += row.figures.Total();
    std::string page = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" + LocalTimeText(now) + "\r\n";
    page += "</B></FONT><BR>\r\n";
    page += "Total Image Allocation: " + Grouped(allocation) + " bytes<BR>";
    page += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    for (std::size_t n = 0; n < rows.size(); ++n)
        page += RowLines(rows[n], static_cast<std::int32_t>(n));
    page += TotalsLines(rows);
    return page;
}

void ImageDump::Write(ImageHost& host, const Platform::PathResolver& files, const std::string& appDataFolder,
                      std::time_t now) {
    // The old folder is removed before the new one is made, since a dump with fewer images would
    // otherwise leave higher-numbered files of the previous one behind.
    const std::string folder = appDataFolder + kFolderName;
    (void)RemoveFolderTree(files, folder);
    CreateFolderPath(files, folder);

    // Re-entrant: the copies made below register themselves under the same lock.
    const std::lock_guard guard(host.GetDisplayLock());
    // A separate list, because the temporary copies in WriteImageFiles join the registry while the
    // last loop runs; they do not appear in the dump.
    std::vector<MemoryImage*> images = host.SnapshotRegistry();
    std::vector<ImageDumpRow> rows;
    rows.reserve(images.size());
    for (MemoryImage* image : images)
        rows.push_back(MakeRow(*image));
    // Largest first; equal totals keep the registry's order.
    std::vector<std::size_t> order(images.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices, so that rows and images can follow the same order: totals 10, 30, 30 give 1,
    // 2, 0, and image 1 becomes img0000.png.
    std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
        return rows[a].figures.Total() > rows[b].figures.Total();
    });
    std::vector<ImageDumpRow> sortedRows;
    sortedRows.reserve(rows.size());
    // Rows are moved out after the sort, whose comparison still reads them; each index occurs
    // once, so no row is moved twice.
    for (const std::size_t i : order)
        sortedRows.push_back(std::move(rows[i]));
    (void)WriteTextFile(files, folder + "/imagelist.html", BuildPage(sortedRows, now));

    // One buffer serves for each image in turn, as SampleThumbnail overwrites every pixel of it.
    std::vector<std::uint32_t> thumbnail(static_cast<std::size_t>(kThumbnailSize * kThumbnailSize));
    for (std::size_t n = 0; n < order.size(); ++n)
        WriteImageFiles(*images[order[n]], files, folder, static_cast<std::int32_t>(n), thumbnail);
}

} // namespace Orvel
