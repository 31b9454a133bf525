/*
 * Checks how a ResourceManager turns manifest records into loaded images, sounds and fonts, and
 * how it gives them back. A test writes small files into a folder, reads a manifest text into the
 * manager, loads a group whole or step by step, and then inspects the objects through the lookups.
 * The quiet Find lookups report absence as null or -1, while the OrThrow lookups throw and can
 * also record a failure in the manager. Images are shared through the host, so they are not tied
 * to one record. The last part runs a load on a second thread and makes it pause after a resource
 * while the test thread looks things up.
 */
#include "ResourceTestHost.h"
#include "engine/files/ImageFiles.h"
#include "engine/fonts/ImageFont.h"
#include "engine/fonts/SysFont.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceManagerException.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

class ResourceLoadTest : public ResourceFixture {
protected:
    // Goes through the quiet lookup, so an unknown id or an image that is not loaded gives null,
    // without an exception and without a recorded failure.
    MemoryImage* ImageOf(const std::string& id) { return manager->FindImage(id).GetMemoryImage(); }
};

// Runs one group through load, unload and load again, with image, sound and font records that each
// use different attributes. The second load shows that unloading leaves the records in place and
// drops only what was loaded from them.
TEST_F(ResourceLoadTest, WholeGroupLoadsEveryKindAndUnloadsAgain) {
    WritePng("a.png", 4, 2, 0xFF112233u);
    WritePng("b.png", 2, 2, 0xFF445566u);
    WriteImageFont("font");
    ASSERT_TRUE(Read("<Resources id=\"G\">"
                     "<Image path=\"a.png\" rows=\"2\" cols=\"2\" a4r4g4b4=\"\" minsubdivide=\"\" anim=\"loop\"/>"
                     "<Image path=\"b.png\" nopal=\"\" a8r8g8b8=\"\" nobits=\"\"/>"
                     "<Image path=\"!program\" id=\"made\"/>"
                     "<Sound path=\"click\" volume=\"0.5\" pan=\"20\"/>"
                     "<Font path=\"font.txt\" id=\"F\" tags=\" ,bold\"/>"
                     "<Font path=\"!sys:DejaVu Sans\" id=\"S\" size=\"12\" italic=\"\" shadow=\"\"/>"
                     "</Resources>"))
        << manager->GetErrorText();
    ASSERT_TRUE(manager->LoadGroup("G")) << manager->GetErrorText();
    EXPECT_TRUE(manager->IsGroupLoaded("G"));

    MemoryImage* a = manager->GetImageOrThrow("a").GetMemoryImage();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mCelRows, 2);
    EXPECT_EQ(a->mCelColumns, 2);
    // The mask 0xD keeps bits 0, 2 and 3, so bit 1 may have either value. The attributes of a.png
    // must set bits 0 and 2 and leave bit 3 clear; b.png below must give the reverse.
    EXPECT_EQ(a->mTextureFlags & 0xDu, 0x5u);
    ASSERT_NE(a->mCelAnimation, nullptr);
    EXPECT_EQ(a->mCelAnimation->mKind, CelAnimation::kLoop);
    EXPECT_NE(a->mPaletteIndices, nullptr); // one colour: palettised
    MemoryImage* b = manager->GetImageOrThrow("b").GetMemoryImage();
    ASSERT_NE(b, nullptr);
    // b.png has a single colour too, so only its nopal attribute keeps it from being palettised
    // like a.png.
    EXPECT_EQ(b->mPaletteIndices, nullptr);
    EXPECT_EQ(b->mTextureFlags & 0xDu, 0x8u);
    EXPECT_TRUE(b->mReleaseRequested);
    EXPECT_EQ(b->mCelAnimation, nullptr);

    const std::int32_t click = manager->GetSoundOrThrow("click");
    ASSERT_GE(click, 0);
    // This is a reference into the slot table, not a copy, so the check after UnloadGroup sees the
    // current state of the same slot.
    const auto& slot = sounds.slots.at(static_cast<std::size_t>(click));
    EXPECT_EQ(slot.file, PathOf("click"));
    EXPECT_DOUBLE_EQ(slot.volume, 0.5);
    EXPECT_EQ(slot.pan, 20);

    auto* font = dynamic_cast<ImageFont*>(manager->GetFontOrThrow("F"));
    ASSERT_NE(font, nullptr);
    // The manifest gives " ,bold": the blank part before the comma is dropped and the remaining
    // tag comes out in upper case.
    EXPECT_EQ(font->GetTags(), std::vector<std::u16string>{u"BOLD"});
    EXPECT_GT(font->GetStringWidth(u"Abc"), 0);
    auto* sys = dynamic_cast<SysFont*>(manager->GetFontOrThrow("S"));
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->mDropShadow);

    // Program-made images are never loaded by the manager.
    EXPECT_EQ(manager->FindImage("made").GetImage(), nullptr);
    // The record exists but holds no image, which the throwing lookup treats as not found. The
    // unload and second load below still have to work after this throw.
    EXPECT_THROW(static_cast<void>(manager->GetImageOrThrow("made")), ResourceManagerException);

    manager->UnloadGroup("G");
    EXPECT_FALSE(manager->IsGroupLoaded("G"));
    EXPECT_EQ(ImageOf("a"), nullptr);
    EXPECT_EQ(manager->FindSound("click"), -1);
    EXPECT_FALSE(slot.used);
    EXPECT_EQ(manager->FindFont("F"), nullptr);
    // Loading is repeatable.
    ASSERT_TRUE(manager->LoadGroup("G")) << manager->GetErrorText();
    EXPECT_NE(ImageOf("a"), nullptr);
    EXPECT_GE(manager->FindSound("click"), 0);
}

