#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/level/cGame.h"
#include "game/objects/sObj.h"
#include "game/services/CBaseDialog.h"
#include "game/services/CFade.h"
#include "game/services/GameGlobals.h"
#include "game/services/ResourceId.h"
#include "game/services/cImageCache.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"
#include "support/FakeSoundManager.h"
#include "support/GameDataFolder.h"
#include "support/TestApp.h"

namespace Orvel::Test {

// The game application without a started display: screen-mode changes and cursor switches are
// recorded, sounds go to a fake.
class FrontGameApp : public GameApp {
public:
    explicit FrontGameApp(AppEnvironment environment);
    struct ModeChange {
        bool windowed;
        bool want3D;
        bool force;
    };
    std::vector<ModeChange> modeChanges;
    FakeSoundManager* sound = nullptr;
    void ChangeScreenMode(bool windowed, bool want3D, bool force) override {
        modeChanges.push_back({windowed, want3D, force});
    }
    void SetScreenFlags(bool windowed, bool windowedImpossible, bool fullScreenImpossible) {
        mWindowed = windowed;
        mWindowedImpossible = windowedImpossible;
        mFullScreenImpossible = fullScreenImpossible;
    }
    bool CustomCursorsOn() const { return mCustomCursors; }
    void UseLoadMode(std::int32_t mode) { PrepareJob(mode); }
    using GameApp::LoadGameDatabase;
    // The full-screen fader, as the game's start makes it.
    void MakeFader();
    std::size_t ClickSounds() const;
};

// The game's own layouts and texts (built from the sample data's sources into a data folder),
// a game application on them and a widget tree to drive dialogs with the mouse and keyboard.
class FrontFixture : public AppFixture {
protected:
    FrontFixture();
    ~FrontFixture() override;

    // Updates the widget tree n times (10 ms each) and runs the deferred deletions.
    void Tick(int count = 1);
    // The dialog of the id in the application's dialog map, or null.
    CBaseDialog* Dialog(std::int32_t id) const;
    // Shows the dialog over no screen and lets it appear fully.
    template <typename D>
    D* Open(D* dialog) {
        dialog->Show(nullptr);
        Tick(kFade);
        return dialog;
    }
    // Moves the pointer to the middle of the object of the top dialog and clicks it.
    void Press(std::string_view objectName);
    // Press, then the fade-out that delivers the action.
    void Click(std::string_view objectName);
    // A character typed on the keyboard.
    void Type(std::u16string_view text);
    sObj* Object(std::int32_t dialogId, std::string_view name) const;
    // A game database (empty until something loads into it), as gGameData.
    cGameData& UseGameData();
    // The sample data's level of the episode built as the loading thread builds it, as gGame, for
    // the current player; its pictures are stand-ins of 64 x 64 unless `pictures` makes them.
    cGame& BuildLevel(std::int32_t episode, std::int32_t level, cImageCache::Loader pictures = nullptr);
    // The sample data's game files in the data folder and pictures as 64 x 64 stand-ins (or what
    // `pictures` makes), for the current player at the level (made when missing); the database is
    // left to the caller.
    void PrepareLevelFiles(std::int32_t episode, std::int32_t level, cImageCache::Loader pictures = nullptr);
    // An uncompressed 32-bit TGA of the size.
    static std::string Tga(std::uint16_t width, std::uint16_t height);

    static constexpr int kFade = 51;

    GameDataFolder mData;
    std::unique_ptr<FrontGameApp> app;
    std::unique_ptr<cGameData> mGameData;
    std::unique_ptr<cImageCache> mStandInCache;
    cImageCache* mAppCache = nullptr;
    std::unique_ptr<cGame> mGame;

private:
    std::filesystem::path mStart;
};

} // namespace Orvel::Test
