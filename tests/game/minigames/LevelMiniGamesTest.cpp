/*
 * Runs a whole level with its minigames opened by the real launcher, to check that level, launcher
 * and dialogs work together. The level asks its dialogs to open a game, these pass the request to
 * the launcher, and the test's loop updates and plays the open game in step with the level. The
 * loop also clicks objects that wait for service, and it ends when the level opens its "levelup"
 * dialog or the tick limit runs out. The launcher is built on the running game, so it can exist
 * only after the level is built.
 */
#include "game/running/RunningLevelFixture.h"

#include "game/minigames/CDialogMenu.h"
#include "game/minigames/CDialogMoney.h"
#include "game/minigames/MiniGameLauncher.h"
#include "game/minigames/MiniGameTypes.h"

#include <memory>

namespace Orvel::Test {
namespace {

// The level's dialogs with the real minigame launcher; the other dialogs are recorded.
class LaunchingDialogs : public FakeLevelDialogs {
public:
    // Set before the level is given these dialogs, since the overrides below use it without
    // checking for null.
    std::unique_ptr<MiniGameLauncher> launcher;
    std::int32_t shownGames = 0;
    bool OpenMinigame(const cMinigameLaunch& launch) override {
        // Called for its record of the launch only; the launcher decides whether a game is really
        // shown.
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
    // The launcher was built on the base fixture's game, so it goes while that game still exists.
    ~LevelMiniGamesTest() override { mLaunching.launcher.reset(); }

    bool BuildWithLauncher() {
        if (!Build(0, 0))
            return false;
        mLaunching.launcher = std::make_unique<MiniGameLauncher>(*mGame);
        mGame->SetDialogs(&mLaunching);
        return true;
    }

    // Plays the open game a step: the menu orders the first ready food, the money game's hook
    // follows the lowest piece.
    void PlayOpenGame(CDialogMini& game) {
        // Told apart by type; a game that is neither of these two gets no input.
        if (auto* menu = dynamic_cast<CDialogMenu*>(&game)) {
            const cMenuItem& item = menu->GetItem(mMenuFood);
            const auto x = static_cast<std::int32_t>(item.x);
            const auto y = static_cast<std::int32_t>(item.y);
            menu->OnMouseMove(x, y);
            menu->OnMouseDownCode(x, y, 1);
            menu->OnMouseUpCode(x, y, 1);
            ++mMenus;
        } else if (auto* money = dynamic_cast<CDialogMoney*>(&game)) {
            // Takes the first piece in the list whose state is 0 and holds the pointer 5 pixels
            // below it. Later pieces get their turn once this one changes state.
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
                // Remembered here because the launcher stops returning a game once it has closed,
                // and the pointer is still needed to delete it.
                mOpen = game;
                game->Update();
                // Input waits until the fade has reached 255 and stops once the game is finished.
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
            // Serves at most one object every 100 ticks, and none while a game is open; the first
            // click that succeeds ends the search.
            if (tick % 100 == 0 && mLaunching.launcher->GetOpen() == nullptr)
                for (const auto& object : mGame->GetScene()->GetLayer(cScene::kObjectLayer)) {
                    auto* o = dynamic_cast<cObject*>(object.get());
                    const bool kind =
                        o != nullptr && (o->GetType() == cObject::kTypeCustomer ||
                                         o->GetType() == cObject::kTypeTable || o->GetType() == cObject::kTypeCharge);
                    if (kind && o->IsWishing() && o->CanQueueService() && Click(*o))
                        break;
                }
            if (!mLaunching.opened.empty() && mLaunching.opened.back().starts_with("levelup"))
                return;
        }
    }

    LaunchingDialogs mLaunching;
    CDialogMini* mOpen = nullptr;
    std::int32_t mMenuFood = 0;
    // Counts clicks on the menu, not menus opened: a menu that stays open for several ticks adds
    // one for each.
    std::int32_t mMenus = 0;
    std::int32_t mPlayed = 0;
};

TEST_F(LevelMiniGamesTest, TheFirstLevelOrdersFoodThroughTheMenuGame) {
    ASSERT_TRUE(BuildWithLauncher()) << mGame->GetSetupError();
    Play(60000);
    // The loop can stop with a game still open. It is detached from its host before it is deleted,
    // so it has no one to report to on its way out.
    if (mOpen != nullptr)
        mOpen->SetHost(nullptr);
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

} // namespace
} // namespace Orvel::Test