// A step returns true when it loaded something and false when nothing is left. The program-made
// image takes no step of its own: the second call passes over it and loads the sound, so four
// records need three true steps.
TEST_F(ResourceLoadTest, StepwiseLoadTakesOneResourcePerStep) {
    WritePng("a.png", 1, 1, 0xFF000000u);
    WritePng("b.png", 1, 1, 0xFF000000u);
    ASSERT_TRUE(Read("<Resources id=\"G\"><Image path=\"a.png\"/><Image path=\"!program\" id=\"p\"/>"
                     "<Sound path=\"s\"/><Image path=\"b.png\"/></Resources>"));
    manager->BeginGroupLoad("G");
    EXPECT_TRUE(manager->LoadGroupStep());
    EXPECT_NE(ImageOf("a"), nullptr);
    EXPECT_EQ(manager->FindSound("s"), -1);
    EXPECT_TRUE(manager->LoadGroupStep());
    EXPECT_GE(manager->FindSound("s"), 0);
    EXPECT_EQ(ImageOf("b"), nullptr);
    EXPECT_TRUE(manager->LoadGroupStep());
    EXPECT_NE(ImageOf("b"), nullptr);
    EXPECT_FALSE(manager->LoadGroupStep());
    // LoadGroupStep also returns false after a failure, so the end of a load has to be told apart
    // from an error by HasFailed.
    EXPECT_FALSE(manager->HasFailed());
    // Step loading does not record the group; loading a loaded group loads nothing.
    EXPECT_FALSE(manager->IsGroupLoaded("G"));
    manager->BeginGroupLoad("G");
    EXPECT_FALSE(manager->LoadGroupStep());
    // A name that no section declared counts as an empty group: loading it succeeds and it is
    // recorded as loaded.
    EXPECT_TRUE(manager->LoadGroup("Nobody"));
    EXPECT_TRUE(manager->IsGroupLoaded("Nobody"));
}

