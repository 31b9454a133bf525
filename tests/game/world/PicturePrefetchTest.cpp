/*
 * Checks which picture paths are taken from INI text, from an INI file and from a list file whose
 * sections point to INI files, and that files over the INI size limit give nothing. The first test
 * runs a table of raw texts and needs no files. The second reads two small files in a temporary
 * data folder, grows them in place and asks again; the INI cache is shared state, so it is emptied
 * each time the files change.
 */
#include "game/world/PicturePrefetch.h"

#include "game/objects/IniReader.h"
#include "game/services/IniSectionList.h"
#include "support/GameDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Orvel::Test {
namespace {

struct IniPictureCase {
    const char* what;
    const char* text;
    std::vector<std::string> expected;
};

TEST(PicturePrefetch, PicturePathsAreTheValuesTheReaderGives) {
    const IniPictureCase cases[] = {
        {"picture extensions in any case",
         "[a]\nimage=DATA\\a.tga\nb = x.PNG\r\nc=y.Jpg\nd=z.jpeg\ne=w.gif\n",
         {"DATA\\a.tga", "x.PNG", "y.Jpg", "z.jpeg", "w.gif"}},
        {"blanks after the sign are skipped, the rest of the line is kept", "k=\t  p q.tga\n", {"p q.tga"}},
        {"a trailing blank is part of the value, so no picture", "k=a.tga \n", {}},
        {"other values and lines without a sign", "[s]\nn=12\nname=tea\n; a.tga\nfile=a.ini\n", {}},
        {"each path once, in order", "a=2.tga\nb=1.tga\nc=2.tga\n", {"2.tga", "1.tga"}},
        {"the first sign of the line starts the value", "a=b=c.tga\n", {"b=c.tga"}},
        {"an extension alone is a name", "a=.tga\n", {".tga"}},
        {"the last line needs no end", "a=last.png", {"last.png"}},
        {"nothing", "", {}},
    };
    for (const IniPictureCase& c : cases)
        EXPECT_EQ(PicturePathsInIniText(c.text), c.expected) << c.what;
}

// An object file grown past what the INI reader takes (a 2 GB waiter.ini, sparse here) is not
// read whole to find its pictures, nor to list its sections: a level start once held 3.9 GB.
TEST(PicturePrefetch, FilesBeyondTheIniLimitAreNotRead) {
    GameDataFolder folder;
    folder.Write("data/objects/waiter.ini", "[a]\nimage=a.png\n");
    folder.Write("data/common.prt", "[waiter]\npath=data\\objects\\waiter.ini\n");
    IniFileFreeCache();
    EXPECT_EQ(PicturePathsOfIniFile("data\\objects\\waiter.ini"), std::vector<std::string>{"a.png"});
    EXPECT_EQ(PicturePathsOfProtoList("data\\common.prt"), std::vector<std::string>{"a.png"});
    // Growing a file keeps its first bytes, so a reader that ignored the size would still find
    // a.png at the start.
    std::filesystem::resize_file(folder.Path() / "data/objects/waiter.ini", 2'000'000'000);
    // One byte over the limit tests the edge itself.
    std::filesystem::resize_file(folder.Path() / "data/common.prt", kMaxIniFileBytes + 1);
    // Contents cached from the small files could otherwise still answer for the grown ones.
    IniFileFreeCache();
    EXPECT_TRUE(PicturePathsOfIniFile("data\\objects\\waiter.ini").empty());
    // No value at all, where a list without sections would be an empty one.
    EXPECT_EQ(ListIniSectionNames("data\\common.prt"), std::nullopt);
    IniFileFreeCache();
}

} // namespace
} // namespace Orvel::Test
