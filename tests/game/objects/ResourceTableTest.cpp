/*
 * Registers image keys in a resource table, then requests, releases or preloads them and checks
 * what was loaded, freed and shown. Table and services are global, so the fixture swaps in its own
 * loadImage and showMessage hooks, clears the table around each test and puts the saved services
 * back. The hooks count loads per path and collect message boxes, which is how a test tells a kept
 * image from a second load. The last two tests install hooks of their own, because there the table
 * is used from several threads.
 */
#include "game/objects/ResourceTable.h"

#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace Orvel {
namespace {

// Image files as the loader hook sees them: paths without extension that exist, and what
// was asked and shown.
class ResourceTableTest : public ::testing::Test {
protected:
    // The services are copied before the hooks go in, or TearDown would put back hooks that point
    // at a dead fixture.
    void SetUp() override {
        saved = GetObjectServices();
        // The count rises before the lookup, so a failed attempt counts as a load too. Several
        // tests rely on this to see a retry.
        GetObjectServices().loadImage = [this](const std::string& path) -> std::unique_ptr<MemoryImage> {
            ++loads[path];
            if (!files.contains(path))
                return nullptr;
            auto image = std::make_unique<MemoryImage>();
            image->InitEmpty(8, 8);
            return image;
        };
        // Title and text are joined with a bar, so one string comparison checks both and their
        // order.
        GetObjectServices().showMessage = [this](const std::string& text, const std::string& title) {
            boxes.push_back(title + "|" + text);
        };
        ClearResourceTable();
    }
    // The hooks capture this fixture, so they must be gone from the global services before it is
    // destroyed.
    void TearDown() override {
        ClearResourceTable();
        GetObjectServices() = saved;
    }
    ObjectServices saved;
    // Only the keys are asked for, through contains(). The second one keeps a dot in its name to
    // show how an extension is cut.
    std::map<std::string, int> files{{"img\\a", 1}, {"img\\b.v2", 1}, {"img\\pre", 1}};
    std::map<std::string, int> loads;
    std::vector<std::string> boxes;
};

TEST_F(ResourceTableTest, LoadsOnFirstUseWithTheCelGrid) {
    AddResource("a", "img\\a.png", false, 4, 0);
    // A second registration under a used key changes nothing: the image still comes from the first
    // path, with 4 columns and not 1.
    AddResource("a", "img\\other.png", false, 1, 1);
    // The loader is asked for img\b.v2. Cutting at the first dot would ask for img\b, which is not
    // among the files.
    AddResource("b", "img\\b.v2.tga", false, 2, 2);
    EXPECT_EQ(GetResource("none"), nullptr);
    EXPECT_TRUE(boxes.empty()) << "an unknown key shows nothing";
    MemoryImage* a = GetResource("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mCelColumns, 4);
    EXPECT_EQ(a->mCelRows, 1) << "a cel count of 0 becomes 1";
    EXPECT_EQ(GetResource("a"), a);
    EXPECT_EQ(loads["img\\a"], 1) << "loaded once";
    ASSERT_NE(GetResource("b"), nullptr) << "only the last extension goes";
}

TEST_F(ResourceTableTest, MissingFileWarnsOnEveryRequest) {
    AddResource("gone", "img\\gone.png", false, 1, 1);
    EXPECT_EQ(GetResource("gone"), nullptr);
    EXPECT_EQ(GetResource("gone"), nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    // The box title is the path as registered, with its extension, although the loader was asked
    // without it.
    EXPECT_EQ(boxes[0], "img\\gone.png|Not Found Item!");
}

// A preload picture that does not load: the preload's box tells it, and the screen that asks
// for it next tries again without a second box for the same fault; later requests warn as any.
TEST_F(ResourceTableTest, APreloadFailureIsShownOnce) {
    AddResource("lost", "img\\lost.png", true, 1, 1);
    PreloadResources(0.0f, 1.0f);
    EXPECT_EQ(GetResource("lost"), nullptr);
    // Still one box after the preload and one request, so that request failed silently.
    EXPECT_EQ(boxes, std::vector<std::string>{"Error|lost - resource\n img\\lost.png - not found"});
    EXPECT_EQ(loads["img\\lost"], 2) << "the request tries the file again";
    EXPECT_EQ(GetResource("lost"), nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error|lost - resource\n img\\lost.png - not found",
                                               "img\\lost.png|Not Found Item!"}));
}

TEST_F(ResourceTableTest, NonPreloadImagesAreFreedByTheirLastUser) {
    AddResource("a", "img\\a.png", false, 1, 1);
    AddResource("pre", "img\\pre.png", true, 1, 1);
    ASSERT_NE(GetResource("a"), nullptr);
    // Each successful request counts as one user, so two requests need two releases before the
    // image goes.
    ASSERT_NE(GetResource("a"), nullptr);
    ReleaseResource("a");
    EXPECT_TRUE(IsResourceLoaded("a")) << "another user still holds the image";
    ReleaseResource("a");
    EXPECT_FALSE(IsResourceLoaded("a"));
    ASSERT_NE(GetResource("a"), nullptr);
    EXPECT_EQ(loads["img\\a"], 2) << "loaded again after the last release";
    ASSERT_NE(GetResource("pre"), nullptr);
    ReleaseResource("pre");
    // One release more than there were requests. A preload image stays loaded even then.
    ReleaseResource("pre");
    EXPECT_TRUE(IsResourceLoaded("pre")) << "preload images stay";
    // This frees images whatever their users: "a" was requested once more above and not released,
    // and it still goes.
    FreeResourceImages();
    EXPECT_FALSE(IsResourceLoaded("pre"));
    EXPECT_FALSE(IsResourceLoaded("a"));
}

TEST_F(ResourceTableTest, PreloadReportsEveryResourceOnTheBar) {
    AddResource("pre", "img\\pre.png", true, 1, 1);
    AddResource("a", "img\\a.png", false, 1, 1);
    AddResource("lost", "img\\lost.png", true, 1, 1);
    AddResource("empty", "", true, 1, 1);
    std::vector<float> bar;
    // The range from 0.2 to 0.6 is split over all four entries, 0.1 each. The entry that is not
    // preloaded, the missing file and the empty path take their step as well.
    PreloadResources(0.2f, 0.6f, [&](float value) { bar.push_back(value); });
    ASSERT_EQ(bar.size(), 4u);
    const float expected[] = {0.3f, 0.4f, 0.5f, 0.6f};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(bar[i], expected[i], 1e-6f);
    EXPECT_TRUE(IsResourceLoaded("pre"));
    EXPECT_FALSE(IsResourceLoaded("a")) << "not a preload resource";
    // One box for two entries without an image: an empty path is passed over without a message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error|lost - resource\n img\\lost.png - not found");
    bar.clear();
    PreloadResources(0.2f, 0.6f, [&](float value) { bar.push_back(value); });
    EXPECT_EQ(bar.size(), 4u) << "the bar moves whether or not anything loads";
    EXPECT_EQ(loads["img\\pre"], 1);
}

// The loading thread preloads while the main thread takes and gives back other images.
TEST_F(ResourceTableTest, PreloadAndLookUpsFromTwoThreads) {
    // Both threads may call the hook at once, so this one keeps no counts. The fixture's hook
    // would write its map from two threads without a lock.
    GetObjectServices().loadImage = [](const std::string& path) -> std::unique_ptr<MemoryImage> {
        if (path.starts_with("img\\gone"))
            return nullptr;
        auto image = std::make_unique<MemoryImage>();
        image->InitEmpty(4, 4);
        return image;
    };
    GetObjectServices().showMessage = [](const std::string&, const std::string&) {};
    for (int i = 0; i < 40; ++i)
        AddResource("pre" + std::to_string(i), "img\\pre" + std::to_string(i) + ".png", true, 1, 1);
    AddResource("a", "img\\a.png", false, 2, 1);
    std::atomic<bool> done{false};
    std::thread loader([&done] {
        PreloadResources(0.0f, 1.0f);
        done = true;
    });
    int missing = 0;
    // The loop may run no round at all if the loader finishes first. The checks below hold in that
    // case too.
    while (!done) {
        MemoryImage* a = GetResource("a");
        missing += a == nullptr || a->mCelColumns != 2;
        // This gives back the only use of "a", so each round frees the image and the next loads it
        // again while the preload works on the same table.
        ReleaseResource("a");
    }
    loader.join();
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(IsResourceLoaded("a"));
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(IsResourceLoaded("pre" + std::to_string(i)));
}

// The first load preloads on several threads: every preload image loads once, each report
// comes alone and the bar only grows, to its end.
TEST_F(ResourceTableTest, PreloadOnSeveralThreadsLoadsEachImageOnceAndTheBarOnlyGrows) {
    // Guards counted and boxes, which the hooks below may change from several threads.
    std::mutex lock;
    std::map<std::string, int> counted;
    // Is 1 inside a report and 0 between reports. A 2 would mean that two overlap, and then the
    // unlocked push_back on bar would be a data race.
    std::atomic<int> reporting{0};
    GetObjectServices().loadImage = [&](const std::string& path) -> std::unique_ptr<MemoryImage> {
        {
            // The inner block drops the lock before the image is made, so loads can still overlap.
            const std::lock_guard guard(lock);
            ++counted[path];
        }
        if (path.starts_with("img\\gone"))
            return nullptr;
        auto image = std::make_unique<MemoryImage>();
        image->InitEmpty(4, 4);
        return image;
    };
    GetObjectServices().showMessage = [&](const std::string& text, const std::string& title) {
        const std::lock_guard guard(lock);
        boxes.push_back(title + "|" + text);
    };
    for (int i = 0; i < 30; ++i)
        AddResource("pre" + std::to_string(i), "img\\pre" + std::to_string(i) + ".png", true, 1, 1);
    AddResource("gone", "img\\gone.png", true, 1, 1);
    AddResource("later", "img\\later.png", false, 1, 1);
    std::vector<float> bar;
    PreloadResources(
        0.2f, 0.6f,
        [&](float value) {
            EXPECT_EQ(++reporting, 1) << "reports come one at a time";
            bar.push_back(value);
            --reporting;
        },
        4);
    // 30 images, the missing one and the one not preloaded make 32 reports, each 0.4 / 32 = 0.0125
    // further.
    ASSERT_EQ(bar.size(), 32u);
    for (std::size_t i = 1; i < bar.size(); ++i)
        EXPECT_GT(bar[i], bar[i - 1]);
    EXPECT_NEAR(bar.back(), 0.6f, 1e-5f);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(IsResourceLoaded("pre" + std::to_string(i)));
        EXPECT_EQ(counted["img\\pre" + std::to_string(i)], 1);
    }
    EXPECT_EQ(counted.count("img\\later"), 0u) << "not a preload resource";
    EXPECT_FALSE(IsResourceLoaded("gone"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error|gone - resource\n img\\gone.png - not found");
}

} // namespace
} // namespace Orvel