// Each case is a manifest element that reads well but cannot be loaded. The exact error text is
// compared, along with whether it counts as already shown.
TEST_F(ResourceLoadTest, FailedLoadsReportTheirPath) {
    WritePng("a.png", 4, 4, 0xFF000000u);
    WritePng("small.png", 2, 2, 0xFF000000u);
    WriteImageFont("font");
    folder.Write("bad.txt", "NoSuchCommand 1\n");
    // Only a damaged descriptor has shown its own message: the failure is not shown again.
    struct Case {
        std::string element;
        std::string error; // "@" stands for the folder
        bool shown = false;
    };
    // In the size cases a 4x4 picture meets a 2x2 alpha image, and a picture with two columns has
    // cels of 2x4, which the 4x4 grid does not match. A font reference needs a font that is
    // already loaded: "later" comes after it in the group, and "elsewhere" sits in a group that is
    // not loaded. The image named by a font is reported as written, without the folder.
    const Case cases[] = {
        {"<Image path=\"none.png\"/>", "Failed to load image: @none.png"},
        {"<Image path=\"a.png\" alphaimage=\"none.png\"/>", "Failed to load image: @none.png"},
        {"<Image path=\"a.png\" alphaimage=\"small.png\"/>", "AlphaImage size mismatch between @a.png and @small.png"},
        {"<Image path=\"a.png\" alphagrid=\"none.png\"/>", "Failed to load image: @none.png"},
        {"<Image path=\"a.png\" cols=\"2\" alphagrid=\"a.png\"/>",
         "GridAlphaImage size mismatch between @a.png and @a.png"},
        {"<Sound path=\"gone\"/>", "Failed to load sound: @gone"},
        {"<Font path=\"!ref:later\"/><Font path=\"font.txt\" id=\"later\"/>", "Ref font not found: later"},
        {"<Font path=\"!ref:elsewhere\"/>", "Ref font not found: elsewhere"},
        {"<Font path=\"none.txt\"/>", "Failed to load font: @none.txt"},
        {"<Font path=\"bad.txt\"/>", "Failed to load font: @bad.txt", true},
        {"<Font path=\"m.txt\" image=\"none.png\"/>", "Failed to load image: none.png"},
    };
    // Makes the sound host refuse this path. It must be the full path, since that is the form the
    // manager asks for.
    sounds.missing.insert(PathOf("gone"));
    for (const Case& c : cases) {
        // A fresh manager for each case: the ids repeat between cases, and a manager that has
        // failed keeps its first error.
        manager = std::make_unique<ResourceManager>(host, host, &sounds);
        ASSERT_TRUE(Read("<Resources id=\"G\">" + c.element +
                         "</Resources><Resources id=\"Other\">"
                         "<Font path=\"font.txt\" id=\"elsewhere\"/></Resources>"))
            << manager->GetErrorText();
        EXPECT_FALSE(manager->LoadGroup("G")) << c.element;
        std::string expected = c.error;
        // Replaces every "@", as the mismatch messages hold two. The search restarts from the
        // beginning each time, so it ends only if the folder's own path has no "@".
        for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
            expected.replace(at, 1, folder.Path().string() + "/");
        EXPECT_EQ(manager->GetErrorText(), expected);
        EXPECT_EQ(manager->IsErrorShown(), c.shown) << c.element;
        // A manager that takes over a failure from one that loaded ahead keeps both.
        ResourceManager later(host, host, &sounds);
        (void)later.FailAs(*manager);
        EXPECT_EQ(later.GetErrorText(), expected);
        EXPECT_EQ(later.IsErrorShown(), c.shown) << c.element;
        EXPECT_FALSE(manager->IsGroupLoaded("G"));
        // The host outlives the manager of each case, so shared images without a user are dropped
        // here to keep one case from feeding the next.
        host.DeleteUnusedSharedImages();
    }
}

// With all slots marked as used there is no id to hand out, and the load fails with a message that
// names no path.
TEST_F(ResourceLoadTest, OutOfSoundSlots) {
    for (auto& slot : sounds.slots)
        slot.used = true;
    ASSERT_TRUE(Read("<Resources id=\"G\"><Sound path=\"s\"/></Resources>"));
    EXPECT_FALSE(manager->LoadGroup("G"));
    EXPECT_EQ(manager->GetErrorText(), "Out of free sound ids");
}

