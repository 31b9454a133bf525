/*
 * Feeds font descriptor text to FontData and checks the layers, glyphs, character map and error
 * messages that come out. LoadText encodes the text, loads it with a FakeHost and returns both, so
 * a test can read the records through Layer and the reports through the host. A table of cases
 * covers the messages, while other tests run single commands through ProcessCommandText or load
 * from disk. A load's return value and mLoaded are separate results: a descriptor with errors
 * still returns true but leaves mLoaded false.
 */
#include "engine/fonts/FontData.h"
#include "engine/graphics/MemoryImage.h"

#include "FontTestHost.h"
#include "support/TempFolder.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// The pictures have sizes but no pixels, since these tests look at bounds and requests, not at
// colours. The 8 by 16 picture is kept small so that a rectangle 10 wide falls outside it.
class FakeHost : public Test::FontTestHost {
public:
    FakeHost() {
        mPictures["fonts/face.png"] = {64, 16, {}};
        mPictures["fonts/narrow.png"] = {8, 16, {}};
    }
};

// Members are destroyed in reverse order of declaration, so data goes first and host last.
// Swapping the two would leave the layers with images whose host is already gone.
struct Loaded {
    FakeHost host; // outlives the font data, whose layers hold its images
    std::unique_ptr<FontData> data;
};

// The true result is expected for faulty text as well, so callers must look at mLoaded and the
// host's errors to learn how the load went. Loaded lives on the heap so that the host address
// given to the font data stays the same after the return.
std::unique_ptr<Loaded> LoadText(const std::u16string& text) {
    auto loaded = std::make_unique<Loaded>();
    loaded->data = std::make_unique<FontData>();
    EXPECT_TRUE(loaded->data->LoadFromMemory(&loaded->host, "fonts/desc.txt", Utf16LeBytes(text, true)));
    return loaded;
}

// Names are stored in upper case: a layer created as Face is found under FACE. A name that is not
// there makes at() throw, which fails the test. The result is the live record, not a copy.
FontLayerRecord& Layer(FontData& data, const std::u16string& name) {
    return *data.mLayerNames.at(name);
}

// A message does not always mean a failed load, so the two are stated separately: DuplicateLayer
// expects one message and loaded true.
struct ErrorCase {
    const char* name;
    std::u16string text;
    std::vector<std::string> messages;
    bool loaded;
};

class FontCommandErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The whole list is compared, so an extra message or a changed order fails too. UnknownLayer, for
// instance, must give "Undefined Layer" first and "Invalid Paramater Type" second.
TEST_P(FontCommandErrorTest, ReportsInOrder) {
    const ErrorCase& c = GetParam();
    auto loaded = LoadText(c.text);
    EXPECT_EQ(loaded->host.Messages(), c.messages);
    EXPECT_EQ(loaded->data->mLoaded, c.loaded);
}

// Put before a command under test, this supplies a layer that already has its image, so the
// messages seen come from the command that follows.
const std::u16string kLayer = u"CreateLayer Face; LayerSetImage Face 'face.png';\n";

// Defines that each hold the previous one twice: the expansion doubles with every line.
std::u16string DoublingDefines(int count) {
    // D0 counts as 3 elements, the list and its two numbers. D1 holds D0 twice plus its own list,
    // which makes 7, and D2 makes 15. A count of 41 defines D0 to D40.
    std::u16string text = u"Define D0 (1 2);\n";
    for (int i = 1; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string p = std::to_string(i - 1);
        const std::string line = "Define D" + n + " (D" + p + " D" + p + ");\n";
        // Copying char by char into UTF-16 is correct here because the line holds ASCII alone.
        text += std::u16string(line.begin(), line.end());
    }
    return text;
}

// Defines that each wrap the previous one in a few more lists.
std::u16string NestingDefines(int count) {
    // Each further line adds four levels around the previous value, so a count of 100 ends at N99,
    // which would be 4 * 99 = 396 lists deep.
    std::u16string text = u"Define N0 1;\n";
    for (int i = 1; i < count; ++i) {
        const std::string line = "Define N" + std::to_string(i) + " ((((N" + std::to_string(i - 1) + "))));\n";
        text += std::u16string(line.begin(), line.end());
    }
    return text;
}

