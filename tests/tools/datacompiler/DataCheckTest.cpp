/*
 * These tests write a small game data set into two temporary folders, run the checker over it and
 * compare the lines it reports with the expected text. One path loads the XML and text sources,
 * checks them against the pictures, fonts, sounds and needs list, and returns the problems. The
 * other writes the two built files, lets the test damage one of them, and compares them with what
 * the sources compile to. Damage meant for the first path has to be done before the check is
 * called, because each call reads the folders again. The table tests for the first path make a new
 * set for each row, so damages do not add up.
 */
#include "tools/datacompiler/DataCheck.h"
#include "tools/datacompiler/DescriptionWriter.h"
#include "tools/datacompiler/SourceSet.h"

#include "engine/files/ImageFiles.h"
#include "engine/files/PakBuilder.h"
#include "engine/fonts/FontMaker.h"

#include "support/FlatTga.h"
#include "support/NamedPipe.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace Orvel::Data {
namespace {

// A small complete data set: sources, a built data folder and the game's needs. Each test
// damages one thing and looks for the line that names it.
class SampleSet {
public:
    // The needs list has six lines, so a line that a test appends is reported as needs.txt:7. The
    // tests that expect an exact number of problems rely on this starting set giving none.
    SampleSet() {
        mSources.Write("layouts/dlgExit.xml", R"(<node type="sObj" rect="0 0 400 300">
              <node name="sprBack" type="sObjSprite" rect="0 0 400 300" _keyImg="panel"/>
              <node name="txtTitle" type="sObjText" rect="0 0 400 40" _keyText="txtExitTitle" _sFont="FONT_GENERAL"/>
              <node name="btnOK" type="sObjButton" rect="100 200 200 64" _keyImg="button" _keyText="txtOk"
                    _sFont="FONT_GENERAL" _sFontActive="FONT_GENERAL"/>
            </node>)");
        mSources.Write("resources.xml", R"(<resources>
              <resource key="panel" path="data/images/panel.png"/>
              <resource key="button" path="data/images/button.png" column="4"/>
            </resources>)");
        mSources.Write("texts/ui.txt", "txtExitTitle\tLeave?\ntxtOk\tOK\n");
        mNeeds = "object dlgExit btnOK sObjButton\nobject dlgExit txtTitle sObjText\ntext txtOk\n"
                 "font FONT_GENERAL\nsound SOUND_BTN_CLK\nini data/sound/sound.ini BTN_CLK\n";
        // The panel picture is a tenth of its 400 x 300 object in each direction, so one column of
        // the picture stands for 10 px of the dialog.
        WritePicture("data/images/panel.png", 40, 30);
        // The resource "button" declares four columns, so the 88 px divide into cels of 22 px.
        // Another width must stay a multiple of 4 to pass.
        WritePicture("data/images/button.png", 88, 16);
        FontMaker::Options font;
        font.imageName = "general.png";
        std::string error;
        // EXPECT is used here because a fatal ASSERT needs a function that returns void, which a
        // constructor is not.
        EXPECT_TRUE(FontMaker::MakeFiles(font, mRoot.Path() / "data/fonts/general", error)) << error;
        // Four bytes are enough for the complete set to pass, so the check does not depend on a
        // playable sound here.
        mRoot.Write("data/sound/btn_clk.wav", "RIFF");
        mRoot.Write("data/sound/sound.ini", "[BTN_CLK]\nvolume=1\n");
        // An id is the group's prefix joined to the entry's own id, so FONT_ and GENERAL give the
        // FONT_GENERAL that the layouts name. The path joins the same way, to
        // data/fonts/general.txt. The sound's path carries no extension, and adding one is itself
        // a reported problem.
        mRoot.Write("data/data.xml", R"(<ResourceManifest>
              <Resources id="Loading"><SetDefaults path="data/fonts" idprefix="FONT_"/>
                <Font id="GENERAL" path="general.txt"/></Resources>
              <Resources id="Game"><SetDefaults path="data/sound" idprefix="SOUND_"/>
                <Sound id="BTN_CLK" path="btn_clk"/></Resources>
            </ResourceManifest>)");
    }

