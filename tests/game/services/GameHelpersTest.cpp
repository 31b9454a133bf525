/*
 * Checks the helpers that read ini values and whole files, load pictures with a message on
 * failure, draw parts of a sprite strip and test polygons for collision. The file tests write what
 * they need into a game data folder of their own. The picture tests replace the global object
 * services with lambdas that collect message boxes, then put the saved services back. The drawing
 * test renders into a recording image and reads the triangles back from it.
 */
#include "game/services/GameHelpers.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/IniReader.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/IniSectionList.h"
#include "support/FlatTga.h"
#include "support/GameDataFolder.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

#include <array>

namespace Orvel {
namespace {

// A missing file, section or key gives an empty string or zero, so a caller cannot tell a missing
// value from one that is really 0.
TEST(GameHelpers, IniGettersTurnMissingValuesNeutral) {
    Orvel::Test::GameDataFolder folder;
    folder.Write("obj.ini", "[Obj]\nname=chair\ncount=12\nspeed=1.25\n");
    // The ini cache outlives a single test, so it is emptied before the first read and again at
    // the end. Otherwise text cached under the same file name could be served.
    IniFileFreeCache();
    EXPECT_EQ(ReadIniString("obj.ini", "Obj", "name"), "chair");
    EXPECT_EQ(ReadIniString("obj.ini", "Obj", "none"), "");
    EXPECT_EQ(ReadIniString("none.ini", "Obj", "name"), "");
    EXPECT_EQ(ReadIniInt("obj.ini", "Obj", "count"), 12);
    EXPECT_EQ(ReadIniInt("obj.ini", "Nope", "count"), 0);
    EXPECT_FLOAT_EQ(ReadIniFloat("obj.ini", "Obj", "speed"), 1.25f);
    EXPECT_FLOAT_EQ(ReadIniFloat("obj.ini", "Obj", "none"), 0.0f);
    std::array<char, 16> buffer{};
    EXPECT_EQ(ListIniSections("obj.ini", buffer), 1);
    EXPECT_EQ(SectionNames(buffer), std::vector<std::string>{"Obj"});
    IniFileFreeCache();
}

TEST(GameHelpers, WholeFilesAndExistence) {
    Orvel::Test::GameDataFolder folder;
    folder.Write("DATA/MAPS/a.bin", "xyz");
    folder.Write("empty.bin", "");
    // The file was written as DATA/MAPS/a.bin: a lookup accepts backslashes and ignores letter
    // case in folders and file name.
    EXPECT_TRUE(FileExists("data\\maps\\A.BIN"));
    EXPECT_FALSE(FileExists("data\\maps\\b.bin"));
    EXPECT_EQ(ReadWholeFile("data\\maps\\a.bin"), (std::vector<std::uint8_t>{'x', 'y', 'z'}));
    // An empty file and a missing one both read as no bytes. Only FileExists tells them apart.
    EXPECT_TRUE(ReadWholeFile("empty.bin").empty());
    EXPECT_TRUE(ReadWholeFile("none.bin").empty());
}

// Nothing only for a file that is not there: an empty layer is a layer without objects.
TEST(GameHelpers, SectionListsOfMissingEmptyAndFilledFiles) {
    Orvel::Test::GameDataFolder folder;
    folder.Write("empty.frt", "");
    folder.Write("plain.frt", "x=1\n");
    folder.Write("two.frt", "[door]\nx=1\n[table 1]\n");
    IniFileFreeCache();
    EXPECT_EQ(ListIniSectionNames("none.frt"), std::nullopt);
    EXPECT_EQ(ListIniSectionNames("empty.frt"), std::vector<std::string>{});
    // A key before the first header belongs to no section, so the list is empty but present. In
    // the next file the name "table 1" keeps its space.
    EXPECT_EQ(ListIniSectionNames("plain.frt"), std::vector<std::string>{});
    EXPECT_EQ(ListIniSectionNames("two.frt"), (std::vector<std::string>{"door", "table 1"}));
    IniFileFreeCache();
}

TEST(GameHelpers, MissingImageWarnsWithThePathAndGivesNull) {
    std::vector<std::string> boxes;
    std::vector<std::string> asked;
    ObjectServices& services = GetObjectServices();
    // The lambdas below refer to locals of this test, so the saved copy has to go back before
    // those locals are gone.
    const ObjectServices saved = services;
    services.loadImage = [&](const std::string& path) -> std::unique_ptr<MemoryImage> {
        asked.push_back(path);
        // The loader is asked for the path without its extension: a request for data\ok.png
        // arrives here as data\ok.
        if (path != "data\\ok")
            return nullptr;
        auto image = std::make_unique<MemoryImage>();
        image->InitEmpty(4, 8);
        // Set to 4 so that the helper's reset to a single row can be seen below.
        image->mCelRows = 4;
        return image;
    };
    services.showMessage = [&](const std::string& text, const std::string& title) {
        boxes.push_back(title + "|" + text);
    };
    // 309 characters, 5 for the folder, 300 for the name and 4 for the extension, all of which
    // must appear in the message.
    const std::string longPath = "data\\" + std::string(300, 'p') + ".png";
    EXPECT_EQ(LoadImageOrWarn(longPath), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error|image\n" + longPath + "\nnot found!") << "the whole path, however long";
    const std::unique_ptr<MemoryImage> image = LoadImageOrWarn("data\\ok.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(asked.back(), "data\\ok");
    EXPECT_EQ(image->mCelRows, 1);
    EXPECT_NE(image->mTextureFlags & (1u << 8), 0u);
    services = saved;
}

// A picture that is there but does not decode (cut short, zeroed, a folder in its place) is
// reported as damaged; only one that is not there is "not found".
TEST(GameHelpers, ADamagedImageIsReportedAsDamagedNotMissing) {
    Orvel::Test::GameDataFolder folder;
    // Only the 8 bytes of the PNG signature: the file is recognisable as a PNG but holds no
    // picture.
    folder.Write("data/cut.png", std::string("\x89PNG\r\n\x1a\n", 8));
    folder.Write("data/zeroed.jpg", std::string(4096, '\0'));
    std::filesystem::create_directories(folder.Path() / "data/folder.png");
    std::vector<std::string> boxes;
    ObjectServices& services = GetObjectServices();
    const ObjectServices saved = services;
    // With no loadImage service set, the helper goes to the real files, which is what these cases
    // need.
    services.loadImage = nullptr;
    services.showMessage = [&](const std::string& text, const std::string&) { boxes.push_back(text); };
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"data\\cut.png", "damaged"},
        {"data\\zeroed.png", "damaged"}, // a JPEG of the same name is tried first
        {"data\\folder.png", "damaged"},
        {"data\\none.png", "not found"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so a size of 1 means exactly one message per picture. The message
        // repeats the path as it was asked for, even where the damaged file is a .jpg.
        boxes.clear();
        EXPECT_EQ(LoadImageOrWarn(c.path), nullptr) << c.path;
        ASSERT_EQ(boxes.size(), 1u) << c.path;
        EXPECT_EQ(boxes[0], "image\n" + std::string(c.path) + "\n" + c.why + "!");
    }
    services = saved;
}

// Pictures below a folder with more spellings in other letter cases than a lookup follows: one
// message names the folder, in place of a box for each picture (here a bound of 8 spellings;
// "menu", where the pictures are, is the sixteenth).
TEST(GameHelpers, PicturesBelowACrowdedFolderShowOneMessage) {
    // The argument lowers the number of spellings a lookup follows to 8, so 16 folders are enough
    // to go over it.
    Orvel::Test::GameDataFolder folder(8);
    // Each bit of the mask makes one letter a capital, so the 16 masks give every spelling of the
    // four letters: mask 0 is "menu", mask 5 is "MeNu" and mask 15 is "MENU".
    for (std::uint32_t mask = 0; mask < 16; ++mask) {
        std::string spelled = "menu";
        for (std::size_t i = 0; i < 4; ++i) {
            if ((mask & (1u << i)) != 0)
                spelled[i] = static_cast<char>(spelled[i] - 'a' + 'A');
        }
        std::filesystem::create_directories(folder.Path() / "data" / spelled);
    }
    folder.Write("data/menu/logo.tga", Orvel::Test::FlatTga(4, 4));
    folder.Write("data/menu/back.tga", Orvel::Test::FlatTga(4, 4));
    std::vector<std::string> boxes;
    ObjectServices& services = GetObjectServices();
    const ObjectServices saved = services;
    services.loadImage = nullptr;
    services.showMessage = [&](const std::string& text, const std::string& title) {
        boxes.push_back(title + "|" + text);
    };
    // The resource table is global, so it is cleared here and again at the end to keep "back" out
    // of other tests.
    ClearResourceTable();
    AddResource("back", "DATA\\MENU\\back.tga", false, 1, 1);
    // Three requests, two spelled MENU and one Menu, one of them through the resource table, all
    // fail but share a single message box.
    EXPECT_EQ(LoadImageOrWarn("DATA\\MENU\\logo.tga"), nullptr);
    EXPECT_EQ(GetResource("back"), nullptr);
    EXPECT_EQ(LoadImageOrWarn("data\\Menu\\logo.tga"), nullptr);
    EXPECT_EQ(boxes,
              std::vector<std::string>{"Error|Files below the folder \"" + (folder.Path() / "data" / "MENU").string() +
                                       "\" cannot all be found: more than 8 folders have its name in other "
                                       "letter cases. Remove the ones that should not be there."});
    ClearResourceTable();
    services = saved;
}

TEST(GameHelpers, SpriteFrameTexturesOneRowOfTheStripWithCornerColours) {
    Orvel::Test::RecordingImage screen(64, 64);
    Graphics graphics(&screen);
    // The draw helpers take no graphics argument. They draw to the one this scope makes current,
    // so it must live through all the calls below.
    const GameGraphicsScope scope(graphics);
    Orvel::Test::RecordingImage strip(10, 40);
    // Four rows in a strip 40 high are 10 pixels each, so row 2 covers pixels 20 to 30, which is v
    // 0.5 to 0.75.
    strip.mCelRows = 4;
    const FloatQuad quad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
    // Four different colours, one for each corner, so that a colour given to the wrong vertex
    // shows up.
    const QuadColors colors{Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255),
                            Color(255, 255, 255, 128)};
    DrawSpriteFrame(&strip, quad, colors, kNoFlip, kDrawAdditive, 2);
    ASSERT_EQ(screen.mCalls.size(), 1u);
    // After drawing, colorizing is off again while the draw mode stays as the call set it.
    EXPECT_FALSE(graphics.GetColorizeImages());
    EXPECT_EQ(graphics.GetDrawMode(), kDrawAdditive);
    EXPECT_NE(screen.mCalls[0].find("DrawTexturedTriangles"), std::string::npos) << screen.mCalls[0];
    ASSERT_EQ(screen.mLastTriangles.size(), 6u);
    // row 2 of 4: v from 0.5 to 0.75; triangles (P0, P1, P2) and (P2, P3, P0)
    const float expected[6][4] = {{0, 0, 0, 0.5f},    {10, 0, 1, 0.5f},  {10, 10, 1, 0.75f},
                                  {10, 10, 1, 0.75f}, {0, 10, 0, 0.75f}, {0, 0, 0, 0.5f}};
    // Maps each of the six triangle vertices back to its corner of the quad. Corners 0 and 2 lie
    // on the shared diagonal and so appear twice.
    const std::size_t cornerOf[6] = {0, 1, 2, 2, 3, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        const RasterVertex& v = screen.mLastTriangles[i];
        EXPECT_FLOAT_EQ(v.mX, expected[i][0]);
        EXPECT_FLOAT_EQ(v.mY, expected[i][1]);
        EXPECT_FLOAT_EQ(v.mU, expected[i][2]);
        EXPECT_FLOAT_EQ(v.mV, expected[i][3]);
        EXPECT_EQ(v.mColor, colors[cornerOf[i]].ToInt());
    }
    // Row 0 covers v 0 to 0.25. With both flips the top left corner takes the opposite end of each
    // range, u 1 and v 0.25.
    DrawSpriteFrame(&strip, quad, colors, {.x = true, .y = true}, kDrawNormal, 0);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mU, 1.0f) << "flip x exchanges u";
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mV, 0.25f) << "flip y exchanges top and bottom";
    // Here the part is given in pixels of the strip: x 5 of 10 is u 0.5, and y 10 and 20 of 40 are
    // v 0.25 and 0.5.
    DrawSpriteRegion(&strip, quad, colors, kNoFlip, kDrawNormal, 5.0f, 10, 10.0f, 20.0f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mU, 0.5f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mV, 0.25f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[2].mV, 0.5f);
}

