#include "game/services/cImageCache.h"

#include "engine/display/DisplayFixture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/services/SpriteSheetScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>

namespace Orvel::Test {
namespace {

// Loads a blank image for every path except those starting with "missing", and counts the loads.
class ImageCacheTest : public testing::Test {
protected:
    std::map<std::string, int> mLoads;
    // The cache loads outside its own lock, so loads on two threads meet here.
    std::mutex mLoadsLock;
    cImageCache mCache{[this](const std::string& path) -> std::unique_ptr<Image> {
        {
            const std::lock_guard<std::mutex> lock(mLoadsLock);
            ++mLoads[path];
        }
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

TEST_F(ImageCacheTest, KeepComesFromTheFlagOrTheScopeAndIsNeverLost) {
    mCache.AcquireImage("a.tga", false);
    EXPECT_FALSE(mCache.IsKept("a.tga"));
    mCache.AcquireImage("a.tga", true);
    EXPECT_TRUE(mCache.IsKept("a.tga"));
    mCache.AcquireImage("a.tga", false);
    EXPECT_TRUE(mCache.IsKept("a.tga"));

    {
        const cImageCache::KeepScope outer(mCache);
        {
            const cImageCache::KeepScope inner(mCache);
            mCache.AcquireImage("b.tga", false);
        }
        // The inner scope's end leaves the outer one in force.
        mCache.AcquireImage("c.tga", false);
    }
    mCache.AcquireImage("d.tga", false);
    EXPECT_TRUE(mCache.IsKept("b.tga"));
    EXPECT_TRUE(mCache.IsKept("c.tga"));
    EXPECT_FALSE(mCache.IsKept("d.tga"));
    EXPECT_FALSE(mCache.KeepsForThisThread());
}

TEST_F(ImageCacheTest, TheLastReleaseFreesTheImage) {
    Image* image = mCache.AcquireImage("food.tga", false);
    mCache.AcquireImage("food.tga", false);
    mCache.ReleaseImage(image);
    EXPECT_EQ(mCache.GetHolderCount("food.tga"), 1);
    mCache.ReleaseImage(image);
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
    mCache.PurgeUnmarked();
    EXPECT_EQ(mCache.GetHolderCount("loose.tga"), 1);
    EXPECT_EQ(mCache.GetHolderCount("kept.tga"), 1);
    EXPECT_EQ(mCache.GetHolderCount("missing.tga"), -1);
    mCache.ReleaseImage(loose);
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
    EXPECT_EQ(mCache.GetHolderCount("missing.tga"), 1);
}

TEST_F(ImageCacheTest, ResetForgetsEveryEntry) {
    mCache.AcquireImage("a.tga", true);
    mCache.AcquireImage("b.tga", false);
    mCache.Reset();
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
    EXPECT_EQ(mCache.GetHolderCount("a.tga"), -1);
}

TEST_F(ImageCacheTest, TwoThreadsAcquiringAndReleasingLeaveNothingBehind) {
    auto work = [this](int seed) {
        for (int i = 0; i < 2000; ++i) {
            const std::string path = "img" + std::to_string((i * 7 + seed) % 13) + ".tga";
            Image* image = mCache.AcquireImage(path, false);
            mCache.ReleaseImage(image);
        }
    };
    std::thread loading(work, 3);
    work(5);
    loading.join();
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
}

// Pictures decoded ahead on several threads: each existing file once, found by the requests
// that follow without another load; a missing file is left to its request, which reports it.
// Two cels of 4 x 2, the first all red, the second all blue; halved, each cel must stay its own
// colour (no blue bleeds into the red cel's bottom row), and a cel's left/right halves average.
TEST(SpriteSheetScaler, EachCelIsResampledOnItsOwn) {
    std::vector<std::uint32_t> sheet(4 * 4, 0xFFFF0000u);
    std::fill(sheet.begin() + 8, sheet.end(), 0xFF0000FFu);
    sheet[0] = sheet[4] = 0x00FF0000u; // the red cel's left column transparent
    const ScaledSheet half = ScaleSpriteSheet(sheet, 4, 4, 2, 0.5f);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.celHeight, 1);
    ASSERT_EQ(half.height, 2);
    // Target pixel 0 samples between source columns 0 and 1: half its alpha.
    EXPECT_EQ(half.pixels[0], 0x80FF0000u);
    EXPECT_EQ(half.pixels[1], 0xFFFF0000u);
    EXPECT_EQ(half.pixels[2], 0xFF0000FFu);
    EXPECT_EQ(half.pixels[3], 0xFF0000FFu);
    // 0.73 of a 10-wide, 3-cel sheet: whole pixels per cel, every cel the same height.
    const std::vector<std::uint32_t> big(10 * 30, 0xFF102030u);
    const ScaledSheet odd = ScaleSpriteSheet(big, 10, 30, 3, 0.73f);
    EXPECT_EQ(odd.width, 7);
    EXPECT_EQ(odd.celHeight, 7);
    EXPECT_EQ(odd.height, 21);
    EXPECT_TRUE(std::all_of(odd.pixels.begin(), odd.pixels.end(), [](std::uint32_t p) { return p == 0xFF102030u; }));
    // Refused: rows that do not divide the sheet, a scale of zero, too few pixels.
    EXPECT_TRUE(ScaleSpriteSheet(big, 10, 30, 4, 0.5f).pixels.empty());
    EXPECT_TRUE(ScaleSpriteSheet(big, 10, 30, 3, 0.0f).pixels.empty());
    EXPECT_TRUE(ScaleSpriteSheet(std::span(big).first(20), 10, 30, 3, 0.5f).pixels.empty());
}

// A copy made at the level's scale lives as long as its picture in the cache; a new scale or a
// new cel grid makes it again; a picture the cache does not hold gets none.
TEST(ImageCacheScaledCopy, MadeOnceAndFreedWithItsPicture) {
    cImageCache cache{[](const std::string&) -> std::unique_ptr<Image> {
        auto image = std::make_unique<MemoryImage>();
        std::vector<std::uint32_t> pixels(8 * 8, 0xFF336699u);
        image->SetPixels(pixels.data(), 8, 8, true);
        image->mCelRows = 2;
        return image;
    }};
    Image* picture = cache.AcquireImage("chef.png", false);
    ASSERT_NE(picture, nullptr);
    const cScaledCopy* copy = cache.GetScaledCopy(picture, 0.5f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->image->GetWidth(), 4);
    EXPECT_EQ(copy->celHeight, 2);
    EXPECT_EQ(copy->image->mCelRows, 2);
    EXPECT_EQ(cache.GetScaledCopy(picture, 0.5f), copy) << "made once";
    const cScaledCopy* other = cache.GetScaledCopy(picture, 0.75f);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->image->GetWidth(), 6);
    picture->mCelRows = 4;
    ASSERT_NE(cache.GetScaledCopy(picture, 0.75f), nullptr);
    EXPECT_EQ(cache.GetScaledCopy(picture, 0.75f)->rows, 4);
    EXPECT_EQ(cache.GetScaledCopyCount(), 1u);
    MemoryImage stranger;
    EXPECT_EQ(cache.GetScaledCopy(&stranger, 0.5f), nullptr);
    cache.ReleaseImage(picture);
    EXPECT_EQ(cache.GetScaledCopyCount(), 0u) << "freed with its picture";
}

// Pictures of 40 x 40 pixels in many colours (no palette holds them) or, for paths starting with
// "flat", in 2 x 2 blocks of four colours, palettised as the game loads them.
std::unique_ptr<Image> LoadTestPicture(const std::string& path) {
    auto image = std::make_unique<MemoryImage>();
    std::vector<std::uint32_t> pixels(40 * 40);
    const bool flat = path.starts_with("flat");
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto x = static_cast<std::uint32_t>(i % 40);
        const auto y = static_cast<std::uint32_t>(i / 40);
        pixels[i] =
            flat ? 0xFF000000u | (((x / 2 + y / 2) % 4) * 0x304050u) : 0xFF000000u | (x << 16) | (y << 8) | (x ^ y);
    }
    image->SetPixels(pixels.data(), 40, 40, true);
    if (flat)
        image->ConvertToPalette();
    image->mName = path;
    return image;
}

constexpr std::size_t kHalfCopyBytes = 20 * 20 * 4; // a 40 x 40 picture at half size, 32-bit

// The copies hold no more than their budget however many pictures ask: a picture past it gets
// none (it is drawn filtered) until a copy freed makes room.
TEST(ImageCacheScaledCopy, TheCopiesStayWithinTheirBudget) {
    cImageCache cache{LoadTestPicture};
    cache.SetScaledCopyBudget(3 * kHalfCopyBytes + kHalfCopyBytes / 2);
    std::vector<Image*> pictures;
    for (int i = 0; i < 6; ++i)
        pictures.push_back(cache.AcquireImage("waiter" + std::to_string(i) + ".png", false));
    std::vector<bool> copied;
    for (Image* picture : pictures)
        copied.push_back(cache.GetScaledCopy(picture, 0.5f) != nullptr);
    EXPECT_EQ(copied, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(cache.GetScaledCopyBytes(), 3 * kHalfCopyBytes);
    EXPECT_EQ(cache.GetScaledCopyCount(), 3u);
    EXPECT_EQ(cache.GetScaledCopy(pictures[4], 0.5f), nullptr) << "asked again, still no room";

    cache.ReleaseImage(pictures[0]);
    EXPECT_EQ(cache.GetScaledCopyBytes(), 2 * kHalfCopyBytes) << "freed with its picture";
    EXPECT_NE(cache.GetScaledCopy(pictures[4], 0.5f), nullptr) << "the room freed is used";
    EXPECT_EQ(cache.GetScaledCopyBytes(), 3 * kHalfCopyBytes);
    // A copy at another scale replaces the picture's copy in the count as well.
    ASSERT_NE(cache.GetScaledCopy(pictures[1], 0.25f), nullptr);
    EXPECT_EQ(cache.GetScaledCopyBytes(), 2 * kHalfCopyBytes + 10 * 10 * 4);
    cache.DeleteAll();
    EXPECT_EQ(cache.GetScaledCopyBytes(), 0u);
}

// A palettised picture whose resampled colours fit a palette keeps a palettised copy, a quarter
// of the 32-bit one, with the same pixels.
TEST(ImageCacheScaledCopy, APalettisedPictureKeepsAPalettisedCopy) {
    cImageCache cache{LoadTestPicture};
    Image* flat = cache.AcquireImage("flat.png", false);
    const cScaledCopy* copy = cache.GetScaledCopy(flat, 0.5f);
    ASSERT_NE(copy, nullptr);
    auto* image = dynamic_cast<MemoryImage*>(copy->image.get());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsPalettized());
    EXPECT_EQ(copy->bytes, 20u * 20u + 256u * 4u);
    EXPECT_EQ(cache.GetScaledCopyBytes(), copy->bytes);

    const std::unique_ptr<Image> same = LoadTestPicture("flat.png");
    auto& source = dynamic_cast<MemoryImage&>(*same);
    std::vector<std::uint32_t> sourcePixels(40 * 40);
    for (std::size_t i = 0; i < sourcePixels.size(); ++i)
        sourcePixels[i] = source.mPalette[source.mPaletteIndices[i]];
    const ScaledSheet expected = ScaleSpriteSheet(sourcePixels, 40, 40, 1, 0.5f);
    ASSERT_EQ(image->GetWidth() * image->GetHeight(), static_cast<std::int32_t>(expected.pixels.size()));
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        ASSERT_EQ(image->mPalette[image->mPaletteIndices[i]], expected.pixels[i]) << "pixel " << i;
}

// Copies a loading thread makes stay its own until the main thread adopts them; their bytes
// count against the budget meanwhile, and a batch dropped unadopted gives them back.
TEST(ImageCacheScaledCopyThreads, ABatchIsPrivateUntilAdopted) {
    cImageCache cache{LoadTestPicture};
    cache.SetScaledCopyBudget(3 * kHalfCopyBytes + kHalfCopyBytes / 2);
    std::vector<Image*> held;
    for (const char* path : {"waiter0.png", "waiter1.png", "waiter2.png", "guest.png"})
        held.push_back(cache.AcquireImage(path, false));
    ASSERT_NE(cache.GetScaledCopy(held[2], 0.5f), nullptr) << "made before: not made again";
    ASSERT_NE(cache.GetScaledCopy(held[3], 0.5f), nullptr);

    cImageCache::ScaledCopyBatch batch;
    const std::vector<std::string> paths{"waiter0.png", "waiter1.png", "waiter2.png", "missing.png", "waiter0.png"};
    std::jthread loading([&] { batch = cache.MakeScaledCopies(paths, 0.5f, 2); });
    // The main thread meanwhile draws the level before and loads and lets go another picture.
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(cache.GetScaledCopy(held[3], 0.5f), nullptr);
        cache.ReleaseImage(cache.AcquireImage("other.png", false));
    }
    loading.join();
    EXPECT_EQ(batch.GetCopyCount(), 1u) << "waiter0 fits beside waiter2 and guest, waiter1 not";
    EXPECT_EQ(cache.GetScaledCopyCount(), 2u) << "the batch's copy is not the cache's yet";
    EXPECT_EQ(cache.GetScaledCopyBytes(), 2 * kHalfCopyBytes);
    EXPECT_EQ(cache.GetScaledCopy(held[1], 0.5f), nullptr) << "the batch holds its room in the budget";