// Messages are compared letter for letter with what the host received. DoublingDefinesCopied stops
// at D15, which is still accepted, and then copies it once more: the extra 2^17 - 1 = 131071
// elements pass the bound, so plain copies count as well as nested ones. NestedListArgument
// reaches the depth limit with brackets written out, without any Define. The lambda turns the case
// name into the test name, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Commands, FontCommandErrorTest,
    ::testing::Values(
        ErrorCase{"LowerCaseName", kLayer + u"layersetheight Face 3;", {"Unknown Command"}, false},
        ErrorCase{"TooManyArguments", kLayer + u"LayerSetHeight Face 3 4;", {"Invalid Number of Parameters"}, false},
        ErrorCase{"TooFewArguments", kLayer + u"LayerSetCharWidths Face (a);", {"Invalid Number of Parameters"}, false},
        ErrorCase{
            "UnknownLayer", kLayer + u"LayerSetHeight Shadow 3;", {"Undefined Layer", "Invalid Paramater Type"}, false},
        ErrorCase{"LayerAsList", kLayer + u"LayerSetHeight (Face) 3;", {"Invalid Paramater Type"}, false},
        ErrorCase{"DrawModeTwo", kLayer + u"LayerSetDrawMode Face 2;", {"Invalid Paramater Type"}, false},
        ErrorCase{"DrawModesZeroAndOne", kLayer + u"LayerSetDrawMode Face 0; LayerSetDrawMode Face 1;", {}, true},
        ErrorCase{"ColorListOfThree", kLayer + u"LayerSetColorMult Face (1 0.5 0);", {"Invalid Paramater Type"}, false},
        ErrorCase{"NameWhereIntegerExpected",
                  kLayer + u"Define H 20; LayerSetHeight Face H;",
                  {"Invalid Paramater Type"},
                  false},
        ErrorCase{"DefineLiteralName", u"Define 5 20;", {"Invalid Paramater Type"}, false},
        ErrorCase{"DefineUndefinedInList", u"Define A (1 B);", {"Unable to Dereference \"B\""}, false},
        ErrorCase{"SizeMismatch", u"SetCharMap ('a' 'b') ('c');", {"List Size Mismatch"}, false},
        ErrorCase{"TypeBeforeSizeMismatch",
                  kLayer + u"LayerSetCharWidths Face ('a' 'b') (1 x);",
                  {"Unable to Dereference \"x\"", "Invalid Paramater Type"},
                  false},
        ErrorCase{"SpanNeedsFourNumbers", u"CreateHorzSpanRectList S (1 2 3) (4);", {"Invalid Paramater Type"}, false},
        ErrorCase{"OffsetNeedsTwo", kLayer + u"LayerSetOffset Face (1 2 3);", {"Invalid Paramater Type"}, false},
        ErrorCase{
            "DuplicateLayer", u"CreateLayer A; CreateLayer a; LayerSetHeight A 5;", {"Layer Already Exists"}, true},
        ErrorCase{"MissingImage",
                  u"CreateLayer A; LayerSetImage A 'none.png'; LayerSetHeight A 1;",
                  {"Failed to Load Image"},
                  false},
        ErrorCase{
            "MapWithoutImage", u"CreateLayer A; LayerSetImageMap A ('a') ((0 0 1 1));", {"Layer image not set"}, false},
        ErrorCase{"RectOutOfBounds",
                  u"CreateLayer A; LayerSetImage A narrow.png; LayerSetImageMap A ('a' 'b') ((0 0 8 16) (0 0 10 10)); "
                  u"LayerSetHeight A 1;",
                  {"Image rectangle out of bounds"},
                  false},
        ErrorCase{"NegativeRect",
                  u"CreateLayer A; LayerSetImage A narrow.png; LayerSetImageMap A ('a') ((-1 0 2 2));",
                  {"Image rectangle out of bounds"},
                  false},
        ErrorCase{"LanguageError", u"CreateLayer A(1);", {"Unexpected List Start"}, false},
        ErrorCase{"CharMapPairs", u"SetCharMap ('ab' 'c') ('d' 'e');", {"Invalid Paramater Type"}, false},
        ErrorCase{"DoublingDefines", DoublingDefines(41), {"Expansion Too Large"}, false},
        ErrorCase{"DoublingDefinesCopied", DoublingDefines(16) + u"Define E D15;", {"Expansion Too Large"}, false},
        ErrorCase{"NestingDefines", NestingDefines(100), {"List Nested Too Deep"}, false},
        ErrorCase{"NestedListArgument",
                  u"CreateLayer A; LayerSetCharWidths A ('a') " + std::u16string(300, u'(') + u"1" +
                      std::u16string(300, u')') + u";",
                  {"List Nested Too Deep"},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontDataTest, ErrorTextCitesFileLineAndCommand) {
    auto loaded = LoadText(u"CreateLayer A;\n\nlayersetheight\n  A 3;\nCreateLayer B;");
    ASSERT_EQ(loaded->host.mErrors.size(), 1u);
    EXPECT_EQ(loaded->host.mErrors[0],
              "Font Descriptor Error in fonts/desc.txt\r\nUnknown Command on Line 3:\r\n\r\nlayersetheight\nA 3");
    // Layer A was made before the bad command, and B after it was not: the first failing command
    // ends the load, but earlier work stays.
    EXPECT_EQ(loaded->data->mLayers.size(), 1u);
}

TEST(FontDataTest, BoundErrorsCiteTheirLine) {
    auto loaded = LoadText(DoublingDefines(41));
    ASSERT_EQ(loaded->host.mErrors.size(), 1u);
    // D(n) holds 2^(n+2) - 1 elements: the copies made up to D16 pass the bound.
    EXPECT_EQ(loaded->host.mErrors[0],
              "Font Descriptor Error in fonts/desc.txt\r\nExpansion Too Large on Line 17:\r\n\r\nDefine D16 (D15 D15)");
}

TEST(FontDataTest, EveryCommandSetsItsField) {
    // The order matters. Face must exist before commands name it, its image must be set before the
    // map, W, RED and SPANS must be defined before use, and CreateLayerFrom comes last so that
    // Shadow copies a finished layer.
    auto loaded = LoadText(uR"(# every font command once
Define W (5 6 7);
Define RED (1 0 0 1);
CreateHorzSpanRectList SPANS (10 0 0 12) (4 6 5);
SetDefaultPointSize 14;
CreateLayer Face;
LayerSetImage Face "face.png";
LayerRequireTags Face ("big" 'Bold');
LayerExcludeTags Face ('small');
LayerPointRange Face 8 20;
LayerSetPointSize Face 12;
LayerSetHeight Face 15;
LayerSetDrawMode Face 1;
LayerSetColorMult Face RED;
LayerSetColorAdd Face (0 0.5 1 0);
LayerSetAscent Face 11;
LayerSetAscentPadding Face 2;
LayerSetLineSpacingOffset Face -3;
LayerSetOffset Face (1 -1);
LayerSetCharWidths Face ('a' 'b' 'c') W;
LayerSetSpacing Face 2;
LayerSetImageMap Face ('a' "b" 'c') SPANS;
LayerSetCharOffsets Face ('a' 'c') ((0 1) (2 3));
LayerSetKerningPairs Face ('AV' 'ab') (-2 1);
LayerSetBaseOrder Face -1;
LayerSetCharOrders Face ('b') (4);
SetCharMap ('A') ('a');
CreateLayerFrom Shadow Face;
)");
    FontData& data = *loaded->data;
    EXPECT_TRUE(loaded->host.mErrors.empty()) << loaded->host.mErrors.front();
    ASSERT_TRUE(data.mLoaded);
    EXPECT_EQ(data.mDefaultPointSize, 14);
    // Two layers end up with the picture, yet it is requested once, because Shadow takes over
    // Face's image instead of loading it again.
    EXPECT_EQ(loaded->host.mRequests, (std::vector<std::string>{"fonts/face.png"}));

    FontLayerRecord& face = Layer(data, u"FACE");
    EXPECT_EQ(face.mOwner, &data);
    // Tags are stored in upper case, whichever case and quote style the descriptor uses.
    EXPECT_EQ(face.mRequiredTags, (std::vector<std::u16string>{u"BIG", u"BOLD"}));
    EXPECT_EQ(face.mExcludedTags, (std::vector<std::u16string>{u"SMALL"}));
    EXPECT_EQ(face.mMinPointSize, 8);
    EXPECT_EQ(face.mMaxPointSize, 20);
    EXPECT_EQ(face.mPointSize, 12);
    EXPECT_EQ(face.mHeight, 15);
    EXPECT_EQ(face.mDrawMode, 1);
    EXPECT_EQ(face.mColorMult, Color(255, 0, 0, 255));
    // Fractions are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is stored as 127.
    EXPECT_EQ(face.mColorAdd, Color(0, 127, 255, 0));
    EXPECT_EQ(face.mAscent, 11);
    EXPECT_EQ(face.mAscentPadding, 2);
    EXPECT_EQ(face.mLineSpacingOffset, -3);
    EXPECT_EQ(face.mOffsetX, 1);
    EXPECT_EQ(face.mOffsetY, -1);
    EXPECT_EQ(face.mSpacing, 2);
    EXPECT_EQ(face.mBaseOrder, -1);
    ASSERT_NE(face.mImage.GetImage(), nullptr);
    EXPECT_EQ(face.mImage.GetImage()->GetWidth(), 64);

    struct GlyphCase {
        char16_t ch;
        Rect rect;
        std::int32_t width, offsetX, offsetY, order;
    };
    // SPANS starts at x 10 and lays the widths 4, 6 and 5 side by side, so the glyphs begin at 10,
    // 10 + 4 = 14 and 14 + 6 = 20. Offsets were given for 'a' and 'c' and an order for 'b', so the
    // other values must still be 0.
    const GlyphCase glyphs[] = {
        {u'a', {10, 0, 4, 12}, 5, 0, 1, 0}, {u'b', {14, 0, 6, 12}, 6, 0, 0, 4}, {u'c', {20, 0, 5, 12}, 7, 2, 3, 0}};
    for (const auto& g : glyphs) {
        const GlyphRecord& glyph = face.mGlyphs.at(g.ch);
        EXPECT_EQ(glyph.mImageRect.mX, g.rect.mX);
        EXPECT_EQ(glyph.mImageRect.mY, g.rect.mY);
        EXPECT_EQ(glyph.mImageRect.mWidth, g.rect.mWidth);
        EXPECT_EQ(glyph.mImageRect.mHeight, g.rect.mHeight);
        EXPECT_EQ(glyph.mWidth, g.width);
        EXPECT_EQ(glyph.mOffsetX, g.offsetX);
        EXPECT_EQ(glyph.mOffsetY, g.offsetY);
        EXPECT_EQ(glyph.mOrder, g.order);
    }
    // The default height was computed when the map was set, before the offsets.
    EXPECT_EQ(face.mDefaultHeight, 12);
    // A pair is stored in the glyph of its first character and looked up by the second. 'A' has an
    // entry here although no rectangle was set for it. A pair that was not listed gives 0.
    EXPECT_EQ(face.mGlyphs.at(u'A').GetKerning(u'V'), -2);
    EXPECT_EQ(face.mGlyphs.at(u'a').GetKerning(u'b'), 1);
    EXPECT_EQ(face.mGlyphs.at(u'a').GetKerning(u'c'), 0);

    // 'a' maps to itself because layer commands named it, 'A' maps to 'a' through SetCharMap, and
    // 'z', which nothing mentions, gives 0.
    EXPECT_EQ(data.MapChar(u'a'), u'a');
    EXPECT_EQ(data.MapChar(u'A'), u'a');
    EXPECT_EQ(data.MapChar(u'z'), 0);

    FontLayerRecord& shadow = Layer(data, u"SHADOW");
    // The same pointer is expected, so the layers share one image.
    EXPECT_EQ(shadow.mImage.GetImage(), face.mImage.GetImage());
    EXPECT_EQ(shadow.mGlyphs.size(), face.mGlyphs.size());
    EXPECT_EQ(shadow.mColorMult, face.mColorMult);
    EXPECT_EQ(data.mLayers.size(), 2u);

    // Defines are gone once the file is read.
    EXPECT_EQ(data.FindDefine(u"W"), nullptr);
}

// The second CreateLayer reports an error but still appends a record. The name goes on pointing at
// the first one, so later commands for A cannot reach the second, whose height stays 0.
TEST(FontDataTest, DuplicateLayerNameKeepsAnUnnamedLayer) {
    auto loaded = LoadText(u"CreateLayer A; LayerSetHeight A 5; CreateLayer A;");
    FontData& data = *loaded->data;
    EXPECT_TRUE(data.mLoaded);
    ASSERT_EQ(data.mLayers.size(), 2u);
    EXPECT_EQ(&Layer(data, u"A"), data.mLayers[0].get());
    EXPECT_EQ(data.mLayers[1]->mHeight, 0);
    EXPECT_EQ(data.mLayerNames.size(), 1u);
}

TEST(FontDataTest, ColourArguments) {
    struct Case {
        std::u16string argument;
        bool ok;
        Color color;
    };
    // In a number the bytes are alpha, red, green, blue: 0x80102030 gives alpha 128 and 16, 32,
    // 48. An alpha byte of zero is read as opaque, so 0x00FF0000 becomes full red with alpha 255.
    // A list needs four entries, and a defined name may stand for one.
    const Case cases[] = {
        {u"0x00FF0000", true, Color(255, 0, 0, 255)},
        {u"0x80102030", true, Color(16, 32, 48, 128)},
        {u"(1 0.5 0 1)", true, Color(255, 127, 0, 255)},
        {u"HALF", true, Color(127, 127, 127, 127)},
        {u"(1 0.5 0)", false, Color()},
        {u"'red'", false, Color()},
    };
    for (const auto& c : cases) {
        // A new host and font for each case keep one colour from showing up as the result of the
        // next, as the layer name is the same.
        FakeHost host;
        FontData data;
        // No load takes place here, so the host has to be set by hand before the commands run.
        data.mHost = &host;
        ASSERT_TRUE(data.ProcessCommandText(u"Define HALF (0.5 0.5 0.5 0.5)"));
        ASSERT_TRUE(data.ProcessCommandText(u"CreateLayer L"));
        EXPECT_EQ(data.ProcessCommandText(u"LayerSetColorMult L " + c.argument), c.ok);
        if (c.ok) {
            EXPECT_EQ(Layer(data, u"L").mColorMult, c.color);
        }
    }
}

// The first list gives x 10, y 20 and height 16, and the second gives the widths. Each x is the
// previous x plus the previous width: 10, 14, 20. The second command replaces the earlier list,
// and spans and SPANS are the same name.
TEST(FontDataTest, HorizontalSpansDefineRectangles) {
    FontData data;
    ASSERT_TRUE(data.ProcessCommandText(u"CreateHorzSpanRectList spans (10 20 0 16) (4 6 5)"));
    ASSERT_NE(data.FindDefine(u"SPANS"), nullptr);
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(u"SPANS")),
              u"((10, 20, 4, 16), (14, 20, 6, 16), (20, 20, 5, 16))");
    ASSERT_TRUE(data.ProcessCommandText(u"CreateHorzSpanRectList SPANS (0 0 0 1) (3)"));
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(u"spans")), u"((0, 0, 3, 1))");
}

