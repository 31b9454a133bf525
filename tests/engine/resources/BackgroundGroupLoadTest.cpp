/*
 * Loads a manifest group whose leading image fonts are prepared on worker threads, and checks that
 * it ends like an ordinary LoadGroup. A reference manager with its own host reads the same
 * data.xml as the manager under test, and the fonts of both are compared by measures and glyph
 * pixels. BackgroundGroupLoad is given a manager that has already read its manifest; Finish then
 * completes the group, while WaitForWorkers stops after the fonts at its head. The other tests
 * follow a damaged font's error to the main thread and move finished fonts into a second manager.
 */
#include "engine/resources/BackgroundGroupLoad.h"
#include "ResourceTestHost.h"
#include "engine/fonts/FontData.h"
#include "engine/fonts/FontLayerRecord.h"
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/MainThreadCalls.h"
#include "support/FinishesWithin.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

class BackgroundGroupLoadTest : public ResourceFixture {
protected:
    // The manifest read again by a fresh manager of the fixture (ids may not repeat).
    bool ReadAgain(const std::string& sections) {
        // The assignment destroys the previous manager and its records. The tests' other managers
        // load data.xml afterwards and rely on this read to have put the new sections there, so it
        // has to come first.
        manager = std::make_unique<ResourceManager>(host, host, &sounds);
        return Read(sections);
    }

    // The damage test calls this again before each case, so that one case's broken file does not
    // carry over into the next.
    void WriteFonts() {
        WriteImageFont("f1", 10, u"ABC abc");
        WriteImageFont("f2", 14, u"0123456789 .,");
        WriteImageFont("f3", 18, u"Hello World");
        // Drawn at another size than its layer's: the font makes a scaled glyph picture of its own.
        WriteImageFont("f4", 24, u"xyz XYZ !?", u"SetDefaultPointSize 30;\n");
        WriteImageFont("f5", 12);
        WritePng("a.png", 3, 2, 0xFF336699u);
    }
};

// What a font shows: its measures and the pixels of every layer image.
void ExpectSameFont(ImageFont& ours, ImageFont& reference, const std::string& what) {
    // These are the characters given to f1 to f4, f2's without the punctuation, so a font is also
    // measured with text made for another.
    for (const std::u16string text : {u"ABC abc", u"0123456789", u"Hello World", u"xyz XYZ !?"})
        EXPECT_EQ(ours.GetStringWidth(text), reference.GetStringWidth(text)) << what;
    EXPECT_EQ(ours.GetHeight(), reference.GetHeight()) << what;
    EXPECT_EQ(ours.GetAscent(), reference.GetAscent()) << what;
    EXPECT_EQ(ours.GetTags(), reference.GetTags()) << what;
    const auto& layers = ours.GetFontData().mLayers;
    const auto& referenceLayers = reference.GetFontData().mLayers;
    // The loop indexes both lists, so their sizes must agree first. A failed ASSERT leaves just
    // this function; the calling test goes on.
    ASSERT_EQ(layers.size(), referenceLayers.size()) << what;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        MemoryImage* image = layers[i]->mImage.GetMemoryImage();
        MemoryImage* referenceImage = referenceLayers[i]->mImage.GetMemoryImage();
        // A layer may lack a memory image, but then it must be lacking in both fonts. Past the
        // next check both pointers are set.
        ASSERT_EQ(image == nullptr, referenceImage == nullptr) << what;
        if (image == nullptr)
            continue;
        // Size and kind are settled before any bytes are read: memcmp takes the same number of
        // bytes from both buffers and would run past a smaller one.
        ASSERT_EQ(image->GetWidth(), referenceImage->GetWidth()) << what;
        ASSERT_EQ(image->GetHeight(), referenceImage->GetHeight()) << what;
        ASSERT_EQ(image->IsPalettized(), referenceImage->IsPalettized()) << what;
        const auto count = static_cast<std::size_t>(image->GetWidth()) * static_cast<std::size_t>(image->GetHeight());
        // A palettized image is compared as 256 colours of four bytes plus one index byte per
        // pixel, any other as four bytes per pixel.
        if (image->IsPalettized()) {
            EXPECT_EQ(std::memcmp(image->mPalette.get(), referenceImage->mPalette.get(), 256 * 4), 0) << what;
            EXPECT_EQ(std::memcmp(image->mPaletteIndices.get(), referenceImage->mPaletteIndices.get(), count), 0)
                << what;
        } else {
            EXPECT_EQ(std::memcmp(image->GetPixels(), referenceImage->GetPixels(), count * 4), 0) << what;
        }
    }
}