    cache.AdoptScaledCopies(std::move(batch));
    EXPECT_EQ(cache.GetScaledCopyBytes(), 3 * kHalfCopyBytes);
    EXPECT_EQ(cache.GetScaledCopyCount(), 3u);
    const cScaledCopy* adopted = cache.GetScaledCopy(held[0], 0.5f);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->image->GetWidth(), 20);

    cache.ReleaseImage(held[3]);
    held[3] = cache.AcquireImage("guest.png", false);
    {
        const cImageCache::ScaledCopyBatch dropped = cache.MakeScaledCopies({"waiter1.png"}, 0.5f, 1);
        EXPECT_EQ(dropped.GetCopyCount(), 1u);
        EXPECT_EQ(cache.GetScaledCopy(held[3], 0.5f), nullptr) << "reserved by the unadopted batch";
    }
    EXPECT_NE(cache.GetScaledCopy(held[3], 0.5f), nullptr) << "the dropped batch gave its room back";
    EXPECT_EQ(cache.GetScaledCopyBytes(), 3 * kHalfCopyBytes);
    EXPECT_EQ(cache.GetScaledCopy(held[1], 0.5f), nullptr) << "waiter1 was never adopted";
}

// A picture held as a display surface keeps no pixels in memory: reading them reads the surface
// back and stores the pixels in the picture. The loading thread's batch leaves such a picture
// alone while the main thread draws it; the main thread copies it when the level first draws it.
TEST(ImageCacheScaledCopyThreads, APictureHeldAsASurfaceIsCopiedOnTheMainThreadOnly) {
    DisplayFixture display;
    display.Start(Platform::PixelFormats::kX8R8G8B8);
    cImageCache cache{[&display](const std::string& path) -> std::unique_ptr<Image> {
        const std::unique_ptr<Image> pattern = LoadTestPicture(path);
        auto image = std::make_unique<DDImage>(*display.mDisplay);
        image->SetPixels(dynamic_cast<MemoryImage&>(*pattern).GetPixels(), 40, 40, true);
        if (path.starts_with("surface")) {
            image->SetSurfaceWanted(true);
            image->ReleaseSoftwarePixels();
        }
        return image;
    }};
    auto* onSurface = dynamic_cast<DDImage*>(cache.AcquireImage("surface.png", false));
    Image* inMemory = cache.AcquireImage("waiter0.png", false);
    ASSERT_NE(onSurface, nullptr);
    ASSERT_NE(onSurface->GetSurface(), nullptr);
    ASSERT_EQ(onSurface->mBits, nullptr);
    ASSERT_FALSE(onSurface->IsPalettized());

    cImageCache::ScaledCopyBatch batch;
    std::atomic<bool> made{false};
    std::jthread loading([&] {
        batch = cache.MakeScaledCopies({"surface.png", "waiter0.png"}, 0.5f, 2);
        made = true;
    });
    // Meanwhile the main thread draws the picture, as the screen before the level does.
    Graphics g(display.mDisplay->GetScreenImage());
    do {
        g.DrawImage(onSurface, 0, 0);
    } while (!made);
    loading.join();
    EXPECT_EQ(onSurface->mBits, nullptr) << "the loading thread wrote nothing into the picture";
    EXPECT_EQ(batch.GetCopyCount(), 1u) << "only the picture that keeps its pixels in memory";

    cache.AdoptScaledCopies(std::move(batch));
    EXPECT_EQ(cache.GetScaledCopyCount(), 1u);
    EXPECT_NE(cache.GetScaledCopy(inMemory, 0.5f), nullptr);
    const cScaledCopy* copy = cache.GetScaledCopy(onSurface, 0.5f);
    ASSERT_NE(copy, nullptr) << "made on the main thread, read back from the surface";
    auto* copied = dynamic_cast<MemoryImage*>(copy->image.get());
    ASSERT_NE(copied, nullptr);
    const std::unique_ptr<Image> pattern = LoadTestPicture("surface.png");
    const auto* patternPixels = dynamic_cast<MemoryImage&>(*pattern).GetPixels();
    const ScaledSheet expected = ScaleSpriteSheet(std::span(patternPixels, std::size_t{40 * 40}), 40, 40, 1, 0.5f);
    ASSERT_EQ(copied->GetWidth() * copied->GetHeight(), static_cast<std::int32_t>(expected.pixels.size()));
    const std::uint32_t* pixels = copied->GetPixels();
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        ASSERT_EQ(pixels[i], expected.pixels[i]) << "pixel " << i;
}