// A is resolved to 1 when L is defined and M copies that result, so setting A to 5 later leaves M
// at (1, x, 2).
TEST(FontDataTest, DefineCopiesValuesAtDefinitionTime) {
    FontData data;
    ASSERT_TRUE(data.ProcessCommandText(u"Define A 1"));
    ASSERT_TRUE(data.ProcessCommandText(u"Define L (A 'x' 2)"));
    ASSERT_TRUE(data.ProcessCommandText(u"Define M L"));
    ASSERT_TRUE(data.ProcessCommandText(u"Define A 5"));
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(u"M")), u"(1, x, 2)");
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(u"A")), u"5");
}

// An entry that fails does not undo the others in its list: 'bc' is not a single character, but
// the widths of 'a' and 'd' are kept, even 'd' which comes after it.
TEST(FontDataTest, PartialCommandsKeepValidEntries) {
    auto widths = LoadText(u"CreateLayer L; LayerSetCharWidths L ('a' 'bc' 'd') (5 6 7);");
    FontLayerRecord& layer = Layer(*widths->data, u"L");
    EXPECT_EQ(widths->host.Messages(), (std::vector<std::string>{"Invalid Paramater Type"}));
    EXPECT_EQ(layer.mGlyphs.at(u'a').mWidth, 5);
    EXPECT_EQ(layer.mGlyphs.at(u'd').mWidth, 7);
    EXPECT_FALSE(layer.mGlyphs.contains(u'b'));

    auto map = LoadText(u"SetCharMap ('a' 'b') ('c');");
    // A size mismatch is found before anything is stored, so not even 'a' gets a mapping.
    EXPECT_TRUE(map->data->mCharMap.empty());

    auto bounds = LoadText(u"CreateLayer L; LayerSetImage L narrow.png;"
                           u"LayerSetImageMap L ('a' 'b') ((0 0 8 16) (0 0 10 10));");
    // The image is 8 by 16, so the first rectangle just fits and the second is two columns too
    // wide. The default height stays 0 although 'a' is 16 high: a map that fails does not set it.
    FontLayerRecord& bounded = Layer(*bounds->data, u"L");
    EXPECT_EQ(bounded.mGlyphs.at(u'a').mImageRect.mWidth, 8);
    EXPECT_FALSE(bounded.mGlyphs.contains(u'b'));
    EXPECT_EQ(bounded.mDefaultHeight, 0);
}

