#include "game/level/RunningLevelFixture.h"

#include "game/drivers/LevelAutoPlayer.h"
#include "game/minigames/CDialogFlowers.h"
#include "game/minigames/CDialogIcecreem.h"
#include "game/minigames/CDialogKaraoke.h"
#include "game/minigames/CDialogMenu.h"
#include "game/minigames/CDialogMoney.h"
#include "game/minigames/CDialogTea.h"
#include "game/minigames/MiniGameLauncher.h"
#include "game/minigames/MiniGameTypes.h"

#include "game/level/cLevelActions.h"
#include "game/level/cLevelDialogs.h"
#include "game/objects/DescriptionData.h"
#include "game/world/cCustomer.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace Orvel::Test {
namespace {

// The level's dialogs with the real minigame launcher; the other dialogs are recorded.
class LaunchingDialogs : public FakeLevelDialogs {
public:
    std::unique_ptr<MiniGameLauncher> launcher;
    std::int32_t shownGames = 0;
    bool OpenMinigame(const cMinigameLaunch& launch) override {
        FakeLevelDialogs::OpenMinigame(launch);
        const bool shown = launcher->Open(launch);
        shownGames += shown ? 1 : 0;
        return shown;
    }
    bool IsMinigameCompleted() const override { return launcher->IsCompleted(); }
    void FinishMinigame() override { launcher->Finish(); }
};

// The first level of the sample data with its food orders and bills played in the minigames the
// launcher opens, by mouse input on the dialogs.
class LevelMiniGamesTest : public RunningLevelTest {
protected:
    LevelMiniGamesTest() {
        Player().mTips = 0;
        RegisterMiniGameTypes();
        mData->LoadCommon(0.0f, 0.0f); // the minigames' prototypes join the common ones
    }
    ~LevelMiniGamesTest() override { mLaunching.launcher.reset(); }

    bool BuildWithLauncher(std::int32_t episode = 0) {
        if (!Build(episode, 0))
            return false;
        mLaunching.launcher = std::make_unique<MiniGameLauncher>(*mGame);
        mGame->SetDialogs(&mLaunching);
        return true;
    }

    // Plays the open game a step: the menu orders the first ready food, the money game's hook
    // follows the lowest piece.
    void PlayOpenGame(CDialogMini& game) {
        if (auto* menu = dynamic_cast<CDialogMenu*>(&game)) {
            const cMenuItem& item = menu->GetItem(mMenuFood);
            const auto x = static_cast<std::int32_t>(item.x);
            const auto y = static_cast<std::int32_t>(item.y);
            menu->OnMouseMove(x, y);
            menu->OnMouseDownCode(x, y, 1);
            menu->OnMouseUpCode(x, y, 1);
            ++mMenus;
        } else if (auto* money = dynamic_cast<CDialogMoney*>(&game)) {
            for (const cMoneyPiece& piece : money->GetPieces())
                if (piece.state == 0) {
                    money->OnMouseMove(static_cast<std::int32_t>(piece.x), static_cast<std::int32_t>(piece.y) + 5);
                    break;
                }
        }
    }

    void Play(std::int32_t limitTicks) {
        for (std::int32_t tick = 0; tick < limitTicks; ++tick) {
            Tick();
            if (CDialogMini* game = mLaunching.launcher->GetOpen()) {
                mOpen = game;
                game->Update();
                if (game->FadeAlpha() == 255 && !game->IsFinished())
                    PlayOpenGame(*game);
            }
            if (mOpen != nullptr && mLaunching.launcher->GetOpen() == nullptr) {
                // Closed and reported: no application here deletes it.
                delete mOpen;
                mOpen = nullptr;
                ++mPlayed;
            }
            if (tick % 10 == 0)
                Frame();
            if (tick % 100 == 0 && mLaunching.launcher->GetOpen() == nullptr)
                for (cObject* wishing : mGame->FindQueueableWishes())
                    if (Click(*wishing))
                        break;
            if (!mLaunching.opened.empty() && mLaunching.opened.back().starts_with("levelup"))
                return;
        }
    }

