/*
 * Tests the game database, which loads the common data and then one episode at a time, taking its
 * pictures from a shared image cache. The fixture writes small data files and gives the cache a
 * loader that makes a blank image for any path and counts the calls, so a cached picture can be
 * told from a reloaded one. The tests load, build, publish and leave episodes, then read the
 * cache's holder counts, where -1 means no entry. The test prototypes reach the cache through the
 * global gImageCache, so it must be set both when they load and when they are destroyed.
 */
#include "game/world/cGameData.h"
#include "game/objects/TextTable.h"
#include "game/services/cImageCache.h"
#include "game/world/ProtoRegistry.h"

#include "LevelDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace Orvel::Test {
namespace {

// A kind that holds one loose picture of its own, acquired outside keep mode, as customer kinds do.
class PictureProto : public cGenericProto {
public:
    // The picture's path is the prototype's path plus .tga, so "cat" and "cat1" hold different
    // files. The hold lasts as long as the prototype, so the holder count shows how many
    // prototypes of that path are alive.
    void Load(const std::string& path, float from, float span) override {
        mPicture = gImageCache->AcquireImage(path + ".tga", false);
        cGenericProto::Load(path, from, span);
    }
    ~PictureProto() override { gImageCache->ReleaseImage(mPicture); }
    Image* mPicture = nullptr;
};

class GameDataTest : public DataFolderTest {
protected:
    // The members are built before this body runs, so mCache can already be pointed to. The kind
    // must be registered and the files written before a test calls LoadCommon.
    GameDataTest() {
        gImageCache = &mCache;
        RegisterProtoType("customer", [] { return std::make_unique<PictureProto>(); });
        gTextTable = {{"txtThousandDot", u"."}, {"txtTimeDot", u":"}};
        Write("DATA\\MAPS\\common.prt", "[cat]\ntype=customer\npath=cat\n");
        Write("DATA\\OBJECTS\\MISC\\misc.ini", "[marker0]\nimage=DATA\\OBJECTS\\MISC\\marker0.tga\nx=1.5\ny=-2\n"
                                               "[teapot]\nimage=DATA\\OBJECTS\\MISC\\teapot.tga\nx=4\ny=5\n"
                                               "[map_expert]\nimage=DATA\\IMAGES\\MAP\\expert.tga\nx=0\ny=7\n");
        // The episode defines cat again with another path, so lookups can show which of the two is
        // found; dog is absent from common.prt.
        Write("data\\maps\\episode1.prt", "[dog]\ntype=customer\npath=dog\n[cat]\ntype=customer\npath=cat1\n");
        std::string menu;
        for (int i = 0; i < 6; ++i)
            menu += "[food" + std::to_string(i) + "]\nname=dish" + std::to_string(i) + "\nimage=data\\images\\food" +
                    std::to_string(i) + ".tga\n";
        Write("data\\maps\\episode1.mel", menu);
        Write("DATA\\MAPS\\task-1-02.ini", "[main]\ntime=4\n[task0]\ntype=not_loose\ntime=75\n");
        gTextTable.push_back({"goalNotLoose", u"Keep going for <T>"});
    }
    ~GameDataTest() override {
        // The database goes first: its prototypes give their pictures back through gImageCache,
        // which must still point to mCache.
        mData.reset();
        ClearProtoTypes();
        gTextTable.clear();
        gImageCache = nullptr;
    }

