/*
 * Steps cIntroSplash and cAdSplash through Update() and checks which picture shows, at what alpha,
 * on which colour and for how many updates. The fixture makes a temporary folder the working
 * directory, because the splashes look up their pictures and "param.ini" by relative path, and
 * puts a fake loader into the shared object services. A test therefore writes its files first,
 * then constructs the splash, then updates it. The last test leaves the fixture out: it loads the
 * sample logos from the build's data and compares drawn pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/ImageFiles.h"
#include "engine/files/ImageLibImage.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/cAdSplash.h"
#include "game/app/cIntroSplash.h"
#include "game/objects/IniReader.h"
#include "game/objects/ObjectServices.h"
#include "support/TempFolder.h"

namespace Orvel {
namespace {

// A data folder with the logos asked for and "param.ini"; images "load" as small blank images
// whose width tells which file they came from.
class SplashData : public ::testing::Test {
protected:
    // The initialiser reads the working directory before the body changes it, so mStart keeps the
    // place to return to.
    SplashData() : mStart(std::filesystem::current_path()) {
        std::filesystem::current_path(folder.Path());
        GetObjectServices().loadImage = [this](const std::string& path) {
            loaded.push_back(path);
            auto image = std::make_unique<MemoryImage>();
            // The splashes ask for a picture without its extension, so the last character is its
            // digit: "logo2" gives 10 + '2' - '0' = 12.
            image->InitEmpty(static_cast<std::int32_t>(10 + path.back() - '0'), 4);
            return image;
        };
        GetObjectServices().showMessage = [](const std::string&, const std::string&) {};
    }
    // The loader captures this fixture and must be gone before it is. The ini cache is emptied so
    // that the next test reads its own "param.ini", and the folder is left before its member is
    // destroyed.
    ~SplashData() override {
        GetObjectServices().loadImage = nullptr;
        GetObjectServices().showMessage = nullptr;
        IniFileFreeCache();
        std::filesystem::current_path(mStart);
    }
    // Only the names of the files matter, as the fake loader never opens them.
    void Logos(std::initializer_list<int> numbers) const {
        for (const int n : numbers)
            folder.Write("DATA/SPLASH/logo" + std::to_string(n) + ".jpg");
    }
    // Has to run before the splash is constructed: the background colour is expected right after
    // construction, without an update.
    void Params(const std::string& text) const { folder.Write("DATA/SPLASH/param.ini", text); }

    // Updates until the phase changes; how many it took.
    static int UpdatesInPhase(cSplashSequence& splash) {
        const std::int32_t phase = splash.Phase();
        const MemoryImage* image = splash.CurrentImage();
        int updates = 0;
        // The picture is compared as well as the phase, so a change of picture ends the count even
        // if the phase number stays the same. The cap turns a splash that never moves on into a
        // failed count instead of an endless loop.
        while (splash.Phase() == phase && splash.CurrentImage() == image && updates < 100000) {
            splash.Update();
            ++updates;
        }
        return updates;
    }

    Orvel::Test::TempFolder folder;
    std::vector<std::string> loaded;

private:
    std::filesystem::path mStart;
};

// Pictures run from the highest number down while colours run from place 0 up, so logo 2 stands on
// splash0's red 10, logo 1 on 20 and logo 0 on 30.
TEST_F(SplashData, LogosCountDownOnTheColoursOfTheirPlaces) {
    Logos({0, 1, 2});
    Params("[main]\nshow_time=20\nfade_time=30\n[background]\nr=1\ng=2\nb=3\n"
           "[splash0]\nr=10\ng=0\nb=0\n[splash1]\nr=20\ng=0\nb=0\n[splash2]\nr=30\ng=0\nb=0\n");
    cIntroSplash splash("mnSplash");
    EXPECT_EQ(splash.Background().ToInt(), Color(1, 2, 3, 255).ToInt());
    ASSERT_NE(splash.CurrentImage(), nullptr);
    EXPECT_EQ(splash.CurrentImage()->GetWidth(), 12); // logo 2 first
    EXPECT_EQ(splash.CurrentLogoColor().GetRed(), 10);
    std::vector<int> widths;
    std::vector<int> reds;
    for (int guard = 0; guard < 10000 && !splash.IsDone(); ++guard) {
        // Notes a picture once, when its width differs from the last one noted. This works because
        // neighbouring logos differ in width; the null check covers moments without a picture.
        if (splash.CurrentImage() != nullptr &&
            (widths.empty() || widths.back() != splash.CurrentImage()->GetWidth())) {
            widths.push_back(splash.CurrentImage()->GetWidth());
            reds.push_back(splash.CurrentLogoColor().GetRed());
        }
        splash.Update();
    }
    EXPECT_TRUE(splash.IsDone());
    EXPECT_EQ(widths, (std::vector<int>{12, 11, 10}));
    EXPECT_EQ(reds, (std::vector<int>{10, 20, 30}));
}

TEST_F(SplashData, PhasesLastTheirTimeInUpdates) {
    folder.Write("fsdata/splash0.jpg");
    folder.Write("fsdata/splash1.jpg");
    cAdSplash splash("mnSplash");
    // Fade 1000 and hold 2000: 101, 201 and 101 updates, counting the one that entered.
    EXPECT_EQ(UpdatesInPhase(splash), 101 + 1);
    EXPECT_EQ(splash.Phase(), cSplashSequence::kHold);
    EXPECT_EQ(UpdatesInPhase(splash), 201);
    EXPECT_EQ(splash.Phase(), cSplashSequence::kFadeOut);
    std::int32_t lastAlpha = 255;
    // The alpha is noted before each update, so after the loop lastAlpha is the value of the last
    // moment still inside the fade out.
    while (splash.Phase() == cSplashSequence::kFadeOut) {
        EXPECT_LE(splash.ImageAlpha(), lastAlpha);
        lastAlpha = splash.ImageAlpha();
        splash.Update();
    }
    EXPECT_EQ(lastAlpha, 0);
    EXPECT_EQ(splash.CurrentImage()->GetWidth(), 10); // then picture 0
}

TEST_F(SplashData, AlphaByPhase) {
    folder.Write("fsdata/splash0.jpg");
    cAdSplash splash("mnSplash");
    // Each value is taken before its update, so fadeIn[i] is the alpha after i updates. The 102
    // rounds span the whole first fade, which puts its last steps under the 255 limit too.
    std::vector<std::int32_t> fadeIn;
    for (int i = 0; i < 102; ++i) {
        fadeIn.push_back(splash.ImageAlpha());
        EXPECT_LE(splash.ImageAlpha(), 255);
        splash.Update();
    }
    EXPECT_EQ(fadeIn[0], 0);
    // An update advances the time by 10, so 50 updates make 500 of the fade's 1000: 127500 / 1000
    // is 127 in whole numbers.
    EXPECT_EQ(fadeIn[50], 500 * 255 / 1000);
    EXPECT_EQ(fadeIn[100], 255);
}

// A splash marks itself for drawing only when its picture changes: each update of a fade, the
// update that brings the next image, none while an image holds (a still screen costs no frames).
TEST_F(SplashData, RedrawsOnlyWhileAnImageFadesOrChanges) {
    folder.Write("fsdata/splash0.jpg");
    folder.Write("fsdata/splash1.jpg");
    cAdSplash splash("mnSplash");
    int dirtyInHold = 0;
    int cleanInFades = 0;
    int updatesInHold = 0;
    for (int guard = 0; guard < 10000 && splash.CurrentImage() != nullptr; ++guard) {
        const std::int32_t phase = splash.Phase();
        const std::int32_t alpha = splash.ImageAlpha();
        const MemoryImage* image = splash.CurrentImage();
        // Cleared before every update, so that afterwards the flag speaks for that one update
        // alone.
        splash.mDirty = false;
        splash.Update();
        const bool changed = splash.ImageAlpha() != alpha || splash.CurrentImage() != image;
        // Counts only updates that both begin and end in the hold; the ones entering and leaving
        // it belong to the fades.
        if (phase == cSplashSequence::kHold && splash.Phase() == cSplashSequence::kHold) {
            ++updatesInHold;
            dirtyInHold += splash.mDirty ? 1 : 0;
        }
        if (changed && !splash.mDirty)
            ++cleanInFades;
    }
    // A hold lasts 201 updates and the last of them leaves it, which makes 200 for each of the two
    // pictures.
    EXPECT_EQ(updatesInHold, 2 * 200);
    EXPECT_EQ(dirtyInHold, 0);
    EXPECT_EQ(cleanInFades, 0);
}

// Numbers are followed downwards until one is missing. With logos 2 and 0, logo 2 shows, logo 1 is
// not found and the sequence is over, so logo 0 never appears.
TEST_F(SplashData, SequencesThatEndEarly) {
    struct Case {
        const char* what;
        std::vector<int> logos;
        std::vector<int> shownWidths;
    };
    const Case cases[] = {
        {"no logo: done on the first update", {}, {}},
        {"a gap ends the sequence", {2, 0}, {12}},
        {"one logo", {0}, {10}},
    };
    for (const Case& c : cases) {
        // The cases share one folder, and a logo left from the case before would lengthen this
        // one: logo 2 would show ahead of the single logo 0.
        std::filesystem::remove_all(folder.Path() / "DATA");
        for (const int n : c.logos)
            folder.Write("DATA/SPLASH/logo" + std::to_string(n) + ".jpg");
        IniFileFreeCache();
        cIntroSplash splash("mnSplash");
        std::vector<int> shown;
        int updates = 0;
        while (!splash.IsDone() && updates < 1000) {
            if (splash.CurrentImage() != nullptr &&
                (shown.empty() || shown.back() != splash.CurrentImage()->GetWidth()))
                shown.push_back(splash.CurrentImage()->GetWidth());
            splash.Update();
            ++updates;
        }
        EXPECT_TRUE(splash.IsDone()) << c.what;
        EXPECT_EQ(shown, c.shownWidths) << c.what;
        // A count of exactly one also shows that the splash is not done straight after
        // construction, even with nothing to show.
        if (c.logos.empty()) {
            EXPECT_EQ(updates, 1) << c.what;
        }
    }
}

// The sample logos are JPEGs, their ground opaque: while one fades, the screen around it and the
// picture's ground must mix to the same colour, or the logo stands in a box of its own.
TEST(SampleSplash, NoLogoShowsItsGroundAsABoxWhileItFades) {
    // Without the fixture this test has to change the directory, set the services and undo both
    // itself.
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(ORVEL_BUILD_DATA_ROOT);
    GetObjectServices().loadImage = [](const std::string& path) -> std::unique_ptr<MemoryImage> {
        // Decodes the real picture, since its pixels matter here, and passes a missing file on as
        // null.
        const auto file = LoadImageFile(path);
        if (file == nullptr)
            return nullptr;
        auto image = std::make_unique<MemoryImage>();
        image->SetPixels(file->GetBits(), file->GetWidth(), file->GetHeight(), true);
        return image;
    };
    GetObjectServices().showMessage = [](const std::string&, const std::string&) {};
    {
        // The inner block destroys the splash and the screen before the services are reset below.
        cIntroSplash splash("mnSplash");
        MemoryImage screen;
        screen.InitEmpty(1024, 768);
        int logos = 0;
        for (int guard = 0; guard < 100000 && splash.CurrentImage() != nullptr; ++guard) {
            // Half way through each fade in.
            if (splash.Phase() == cSplashSequence::kFadeIn && splash.ImageAlpha() >= 120 &&
                splash.ImageAlpha() <= 135) {
                ++logos;
                Graphics g(&screen);
                splash.Draw(g);
                const std::int32_t w = splash.CurrentImage()->GetWidth();
                const std::int32_t h = splash.CurrentImage()->GetHeight();
                // The picture is expected in the middle of the 1024 x 768 screen: one 600 wide
                // would start at (1024 - 600) / 2 = 212.
                const std::int32_t left = (1024 - w) / 2;
                const std::int32_t top = (768 - h) / 2;
                const auto at = [&screen](std::int32_t x, std::int32_t y) { return screen.GetPixels()[y * 1024 + x]; };
                // Each corner of the picture against the screen just outside it.
                const std::pair<std::pair<int, int>, std::pair<int, int>> corners[] = {
                    {{left + 3, top + 3}, {left - 4, top - 4}},
                    {{left + w - 4, top + 3}, {left + w + 3, top - 4}},
                    {{left + 3, top + h - 4}, {left - 4, top + h + 3}},
                    {{left + w - 4, top + h - 4}, {left + w + 3, top + h + 3}},
                };
                // The three low bytes of a pixel are compared one by one and may differ by up to
                // 8; the top byte is left out.
                for (const auto& [inside, outside] : corners)
                    for (const std::uint32_t shift : {0u, 8u, 16u}) {
                        const auto a = static_cast<std::int32_t>((at(inside.first, inside.second) >> shift) & 0xFFu);
                        const auto b = static_cast<std::int32_t>((at(outside.first, outside.second) >> shift) & 0xFFu);
                        EXPECT_LE(std::abs(a - b), 8) << "logo " << logos << " at " << inside.first << ","
                                                      << inside.second << ": its ground stands out from the screen";
                    }
                // Several updates of one fade can fall into the alpha window, so the rest of the
                // fade is skipped and each logo is counted once.
                while (splash.Phase() == cSplashSequence::kFadeIn)
                    splash.Update();
            }
            splash.Update();
        }
        // Also proves that the pixel checks ran, since a sequence without pictures would pass them
        // all unseen.
        EXPECT_EQ(logos, 2);
    }
    GetObjectServices().loadImage = nullptr;
    GetObjectServices().showMessage = nullptr;
    IniFileFreeCache();
    std::filesystem::current_path(start);
}

} // namespace
} // namespace Orvel