    // Withdraws the game if it is still open, lets it close and deletes it.
    void Close(CDialogMini* game) {
        if (mLaunching.launcher->GetOpen() != nullptr)
            mLaunching.launcher->Finish();
        for (int i = 0; i < 400 && mLaunching.launcher->GetOpen() != nullptr; ++i)
            game->Update();
        delete game;
    }
    // Opens the game of the launch. The stand-in pictures keep the ice-cream arrow in one zone,
    // so that game is dealt again until its wish lies there (or, for wrong moves, elsewhere).
    CDialogMini* Deal(const cMinigameLaunch& launch, bool wishUnderArrow) {
        for (std::int32_t seed = 1; seed < 50; ++seed) {
            gRandomSeed = seed;
            if (!mLaunching.launcher->Open(launch))
                return nullptr;
            CDialogMini* game = mLaunching.launcher->GetOpen();
            auto* icecream = dynamic_cast<CDialogIcecreem*>(game);
            if (icecream == nullptr)
                return game;
            for (int i = 0; i < 100 && icecream->FadeAlpha() < 255; ++i)
                icecream->Update();
            if ((icecream->GetCurrentFlavour() == icecream->GetTarget()) == wishUnderArrow)
                return game;
            Close(game);
        }
        return nullptr;
    }

    LaunchingDialogs mLaunching;
    CDialogMini* mOpen = nullptr;
    std::int32_t mMenuFood = 0;
    std::int32_t mMenus = 0;
    std::int32_t mPlayed = 0;
    std::int32_t mFlowerRounds = 0;
};

TEST_F(LevelMiniGamesTest, TheFirstLevelOrdersFoodThroughTheMenuGame) {
    ASSERT_TRUE(BuildWithLauncher()) << mGame->GetSetupError();
    // Only the menu and money games are played here: the wishes of the other games are not asked.
    for (cAction& action : mGame->GetActions().All())
        if (action.minigame != cAction::kNoMinigame && action.minigame != 0 && action.minigame != 5)
            action.level = -1;
    Play(60000);
    // The launcher lets go of a game still open before the test deletes it.
    mLaunching.launcher.reset();
    delete mOpen;
    mOpen = nullptr;
    EXPECT_GT(mLaunching.shownGames, 0);
    EXPECT_GT(mPlayed, 0) << "a game closed and reported to the level";
    EXPECT_GT(mMenus, 0);
    std::int32_t served = 0;
    for (std::int32_t n : mGame->GetStats().kinds)
        served += n;
    EXPECT_GT(served, 0);
    EXPECT_GT(mGame->GetScore(), 0);
    ASSERT_FALSE(mLaunching.opened.empty());
    EXPECT_TRUE(mLaunching.opened.back().starts_with("levelup")) << "the level-end money game ended the level";
    std::fprintf(stderr, "level 0-0 through the launcher: %d games opened, %d played, %d served, score %d\n",
                 mLaunching.shownGames, mPlayed, served, mGame->GetScore());
}

TEST_F(LevelMiniGamesTest, TheLauncherOpensTheTeaKaraokeFlowerAndIceCreamGamesFromTheSampleData) {
    ASSERT_TRUE(BuildWithLauncher()) << mGame->GetSetupError();
    struct Case {
        std::int32_t minigame;
        const char* layout;
        std::int32_t dialogId;
        const std::type_info& type;
    };
    for (const Case c :
         {Case{1, "dlgTea", 111, typeid(CDialogTea)}, Case{2, "dlgKaraoke", 110, typeid(CDialogKaraoke)},
          Case{6, "dlgFlowers", 120, typeid(CDialogFlowers)}, Case{12, "dlgIcecreem", 125, typeid(CDialogIcecreem)}}) {
        cMinigameLaunch launch;
        launch.minigame = c.minigame;
        launch.layout = c.layout;
        launch.dialogId = c.dialogId;
        ASSERT_TRUE(mLaunching.launcher->Open(launch)) << c.layout;
        CDialogMini* game = mLaunching.launcher->GetOpen();
        EXPECT_TRUE(typeid(*game) == c.type) << c.layout;
        EXPECT_TRUE(game->IsPlayable()) << c.layout << ": the sample data makes a game";
        // Withdrawn at once: the game closes without a result for the level.
        mLaunching.launcher->Finish();
        for (int i = 0; i < 400 && mLaunching.launcher->GetOpen() != nullptr; ++i)
            game->Update();
        EXPECT_EQ(mLaunching.launcher->GetOpen(), nullptr) << c.layout;
        delete game;
    }
}

// The level's player has nothing to do (so a scripted run may leave frames undrawn) only while the
// level shows alone: not while a guest waits to be clicked, unless the player clicks no wishes,
// and not while a game is open over the level, whatever the player clicks.
TEST_F(LevelMiniGamesTest, ThePlayerHasNothingToDoOnlyWhileTheLevelShowsAloneWithoutAWishToClick) {
    ASSERT_TRUE(BuildWithLauncher()) << mGame->GetSetupError();
    LevelAutoPlayer clicking;
    LevelAutoPlayer waiting;
    waiting.SetWishClicks(false);
    Tick();
    Frame();
    ASSERT_TRUE(mGame->FindQueueableWishes().empty()) << "the first guests are still coming in";
    EXPECT_TRUE(LevelAutoPlayer::ShowsTheLevelAlone(*mGame));
    EXPECT_TRUE(clicking.HasNothingToDo(*mGame));
    // The guests reach the door's queue and wish for a table.
    for (std::int32_t tick = 0; tick < 20000 && mGame->FindQueueableWishes().empty(); tick += 10) {
        Tick(10);
        Frame();
    }
    ASSERT_FALSE(mGame->FindQueueableWishes().empty()) << "a guest waits for a table";
    EXPECT_TRUE(LevelAutoPlayer::ShowsTheLevelAlone(*mGame));
    EXPECT_FALSE(clicking.HasNothingToDo(*mGame));
    EXPECT_TRUE(waiting.HasNothingToDo(*mGame));
    // Served until the first menu game opens over the level.
    for (std::int32_t tick = 0; tick < 60000 && mLaunching.launcher->GetOpen() == nullptr; tick += 10) {
        Tick(10);
        Frame();
        for (cObject* wishing : mGame->FindQueueableWishes())
            if (Click(*wishing))
                break;
    }
    CDialogMini* game = mLaunching.launcher->GetOpen();
    ASSERT_NE(game, nullptr) << "a game opened";
    EXPECT_FALSE(LevelAutoPlayer::ShowsTheLevelAlone(*mGame));
    EXPECT_FALSE(clicking.HasNothingToDo(*mGame));
    EXPECT_FALSE(waiting.HasNothingToDo(*mGame));
    Close(game);
}

// A flower or ice-cream wish of a seated customer of episode 1, queued by the level, opened by its
// launcher and played by mouse input on the dialog: the customer takes the game's result.
TEST_F(LevelMiniGamesTest, WishesPlayedThroughTheLaunchersGamesReachTheCustomer) {
    ASSERT_TRUE(BuildWithLauncher(1)) << mGame->GetSetupError();
    // A customer at a table showing its order, which the wish then replaces.
    const auto seated = [this]() -> cCustomer* {
        for (const auto& object : mGame->GetScene()->GetLayer(cScene::kObjectLayer))
            if (auto* c = dynamic_cast<cCustomer*>(object.get());
                c != nullptr && c->GetState() == cCustomer::kTableWishShown)
                return c;
        return nullptr;
    };
    // Flowers: the wanted one, then another; ice cream: one press wherever the arrow stands (all
    // pictures here are 64 pixels wide, so it stands in the first zone), won when that is the wish.
    for (const char* wish : {"flowers", "flowers", "icecreem"}) {
        cCustomer* customer = nullptr;
        for (std::int32_t tick = 0; tick < 40000 && customer == nullptr; tick += 100) {
            Play(100);
            if (mLaunching.launcher->GetOpen() == nullptr)
                customer = seated();
        }
        ASSERT_NE(customer, nullptr) << "a customer sat down and ordered";
        cAction* action = mGame->FindActionByName(wish);
        ASSERT_NE(action, nullptr) << wish;
        // Two hearts, whichever guest was served before: a lost game costs one and the guest stays.
        customer->SetPatience(2 * cCustomer::kHeart);
        customer->SetWish(action, true);
        ASSERT_TRUE(mGame->QueueTask(*customer));
        CDialogMini* game = nullptr;
        for (int i = 0; i < 100 && game == nullptr; ++i) {
            Tick();
            game = mLaunching.launcher->GetOpen();
        }
        ASSERT_NE(game, nullptr) << "the level opened the game of " << wish;
        for (int i = 0; i < 100 && game->FadeAlpha() < 255; ++i)
            game->Update();
        std::int32_t expected = 0;
        if (auto* flowers = dynamic_cast<CDialogFlowers*>(game)) {
            const bool right = mFlowerRounds++ == 0;
            const auto count = static_cast<std::int32_t>(flowers->GetFlowers().size());
            const std::int32_t kind = right ? flowers->GetWanted() : (flowers->GetWanted() + 1) % count;
            const cFlower& flower = flowers->GetFlowers()[static_cast<std::size_t>(kind)];
            flowers->OnMouseMove(flower.x, flower.y);
            flowers->OnMouseDownCode(flower.x, flower.y, 1);
            flowers->OnMouseUpCode(flower.x, flower.y, 1);
            expected = right ? 4 : 0;
        } else {
            auto* icecream = dynamic_cast<CDialogIcecreem*>(game);
            ASSERT_NE(icecream, nullptr) << wish;
            expected = icecream->GetCurrentFlavour() == icecream->GetTarget() ? 4 : 0;
            icecream->OnMouseDownCode(500, 700, 1);
            icecream->OnMouseUpCode(500, 700, 1);
        }
        // The result reaches the level in the update that closes the dialog.
        for (int i = 0; i < 500 && mLaunching.launcher->GetOpen() != nullptr; ++i) {
            Tick();
            game->Update();
        }
        ASSERT_EQ(mLaunching.launcher->GetOpen(), nullptr) << "the game closed and reported";
        delete game;
        EXPECT_EQ(customer->GetReactionGrade(), expected) << wish;
    }
}

// A scratch folder that links the sample data's files and adds the layout file the build
// compiled; the working folder while it lives, with the layouts loaded.
class DataWithLayouts {
public:
    DataWithLayouts() : mPrevious(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        mFolder = fs::temp_directory_path() / ("orvel-layouts-" + std::to_string(::getpid()));
        fs::remove_all(mFolder);
        fs::create_directories(mFolder / "data");
        for (const fs::directory_entry& entry : fs::directory_iterator(mPrevious / "data"))
            fs::create_symlink(entry.path(), mFolder / "data" / entry.path().filename());
        std::error_code error;
        fs::copy_file(fs::path(ORVEL_BUILD_DATA_ROOT) / "data" / "data.dtm", mFolder / "data" / "data.dtm", error);
        fs::current_path(mFolder);
        mLoaded = !error && LoadDataDescription();
    }
    ~DataWithLayouts() {
        FreeDescriptionData();
        std::filesystem::current_path(mPrevious);
        std::filesystem::remove_all(mFolder);
    }
    DataWithLayouts(const DataWithLayouts&) = delete;
    DataWithLayouts& operator=(const DataWithLayouts&) = delete;
    bool Loaded() const { return mLoaded; }

private:
    std::filesystem::path mPrevious;
    std::filesystem::path mFolder;
    bool mLoaded = false;
};

// The first seed whose first game the level's player plays with that many wrong moves.
std::uint32_t SeedForMistakes(std::int32_t mistakes) {
    for (std::uint32_t seed = 1;; ++seed) {
        LevelAutoPlayer probe(seed);
        if (probe.DrawMistakes() == mistakes)
            return seed;
    }
}

// Every game a level opens, opened through the level's launcher for customers of the level and
// played by the level's player through mouse input on the dialog, once with right moves only, once
// with two wrong moves first as drawn from its seed, and once by a player who loses every game
// (with a seed that draws no wrong move): won, then lost twice. The karaoke cannot be lost (wrong
// picks show and the song is still found); the money game is won by the money caught.
TEST_F(LevelMiniGamesTest, TheLevelsPlayerWinsAndLosesEveryGameTheLauncherOpens) {
    // The games' layouts, compiled from the sample data by the build, place their sprites: the
    // level runs in a folder that shows the sample data beside the build's layout file.
    const DataWithLayouts folder;
    ASSERT_TRUE(folder.Loaded()) << "the build's layout file in " << ORVEL_BUILD_DATA_ROOT;
    ASSERT_TRUE(BuildWithLauncher()) << mGame->GetSetupError();
    std::vector<cCustomer*> customers;
    for (std::int32_t tick = 0; tick < 40000 && customers.size() < 2; tick += 100) {
        Play(100);
        customers.clear();
        for (const auto& object : mGame->GetScene()->GetLayer(cScene::kObjectLayer))
            if (auto* c = dynamic_cast<cCustomer*>(object.get()))
                customers.push_back(c);
    }
    ASSERT_EQ(customers.size(), 2u) << "two customers came in";
    ASSERT_EQ(mLaunching.launcher->GetOpen(), nullptr);
    struct Case {
        const char* name;
        std::int32_t minigame;
        const char* layout;
        std::int32_t dialogId;
        const char* proto;
        bool losable;
    };
    const Case cases[] = {
        {"menu", 0, "dlgMenu", 113, "", true},
        {"tea", 1, "dlgTea", 111, "", true},
        {"karaoke", 2, "dlgKaraoke", 110, "", false},
        {"fishtank", 3, "dlgFishtank", 109, "", true},
        {"origami", 4, "dlgOrigami", 112, "mini_origami0", true},
        {"money", 5, "dlgMoney", 118, "", true},
        {"flowers", 6, "dlgFlowers", 120, "", true},
        {"carver", 7, "dlgOrigami", 112, "mini_carver0", true},
        {"pelmen", 8, "dlgOrigami", 112, "mini_pelmen0", true},
        {"blender", 9, "dlgBlender", 121, "", true},
        {"pan", 10, "dlgPan", 122, "", true},
        {"cookies", 11, "dlgCookies", 124, "", true},
        {"icecream", 12, "dlgIcecreem", 125, "", true},
        {"shashlik", 13, "dlgShashlik", 126, "", true},
        {"bento", 14, "dlgBento", 131, "", true},
    };
    for (const Case& c : cases) {
        // -1: drawn none, but every game lost.
        for (const std::int32_t mistakes : {0, 2, -1}) {
            SCOPED_TRACE(std::string(c.name) + (mistakes == 0   ? " played right"
                                                : mistakes == 2 ? " played with two wrong moves drawn"
                                                                : " played by a player who loses every game"));
            cMinigameLaunch launch;
            launch.minigame = c.minigame;
            launch.layout = c.layout;
            launch.dialogId = c.dialogId;
            launch.proto = c.proto;
            if (c.minigame == 0) {
                launch.guestA = customers[0];
                launch.guestB = customers[1];
            } else if (c.minigame != 5) {
                launch.customer = customers[0];
            }
            CDialogMini* game = Deal(launch, mistakes == 0);
            ASSERT_NE(game, nullptr);
            LevelAutoPlayer player(SeedForMistakes(std::max(mistakes, 0)));
            player.SetEveryGameLost(mistakes < 0);
            const std::int32_t scoreBefore = mGame->GetScore();
            std::int32_t result = -1;
            for (std::int32_t tick = 0; tick < 30000 && mLaunching.launcher->GetOpen() != nullptr; ++tick) {
                game->Update();
                if (game->IsEvaluated())
                    result = game->GetResult(0);
                if (tick % 6 != 0)
                    continue;
                if (const auto action = player.PlayMinigame(*game)) {
                    game->OnMouseMove(action->at.mX, action->at.mY);
                    if (action->click) {
                        game->OnMouseDownCode(action->at.mX, action->at.mY, 1);
                        game->OnMouseUpCode(action->at.mX, action->at.mY, 1);
                    }
                }
            }
            const bool closed = mLaunching.launcher->GetOpen() == nullptr;
            Close(game);
            ASSERT_TRUE(closed) << "the game ended and closed";
            EXPECT_EQ(player.GamesMet(), 1);
            EXPECT_EQ(player.GamesWithMistakes(), mistakes != 0 ? 1 : 0);
            if (c.minigame == 5) {
                EXPECT_EQ(mGame->GetScore() > scoreBefore, mistakes == 0) << "money caught";
                continue;
            }
            const bool won = mistakes == 0 || !c.losable;
            EXPECT_EQ(result >= 3, won) << "result " << result;
        }
    }
}

} // namespace
} // namespace Orvel::Test