    // Declared before the cache, whose loader writes here; mData comes last because it takes the
    // cache. Destruction runs the other way round.
    std::map<std::string, int> mLoads;
    cImageCache mCache{[this](const std::string& path) {
        ++mLoads[path];
        return std::make_unique<Image>();
    }};
    std::unique_ptr<cGameData> mData = std::make_unique<cGameData>(mCache);
};

TEST_F(GameDataTest, TheCommonLoadKeepsItsPicturesAndReadsIconsAndTasks) {
    mData->LoadCommon(0.55f, 0.3f);
    EXPECT_NE(mData->FindProto("cat"), nullptr);
    EXPECT_EQ(mData->GetMarkerIcon(0).x, 1.5f);
    EXPECT_EQ(mData->GetMarkerIcon(0).y, -2.0f);
    EXPECT_NE(mData->GetMarkerIcon(0).image, nullptr);
    EXPECT_EQ(mData->GetCarryIcon(4).x, 4.0f); // "teapot" is carry kind 4
    EXPECT_EQ(mData->GetMapFlagIcon(4).y, 7.0f);
    EXPECT_EQ(mData->GetMarkerIcon(1).image, nullptr); // no section, no picture
    EXPECT_TRUE(mCache.IsKept("DATA\\OBJECTS\\MISC\\marker0.tga"));
    EXPECT_TRUE(mCache.IsKept("DATA\\ORDERS\\pan.tga"));
    // A request for the same path must give the same pointer: order picture 21 is the shared
    // entry, not a copy.
    EXPECT_EQ(mData->GetOrderImage(21), mCache.AcquireImage("DATA\\ORDERS\\pan.tga", false));
    EXPECT_EQ(mData->GetOrderImage(26), nullptr);
    // One file, two roles: one picture.
    EXPECT_EQ(mData->GetImage(GameImage::HudCustomer), mData->GetImage(GameImage::GoalCustomer));
    EXPECT_EQ(mData->GetImage(GameImage::InternalHeart1), mData->GetImage(GameImage::InternalHeart2));
    // The loader hands out blank images, so row counts that differ between pictures are set by the
    // load.
    EXPECT_EQ(mData->GetImage(GameImage::WantOrder)->mCelRows, 9);
    EXPECT_EQ(mData->GetImage(GameImage::FlagSmall)->mCelRows, 8);
    EXPECT_EQ(mLoads["DATA\\ORDERS\\customer.tga"], 1);
    EXPECT_FALSE(mCache.KeepsForThisThread()) << "the load's keep scope ended with it";
    EXPECT_EQ(mData->GetTimeSeparator(), u":");
    // The file's time=4 is in minutes: 4 x 60 x 1000 = 240000. The goal's 75 is in seconds: 60 +
    // 15, written as 1:15 with the separator from txtTimeDot in place of <T>.
    EXPECT_EQ(mData->GetTask(1, 2).time, 240000);
    ASSERT_EQ(mData->GetTask(1, 2).goals.size(), 1u);
    EXPECT_EQ(mData->GetTask(1, 2).goals[0].text, u"Keep going for 1:15");
    // The fixture writes no task file for (0, 0), which reads as a time of 1000.
    EXPECT_EQ(mData->GetTask(0, 0).time, 1000);
}

TEST_F(GameDataTest, AnEpisodeLoadsItsKindsAndFoodsOnceUnlessForced) {
    mData->LoadCommon(0.0f, 1.0f);
    // Not forced, yet it loads, because episode 1 is not the current one; the same call further
    // down finds it current and changes nothing.
    mData->LoadEpisode(1, false, 0.0f, 1.0f);
    EXPECT_EQ(mData->GetCurrentEpisode(), 1);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(mData->GetFood(i), nullptr);
        EXPECT_EQ(mData->GetFood(i)->name, "dish" + std::to_string(i));
        EXPECT_EQ(mData->GetFood(i)->index, i);
        EXPECT_NE(mData->GetFood(i)->image, nullptr);
    }
    // The foods run from 0 to 5, and the indexes just outside give null.
    EXPECT_EQ(mData->GetFood(6), nullptr);
    EXPECT_EQ(mData->GetFood(-1), nullptr);
    // The episode's cat shadows the common one.
    EXPECT_EQ(mData->FindProto("cat")->GetName(), "cat1");
    EXPECT_TRUE(mCache.IsKept("data\\images\\food0.tga"));

    // Used only to compare addresses. After the forced load the old prototype is gone, so this
    // pointer must not be followed.
    const cGenericProto* dog = mData->FindProto("dog");
    mData->LoadEpisode(1, false, 0.0f, 1.0f);
    EXPECT_EQ(mData->FindProto("dog"), dog);
    EXPECT_EQ(mLoads["dog.tga"], 1);
    // Forced: new prototypes, built while the old ones still hold their pictures (they may be on
    // screen), so the pictures come from the cache.
    mData->LoadEpisode(1, true, 0.0f, 1.0f);
    // The new dog was made while the old one was alive, so the two cannot share an address and the
    // comparison is sound. The picture had two holders for a moment and is back to one.
    EXPECT_NE(mData->FindProto("dog"), dog);
    EXPECT_EQ(mLoads["dog.tga"], 1);
    EXPECT_EQ(mCache.GetHolderCount("dog.tga"), 1) << "the old episode gave its picture back";
    EXPECT_EQ(mLoads["data\\images\\food0.tga"], 1);
}