// Path and variant together decide which image is shared. The first two records have the same path
// and no variant, so they get one object; the third has a variant and gets its own, which makes
// two images for three records.
TEST_F(ResourceLoadTest, RecordsOfOnePathShareOneImageAndTheLastSettingsWin) {
    WritePng("a.png", 2, 2, 0xFF000000u);
    ASSERT_TRUE(Read("<Resources id=\"G\"><Image path=\"a.png\" id=\"first\"/>"
                     "<Image path=\"a.png\" id=\"second\" rows=\"2\" alphaimage=\"none.png\" nopal=\"\"/>"
                     "<Image path=\"a.png\" id=\"third\" variant=\"v\" cols=\"2\"/></Resources>"));
    ASSERT_TRUE(manager->LoadGroup("G")) << manager->GetErrorText();
    MemoryImage* first = ImageOf("first");
    EXPECT_EQ(first, ImageOf("second")); // its alpha image was never read
    // The rows come from the second record although the first one read the picture: settings are
    // applied to the shared object again, and the later ones replace the earlier.
    EXPECT_EQ(first->mCelRows, 2);
    EXPECT_NE(first, ImageOf("third"));
    EXPECT_EQ(ImageOf("third")->mCelColumns, 2);
    EXPECT_EQ(host.CountSharedImages(), 2u);
}

// The low byte of the alpha picture becomes the alpha of the target pixel. A grid is one cel in
// size and is repeated over the cels, while an alpha image covers the whole picture.
TEST_F(ResourceLoadTest, AlphaImageAndGridGiveTheAlpha) {
    WritePng("pic.png", 100, 64, 0xFF808080u);
    WritePng("grid.png", 33, 32, 0xFF000040u);
    WritePng("full.png", 100, 64, 0xFF0000A0u);
    // The variant on the second record is needed: without it both records would share one image,
    // and its alpha image would not be read.
    ASSERT_TRUE(Read("<Resources id=\"G\"><Image path=\"pic.png\" cols=\"3\" rows=\"2\" alphagrid=\"grid.png\"/>"
                     "<Image path=\"pic.png\" id=\"whole\" variant=\"w\" alphaimage=\"full.png\" nopal=\"\"/>"
                     "</Resources>"));
    ASSERT_TRUE(manager->LoadGroup("G")) << manager->GetErrorText();
    MemoryImage* grid = ImageOf("pic");
    const std::uint32_t* pixels = grid->GetPixels();
    struct Case {
        int x;
        int y;
        std::uint32_t pixel;
    };
    // Three columns of a width of 100 give cels of 33 pixels, and two rows of 64 give 32. The
    // points are the corners of cels: (32,31) ends the first one, (33,0) starts the second and
    // (98,63) ends the last. Column 99 belongs to no cel, so it keeps its alpha of 0xFF.
    const Case cases[] = {{0, 0, 0x40808080u},   {32, 31, 0x40808080u}, {33, 0, 0x40808080u},
                          {98, 63, 0x40808080u}, {99, 0, 0xFF808080u},  {99, 63, 0xFF808080u}};
    for (const Case& c : cases)
        EXPECT_EQ(pixels[c.y * 100 + c.x], c.pixel) << c.x << "," << c.y;
    EXPECT_EQ(ImageOf("whole")->GetPixels()[5], 0xA0808080u);
}

