/*
 * Checks how the image cache shares images, counts their holders and decides which entries outlive
 * a release or a purge. Each test gets a fresh cache whose loader makes images in memory, so no
 * picture files are needed. A test acquires paths, releases what it was given and compares the
 * cache's entries with the loader's tally. That tally tells an image found in the cache from one
 * loaded again.
 */
#include "game/level/cImageCache.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace Orvel::Test {
namespace {

// Loads a blank image for every path except those starting with "missing", and counts the loads.
class ImageCacheTest : public testing::Test {
protected:
    // Declared before the cache because the loader writes to it: it is built first and destroyed
    // last.
    std::map<std::string, int> mLoads;
    cImageCache mCache{[this](const std::string& path) -> std::unique_ptr<Image> {
        // Counted before the failure check, so failed loads enter the tally too.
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
    mCache.AcquireImage("a.tga", false);
    EXPECT_TRUE(mCache.IsKept("a.tga"));

    mCache.SetKeepMode(true);
    mCache.AcquireImage("b.tga", false);
    // The mode matters at the moment of the acquire; switching it off afterwards does not take the
    // mark from b.tga.
    mCache.SetKeepMode(false);
    EXPECT_TRUE(mCache.IsKept("b.tga"));
}

TEST_F(ImageCacheTest, TheLastReleaseFreesTheImage) {
    Image* image = mCache.AcquireImage("food.tga", false);
    mCache.AcquireImage("food.tga", false);
    mCache.ReleaseImage(image);
    EXPECT_EQ(mCache.GetHolderCount("food.tga"), 1);
    // Both acquires returned the same pointer, so it serves for both releases; the first left one
    // holder, this one leaves none.
    mCache.ReleaseImage(image);
    // -1 is the answer for a path that has no entry.
    EXPECT_EQ(mCache.GetHolderCount("food.tga"), -1);
    // Asked for again, it is loaded again.
    mCache.AcquireImage("food.tga", false);
    EXPECT_EQ(mLoads["food.tga"], 2);
    // An image the cache never gave is ignored.
    Image stranger;
    mCache.ReleaseImage(&stranger);
    EXPECT_EQ(mCache.GetEntryCount(), 1u);
}

TEST_F(ImageCacheTest, APurgeDropsOnlyLooseEntriesThatNobodyHolds) {
    Image* loose = mCache.AcquireImage("loose.tga", false);
    Image* kept = mCache.AcquireImage("kept.tga", true);
    mCache.AcquireImage("missing.tga", false);
    mCache.ReleaseImage(nullptr);
    // A customer kind still holds its loose image across an episode change.
    mCache.PurgeUnmarked();
    // The second purge works on what the first one left, so an entry must not use up its
    // protection by surviving once.
    mCache.PurgeUnmarked();
    EXPECT_EQ(mCache.GetHolderCount("loose.tga"), 1);
    EXPECT_EQ(mCache.GetHolderCount("kept.tga"), 1);
    EXPECT_EQ(mCache.GetHolderCount("missing.tga"), -1);
    mCache.ReleaseImage(loose);
    // Keeping protects from a purge only while somebody holds the image: the last release drops a
    // kept entry as well.
    mCache.ReleaseImage(kept);
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
}

TEST_F(ImageCacheTest, AFailedLoadIsCachedAndNotRetried) {
    EXPECT_EQ(mCache.AcquireImage("missing.tga", false), nullptr);
    EXPECT_EQ(mCache.AcquireImage("missing.tga", false), nullptr);
    mCache.ReleaseImage(nullptr);
    mCache.ReleaseImage(nullptr);
    // Released by everyone, the failure is still remembered until a purge or reset.
    EXPECT_EQ(mCache.AcquireImage("missing.tga", false), nullptr);
    EXPECT_EQ(mLoads["missing.tga"], 1);
    // Three acquires less two null releases leave one holder.
    EXPECT_EQ(mCache.GetHolderCount("missing.tga"), 1);
}

TEST_F(ImageCacheTest, ResetForgetsEverythingAndLeavesKeepModeOff) {
    mCache.SetKeepMode(true);
    mCache.AcquireImage("a.tga", false);
    mCache.Reset();
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
    EXPECT_FALSE(mCache.GetKeepMode());
}

TEST_F(ImageCacheTest, TwoThreadsAcquiringAndReleasingLeaveNothingBehind) {
    auto work = [this](int seed) {
        for (int i = 0; i < 2000; ++i) {
            // 7 and 13 share no factor, so each thread runs through all 13 names every 13 steps:
            // seed 3 gives 3, 10, 4 and seed 5 gives 5, 12, 6.
            const std::string path = "img" + std::to_string((i * 7 + seed) % 13) + ".tga";
            Image* image = mCache.AcquireImage(path, false);
            mCache.ReleaseImage(image);
        }
    };
    std::thread loading(work, 3);
    work(5);
    // The count below means something only once the other thread has made its last release.
    loading.join();
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
}

} // namespace
} // namespace Orvel::Test