// A loading job builds the episode it needs as its own object: what the screens and dialogs see
// changes only when the main thread publishes it, and the old episode stays whole while a scene
// built from it holds it.
TEST_F(GameDataTest, ABuiltEpisodeIsSeenOnlyOncePublishedAndTheOldOneLivesWithItsHolders) {
    mData->LoadCommon(0.0f, 1.0f);
    // The fixture writes no files for episode 0, so it has no dog and its foods have no pictures,
    // which makes it easy to tell from episode 1.
    mData->LoadEpisode(0, true, 0.0f, 1.0f);
    const cEpisodeData* shown = mData->GetEpisode().get();
    EXPECT_EQ(mData->BuildEpisode(0, false, 0.0f, 1.0f).get(), shown) << "the published episode fits: nothing built";

    std::shared_ptr<cEpisodeData> built = mData->BuildEpisode(1, false, 0.0f, 1.0f);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(mData->GetEpisode().get(), shown);
    EXPECT_EQ(mData->GetCurrentEpisode(), 0);
    EXPECT_EQ(mData->FindProto("dog"), nullptr) << "nobody sees the job's episode before it is published";
    EXPECT_EQ(mData->FindProto("cat")->GetName(), "cat");
    // The third argument gives the episode to search, so a job can look up kinds in its own one
    // while the plain lookup still uses the published one.
    EXPECT_EQ(mData->FindProto("cat", nullptr, built.get())->GetName(), "cat1") << "the job's scene does";
    EXPECT_EQ(mData->GetFood(0)->image, nullptr);
    EXPECT_NE(built->GetFood(0)->image, nullptr);

    // Published while the old episode is still held (a scene on screen): it stays whole.
    const std::weak_ptr<cEpisodeData> old = mData->GetEpisode();
    cProtoSources screen{nullptr, mData->GetEpisode()};
    // Ownership moves to the database, so built must not be used from here on.
    mData->PublishEpisode(std::move(built));
    EXPECT_EQ(mData->GetCurrentEpisode(), 1);
    EXPECT_EQ(mData->FindProto("dog")->GetName(), "dog");
    EXPECT_EQ(mData->GetFood(0)->name, "dish0");
    EXPECT_FALSE(old.expired());
    // Emptying screen drops the last shared pointer, so the old episode ends here and not when the
    // new one was published.
    screen = {};
    EXPECT_TRUE(old.expired()) << "the last holder let it go";
    EXPECT_EQ(mCache.GetHolderCount("dog.tga"), 1);
}

TEST_F(GameDataTest, AnEpisodeChangeFreesOnlyWhatNobodyHolds) {
    mData->LoadCommon(0.0f, 1.0f);
    // The common cat's loose picture: held by the prototype, so it outlives the purge.
    Image* commonCat = static_cast<PictureProto*>(mData->FindProto("cat"))->mPicture;
    // Taken and given back, so it has no holder left when the episode changes.
    Image* stray = mCache.AcquireImage("dialog.tga", false);
    mCache.ReleaseImage(stray);
    // Despite its name this picture loads, since the fixture's loader never fails. Its hold is not
    // given back, so the change of episode must leave it at 1.
    mCache.AcquireImage("missing-later.tga", false);
    mData->LoadEpisode(1, true, 0.0f, 1.0f);
    // The episode's cat uses cat1.tga, so the one holder of cat.tga is the common cat. That one is
    // read from the common map, because FindProto would now return the episode's.
    EXPECT_EQ(mCache.GetHolderCount("cat.tga"), 1);
    EXPECT_EQ(mData->GetCommonProtos().at("cat").get()->GetName(), "cat");
    EXPECT_EQ(static_cast<PictureProto*>(mData->GetCommonProtos().at("cat").get())->mPicture, commonCat);
    EXPECT_EQ(mCache.GetHolderCount("dialog.tga"), -1);
    EXPECT_EQ(mCache.GetHolderCount("missing-later.tga"), 1);

    // Leaving the episode releases its kinds and foods.
    mData->LoadEpisode(2, false, 0.0f, 1.0f);
    EXPECT_EQ(mCache.GetHolderCount("dog.tga"), -1);
    EXPECT_EQ(mCache.GetHolderCount("data\\images\\food0.tga"), -1);
    EXPECT_EQ(mData->GetFood(0)->image, nullptr);
}

TEST_F(GameDataTest, CoinAndRatingStarClipsAreKeptWithTheCommonPictures) {
    Write("DATA\\FX\\money.ini", "[default]\nframes=6\n[money0]\nname=DATA\\FX\\money0.tga\ntime=600\nsprx=-24\n"
                                 "[money1]\nname=DATA\\FX\\money1.tga\nframes=3\ntime=300\n");
    Write("DATA\\OBJECTS\\MISC\\misc.ini", "[rating_star]\nname=DATA\\OBJECTS\\MISC\\rating_star.tga\nframes=8\n"
                                           "time=800\n");
    // Before the load a money clip is already there but empty, so the caller gets a clip without a
    // picture, not null.
    EXPECT_EQ(mData->GetMoneyClip(0)->image, nullptr);
    EXPECT_EQ(mData->GetRatingStarClip().frames, 0);
    mData->LoadCommon(0.0f, 1.0f);
    const cAnimClip& coin = *mData->GetMoneyClip(0);
    // money0 gives no frames, so the 6 of the default section applies, while money1's own 3 wins
    // over it. The time of 600 is stored as 60, a tenth of it, and is not divided among the
    // frames, which would give 100.
    EXPECT_EQ(coin.frames, 6) << "from the default section";
    EXPECT_EQ(coin.time, 60);
    EXPECT_EQ(coin.sprx, -24);
    EXPECT_EQ(mData->GetMoneyClip(1)->frames, 3);
    EXPECT_EQ(mData->GetMoneyClip(2), nullptr);
    EXPECT_EQ(mData->GetRatingStarClip().frames, 8);
    EXPECT_EQ(mData->GetRatingStarClip().image->mCelRows, 8);
    EXPECT_TRUE(mCache.IsKept("DATA\\FX\\money1.tga")) << "an episode change must not free them";
    EXPECT_TRUE(mCache.IsKept("DATA\\OBJECTS\\MISC\\rating_star.tga"));
    // Being kept does not outlast the database: its holds end with it, and the entry goes too.
    mData.reset();
    EXPECT_EQ(mCache.GetHolderCount("DATA\\FX\\money0.tga"), -1);
}

