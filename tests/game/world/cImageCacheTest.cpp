/*
 * Tests the cache that shares one image per path and counts its holders. AcquireImage finds or
 * loads an entry and adds a hold, ReleaseImage takes one off, and the last release of a loaded
 * image deletes it. A failed load stays as an entry with a null image, so it is not tried again.
 * Prefetch fills entries on several threads ahead of their requests, and PurgeUnmarked, DropUnheld
 * and Reset clear entries away, each by its own rule. The tests read all this from load counts and
 * from GetHolderCount, which gives -1 for no entry and 0 for an entry without holders.
 */
#include "game/world/cImageCache.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

namespace Orvel::Test {
namespace {

// Loads a blank image for every path except those starting with "missing", and counts the loads.
class ImageCacheTest : public testing::Test {
protected:
    std::map<std::string, int> mLoads;
    cImageCache mCache{[this](const std::string& path) -> std::unique_ptr<Image> {
        ++mLoads[path];
        if (path.starts_with("missing"))
            return nullptr;
        auto image = std::make_unique<Image>();
        image->mName = path;
        return image;
    }};
};

TEST_F(ImageCacheTest, OnePathIsLoadedOnceAndSharedCaseSensitively) {
    Image* first = mCache.AcquireImage("DATA\\ORDERS\\tea.tga", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mCache.AcquireImage("DATA\\ORDERS\\tea.tga", false), first);
    // Only the case differs, yet this is a second entry with its own image and count, so the first
    // spelling still has 2 holders.
    Image* other = mCache.AcquireImage("data\\orders\\tea.tga", false);
    EXPECT_NE(other, first);
    EXPECT_EQ(mLoads["DATA\\ORDERS\\tea.tga"], 1);
    EXPECT_EQ(mCache.GetEntryCount(), 2u);
    EXPECT_EQ(mCache.GetHolderCount("DATA\\ORDERS\\tea.tga"), 2);
}

TEST_F(ImageCacheTest, KeepComesFromTheFlagOrTheModeAndIsNeverLost) {
    mCache.AcquireImage("a.tga", false);
    EXPECT_FALSE(mCache.IsKept("a.tga"));
    mCache.AcquireImage("a.tga", true);
    EXPECT_TRUE(mCache.IsKept("a.tga"));
    // A later loose request must not clear the mark that an earlier one set.
    mCache.AcquireImage("a.tga", false);
    EXPECT_TRUE(mCache.IsKept("a.tga"));

    mCache.SetKeepMode(true);
    // The mode counts at the moment of the request, so switching it off afterwards does not unmark
    // b.tga.
    mCache.AcquireImage("b.tga", false);
    mCache.SetKeepMode(false);
    EXPECT_TRUE(mCache.IsKept("b.tga"));
}

TEST_F(ImageCacheTest, TheLastReleaseFreesTheImage) {
    Image* image = mCache.AcquireImage("food.tga", false);
    mCache.AcquireImage("food.tga", false);
    // Both requests gave the same pointer, so it is released twice. After the second release it
    // points to a deleted image and must not be used.
    mCache.ReleaseImage(image);
    EXPECT_EQ(mCache.GetHolderCount("food.tga"), 1);
    mCache.ReleaseImage(image);
    EXPECT_EQ(mCache.GetHolderCount("food.tga"), -1);
    // Asked for again, it is loaded again.
    mCache.AcquireImage("food.tga", false);
    EXPECT_EQ(mLoads["food.tga"], 2);
    // An image the cache never gave is ignored.
    Image stranger;
    // stranger lives on the stack, so the cache must not delete it. The one entry left is the
    // reloaded food.tga.
    mCache.ReleaseImage(&stranger);
    EXPECT_EQ(mCache.GetEntryCount(), 1u);
}

TEST_F(ImageCacheTest, APurgeDropsOnlyLooseEntriesThatNobodyHolds) {
    Image* loose = mCache.AcquireImage("loose.tga", false);
    Image* kept = mCache.AcquireImage("kept.tga", true);
    mCache.AcquireImage("missing.tga", false);
    // Null is what the failed request returned. Giving it back takes the hold off the failed
    // entry, so the purge may drop it.
    mCache.ReleaseImage(nullptr);
    // A customer kind still holds its loose image across an episode change.
    mCache.PurgeUnmarked();
    // A second purge changes nothing, since the first took no hold away from the others.
    mCache.PurgeUnmarked();
    EXPECT_EQ(mCache.GetHolderCount("loose.tga"), 1);
    EXPECT_EQ(mCache.GetHolderCount("kept.tga"), 1);
    EXPECT_EQ(mCache.GetHolderCount("missing.tga"), -1);
    // The keep mark does not save an image from its last release, so both entries go.
    mCache.ReleaseImage(loose);
    mCache.ReleaseImage(kept);
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
}

TEST_F(ImageCacheTest, AFailedLoadIsCachedAndNotRetried) {
    EXPECT_EQ(mCache.AcquireImage("missing.tga", false), nullptr);
    EXPECT_EQ(mCache.AcquireImage("missing.tga", false), nullptr);
    // Two null releases bring the failed entry from 2 back to 0. A loaded image would be deleted
    // there, but the failure stays, so the third request finds it and makes the count 1.
    mCache.ReleaseImage(nullptr);
    mCache.ReleaseImage(nullptr);
    // Released by everyone, the failure is still remembered until a purge or reset.
    EXPECT_EQ(mCache.AcquireImage("missing.tga", false), nullptr);
    EXPECT_EQ(mLoads["missing.tga"], 1);
    EXPECT_EQ(mCache.GetHolderCount("missing.tga"), 1);
}

TEST_F(ImageCacheTest, ResetForgetsEverythingAndLeavesKeepModeOff) {
    mCache.SetKeepMode(true);
    mCache.AcquireImage("a.tga", false);
    // Reset removes a.tga although it is still held, so pointers from earlier requests are no
    // longer valid afterwards.
    mCache.Reset();
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
    EXPECT_FALSE(mCache.GetKeepMode());
}

TEST_F(ImageCacheTest, TwoThreadsAcquiringAndReleasingLeaveNothingBehind) {
    auto work = [this](int seed) {
        for (int i = 0; i < 2000; ++i) {
            // 7 and 13 share no factor, so each thread walks through all 13 names, starting at
            // img3 and img5. Both use the same names and can meet on one entry while it is being
            // made or freed.
            const std::string path = "img" + std::to_string((i * 7 + seed) % 13) + ".tga";
            Image* image = mCache.AcquireImage(path, false);
            mCache.ReleaseImage(image);
        }
    };
    std::thread loading(work, 3);
    work(5);
    // The count is read after the other thread has ended; each request was paired with a release,
    // so nothing may remain.
    loading.join();
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
}

// Pictures decoded ahead on several threads: each existing file once, found by the requests
// that follow without another load; a missing file is left to its request, which reports it.
TEST(ImageCachePrefetch, LoadsAheadOnceAndLeavesMissingFilesToTheirRequest) {
    // Prefetch runs the loader on several threads, so the map needs a lock. It is held just for
    // the count, so the loads themselves may overlap.
    std::mutex lock;
    std::map<std::string, int> loads;
    cImageCache cache(
        [&](const std::string& path) -> std::unique_ptr<Image> {
            {
                const std::lock_guard guard(lock);
                ++loads[path];
            }
            // Two kinds of failure: the second function given to the cache reports "missing" files
            // as absent, so they are not tried ahead, while "broken" files exist but fail to load.
            if (path.starts_with("missing") || path.starts_with("broken"))
                return nullptr;
            auto image = std::make_unique<Image>();
            image->mName = path;
            return image;
        },
        [](const std::string& path) { return !path.starts_with("missing"); });
    Image* early = cache.AcquireImage("held.tga", false);
    std::vector<std::string> paths{"held.tga", "missing.tga", "broken.tga"};
    for (int i = 0; i < 20; ++i)
        paths.push_back("a" + std::to_string(i % 10) + ".tga"); // each twice
    // 23 paths go in. held.tga is cached already, missing.tga is absent and the repeats count
    // once, which leaves 10 + 1 = 11.
    const std::vector<std::string> added = cache.Prefetch(paths, 4);
    EXPECT_EQ(added.size(), 11u) << "ten pictures and the broken file's marker";
    EXPECT_EQ(loads["held.tga"], 1) << "a cached path is not loaded again";
    EXPECT_EQ(loads.count("missing.tga"), 0u);
    EXPECT_EQ(loads["broken.tga"], 1);
    for (int i = 0; i < 10; ++i) {
        const std::string path = "a" + std::to_string(i) + ".tga";
        // A prefetched entry waits without a holder until a request adds the first. The name check
        // shows that each image landed under its own path, whichever thread finished first.
        EXPECT_EQ(cache.GetHolderCount(path), 0) << path;
        Image* image = cache.AcquireImage(path, false);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->mName, path);
        EXPECT_EQ(loads[path], 1) << path;
    }
    EXPECT_EQ(cache.AcquireImage("broken.tga", false), nullptr);
    EXPECT_EQ(loads["broken.tga"], 1) << "the failure is remembered, not tried again";
    EXPECT_EQ(cache.AcquireImage("missing.tga", false), nullptr);
    EXPECT_EQ(loads["missing.tga"], 1) << "asked for, the missing file is tried (and reported) then";
    EXPECT_EQ(cache.GetHolderCount("held.tga"), 1);
    cache.ReleaseImage(early);
}

TEST(ImageCachePrefetch, DropUnheldDeletesOnlyWhatNobodyHoldsOrKeeps) {
    cImageCache cache([](const std::string& path) -> std::unique_ptr<Image> {
        if (path.starts_with("broken"))
            return nullptr;
        auto image = std::make_unique<Image>();
        image->mName = path;
        return image;
    });
    const std::vector<std::string> added =
        cache.Prefetch({"guess.tga", "used.tga", "freed.tga", "broken-kept.tga", "broken.tga"}, 2);
    ASSERT_EQ(added.size(), 5u);
    // The hold on used.tga stays. freed.tga is deleted by its release while its path is still in
    // added, so DropUnheld must accept a path without an entry.
    cache.AcquireImage("used.tga", false);
    cache.ReleaseImage(cache.AcquireImage("freed.tga", false));
    // A failed load asked for in keep mode stays as a kept marker after its release.
    cache.SetKeepMode(true);
    // broken.tga has no holder, so the null release can only lower the count of broken-kept.tga.
    cache.ReleaseImage(cache.AcquireImage("broken-kept.tga", false));
    cache.SetKeepMode(false);
    cache.DropUnheld(added);
    EXPECT_EQ(cache.GetHolderCount("guess.tga"), -1) << "never asked for";
    EXPECT_EQ(cache.GetHolderCount("broken.tga"), -1) << "never asked for";
    EXPECT_EQ(cache.GetHolderCount("used.tga"), 1);
    EXPECT_EQ(cache.GetHolderCount("freed.tga"), -1) << "freed by its last release already";
    EXPECT_EQ(cache.GetHolderCount("broken-kept.tga"), 0);
    EXPECT_TRUE(cache.IsKept("broken-kept.tga"));
    // Of the five entries freed.tga went with its release, and guess.tga and broken.tga were
    // dropped; used.tga stays for its hold and broken-kept.tga for its mark.
    EXPECT_EQ(cache.GetEntryCount(), 2u);
}

} // namespace
} // namespace Orvel::Test