// A name inside a list is replaced by its value, unlike the bare name in NameWhereIntegerExpected,
// which is refused.
TEST(FontDataTest, NamesInsideIntegerListsResolve) {
    auto loaded = LoadText(u"Define H 20; CreateLayer L; LayerSetOffset L (H 0);");
    EXPECT_TRUE(loaded->data->mLoaded);
    EXPECT_EQ(Layer(*loaded->data, u"L").mOffsetX, 20);
}

// Giving 'a' a width maps it to itself and overwrites the earlier 'x', while 'b' keeps 'y'. A
// descriptor that wants its own mapping must therefore set it after such layer commands.
TEST(FontDataTest, LaterCharWidthsReplaceCharMap) {
    auto loaded = LoadText(u"SetCharMap ('a' 'b') ('x' 'y'); CreateLayer L; LayerSetCharWidths L ('a') (3);");
    EXPECT_EQ(loaded->data->MapChar(u'a'), u'a');
    EXPECT_EQ(loaded->data->MapChar(u'b'), u'y');
}

// Here the offset is set before the map, so it counts: 'a' needs 3 + 10 = 13 and 'b' needs 12, and
// the larger wins.
TEST(FontDataTest, DefaultHeightIncludesOffsets) {
    auto loaded = LoadText(u"CreateLayer L; LayerSetImage L face.png; LayerSetCharOffsets L ('a') ((0 3));"
                           u"LayerSetImageMap L ('a' 'b') ((0 0 4 10) (4 0 4 12));");
    EXPECT_EQ(Layer(*loaded->data, u"L").mDefaultHeight, 13);
}