    // Fills the picture with one opaque colour; the top byte of each pixel is its alpha. A failed
    // ASSERT here leaves this function but not its caller, which goes on with the picture missing.
    void WritePicture(const std::string& path, std::int32_t width, std::int32_t height) {
        const auto full = mRoot.Path() / path;
        std::filesystem::create_directories(full.parent_path());
        ASSERT_TRUE(WritePngFile(full.string(), width, height,
                                 std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xFF804020u)));
    }

    // Loads the sources anew, so files written since the last call are seen, then runs the checks
    // on one DataCheck that gathers their lines. maxSpellings bounds how many letter-case variants
    // of a folder name are followed; tests lower it to reach the bound with few folders.
    std::vector<std::string> Check(std::size_t maxSpellings = Platform::PathResolver::kMaxSpellings) {
        SourceSet sources;
        std::string error;
        if (!sources.Load(mSources.Path(), error)) {
            // The empty list returned here looks like a set without problems, so the recorded
            // failure is what makes the test fail.
            ADD_FAILURE() << error;
            return {};
        }
        DataCheck check(sources.Description(), sources.Texts().Entries(), mRoot.Path(), maxSpellings);
        check.CheckManifest("data/data.xml");
        check.CheckResources();
        check.CheckLayouts();
        // The needs are passed as text and are not read from the disk; "needs.txt" is just the
        // name put in front of the line number in a problem.
        check.CheckRequirements(mNeeds, "needs.txt");
        check.CheckCrowdedFolders();
        return check.Problems();
    }

    // Builds data.dtm and data.txt into the root, then damages them and reads them back.
    std::vector<std::string> BuildAndCheckBuilt(const std::function<void(const std::filesystem::path&)>& damage) {
        SourceSet sources;
        std::string error;
        std::vector<std::uint8_t> description;
        std::error_code ignored; // a folder left in a file's place by the last damage
        // remove_all also takes away a folder that is not empty, and a path that is not there is
        // no error for it. Without this step the next write would meet the folder or pipe that the
        // last damage left under the file's name.
        std::filesystem::remove_all(mRoot.Path() / "data/data.dtm", ignored);
        std::filesystem::remove_all(mRoot.Path() / "data/data.txt", ignored);
        // The description is built a second time into memory. These bytes stay whole while the
        // file on the disk is damaged, and so serve as the expected content.
        if (!sources.Load(mSources.Path(), error) || !sources.Write(mRoot.Path(), error) ||
            !DescriptionWriter::Build(sources.Description(), description, error)) {
            ADD_FAILURE() << error;
            return {};
        }
        // The damage receives the data folder, not the root, and runs after both files are written
        // and before the check reads them.
        damage(mRoot.Path() / "data");
        DataCheck check(sources.Description(), sources.Texts().Entries(), mRoot.Path());
        check.CheckBuiltFiles(description, sources.Texts().Build());
        return check.Problems();
    }

    // mSources holds what the data compiler reads, mRoot what the game reads. They are public, as
    // are the needs, because the damage functions and AddTip change them from outside the class.
    Orvel::Test::TempFolder mSources;
    Orvel::Test::TempFolder mRoot;
    std::string mNeeds;
};