// A picture let go while its copy was made is not adopted (another may live at its address).
TEST(ImageCacheScaledCopy, ACopyOfAPictureLetGoIsNotAdopted) {
    cImageCache cache{LoadTestPicture};
    Image* picture = cache.AcquireImage("waiter0.png", false);
    cImageCache::ScaledCopyBatch batch = cache.MakeScaledCopies({"waiter0.png"}, 0.5f, 1);
    EXPECT_EQ(batch.GetCopyCount(), 1u);
    cache.ReleaseImage(picture);
    cache.AdoptScaledCopies(std::move(batch));
    EXPECT_EQ(cache.GetScaledCopyCount(), 0u);
    EXPECT_EQ(cache.GetScaledCopyBytes(), 0u);
}

TEST(ImageCachePrefetch, LoadsAheadOnceAndLeavesMissingFilesToTheirRequest) {
    std::mutex lock;
    std::map<std::string, int> loads;
    cImageCache cache(
        [&](const std::string& path) -> std::unique_ptr<Image> {
            {
                const std::lock_guard guard(lock);
                ++loads[path];
            }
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
    const std::vector<std::string> added = cache.Prefetch(paths, 4);
    EXPECT_EQ(added.size(), 11u) << "ten pictures and the broken file's marker";
    EXPECT_EQ(loads["held.tga"], 1) << "a cached path is not loaded again";
    EXPECT_EQ(loads.count("missing.tga"), 0u);
    EXPECT_EQ(loads["broken.tga"], 1);
    for (int i = 0; i < 10; ++i) {
        const std::string path = "a" + std::to_string(i) + ".tga";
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
    cache.AcquireImage("used.tga", false);
    cache.ReleaseImage(cache.AcquireImage("freed.tga", false));
    // A failed load asked for inside a keep scope stays as a kept marker after its release.
    {
        const cImageCache::KeepScope keep(cache);
        cache.ReleaseImage(cache.AcquireImage("broken-kept.tga", false));
    }
    cache.DropUnheld(added);
    EXPECT_EQ(cache.GetHolderCount("guess.tga"), -1) << "never asked for";
    EXPECT_EQ(cache.GetHolderCount("broken.tga"), -1) << "never asked for";
    EXPECT_EQ(cache.GetHolderCount("used.tga"), 1);
    EXPECT_EQ(cache.GetHolderCount("freed.tga"), -1) << "freed by its last release already";
    EXPECT_EQ(cache.GetHolderCount("broken-kept.tga"), 0);
    EXPECT_TRUE(cache.IsKept("broken-kept.tga"));
    EXPECT_EQ(cache.GetEntryCount(), 2u);
}

// A load that keeps what it reads (an episode on the loading thread) and the main thread's own
// requests meanwhile (a dialog's loose pictures, the menu figure's kept ones): neither thread's
// scope reaches the other's requests, in either order of their ends.
TEST(ImageCacheKeepScope, AScopeKeepsOnlyTheRequestsOfItsOwnThread) {
    cImageCache cache([](const std::string& path) -> std::unique_ptr<Image> {
        auto image = std::make_unique<Image>();
        image->mName = path;
        return image;
    });
    std::binary_semaphore toLoader{0};
    std::binary_semaphore toMain{0};
    std::thread loader([&] {
        const cImageCache::KeepScope keep(cache);
        cache.AcquireImage("episode-a.tga", false);
        toMain.release();
        toLoader.acquire(); // the main thread has asked for a loose picture and opened its own scope
        toMain.release();
        toLoader.acquire(); // ... and closed it again
        cache.AcquireImage("episode-b.tga", false);
    });
    toMain.acquire();
    cache.AcquireImage("dialog.tga", false);
    std::optional<cImageCache::KeepScope> hero(std::in_place, cache);
    cache.AcquireImage("hero.tga", false);
    toLoader.release();
    toMain.acquire();
    hero.reset();
    toLoader.release();
    loader.join();
    EXPECT_FALSE(cache.IsKept("dialog.tga")) << "the loading thread's scope kept the main thread's request";
    EXPECT_TRUE(cache.IsKept("hero.tga"));
    EXPECT_TRUE(cache.IsKept("episode-a.tga"));
    EXPECT_TRUE(cache.IsKept("episode-b.tga")) << "the main thread's scope ended the loading thread's";
    EXPECT_FALSE(cache.KeepsForThisThread());
}

} // namespace
} // namespace Orvel::Test
