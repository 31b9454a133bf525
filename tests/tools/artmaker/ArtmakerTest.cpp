#include "Builder.h"
#include "Catalog.h"
#include "Raster.h"

#include "engine/files/ImageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Artmaker;

std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("artmaker_test_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string SolidSvg(const std::string& colour, double opacity) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"4\"><rect x=\"0\" y=\"0\" width=\"4\" "
           "height=\"4\" fill=\"" +
           colour + "\" fill-opacity=\"" + std::to_string(opacity) + "\"/></svg>";
}

TEST(ArtmakerRender, GivesStraightAlphaAndKeepsTransparentPixelsClear) {
    Pixels pixels;
    std::string error;
    ASSERT_TRUE(RenderSvg(SolidSvg("#FF8000", 0.5), 0, 0, pixels, error)) << error;
    ASSERT_EQ(pixels.width, 8);
    ASSERT_EQ(pixels.height, 4);
    const std::uint32_t half = pixels.argb[1 * 8 + 1];
    EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
    // Premultiplied values would halve the colour; straight ones keep it.
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 255, 2);
    EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 128, 3);
    EXPECT_EQ(pixels.argb[1 * 8 + 6], 0u);
}

TEST(ArtmakerRender, RejectsBrokenDocuments) {
    Pixels pixels;
    std::string error;
    EXPECT_FALSE(RenderSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", 4, 4, pixels, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(RenderSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 0, 0, pixels, error));
    EXPECT_FALSE(error.empty());
}

// The mean of (r + g + b) / 3 over the pixels that are at least half opaque.
double MeanOpaqueLevel(const Pixels& pixels) {
    double sum = 0;
    int count = 0;
    for (const std::uint32_t p : pixels.argb) {
        if ((p >> 24) < 128)
            continue;
        sum += static_cast<double>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3.0;
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

// A trophy not won yet is a dark silhouette of the won one: its colour filter must work on sRGB
// values (in linear colour the same matrix gave a pale grey, level about 140).
TEST(ArtmakerRender, LockedTrophiesAreDark) {
    Catalog catalog;
    AddTrophies(catalog);
    for (const char* trophy : {"foto0", "foto5", "foto11"}) {
        SCOPED_TRACE(trophy);
        const std::string base = std::string("data/images/trophy/") + trophy;
        const Picture* won = catalog.Find(base + "_sm.tga");
        const Picture* locked = catalog.Find(base + "_sm_d.tga");
        ASSERT_NE(won, nullptr);
        ASSERT_NE(locked, nullptr);
        Pixels wonPixels;
        Pixels lockedPixels;
        std::string error;
        ASSERT_TRUE(RenderSvg(won->svg, won->width, won->height, wonPixels, error)) << error;
        ASSERT_TRUE(RenderSvg(locked->svg, locked->width, locked->height, lockedPixels, error)) << error;
        EXPECT_LT(MeanOpaqueLevel(lockedPixels), 100.0);
        EXPECT_LT(MeanOpaqueLevel(lockedPixels), MeanOpaqueLevel(wonPixels) * 0.7);
    }
}

// A value of a section of one of the sample data's INI files; empty when absent.
std::string SampleIniValue(const std::filesystem::path& file, const std::string& section, const std::string& key) {
    std::ifstream stream(file);
    bool inSection = false;
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("["))
            inSection = line == "[" + section + "]";
        else if (inSection && line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    }
    return {};
}

// Whether any pixel of the rendered picture, placed with its top-left at (left, top), is not fully
// transparent at (x, y).
bool CoversPoint(const Pixels& pixels, int left, int top, int x, int y) {
    const int px = x - left;
    const int py = y - top;
    if (px < 0 || py < 0 || px >= pixels.width || py >= pixels.height)
        return false;
    return (pixels.argb[static_cast<std::size_t>(py * pixels.width + px)] >> 24) != 0;
}

// Each cafe's door wings, placed as its scene places them: closed, they fill the door's opening
// across its whole width; slid apart by the door kind's move_delta, they leave a guest's width
// (80 px) clear; and they never reach past the rail the door picture draws.
TEST(ArtmakerRender, DoorWingsCloseTheOpeningAndClearItWhenSlidApart) {
    const std::filesystem::path files = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "files";
    const int delta = std::stoi(SampleIniValue(files / "data/objects/entrance/entrance.ini", "main", "move_delta"));
    Catalog catalog;
    AddCafeRooms(catalog);
    for (int episode = 0; episode < 4; ++episode) {
        SCOPED_TRACE("episode " + std::to_string(episode));
        const std::filesystem::path scene = files / "data/maps" / ("episode" + std::to_string(episode) + ".obj");
        const std::string folder = "data/images/cafe/episode" + std::to_string(episode) + "/";
        ASSERT_EQ(SampleIniValue(scene, "entrance0", "door_left"), "door_left0");
        ASSERT_EQ(SampleIniValue(scene, "entrance0", "door_right"), "door_right0");
        struct Placed {
            std::string section;
            std::string picture;
            Pixels pixels;
            int left = 0;
            int top = 0;
        };
        std::vector<Placed> placed{
            {"entrance0", "door.png"}, {"door_left0", "door_left.png"}, {"door_right0", "door_right.png"}};
        for (Placed& item : placed) {
            const Picture* picture = catalog.Find(folder + item.picture);
            ASSERT_NE(picture, nullptr) << item.picture;
            std::string error;
            ASSERT_TRUE(RenderSvg(picture->svg, picture->width, picture->height, item.pixels, error)) << error;
            // Positions relative to the door's threshold; the wings stand where the door does.
            EXPECT_EQ(SampleIniValue(scene, item.section, "x"), "990") << item.section;
            EXPECT_EQ(SampleIniValue(scene, item.section, "y"), "176") << item.section;
            item.left = std::stoi(SampleIniValue(scene, item.section, "sprx"));
            item.top = std::stoi(SampleIniValue(scene, item.section, "spry"));
        }
        const Placed& door = placed[0];
        const Placed& left = placed[1];
        const Placed& right = placed[2];
        // The opening is 96 px wide, centred on the threshold; looked at 90 px above it. The door
        // picture itself is opaque there, so guests behind the door stay hidden; closed, the
        // wings cover all of it; open, the middle 80 px are clear.
        const int row = -90;
        for (int x = -48; x < 48; ++x) {
            const std::size_t at = static_cast<std::size_t>((row - door.top) * door.pixels.width + x - door.left);
            EXPECT_EQ(door.pixels.argb[at] >> 24, 0xFFu) << "door, x " << x;
            EXPECT_TRUE(CoversPoint(left.pixels, left.left, left.top, x, row) ||
                        CoversPoint(right.pixels, right.left, right.top, x, row))
                << "closed, x " << x;
            if (x >= -40 && x < 40) {
                EXPECT_FALSE(CoversPoint(left.pixels, left.left - delta, left.top, x, row) ||
                             CoversPoint(right.pixels, right.left + delta, right.top, x, row))
                    << "open, x " << x;
            }
        }
        // Slid out, each wing still hangs within the door picture, whose rail it runs on.
        EXPECT_GE(left.left - delta, door.left);
        EXPECT_LE(right.left + delta + right.pixels.width, door.left + door.pixels.width);
    }
}

TEST(ArtmakerWrite, EveryFormatReadsBackThroughTheGameLoader) {
    const std::filesystem::path folder = FreshFolder("formats");
    Pixels pixels;
    pixels.width = 3;
    pixels.height = 2;
    pixels.argb = {0xFF102030u, 0x80FF0000u, 0x00000000u, 0xFF00FF00u, 0xC00000FFu, 0xFFFFFFFFu};
    for (const char* name : {"a.tga", "b.png"}) {
        std::string error;
        const std::string path = (folder / "deep" / name).string();
        ASSERT_TRUE(WritePicture(path, pixels, error)) << error;
        const auto image = Orvel::LoadImageFile(path, false);
        ASSERT_NE(image, nullptr) << name;
        ASSERT_EQ(image->GetWidth(), 3);
        ASSERT_EQ(image->GetHeight(), 2);
        const auto read = image->Pixels();
        for (std::size_t i = 0; i < pixels.argb.size(); ++i) {
            if ((pixels.argb[i] >> 24) == 0)
                EXPECT_EQ(read[i] >> 24, 0u) << name << " pixel " << i;
            else
                EXPECT_EQ(read[i], pixels.argb[i]) << name << " pixel " << i;
        }
    }
    std::string error;
    const std::string jpeg = (folder / "c.jpg").string();
    ASSERT_TRUE(WritePicture(jpeg, pixels, error)) << error;
    const auto photo = Orvel::LoadImageFile(jpeg, false);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetWidth(), 3);
}

TEST(ArtmakerCatalog, StripsArePlacedCelByCelAndPathsAreOneSpelling) {
    Catalog catalog;
    int calls = 0;
    catalog.AddStrip("DATA\\Objects\\Thing.PNG", "a thing", 10, 20, 3, 2, [&](Svg&, int cel) {
        EXPECT_EQ(cel, calls);
        ++calls;
    });
    EXPECT_EQ(calls, 6);
    const Picture* picture = catalog.Find("data/objects/thing.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 30);
    EXPECT_EQ(picture->height, 40);
    EXPECT_EQ(picture->cols, 3);
    EXPECT_EQ(picture->rows, 2);
    EXPECT_THROW(catalog.Add("data/OBJECTS/thing.png", "the same file", 4, 4, [](Svg&) {}), std::logic_error);
}

TEST(ArtmakerCatalog, EveryGeneratedPictureHasWholeCels) {
    const Catalog catalog = BuildCatalog();
    ASSERT_FALSE(catalog.Pictures().empty());
    for (const Picture& picture : catalog.Pictures()) {
        SCOPED_TRACE(picture.path);
        EXPECT_FALSE(picture.what.empty());
        ASSERT_GT(picture.width, 0);
        ASSERT_GT(picture.height, 0);
        EXPECT_EQ(picture.width % picture.cols, 0);
        EXPECT_EQ(picture.height % picture.rows, 0);
        EXPECT_EQ(picture.path, NormalPath(picture.path));
    }
}

TEST(ArtmakerBuild, RendersOnlyWhatChangedAndRemovesWhatIsGone) {
    const std::filesystem::path root = FreshFolder("incremental");
    Catalog first;
    first.Add(Picture{"data/a.png", "a", 1, 1, 0, 0, SolidSvg("#FF0000", 1)});
    first.Add(Picture{"data/b.tga", "b", 1, 1, 0, 0, SolidSvg("#00FF00", 1)});
    RenderState state;
    BuildResult result = RenderChanged(first, root, state, 2);
    EXPECT_EQ(result.rendered, 2);
    EXPECT_EQ(result.failed, 0);
    ASSERT_TRUE(WriteState(root / "state", state));

    state = ReadState(root / "state");
    result = RenderChanged(first, root, state, 2);
    EXPECT_EQ(result.rendered, 0);
    EXPECT_EQ(result.kept, 2);

    // A changed picture, a deleted output file and a picture no longer drawn.
    Catalog second;
    second.Add(Picture{"data/a.png", "a", 1, 1, 0, 0, SolidSvg("#0000FF", 1)});
    second.Add(Picture{"data/c.png", "c", 1, 1, 0, 0, SolidSvg("#FFFFFF", 1)});
    result = RenderChanged(second, root, state, 1);
    EXPECT_EQ(result.rendered, 2);
    EXPECT_EQ(result.removed, 1);
    EXPECT_FALSE(std::filesystem::exists(root / "data/b.tga"));
    const auto blue = Orvel::LoadImageFile((root / "data/a.png").string(), false);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->Pixels()[0], 0xFF0000FFu);

    std::filesystem::remove(root / "data/c.png");
    result = RenderChanged(second, root, state, 1);
    EXPECT_EQ(result.rendered, 1);
    EXPECT_EQ(result.kept, 1);
}

TEST(ArtmakerBuild, AFailedPictureIsTriedAgainNextTime) {
    const std::filesystem::path root = FreshFolder("failed");
    Catalog catalog;
    catalog.Add(Picture{"data/bad.png", "bad", 1, 1, 0, 0, "<svg"});
    RenderState state;
    EXPECT_EQ(RenderChanged(catalog, root, state, 1).failed, 1);
    EXPECT_EQ(state.count("data/bad.png"), 0u);
}

TEST(ArtmakerBuild, HandDrawnPicturesTakeTheirPathFromTheirFileName) {
    const std::filesystem::path folder = FreshFolder("hand");
    std::filesystem::create_directories(folder / "data" / "images");
    std::ofstream(folder / "data" / "images" / "Sign.tga.svg") << SolidSvg("#123456", 1);
    std::ofstream(folder / "notes.txt") << "not a picture";
    Catalog catalog;
    AddHandDrawn(catalog, folder);
    ASSERT_EQ(catalog.Pictures().size(), 1u);
    EXPECT_EQ(catalog.Pictures()[0].path, "data/images/sign.tga");
}

TEST(ArtmakerContactSheet, ShowsEveryPictureAndFailsOnAMissingOne) {
    const std::filesystem::path root = FreshFolder("sheet");
    Catalog catalog;
    catalog.Add(Picture{"data/red.png", "red", 1, 1, 0, 0, SolidSvg("#FF0000", 1)});
    catalog.AddStrip("data/strip.tga", "two cels", 8, 4, 1, 2, [](Svg& svg, int cel) {
        svg.Flat(Geom::Rect(0, 0, 8, 4), cel == 0 ? Palette::Mint : Palette::Plum);
    });
    RenderState state;
    ASSERT_EQ(RenderChanged(catalog, root, state, 1).failed, 0);
    const std::string sheet = (root / "sheet.png").string();
    ASSERT_TRUE(WriteContactSheet(catalog, root, sheet));
    const auto image = Orvel::LoadImageFile(sheet, false);
    ASSERT_NE(image, nullptr);
    EXPECT_GE(image->GetWidth(), 2 * 150);
    // The strip shows its first cel: mint, not plum, fills the middle of its thumbnail.
    bool mint = false;
    bool plum = false;
    for (const std::uint32_t p : image->Pixels()) {
        mint = mint || (p & 0xFFFFFFu) == 0x7CC8A4u;
        plum = plum || (p & 0xFFFFFFu) == 0x8E6BB8u;
    }
    EXPECT_TRUE(mint);
    EXPECT_FALSE(plum);

    std::filesystem::remove(root / "data/red.png");
    EXPECT_FALSE(WriteContactSheet(catalog, root, sheet));
}

// The display draws a cursor picture centred on the pointer, so an arrow's tip (the first
// opaque pixel of its point, the topmost row's leftmost) must be the picture's centre or the
// click lands away from where the tip shows. Every cursor picture of the catalog.
TEST(ArtmakerCursors, TheTipIsAtThePicturesCentre) {
    const Catalog catalog = BuildCatalog();
    int cursors = 0;
    for (const Picture& picture : catalog.Pictures()) {
        if (picture.path.find("cursor") == std::string::npos)
            continue;
        ++cursors;
        Pixels pixels;
        std::string error;
        ASSERT_TRUE(RenderSvg(picture.svg, picture.width, picture.height, pixels, error)) << picture.path << error;
        const auto tip =
            std::find_if(pixels.argb.begin(), pixels.argb.end(), [](std::uint32_t p) { return (p >> 24) >= 128; });
        ASSERT_NE(tip, pixels.argb.end()) << picture.path;
        const auto at = static_cast<int>(tip - pixels.argb.begin());
        const int x = at % pixels.width;
        const int y = at / pixels.width;
        EXPECT_LE(std::abs(x - pixels.width / 2), 2) << picture.path << " tip at " << x << "," << y;
        EXPECT_LE(std::abs(y - pixels.height / 2), 2) << picture.path << " tip at " << x << "," << y;
    }
    EXPECT_GE(cursors, 1);
}

} // namespace