// A refused load must leave the layers and the path of the first one untouched.
TEST(FontDataTest, SecondLoadIsRefused) {
    auto loaded = LoadText(u"CreateLayer L;");
    ASSERT_TRUE(loaded->data->mLoaded);
    EXPECT_FALSE(loaded->data->LoadFromMemory(&loaded->host, "other.txt", Utf16LeBytes(u"CreateLayer M;", true)));
    EXPECT_EQ(loaded->data->mLayers.size(), 1u);
    EXPECT_EQ(loaded->data->mPath, "fonts/desc.txt");
}

// A missing descriptor still returns true, so mLoaded is what tells the caller that there is no
// font.
TEST(FontDataTest, MissingDescriptorLeavesFontUnloadedWithoutMessage) {
    FakeHost host;
    FontData data;
    EXPECT_TRUE(data.Load(&host, "/nonexistent/font.txt"));
    EXPECT_FALSE(data.mLoaded);
    EXPECT_TRUE(host.mErrors.empty());
}

TEST(FontDataTest, OversizedDescriptorIsReportedAsDamaged) {
    TempFolder temp;
    const std::filesystem::path path = temp.Write("font.txt", "");
    // The size is 2^31 bytes, one more than a signed 32-bit number can hold. The wide type keeps
    // the shift itself from overflowing. No command has been read at that point, so the message
    // has no line or command part.
    std::filesystem::resize_file(path, std::uintmax_t{2} << 30); // sparse: no disk used
    FakeHost host;
    FontData data;
    EXPECT_TRUE(data.Load(&host, path.string()));
    EXPECT_FALSE(data.mLoaded);
    EXPECT_EQ(host.mErrors,
              std::vector<std::string>{"Font Descriptor Error in " + path.string() + "\r\nFile Too Large"});
}