TEST_F(GameDataTest, TheCommonPicturesDecodedAheadEndAsWhenLoadedOneByOne) {
    Write("DATA\\FX\\money.ini", "[money0]\nname=DATA\\FX\\money0.tga\nframes=6\n");
    Write("DATA\\OBJECTS\\MISC\\misc.ini", "[marker0]\nimage=DATA\\OBJECTS\\MISC\\marker0.tga\n"
                                           "[rating_star]\nname=DATA\\OBJECTS\\MISC\\rating_star.tga\nframes=8\n"
                                           "[spare]\nimage=DATA\\OBJECTS\\MISC\\spare.tga\n");
    // What one load leaves behind, copied out so that two runs can be compared after their caches
    // are gone.
    struct Outcome {
        std::map<std::string, int> loads;
        std::vector<std::string> kept;
        std::size_t entries = 0;
        std::int32_t starRows = 0;
    };
    const auto load = [](std::size_t threads) {
        Outcome outcome;
        std::mutex lock;
        // Loads may come from several threads at once, so they are counted under the lock. outcome
        // and lock are declared before the cache and so outlive the loader that refers to them.
        cImageCache cache([&](const std::string& path) {
            const std::lock_guard guard(lock);
            ++outcome.loads[path];
            return std::make_unique<Image>();
        });
        gImageCache = &cache;
        {
            // The inner block destroys the database while its cache and the global still exist to
            // take the pictures back.
            cGameData data(cache);
            data.SetPictureThreads(threads);
            data.LoadCommon(0.0f, 1.0f);
            outcome.entries = cache.GetEntryCount();
            // loads is sorted by path, so the kept lists of two runs come out in the same order
            // however the threads took turns. The marks are read while the database lives, because
            // its end releases the pictures.
            for (const auto& [path, count] : outcome.loads)
                if (cache.IsKept(path))
                    outcome.kept.push_back(path);
            outcome.starRows = data.GetRatingStarClip().image->mCelRows;
        }
        gImageCache = nullptr;
        return outcome;
    };
    // With one thread nothing is decoded ahead, with three it is; what stays in the cache must be
    // the same.
    const Outcome alone = load(1);
    const Outcome ahead = load(3);
    EXPECT_EQ(ahead.entries, alone.entries);
    EXPECT_EQ(ahead.kept, alone.kept);
    EXPECT_EQ(ahead.starRows, 8);
    EXPECT_NE(std::find(ahead.kept.begin(), ahead.kept.end(), "DATA\\ORDERS\\pan.tga"), ahead.kept.end());
    EXPECT_NE(std::find(ahead.kept.begin(), ahead.kept.end(), "DATA\\IMAGES\\TROPHY\\foto11.tga"), ahead.kept.end());
    // Each picture decoded once; the one nothing asked for was decoded ahead, then dropped.
    for (const auto& [path, count] : ahead.loads)
        EXPECT_EQ(count, 1) << path;
    EXPECT_EQ(alone.loads.count("DATA\\OBJECTS\\MISC\\spare.tga"), 0u);
    EXPECT_EQ(ahead.loads.count("DATA\\OBJECTS\\MISC\\spare.tga"), 1u);
    EXPECT_EQ(ahead.loads.size(), alone.loads.size() + 1);
    // load leaves the global null, so it is pointed back at the fixture's cache before the
    // destructor runs.
    gImageCache = &mCache;
}

TEST_F(GameDataTest, TheDatabaseGivesBackEveryPictureItHeld) {
    // Common pictures, the episode's foods and the loose pictures of the kinds are all loaded
    // first, so a single forgotten hold would leave an entry behind.
    mData->LoadCommon(0.0f, 1.0f);
    mData->LoadEpisode(1, true, 0.0f, 1.0f);
    mData.reset();
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
}

} // namespace
} // namespace Orvel::Test