// The group ends as LoadGroup leaves it, whatever the threads; only the head of self-standing
// image fonts goes to the workers.
TEST_F(BackgroundGroupLoadTest, TheGroupEndsAsLoadedOneByOne) {
    WriteFonts();
    // headFonts counts the fonts ahead of the first entry that stays off the workers, such as an
    // image, a reference or a system font. Fonts after it do not count: with R in second place the
    // head is 1, although four more image fonts follow.
    struct Case {
        const char* what;
        std::string group;
        std::size_t headFonts;
    };
    const std::string four = "<Font path=\"f1.txt\" id=\"F1\"/><Font path=\"f2.txt\" id=\"F2\" tags=\"bold\"/>"
                             "<Font path=\"f3.txt\" id=\"F3\"/><Font path=\"f4.txt\" id=\"F4\"/>";
    const Case cases[] = {
        {"fonts first",
         four + "<Font path=\"!ref:F2\" id=\"R\" tags=\"x\"/><Sound path=\"s\"/><Image path=\"a.png\"/>"
                "<Font path=\"f5.txt\" id=\"F5\"/>",
         4},
        {"an image first", "<Image path=\"a.png\"/>" + four + "<Sound path=\"s\"/>", 0},
        {"a reference among the fonts",
         "<Font path=\"f1.txt\" id=\"F1\"/><Font path=\"!ref:F1\" id=\"R\"/><Font path=\"f2.txt\" id=\"F2\"/>"
         "<Font path=\"f3.txt\" id=\"F3\"/><Font path=\"f4.txt\" id=\"F4\"/><Font path=\"f5.txt\" id=\"F5\"/>",
         1},
        {"a system font among the fonts",
         "<Font path=\"f1.txt\" id=\"F1\"/><Font path=\"f2.txt\" id=\"F2\"/>"
         "<Font path=\"!sys:DejaVu Sans\" id=\"S\" size=\"12\"/><Font path=\"f3.txt\" id=\"F3\"/>",
         2},
    };
    for (const Case& c : cases) {
        // With 0 threads the whole group must still load; 3 is less than the longest head of four
        // fonts, and 8 is more than any head.
        for (const std::size_t threads : {0u, 1u, 3u, 8u}) {
            const std::string what = std::string(c.what) + ", " + std::to_string(threads) + " threads";
            ResourceTestHost referenceHost;
            SlotSoundManager referenceSounds;
            ResourceManager reference(referenceHost, referenceHost, &referenceSounds);
            ResourceTestHost ourHost;
            SlotSoundManager ourSounds;
            ResourceManager ours(ourHost, ourHost, &ourSounds);
            ASSERT_TRUE(ReadAgain("<Resources id=\"G\">" + c.group + "</Resources>")) << manager->GetErrorText();
            ASSERT_TRUE(reference.LoadManifestFile(PathOf("data.xml")));
            ASSERT_TRUE(ours.LoadManifestFile(PathOf("data.xml")));
            ASSERT_TRUE(reference.LoadGroup("G")) << reference.GetErrorText();

            Platform::MainThreadCalls calls;
            // Declared after the manager, host and calls it is given, so it is destroyed before
            // them.
            BackgroundGroupLoad load(ours, ourHost, calls, "G", threads);
            // There are never more workers than fonts in the head: 8 threads with a head of 4 give
            // 4 workers, and a group that starts with an image gives none.
            EXPECT_EQ(load.WorkerCount(), std::min(threads, c.headFonts)) << what;
            ASSERT_TRUE(load.Finish()) << what << ": " << ours.GetErrorText();
            EXPECT_TRUE(ours.IsGroupLoaded("G")) << what;
            // No image may still be waiting for its hand-over once the load has ended.
            EXPECT_EQ(ourHost.CountImagesAwaitingHandOver(), 0u) << what;

            // The loop follows the reference's fonts, so one missing from the manager under test
            // fails the check.
            for (const auto& [id, record] : reference.GetFontMap()) {
                auto* referenceFont = dynamic_cast<ImageFont*>(reference.FindFont(id));
                // A system font is not an ImageFont and has no layers to compare, so its presence
                // is all that is checked.
                if (referenceFont == nullptr) {
                    EXPECT_NE(ours.FindFont(id), nullptr) << what << " " << id;
                    continue;
                }
                auto* font = dynamic_cast<ImageFont*>(ours.FindFont(id));
                ASSERT_NE(font, nullptr) << what << " " << id;
                ExpectSameFont(*font, *referenceFont, what + " " + id);
            }
            EXPECT_EQ(ours.FindSound("s"), reference.FindSound("s")) << what;
            MemoryImage* image = ours.FindImage("a").GetMemoryImage();
            // Both managers must have the picture in memory or neither; its kind is compared only
            // when it is there.
            ASSERT_EQ(image == nullptr, reference.FindImage("a").GetMemoryImage() == nullptr) << what;
            if (image != nullptr) {
                EXPECT_EQ(image->IsPalettized(), reference.FindImage("a").GetMemoryImage()->IsPalettized()) << what;
            }
        }
    }
}