// The offset and velocity apply to the first polygon, and the normal points from the second
// towards the first. At offset 7 two squares of side 10 overlap by 3, reported as time -3. From
// -20 at speed 20 the gap of 10 closes at time 0.5. From -40 the gap of 30 would need 1.5, beyond
// the limit of 1, so there is no hit.
TEST(GameHelpers, PolygonsIntersectCases) {
    const std::array<FloatPoint, 4> square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    struct Case {
        FloatPoint offset;
        FloatPoint velocity;
        float limit;
        bool hit;
        float time;
        FloatPoint normal;
    };
    const Case cases[] = {
        {{7, 0}, {0, 0}, 1.0f, true, -3.0f, {1, 0}},    {{-7, 0}, {0, 0}, 1.0f, true, -3.0f, {-1, 0}},
        {{-20, 0}, {20, 0}, 1.0f, true, 0.5f, {-1, 0}}, {{-20, 0}, {0, 20}, 1.0f, false, 0, {}},
        {{-40, 0}, {20, 0}, 1.0f, false, 0, {}},
    };
    for (const Case& c : cases) {
        FloatPoint normal;
        // Goes in as the limit and comes out as the time of the hit, so it has to be set anew
        // before each call.
        float time = c.limit;
        EXPECT_EQ(PolygonsIntersect(square, square, c.offset, c.velocity, normal, time), c.hit) << c.offset.x;
        if (!c.hit)
            continue;
        EXPECT_NEAR(time, c.time, 1e-5f) << c.offset.x;
        EXPECT_NEAR(normal.x, c.normal.x, 1e-5f) << c.offset.x;
        EXPECT_NEAR(normal.y, c.normal.y, 1e-5f) << c.offset.x;
    }
    const std::array<FloatPoint, 1> point{{{1, 1}}};
    FloatPoint normal;
    float time = 1;
    // A polygon of one point never hits, although (1, 1) lies inside the square.
    EXPECT_FALSE(PolygonsIntersect(point, square, {}, {}, normal, time));
    // Four corners at the same place do work as a point: moved to (5, 5) it is inside the square,
    // at (15, 5) it is 5 past the right edge.
    const std::array<FloatPoint, 4> dot{};
    time = 1;
    EXPECT_TRUE(PolygonsIntersect(dot, square, {5, 5}, {}, normal, time)) << "a point hit test";
    time = 1;
    EXPECT_FALSE(PolygonsIntersect(dot, square, {15, 5}, {}, normal, time));
}

} // namespace
} // namespace Orvel
