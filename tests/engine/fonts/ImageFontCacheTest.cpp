/*
 * Runs the image font cache against real files in a fresh temporary folder and checks what ends up
 * on disk as well as what the cache reports. Files are first made with FontMaker, then damaged or
 * left alone, and Load decides between using them and making them again. WasMade tells which way
 * it went, and the host's error list shows whether the recovery stayed silent. Failures come back
 * through the error string of Load, not through the host.
 */
#include "engine/fonts/ImageFontCache.h"
#include "engine/fonts/StandaloneFontHost.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Orvel::Test {
namespace {

// A small font keeps each making quick.
FontMaker::Options SmallFont() {
    FontMaker::Options options;
    options.pointSize = 10;
    options.effect = FontMaker::Effect::Outline;
    options.characters = u"AB ";
    return options;
}

// Truncates before writing, so empty content leaves a file of zero bytes, which is a different
// case from a removed one.
void Overwrite(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The font draws: it loaded, and "A" has a width.
void ExpectDraws(ImageFontCache& cache) {
    // A fatal assertion leaves just this helper, which is enough to keep the two lines below from
    // using a null font.
    ASSERT_NE(cache.GetFont(), nullptr);
    EXPECT_TRUE(cache.GetFont()->IsLoaded());
    EXPECT_GT(cache.GetFont()->GetStringWidth(u"A"), 0);
}

TEST(ImageFontCacheTest, AMissingOrDamagedCacheIsMadeAgainWithoutAnError) {
    struct Case {
        const char* title;
        const char* file; // ".txt" or ".png"; null: nothing cached
        bool remove;
        std::string content;
    };
    // The binary strings carry an explicit length because they hold zero bytes, at which a plain
    // literal would end. The cut picture is 16 bytes: 8 of PNG signature, 4 of chunk length and
    // the 4 letters IHDR.
    const Case cases[] = {
        {"nothing cached", nullptr, false, ""},
        {"descriptor emptied by a kill", ".txt", false, ""},
        {"descriptor of garbage", ".txt", false, std::string("\xFF\xFE\x01\x00garbage(", 11)},
        {"descriptor without its picture", ".png", true, ""},
        {"picture emptied", ".png", false, ""},
        {"picture cut short", ".png", false, std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        const std::filesystem::path base = folder.Path() / "fonts" / "general";
        StandaloneFontHost host;
        if (c.file != nullptr) {
            std::string error;
            ASSERT_TRUE(FontMaker::MakeFiles(SmallFont(), base, error)) << error;
            const std::filesystem::path damaged = base.string() + c.file;
            if (c.remove)
                std::filesystem::remove(damaged);
            else
                Overwrite(damaged, c.content);
        }
        ImageFontCache cache(host, SmallFont(), base);
        std::string error;
        ASSERT_TRUE(cache.Load(error)) << error;
        EXPECT_TRUE(cache.WasMade());
        // The message after << is evaluated on failure alone, so front() is not called on an empty
        // list.
        EXPECT_TRUE(host.mErrors.empty()) << "held back: " << host.mErrors.front();
        ExpectDraws(cache);
        EXPECT_GT(std::filesystem::file_size(base.string() + ".txt"), 2u);
        // The cut picture had exactly 16 bytes, so a larger file proves that it was replaced.
        EXPECT_GT(std::filesystem::file_size(base.string() + ".png"), 16u);
    }
}

TEST(ImageFontCacheTest, AGoodCacheIsLoadedAsItIs) {
    TempFolder folder;
    const std::filesystem::path base = folder.Path() / "general";
    StandaloneFontHost host;
    std::string error;
    ASSERT_TRUE(FontMaker::MakeFiles(SmallFont(), base, error)) << error;
    const std::string descriptor = TempFolder::Read(base.string() + ".txt");
    // Other options would make another font: a cached one is not made again.
    FontMaker::Options bigger = SmallFont();
    bigger.pointSize = 30;
    ImageFontCache cache(host, bigger, base);
    ASSERT_TRUE(cache.Load(error)) << error;
    EXPECT_FALSE(cache.WasMade());
    EXPECT_EQ(TempFolder::Read(base.string() + ".txt"), descriptor);
    EXPECT_TRUE(host.mErrors.empty());
    ExpectDraws(cache);
}

TEST(ImageFontCacheTest, AFontThatCannotBeMadeIsOneLineNamingItAndWhy) {
    TempFolder folder;
    // A regular file stands where the first case needs a folder, so creating "fonts" below it has
    // to fail.
    const std::filesystem::path blocker = folder.Write("blocker", "a file where the folder belongs");
    struct Case {
        const char* title;
        std::filesystem::path base;
        std::string fontFile;
        std::string said; // part of the reason
    };
    const Case cases[] = {
        {"folder cannot be made", blocker / "fonts" / "general", "", "cannot make the folder"},
        {"face cannot be opened", folder.Path() / "general", (folder.Path() / "missing.ttf").string(), "missing.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        StandaloneFontHost host;
        FontMaker::Options options = SmallFont();
        options.fontFile = c.fontFile;
        ImageFontCache cache(host, options, c.base);
        std::string error;
        EXPECT_FALSE(cache.Load(error));
        EXPECT_EQ(cache.GetFont(), nullptr);
        // rfind with position 0 can match at the start alone, so this is a prefix test.
        EXPECT_EQ(error.rfind("cannot make the image font " + c.base.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
        EXPECT_TRUE(host.mErrors.empty());
    }
}

} // namespace
} // namespace Orvel::Test