// A damaged font on a worker shows its descriptor error through the main thread, which takes it
// while it waits: the load ends with the error and does not hang.
TEST_F(BackgroundGroupLoadTest, ADamagedFontEndsTheLoadWithItsErrorShownOnTheMainThread) {
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"descriptor with an unknown command", "f3.txt", "NoSuchCommand 1 2;\n"},
        {"glyph image cut short", "f3.png", std::string("\x89PNG\r\n\x1a\n", 8)},
        {"glyph image not a picture", "f3.png", "not a picture"},
    };
    for (const Case& c : cases) {
        WriteFonts();
        {
            // Truncating leaves nothing of the good file, and binary mode writes the line-end
            // bytes of the PNG signature unchanged.
            std::ofstream damaged(PathOf(c.file), std::ios::binary | std::ios::trunc);
            damaged << c.bytes;
        }
        ASSERT_TRUE(ReadAgain("<Resources id=\"G\"><Font path=\"f1.txt\" id=\"F1\"/><Font path=\"f2.txt\" id=\"F2\"/>"
                              "<Font path=\"f3.txt\" id=\"F3\"/><Font path=\"f4.txt\" id=\"F4\"/>"
                              "<Sound path=\"s\"/></Resources>"));
        const std::string manifest = PathOf("data.xml");
        // These start out as the opposite of what is expected, so a run that returns early, when
        // the manifest cannot be read, fails the checks below.
        bool finished = true;
        bool groupLoaded = true;
        std::int32_t sound = 0;
        std::string error;
        std::vector<ResourceTestHost::ShownError> shown;
        // The time limit turns a deadlock into a failure: a worker could wait for the main thread
        // to show its error while that thread waits for the worker. The calls object, host and
        // manager are all created inside, on the thread that runs Finish.
        const bool ended = FinishesWithin(std::chrono::seconds(60), [&, manifest] {
            Platform::MainThreadCalls calls;
            ResourceTestHost host;
            // Errors of this host go through calls, so one raised on a worker can be shown by the
            // thread that waits in Finish.
            host.mCarryErrors = &calls;
            SlotSoundManager sounds;
            ResourceManager ours(host, host, &sounds);
            if (!ours.LoadManifestFile(manifest))
                return;
            // Four threads for four fonts, so the damaged F3 gets loaded on a worker with sound
            // fonts before and after it.
            BackgroundGroupLoad load(ours, host, calls, "G", 4);
            finished = load.Finish();
            groupLoaded = ours.IsGroupLoaded("G");
            sound = ours.FindSound("s");
            error = ours.GetErrorText();
            // The results are copied out because the host and the manager are destroyed when the
            // lambda ends.
            shown = host.mShown;
        });
        ASSERT_TRUE(ended) << c.what << ": the load hung";
        EXPECT_FALSE(finished) << c.what;
        EXPECT_FALSE(groupLoaded) << c.what;
        EXPECT_EQ(sound, -1) << c.what; // nothing after the failure loads
        // The error names the descriptor f3.txt even in the cases where the damage is in the
        // picture f3.png.
        EXPECT_EQ(error, "Failed to load font: " + PathOf("f3.txt")) << c.what;
        ASSERT_FALSE(shown.empty()) << c.what;
        // The number of boxes is left open, but each one must appear on the main thread and name
        // the descriptor.
        for (const ResourceTestHost::ShownError& box : shown) {
            EXPECT_TRUE(box.onMainThread) << c.what;
            EXPECT_NE(box.text.find("Font Descriptor Error in " + PathOf("f3.txt")), std::string::npos)
                << c.what << ": " << box.text;
        }
    }
}