// The host may be null: a bad command then still leaves the font unloaded, but no error text is
// kept.
TEST(FontDataTest, WithoutHostErrorsAreSilent) {
    FontData data;
    EXPECT_TRUE(data.LoadFromMemory(nullptr, "x.txt", Utf16LeBytes(u"Bogus;", true)));
    EXPECT_FALSE(data.mLoaded);
    EXPECT_TRUE(data.mErrorText.empty());
}

TEST(FontDataTest, LegacyMetrics) {
    const auto path = std::filesystem::temp_directory_path() / "orvel_legacy_metrics.txt";
    {
        // The inner block closes the stream, so the text has reached the file before the load
        // reads it. The first line gives the width of the space and the ascent, then each line
        // gives a character and its width.
        std::ofstream out(path);
        out << "4 12\na 5\nb 6\n";
    }
    MemoryImage image;
    // The width is the sum of the glyph widths, 5 + 6 = 11. The height of 14 becomes the height of
    // both rectangles and the default height.
    image.InitEmpty(11, 14);
    FontData data;
    ASSERT_TRUE(data.LoadLegacyMetrics(&image, path.string()));
    std::filesystem::remove(path);
    ASSERT_TRUE(data.mLoaded);
    FontLayerRecord& layer = Layer(data, u"");
    // The layer refers to the caller's image and does not copy it, so the image has to outlive the
    // font; it is declared first for that reason.
    EXPECT_EQ(layer.mImage.GetImage(), &image);
    EXPECT_EQ(layer.mAscent, 12);
    EXPECT_EQ(layer.mDefaultHeight, 14);
    EXPECT_EQ(layer.mGlyphs.at(u' ').mWidth, 4);
    const Rect a = layer.mGlyphs.at(u'a').mImageRect;
    const Rect b = layer.mGlyphs.at(u'b').mImageRect;
    EXPECT_EQ((std::vector<std::int32_t>{a.mX, a.mY, a.mWidth, a.mHeight}), (std::vector<std::int32_t>{0, 0, 5, 14}));
    EXPECT_EQ((std::vector<std::int32_t>{b.mX, b.mY, b.mWidth, b.mHeight}), (std::vector<std::int32_t>{5, 0, 6, 14}));
    // A capital without metrics of its own falls back to its small letter. 'C' gives 0 because
    // there is no 'c' either.
    EXPECT_EQ(data.MapChar(u'A'), u'a');
    EXPECT_EQ(data.MapChar(u'B'), u'b');
    EXPECT_EQ(data.MapChar(u'C'), 0);
    EXPECT_EQ(data.MapChar(u' '), u' ');
    EXPECT_FALSE(data.LoadLegacyMetrics(&image, path.string()));
}

// Unlike Load, which returns true for a missing descriptor, this one returns false.
TEST(FontDataTest, LegacyMetricsMissingFile) {
    MemoryImage image;
    image.InitEmpty(4, 4);
    FontData data;
    EXPECT_FALSE(data.LoadLegacyMetrics(&image, "/nonexistent/metrics.txt"));
    EXPECT_FALSE(data.mLoaded);
}

} // namespace
} // namespace Orvel::Test