// True when at least one problem contains the text. Other problems do not matter to it, so tests
// that allow just one check the size as well.
bool Names(const std::vector<std::string>& problems, const std::string& text) {
    return std::ranges::any_of(problems, [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

// GoogleTest makes a new fixture for each test, so each starts from an undamaged set. Protected
// inheritance lets the test bodies use the members of the set directly.
class DataCheckTest : public ::testing::Test, protected SampleSet {};

TEST_F(DataCheckTest, ACompleteSetHasNoProblems) {
    // Comparing with an empty list instead of asking for its size makes a failure print the
    // unexpected problems.
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(DataCheckTest, ARemovedObjectIsNamed) {
    // The new layout drops both btnOK and sprBack, but the needs name just btnOK, in their first
    // line. That gives one problem, at needs.txt:1.
    mSources.Write("layouts/dlgExit.xml", R"(<node type="sObj" rect="0 0 400 300"><node name="txtTitle"
        type="sObjText" rect="0 0 400 40" _keyText="txtExitTitle" _sFont="FONT_GENERAL"/></node>)");
    const auto problems = Check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "needs.txt:1: layout \"dlgExit\" has no object \"btnOK\" (sObjButton)");
}

TEST_F(DataCheckTest, ARemovedPictureIsNamed) {
    std::filesystem::remove(mRoot.Path() / "data/images/button.png");
    // The button object still uses this resource, yet one line is expected: the missing picture is
    // reported for the resource and not again for the object.
    const auto problems = Check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(Names(problems, "resource \"button\": picture \"data/images/button.png\" is missing")) << problems[0];
}

TEST_F(DataCheckTest, ALabelTooLongForItsButtonIsNamedWithThePixels) {
    // The text has no space to break at. With 14 px kept off each side, the 200 px button leaves
    // 200 - 28 = 172 px for it.
    mSources.Write("texts/ui.txt", "txtExitTitle\tLeave?\ntxtOk\t" + std::string(200, 'x') + "\n");
    const auto problems = Check();
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    // One word of 200 letters: wider than the button and broken into lines far taller than it.
    const std::string& line = problems[0];
    // The pixel counts depend on the generated font, so the start, middle and end of the line are
    // compared and the numbers are left open.
    EXPECT_TRUE(line.starts_with("dlgExit.xml:")) << line;
    EXPECT_NE(line.find(": text \"txtOk\" does not fit object \"btnOK\" of layout \"dlgExit\" (200 x 64) in "
                        "FONT_GENERAL: "),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(" px too wide (keeping 14 px off each side), "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" px too tall")) << line;
}

TEST_F(DataCheckTest, AnotherExtensionOfThePictureIsFound) {
    // The resource goes on naming panel.png while just panel.jpg is there, so the lookup has to
    // try another extension to find it.
    std::filesystem::remove(mRoot.Path() / "data/images/panel.png");
    ASSERT_TRUE(WriteJpegFile((mRoot.Path() / "data/images/panel.jpg").string(), 40, 30,
                              std::vector<std::uint32_t>(40 * 30, 0xFF804020u)));
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

// The game opens "DATA\\SPLASH\\param.ini" where the lists say "data/splash/param.ini": a folder
// spelled in capitals beside "data", and files kept only in the archive, are found as it finds them.
TEST_F(DataCheckTest, NamesResolveAsTheGameResolvesThem) {
    mRoot.Write("DATA/SPLASH/param.ini", "[main]\nshow_time=2000\n[background]\nr=0\n");
    mRoot.Write("DATA/SPLASH/logo0.jpg", "jpeg");
    PakBuilder archive;
    const std::string logo = "jpeg";
    const std::string seats = "[seat_queue]\npos0_x=520\n";
    // The archive is given a pointer and a length, not a string. The strings are named locals, so
    // their bytes stay valid until the archive is written.
    ASSERT_TRUE(
        archive.AddFile("data\\splash\\logo1.jpg", {reinterpret_cast<const std::uint8_t*>(logo.data()), logo.size()}));
    ASSERT_TRUE(archive.AddFile("DATA\\MAPS\\episode1.ini",
                                {reinterpret_cast<const std::uint8_t*>(seats.data()), seats.size()}));
    ASSERT_TRUE(archive.Write(mRoot.Path() / "main.pak"));
    // The needs use lower case and forward slashes, while the archive entries use backslashes and,
    // for the maps, capitals. Both differences must be bridged for these names to resolve.
    mNeeds += "ini data/splash/param.ini main\nini data/splash/param.ini background\n"
              "file data/splash/logo0.jpg\nfile data/splash/logo1.jpg\nini data/maps/episode1.ini seat_queue\n";
    EXPECT_EQ(Check(), std::vector<std::string>{});

    // The INI file is found but holds [seat_queue], so asking for "queue" shows that a section
    // must match by its whole name and not by a part of it.
    mNeeds += "file data/splash/logo2.jpg\nini data/maps/episode1.ini queue\n";
    const auto problems = Check();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_TRUE(Names(problems, "file \"data/splash/logo2.jpg\" is missing")) << problems[0];
    EXPECT_TRUE(Names(problems, "\"data/maps/episode1.ini\" has no section [queue]")) << problems[1];
}

// Empty folders in the other spellings of "data" beside the data: the files below them are found
// however many there are. Past the bound the game follows (here 8), one line names the crowded
// folder, also when the check's own spellings find every file (the game may ask for another), and
// in place of a line for each file below it that is not found, as the game's one message does.
TEST_F(DataCheckTest, CaseSiblingFoldersHideNothingAndPastTheBoundAreNamedOnce) {
    // Each bit of the mask turns one letter of "data" into a capital: 1 gives "Data", 5 gives
    // "DaTa" and 15 gives "DATA". Mask 0 is left out because it is the real folder, so there are
    // 16 spellings in all.
    for (std::uint32_t mask = 1; mask < 16; ++mask) {
        std::string spelled = "data";
        for (std::size_t i = 0; i < 4; ++i) {
            if ((mask & (1u << i)) != 0)
                spelled[i] = static_cast<char>(spelled[i] - 'a' + 'A');
        }
        std::filesystem::create_directories(mRoot.Path() / spelled / "IMAGES");
    }
    const auto crowded = [](const std::filesystem::path& folder) {
        return std::vector<std::string>{"Files below the folder \"" + folder.string() +
                                        "\" cannot all be found: more than 8 folders have its name in other letter "
                                        "cases. Remove the ones that should not be there."};
    };
    // Sixteen spellings exceed the bound of 8, so the crowded folder is reported although the
    // pictures are there.
    EXPECT_EQ(Check(8), crowded(mRoot.Path() / "data"));
    // The same pictures are now also asked for by the capital spelling. The default bound still
    // finds them, and with 8 the one line names the folder as "DATA", with no second line for
    // "data".
    mNeeds += "file DATA/IMAGES/panel.png\nfile DATA/IMAGES/button.png\n";
    EXPECT_EQ(Check(), std::vector<std::string>{});
    EXPECT_EQ(Check(8), crowded(mRoot.Path() / "DATA"));
}

// The tutorial's pictures (their sizes as the game's), a step file with a Next button whose box
// starts at (x, y), and the needs that hold it against the exit dialog's panel and title.
void AddTip(SampleSet& set, std::int32_t x, std::int32_t y, const std::string& areas = "") {
    const auto tga = [&set](const std::string& name, std::uint16_t width, std::uint16_t height) {
        set.mRoot.Write("data/images/tutorial/" + name + ".tga", Orvel::Test::FlatTga(width, height));
    };
    for (const char* corner : {"corner_up_left", "corner_up_right", "corner_down_left"})
        tga(corner, 24, 24);
    tga("skip_box", 40, 80);
    tga("button", 120, 132);
    set.mRoot.Write("data/tutorial/tip.ini", "[main]\nname=mini_tea\nnext=1\n[message0]\ntext=tutTea\nx=" +
                                                 std::to_string(x) + "\ny=" + std::to_string(y) + "\nsx=200\n");
    // Write replaces the whole file, so the two texts of the base set are repeated; without them
    // the exit dialog's own checks would report problems too.
    set.mSources.Write("texts/ui.txt", "txtExitTitle\tLeave?\ntxtOk\tOK\ntutTea\tPour it.\ntxtSkipTutorial\tTips\n");
    // This is the manifest of the base set with a second font id, FONT_TEXT, that shares
    // general.txt.
    set.mRoot.Write("data/data.xml", R"(<ResourceManifest>
              <Resources id="Loading"><SetDefaults path="data/fonts" idprefix="FONT_"/>
                <Font id="GENERAL" path="general.txt"/><Font id="TEXT" path="general.txt"/></Resources>
              <Resources id="Game"><SetDefaults path="data/sound" idprefix="SOUND_"/>
                <Sound id="BTN_CLK" path="btn_clk"/></Resources>
            </ResourceManifest>)");
    set.mNeeds += "tip data/tutorial/tip.ini dlgExit sprBack txtTitle" + areas + "\n";
}

// A tip box measured as the tutorial lays it out (here about 240 x 160) must lie on its dialog's
// panel (400 x 300 at 0, 0) and off the objects named (the title, 40 px tall at the top).
TEST_F(DataCheckTest, ATipBoxLeavingItsPanelOrCoveringAnObjectIsNamed) {
    struct Case {
        std::int32_t x;
        std::int32_t y;
        const char* named; // empty: no problem at all
    };
    // With a box of about 240 x 160, the first row spans 100 to 340 across and 60 to 220 down,
    // inside the panel and below the title. At y = 200 it ends near 360, past the 300 of the
    // panel. That excess depends on the measured text, so its number is left out, while -50 and -3
    // give exact ones. At y = 30 the box starts above the title's lower edge at 40.
    const Case cases[] = {
        {100, 60, ""},
        {100, -50, "reaches 50 px past object \"sprBack\" of dialog \"dlgExit\" on the top"},
        {100, 200, "px past object \"sprBack\" of dialog \"dlgExit\" on the bottom"},
        {-3, 60, "reaches 3 px past object \"sprBack\" of dialog \"dlgExit\" on the left"},
        {100, 30, "covers object \"txtTitle\" of dialog \"dlgExit\""},
    };
    for (const Case& c : cases) {
        SampleSet set;
        AddTip(set, c.x, c.y);
        const auto problems = set.Check();
        const std::string where =
            std::to_string(c.x) + "," + std::to_string(c.y) + ": " + ::testing::PrintToString(problems);
        if (std::string_view(c.named).empty()) {
            EXPECT_EQ(problems, std::vector<std::string>{}) << where;
        } else {
            // Some rows give more than one line: a box from y = -50 leaves the panel and also
            // covers the title. So each line is held to its opening words and one of them to the
            // named text. all_of is true for an empty list, and the search below catches that
            // case.
            EXPECT_TRUE(std::ranges::all_of(problems, [](const std::string& p) {
                return p.starts_with("needs.txt:7: data/tutorial/tip.ini: the tip box ");
            })) << where;
            EXPECT_TRUE(Names(problems, c.named)) << where;
        }
    }
}

// The panel is what its picture draws, not the drop shadow beside it: a tip that reaches over the
// shadow leaves the panel. A minigame's own pictures, placed by its INI file, are kept clear too.
TEST_F(DataCheckTest, ATipIsHeldAgainstThePanelItselfAndThePicturesAMinigamePlaces) {
    struct Case {
        const char* what;
        bool shadow;        // the panel picture's right tenth is a faint shadow
        std::int32_t x;     // of the tip box, about 240 px wide: from x to x + 240
        const char* coneAt; // x and y keys of the INI section [cone]
        const char* named;  // empty: no problem at all
    };
    // With the shadow the panel ends at 360 px, without it at 400. A box from 100 ends near 340
    // and fits both; one from 140 ends near 380 and fits just the panel without a shadow. The cone
    // at (10, 250) lies below the box, which ends near 220, and at (200, 100) it lies inside it.
    const Case cases[] = {
        {"on the panel", true, 100, "x=10\ny=250\n", ""},
        {"over the shadow", true, 140, "x=10\ny=250\n",
         "px past object \"sprBack\" of dialog \"dlgExit\" on the right"},
        {"without a shadow", false, 140, "x=10\ny=250\n", ""},
        {"over the cone", true, 100, "x=200\ny=100\n", "covers the picture of [cone] in \"data/mini/game.ini\""},
    };
    for (const Case& c : cases) {
        SampleSet set;
        std::vector<std::uint32_t> panel(40 * 30, 0xFF804020u);
        // Columns 36 to 39 of 40 become the strip from 360 to 400 px of the dialog. Their alpha of
        // 0x4D is about 30 percent, against full alpha in the rest. Without a shadow the condition
        // is false at once and the panel stays opaque.
        for (std::size_t row = 0; c.shadow && row < 30; ++row)
            for (std::size_t column = 36; column < 40; ++column)
                panel[row * 40 + column] = 0x4D000000u;
        ASSERT_TRUE(WritePngFile((set.mRoot.Path() / "data/images/panel.png").string(), 40, 30, panel));
        // The section [cone] holds the position and [look] the picture, which is why the area
        // passed below names both after the file.
        set.mRoot.Write("data/mini/game.ini",
                        std::string("[look]\nimage=data\\images\\button.png\n[cone]\n") + c.coneAt);
        AddTip(set, c.x, 60, " picture:data/mini/game.ini:cone:look");
        const auto problems = set.Check();
        const std::string where = std::string(c.what) + ": " + ::testing::PrintToString(problems);
        if (std::string_view(c.named).empty())
            EXPECT_EQ(problems, std::vector<std::string>{}) << where;
        else
            EXPECT_TRUE(problems.size() == 1 && Names(problems, c.named)) << where;
    }
}

// A damage may bring further problems with it, so a row asks just that its own line is among them.
TEST_F(DataCheckTest, EachKindOfDamageIsNamed) {
    struct Case {
        const char* what;
        std::function<void(SampleSet&)> damage;
        std::string named;
    };
    const std::vector<Case> cases{
        {"wrong type", [](SampleSet& t) { t.mNeeds += "object dlgExit txtTitle sObjButton\n"; },
         "object \"txtTitle\" of layout \"dlgExit\" is a sObjText, not a sObjButton"},
        {"missing layout", [](SampleSet& t) { t.mNeeds += "layout dlgOptions\n"; }, "layout \"dlgOptions\" is missing"},
        {"cel grid", [](SampleSet& t) { t.WritePicture("data/images/button.png", 90, 16); },
         "is 90 x 16, which does not divide into 4 x 1 cels"},
        {"text of a layout", [](SampleSet& t) { t.mSources.Write("texts/ui.txt", "txtOk\tOK\n"); },
         "_keyText names no text \"txtExitTitle\""},
        {"needed text", [](SampleSet& t) { t.mSources.Write("texts/ui.txt", "txtExitTitle\tLeave?\n"); },
         "text \"txtOk\" is missing"},
        {"font file", [](SampleSet& t) { std::filesystem::remove(t.mRoot.Path() / "data/fonts/general.txt"); },
         "Font FONT_GENERAL: file \"data/fonts/general.txt\" is missing"},
        {"sound file", [](SampleSet& t) { std::filesystem::remove(t.mRoot.Path() / "data/sound/btn_clk.wav"); },
         "Sound SOUND_BTN_CLK: file \"data/sound/btn_clk\" is missing"},
        {"sound named with its extension",
         [](SampleSet& t) {
             // The sound file btn_clk.wav exists under exactly this path, so the problem is the
             // spelling in the manifest and not a missing file.
             t.mRoot.Write("data/data.xml", R"(<ResourceManifest>
              <Resources id="Loading"><SetDefaults path="data/fonts" idprefix="FONT_"/>
                <Font id="GENERAL" path="general.txt"/></Resources>
              <Resources id="Game"><SetDefaults path="data/sound" idprefix="SOUND_"/>
                <Sound id="BTN_CLK" path="btn_clk.wav"/></Resources>
            </ResourceManifest>)");
         },
         "Sound SOUND_BTN_CLK: path \"data/sound/btn_clk.wav\" names its extension"},
        {"font id", [](SampleSet& t) { t.mNeeds += "font FONT_STAGE\n"; },
         "font \"FONT_STAGE\" is missing from the resource manifest"},
        {"INI section", [](SampleSet& t) { t.mRoot.Write("data/sound/sound.ini", "[WISH]\n"); },
         "has no section [BTN_CLK]"},
        {"resource key",
         [](SampleSet& t) {
             t.mSources.Write("resources.xml", R"(<resources>
              <resource key="panel" path="data/images/panel.png"/></resources>)");
         },
         "_keyImg names no resource \"button\""},
        {"unknown need", [](SampleSet& t) { t.mNeeds += "picture x\n"; }, "unknown requirement \"picture\""},
        {"text taller than its box",
         [](SampleSet& t) { t.mSources.Write("texts/ui.txt", "txtExitTitle\tLeave?\\nReally?\\nNow?\ntxtOk\tOK\n"); },
         "text \"txtExitTitle\" does not fit object \"txtTitle\" of layout \"dlgExit\" (400 x 40) in FONT_GENERAL: "},
        {"a word wider than its box",
         [](SampleSet& t) {
             // A single word gives no place to wrap, and the button leaves 172 px for it.
             t.mSources.Write("texts/ui.txt", "txtExitTitle\tLeave?\ntxtOk\tOKOKOKOKOKOKOKOKOKOKOK\n");
         },
         "text \"txtOk\" does not fit object \"btnOK\" of layout \"dlgExit\" (200 x 64) in FONT_GENERAL: "},
        {"label on the button's rim",
         [](SampleSet& t) {
             // The button is 24 px wide and 28 px are kept free at its sides, so no width remains
             // for even a short label.
             t.mSources.Write("layouts/dlgExit.xml", R"(<node type="sObj" rect="0 0 400 300">
                 <node name="btnOK" type="sObjButton" rect="100 200 24 64" _keyText="txtOk" _sFont="FONT_GENERAL"/>
               </node>)");
         },
         "(keeping 14 px off each side)"},
        {"object outside its dialog",
         [](SampleSet& t) {
             // The rectangle is x, y, width and height, so a left edge at -7 lies 7 px outside the
             // dialog's box, which starts at 0.
             t.mSources.Write("layouts/dlgExit.xml", R"(<node type="sObj" rect="0 0 400 300">
                 <node name="sprBack" type="sObjSprite" rect="-7 0 400 300" _keyImg="panel"/></node>)");
         },
         "object \"sprBack\" of dialog \"dlgExit\" reaches 7 px past the dialog's box on the left"},
        {"text the game writes",
         [](SampleSet& t) {
             t.mNeeds += "shows dlgExit txtTitle txtLong\n";
             t.mSources.Write("texts/ui.txt", "txtExitTitle\tLeave?\ntxtOk\tOK\ntxtLong\tThree\\nlines\\nhere\n");
         },
         "needs.txt:7: dlgExit.xml:3: text \"txtLong\" does not fit object \"txtTitle\""},
        {"name box too narrow for its longest name",
         [](SampleSet& t) {
             // The edit box takes up to 19 characters, and the check measures that many of the
             // letter W against its width of 100 px.
             t.mSources.Write("layouts/dlgName.xml", R"(<node type="sObj" rect="0 0 400 300">
                 <node name="editBox" type="sObjEditBox" rect="10 10 100 30" _sFont="FONT_GENERAL" _intNumChar="19"/>
               </node>)");
         },
         "a name of 19 x \"W\" does not fit object \"editBox\" of layout \"dlgName\" in FONT_GENERAL"},
        {"list too narrow for a name",
         [](SampleSet& t) {
             t.mSources.Write("layouts/dlgName.xml", R"(<node type="sObj" rect="0 0 400 300">
                 <node name="editBox" type="sObjEditBox" rect="10 10 380 30" _sFont="FONT_GENERAL" _intNumChar="19"/>
                 <node name="list" type="sObjListbox" rect="10 50 100 200" _sFont="FONT_GENERAL"/>
               </node>)");
             // The need ties the list to the edit box whose names it shows. The box is 380 px wide
             // here, so the expected line is about the 100 px of the list.
             t.mNeeds += "name dlgName list dlgName editBox\n";
         },
         "so it wraps onto the next row"},
    };
    for (const Case& c : cases) {
        SampleSet fresh;
        c.damage(fresh);
        const auto problems = fresh.Check();
        EXPECT_TRUE(Names(problems, c.named)) << c.what << ": " << ::testing::PrintToString(problems);
    }
}

// The two files --build writes, damaged on the disk: the game refuses each (or reads other data
// than the sources say), so the check names the file and what is wrong with it.
TEST_F(DataCheckTest, DamagedBuiltFilesAreNamed) {
    using Damage = std::function<void(const std::filesystem::path&)>;
    const auto bytesOf = [](const std::filesystem::path& path) {
        const std::string text = Orvel::Test::TempFolder::Read(path);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const auto rewrite = [](const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the check opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const auto truncated = [&](const std::filesystem::path& path) {
        auto bytes = bytesOf(path);
        // Half the size with its lowest bit set is odd and never zero: 1000 bytes become 501. The
        // text file still begins with its mark after this, so it is reported as different from the
        // sources and not as damaged.
        bytes.resize(bytes.size() / 2 | 1);
        rewrite(path, bytes);
    };
    const auto bitFlipped = [&](const std::filesystem::path& path, std::size_t at) {
        auto bytes = bytesOf(path);
        // Flipping one bit is certain to change the byte and keeps the file's size. at() throws if
        // the offset lies past the end, so a wrong offset cannot pass unnoticed.
        bytes.at(at) ^= 0x10;
        rewrite(path, bytes);
    };
    const auto zeroFilled = [&](const std::filesystem::path& path) {
        rewrite(path, std::vector<std::uint8_t>(bytesOf(path).size(), 0));
    };
    const auto twoGigabytes = [](const std::filesystem::path& path) {
        // The shift is done in uintmax_t because 2147483648 does not fit a 32-bit int.
        std::filesystem::resize_file(path, std::uintmax_t{2} << 30); // sparse
    };
    const auto folder = [](const std::filesystem::path& path) {
        std::filesystem::remove(path);
        // The inner folder keeps the damaged path from being empty, so a plain remove could not
        // clear it for the next case.
        std::filesystem::create_directories(path / "inside");
    };
    const auto namedPipe = [](const std::filesystem::path& path) {
        std::filesystem::remove(path);
        // Opening a pipe for reading can wait for a writer, so the kind of file has to be looked
        // at before its content.
        EXPECT_TRUE(Orvel::Test::MakeNamedPipe(path));
    };
    const std::string dtmStops = "; the game stops: The game data file \"data\\data.dtm\" is missing or damaged.";
    const std::string txtStops = "; the game stops: The game text file \"data\\data.txt\" is missing or damaged.";
    const std::string unfit = " is damaged: its header, layout index or resource list does not fit the file";
    const std::string unmarked = " is damaged: it does not start with the mark FF FE";
    // Offset 13 is the second byte of the index offset, so the flip moves it by 4096 and the index
    // no longer fits. Offset 28 + 32 + 64 + 8 = 132 lies past the header, one index record and one
    // node header; the structure still fits, and comparing with the sources finds the change. The
    // size limit is 64 MiB, 67108864 bytes, so one byte more is refused.
    const struct {
        const char* name;
        const char* file;
        Damage damage;
        std::string problem;
    } cases[] = {
        {"truncated", "data.dtm", truncated, "data\\data.dtm" + unfit + dtmStops},
        {"bit-flipped index", "data.dtm", [&](const auto& p) { bitFlipped(p, 13); },
         "data\\data.dtm" + unfit + dtmStops},
        {"bit-flipped text", "data.dtm", [&](const auto& p) { bitFlipped(p, 28 + 32 + 64 + 8); },
         "data\\data.dtm is not what the sources compile to (build it again with --build)"},
        {"zero-filled", "data.dtm", zeroFilled, "data\\data.dtm" + unfit + dtmStops},
        {"2 GB", "data.dtm", twoGigabytes,
         "data\\data.dtm is 2147483648 bytes, more than the game reads (67108864)" + dtmStops},
        {"just past the limit", "data.dtm",
         [](const auto& p) { std::filesystem::resize_file(p, (std::uintmax_t{64} << 20) + 1); },
         "data\\data.dtm is 67108865 bytes, more than the game reads (67108864)" + dtmStops},
        {"a named pipe", "data.dtm", namedPipe, "data\\data.dtm is not a file" + dtmStops},
        {"folder", "data.dtm", folder, "data\\data.dtm is not a file" + dtmStops},
        {"truncated", "data.txt", truncated,
         "data\\data.txt is not what the sources compile to (build it again with --build)"},
        {"bit-flipped", "data.txt", [&](const auto& p) { bitFlipped(p, 6); },
         "data\\data.txt is not what the sources compile to (build it again with --build)"},
        {"zero-filled", "data.txt", zeroFilled, "data\\data.txt" + unmarked + txtStops},
        {"2 GB", "data.txt", twoGigabytes,
         "data\\data.txt is 2147483648 bytes, more than the game reads (16777216)" + txtStops},
        {"folder", "data.txt", folder, "data\\data.txt is not a file" + txtStops},
        {"a named pipe", "data.txt", namedPipe, "data\\data.txt is not a file" + txtStops},
        {"missing", "data.txt", [](const auto& p) { std::filesystem::remove(p); },
         "data\\data.txt is missing" + txtStops},
    };
    // The undamaged files must pass first, or the lines expected below could not be put down to
    // the damage.
    EXPECT_EQ(BuildAndCheckBuilt([](const std::filesystem::path&) {}), std::vector<std::string>{});
    for (const auto& c : cases) {
        const std::string file = c.file;
        // The whole list is compared, so a file refused as damaged must not also be reported as
        // different from the sources, and the other built file must stay unreported.
        EXPECT_EQ(BuildAndCheckBuilt([&](const std::filesystem::path& data) { c.damage(data / file); }),
                  std::vector<std::string>{c.problem})
            << c.file << " " << c.name;
    }
}

} // namespace
} // namespace Orvel::Data