// Fonts loaded ahead by a manager of their own (before the display's 3D choice is known) move
// into the manager that reads the manifest later; it loads the rest and ends as one by one.
TEST_F(BackgroundGroupLoadTest, FontsLoadedAheadMoveIntoTheLaterManager) {
    WriteFonts();
    // The reference R ends the head, so F1, F2 and F4 are loaded ahead, while F3 behind the sound
    // is left for the later manager.
    const std::string group = "<Font path=\"f1.txt\" id=\"F1\"/><Font path=\"f2.txt\" id=\"F2\"/>"
                              "<Font path=\"f4.txt\" id=\"F4\"/><Font path=\"!ref:F1\" id=\"R\"/>"
                              "<Sound path=\"s\"/><Font path=\"f3.txt\" id=\"F3\"/>";
    ASSERT_TRUE(ReadAgain("<Resources id=\"G\">" + group + "</Resources>"));
    ResourceTestHost referenceHost;
    SlotSoundManager referenceSounds;
    ResourceManager reference(referenceHost, referenceHost, &referenceSounds);
    ASSERT_TRUE(reference.LoadManifestFile(PathOf("data.xml")));
    ASSERT_TRUE(reference.LoadGroup("G")) << reference.GetErrorText();

    ResourceTestHost ourHost;
    SlotSoundManager ourSounds;
    Platform::MainThreadCalls calls;
    // This manager loads nothing but fonts here, so it is given no sound manager.
    ResourceManager ahead(ourHost, ourHost, nullptr);
    ASSERT_TRUE(ahead.LoadManifestFile(PathOf("data.xml")));
    BackgroundGroupLoad load(ahead, ourHost, calls, "G", 2);
    // Finish is deliberately not called, since it would load the rest of the group as well. The
    // wait has to come before TakeLoadedFonts, so that the fonts are complete when they move.
    load.WaitForWorkers();
    ResourceManager ours(ourHost, ourHost, &ourSounds);
    ASSERT_TRUE(ours.LoadManifestFile(PathOf("data.xml")));
    EXPECT_EQ(ours.TakeLoadedFonts(ahead, "G"), 3u); // the head; the rest was left
    for (const char* id : {"F1", "F2", "F4"}) {
        // Fonts are moved, not shared: the first manager no longer finds them, and a second call
        // below has nothing left to take.
        EXPECT_EQ(ahead.FindFont(id), nullptr) << id;
        EXPECT_NE(ours.FindFont(id), nullptr) << id;
    }
    EXPECT_EQ(ours.FindFont("F3"), nullptr);
    EXPECT_EQ(ours.TakeLoadedFonts(ahead, "G"), 0u);
    // LoadGroup adds R, the sound and F3 to the fonts already taken. R refers to F1, which came
    // from the other manager.
    ASSERT_TRUE(ours.LoadGroup("G")) << ours.GetErrorText();
    for (const char* id : {"F1", "F2", "F3", "F4", "R"}) {
        auto* font = dynamic_cast<ImageFont*>(ours.FindFont(id));
        auto* referenceFont = dynamic_cast<ImageFont*>(reference.FindFont(id));
        ASSERT_NE(font, nullptr) << id;
        ASSERT_NE(referenceFont, nullptr) << id;
        ExpectSameFont(*font, *referenceFont, id);
    }
    EXPECT_EQ(ours.FindSound("s"), reference.FindSound("s"));

    // Only records of the same id and path are taken.
    ResourceManager other(ourHost, ourHost, nullptr);
    // The id is F1 again, but with the path f2.txt. This manager reads its manifest before
    // data.xml is rewritten for the next one, so the two disagree about F1's file.
    ASSERT_TRUE(ReadAgain("<Resources id=\"G\"><Font path=\"f2.txt\" id=\"F1\"/></Resources>"));
    ASSERT_TRUE(other.LoadManifestFile(PathOf("data.xml")));
    BackgroundGroupLoad otherLoad(other, ourHost, calls, "G", 1);
    otherLoad.WaitForWorkers();
    ResourceManager later(ourHost, ourHost, &ourSounds);
    ASSERT_TRUE(ReadAgain("<Resources id=\"G\">" + group + "</Resources>"));
    ASSERT_TRUE(later.LoadManifestFile(PathOf("data.xml")));
    // Nothing moves on a matching id alone, and the font stays with the manager that loaded it.
    EXPECT_EQ(later.TakeLoadedFonts(other, "G"), 0u);
    EXPECT_NE(other.FindFont("F1"), nullptr);
}

} // namespace
} // namespace Orvel::Test