TEST_F(ResourceLoadTest, MaskOnlyImageTakesItsColourWithTheLoad) {
    WritePng("_m.png", 2, 1, 0xFF000080u); // the mask alone: its low byte is the alpha
    // Set to a colour unlike the manifest's, so a load that took the global instead of its own
    // alphacolor would give 0x80123456 and be noticed.
    gAlphaMaskColor.store(0x00123456u);
    ASSERT_TRUE(Read("<Resources id=\"G\"><Image path=\"m.png\" alphacolor=\"FF0000\" nopal=\"\"/></Resources>"));
    ASSERT_TRUE(manager->LoadGroup("G")) << manager->GetErrorText();
    EXPECT_EQ(ImageOf("m")->GetPixels()[0], 0x80FF0000u);
    // The global keeps its meaning for callers that set it.
    EXPECT_EQ(gAlphaMaskColor.load(), 0x00123456u);
    // Only _m.png exists. A direct read has no record to take a colour from, so the mask's alpha
    // 0x80 is joined with the global colour.
    const auto plain = LoadImageFile(PathOf("m.png"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Pixels()[0], 0x80123456u);
    // The global outlives this test, so it is set to white for the tests that run after it.
    gAlphaMaskColor.store(0x00FFFFFFu);
}

// The reference stands after its base because it looks for a loaded font. The copy is a separate
// object with the same glyph widths but its own tags; ", ," has only blank parts and gives none.
TEST_F(ResourceLoadTest, FontRefClonesALoadedFont) {
    WriteImageFont("font");
    ASSERT_TRUE(Read("<Resources id=\"G\"><Font path=\"font.txt\" id=\"base\"/>"
                     "<Font path=\"!ref:base\" id=\"copy\" tags=\", ,\"/></Resources>"));
    ASSERT_TRUE(manager->LoadGroup("G")) << manager->GetErrorText();
    auto* base = dynamic_cast<ImageFont*>(manager->FindFont("base"));
    auto* copy = dynamic_cast<ImageFont*>(manager->FindFont("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, base);
    EXPECT_TRUE(copy->GetTags().empty());
    EXPECT_EQ(copy->GetStringWidth(u"abc"), base->GetStringWidth(u"abc"));
}

// No step is running when these lookups fail, so the failure is recorded and the next step refuses
// to load. The last case names a declared sound that is not loaded yet, which gives the same
// message as an unknown id.
TEST_F(ResourceLoadTest, ThrowingLookupsCarryTheFirstErrorAndStopSteps) {
    WritePng("a.png", 1, 1, 0xFF000000u);
    ASSERT_TRUE(Read("<Resources id=\"G\"><Image path=\"a.png\"/><Sound path=\"s\"/></Resources>"));
    struct Case {
        std::function<void()> lookup;
        const char* message;
    };
    const Case cases[] = {
        {[&] { static_cast<void>(manager->GetImageOrThrow("nope")); }, "Image resource not found: nope"},
        {[&] { static_cast<void>(manager->GetSoundOrThrow("nope")); }, "Sound resource not found: nope"},
        {[&] { static_cast<void>(manager->GetFontOrThrow("nope")); }, "Font resource not found: nope"},
        {[&] { static_cast<void>(manager->GetSoundOrThrow("s")); }, "Sound resource not found: s"},
    };
    for (const Case& c : cases) {
        // Starting a load clears the failure of the case before. Without it the first error would
        // stay and the later cases would carry the wrong message.
        manager->BeginGroupLoad("G");
        try {
            c.lookup();
            ADD_FAILURE() << c.message;
        } catch (const ResourceManagerException& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.mText, c.message);
        }
        EXPECT_FALSE(manager->LoadGroupStep()) << c.message;
    }
    // The first error stays: a later lookup carries it.
    EXPECT_THROW(static_cast<void>(manager->GetImageOrThrow("other")), ResourceManagerException);
    EXPECT_EQ(manager->GetErrorText(), "Sound resource not found: s");
    // Starting again makes the manager usable after the error. The quiet lookups that follow miss
    // as well, but they do not throw.
    manager->BeginGroupLoad("G");
    EXPECT_TRUE(manager->LoadGroupStep());
    EXPECT_EQ(manager->FindImage("nope").GetImage(), nullptr);
    EXPECT_EQ(manager->FindSound("nope"), -1);
    EXPECT_EQ(manager->FindFont("nope"), nullptr);
}

// An empty name stands for all groups, so both the image of A and the sound of B must be gone.
TEST_F(ResourceLoadTest, UnloadWithoutANameReleasesEveryGroup) {
    WritePng("a.png", 1, 1, 0xFF000000u);
    ASSERT_TRUE(Read("<Resources id=\"A\"><Image path=\"a.png\"/></Resources>"
                     "<Resources id=\"B\"><Sound path=\"s\"/></Resources>"));
    ASSERT_TRUE(manager->LoadGroup("A"));
    ASSERT_TRUE(manager->LoadGroup("B"));
    manager->UnloadGroup("");
    EXPECT_EQ(ImageOf("a"), nullptr);
    EXPECT_EQ(manager->FindSound("s"), -1);
    EXPECT_EQ(sounds.CountLoadedSounds(), 0);
}

// A manager whose loading thread stops after each resource until the test lets it go on.
class GatedManager : public ResourceManager {
public:
    using ResourceManager::ResourceManager;
    // Guards both counts. One condition variable serves both directions, the loader waiting for a
    // release and the test waiting for a load, so each change wakes all waiters.
    std::mutex lock;
    std::condition_variable changed;
    int loaded = 0;
    // A running total, not a number of permits: the loader may go on while this is at least the
    // number loaded.
    int released = 0;

    // Runs inside the step, on the thread that loads. It counts the resource, wakes the test and
    // then waits, giving up the lock meanwhile. With loaded at 1 and released at 0 it stays here
    // until Release(1).
    void OnResourceLoaded(BaseRes&) override {
        std::unique_lock guard(lock);
        ++loaded;
        changed.notify_all();
        changed.wait(guard, [&] { return released >= loaded; });
    }
    // Takes the new total, not an increment. A count ahead of the loader lets it pass its next
    // stops without waiting.
    void Release(int count) {
        const std::lock_guard guard(lock);
        released = count;
        changed.notify_all();
    }
    void WaitLoaded(int count) {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return loaded >= count; });
    }
};

