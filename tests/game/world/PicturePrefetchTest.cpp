#include "game/world/PicturePrefetch.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Orvel::Test