// Six images are loaded one at a time while the test thread looks up ids between them. The final
// sound loads with no pause, so lookups and loading overlap.
TEST_F(ResourceLoadTest, LookupsDuringAStepwiseLoadNeitherAbortNorCorruptIt) {
    constexpr int kImages = 6;
    std::string elements;
    for (int i = 0; i < kImages; ++i) {
        // Each picture gets its own colour, so an image stored under the wrong id would show in
        // the pixel check at the end.
        WritePng("i" + std::to_string(i) + ".png", 3, 3, 0xFF000000u + static_cast<std::uint32_t>(i));
        elements += "<Image path=\"i" + std::to_string(i) + ".png\"/>";
    }
    auto gated = std::make_unique<GatedManager>(host, host, &sounds);
    // Taken before the move, because manager is only known as the base type and does not offer the
    // gate's methods. The move passes on the pointer, so the reference stays valid.
    GatedManager& loader = *gated;
    manager = std::move(gated);
    ASSERT_TRUE(Read("<Resources id=\"Game\">" + elements + "<Sound path=\"s\"/></Resources>"));

    manager->BeginGroupLoad("Game");
    // Written only by the loading thread and read only after join, so it needs no lock.
    int steps = 0;
    std::thread loading([&] {
        while (manager->LoadGroupStep())
            ++steps;
    });
    for (int i = 0; i < kImages; ++i) {
        // Once this returns, the loader has stored image i and is held in OnResourceLoaded until
        // the Release at the end of this round.
        loader.WaitLoaded(i + 1);
        // Between two steps: quiet lookups see what is loaded, and a failed throwing lookup
        // from this thread leaves the load alone.
        EXPECT_NE(ImageOf("i" + std::to_string(i)), nullptr);
        EXPECT_EQ(ImageOf("absent"), nullptr);
        EXPECT_THROW(static_cast<void>(manager->GetImageOrThrow("missing")), ResourceManagerException);
        EXPECT_FALSE(manager->HasFailed());
        loader.Release(i + 1);
    }
    // The last one runs while this thread keeps looking up.
    loader.Release(kImages + 1);
    while (manager->FindSound("s") == -1)
        static_cast<void>(manager->FindImage("i0"));
    loading.join();
    // Six images and one sound make seven steps.
    EXPECT_EQ(steps, kImages + 1);
    EXPECT_FALSE(manager->HasFailed()) << manager->GetErrorText();
    for (int i = 0; i < kImages; ++i)
        EXPECT_EQ(ImageOf("i" + std::to_string(i))->GetPixels()[0], 0xFF000000u + static_cast<std::uint32_t>(i));
    // With the load done, a failed lookup is recorded again.
    EXPECT_THROW(static_cast<void>(manager->GetSoundOrThrow("missing")), ResourceManagerException);
    EXPECT_TRUE(manager->HasFailed());
}

} // namespace
} // namespace Orvel::Test
